#include "platform/process.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/signals.h"

namespace rv {
namespace {

// 0 when `path` is a regular file that may be run, else why not.
int check_program(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0)
    return errno == ENOTDIR ? ENOENT : errno;
  if (!S_ISREG(st.st_mode) || ::access(path.c_str(), X_OK) != 0)
    return EACCES;
  return 0;
}

// Pointers into `texts` ending in a null, as exec takes them.
std::vector<char*> c_array(const std::vector<std::string>& texts) {
  std::vector<char*> out;
  out.reserve(texts.size() + 1);
  for (const std::string& s : texts)
    out.push_back(const_cast<char*>(s.c_str()));
  out.push_back(nullptr);
  return out;
}

// Stops this program with the signal that stopped its child (Ctrl-Z's
// SIGTSTP, or another stop signal) and returns once it is continued.
void stop_as(int signal) {
  if (signal != SIGTSTP && signal != SIGTTIN && signal != SIGTTOU) {
    ::raise(SIGSTOP);
    return;
  }
  struct sigaction stop {};
  struct sigaction saved {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  ::sigaction(signal, &stop, &saved);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigset_t old;
  ::pthread_sigmask(SIG_UNBLOCK, &only, &old);
  ::raise(signal);
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  ::sigaction(signal, &saved, nullptr);
}

}  // namespace

FoundProgram find_program(const std::string& name, const std::string& search_path) {
  if (name.empty())
    return {"", ENOENT};
  if (name.find('/') != std::string::npos) {
    int error = check_program(name);
    return {error == 0 ? name : "", error};
  }
  bool refused = false;
  size_t start = 0;
  for (;;) {
    size_t end = search_path.find(':', start);
    std::string dir = search_path.substr(start, end == std::string::npos ? end : end - start);
    std::string candidate = dir.empty() ? name : dir + (dir.back() == '/' ? "" : "/") + name;
    int error = check_program(candidate);
    if (error == 0)
      return {dir.empty() ? "./" + name : candidate, 0};
    refused = refused || error == EACCES;
    if (end == std::string::npos)
      break;
    start = end + 1;
  }
  return {"", refused ? EACCES : ENOENT};
}

int spawn_process(const std::string& path,
                  const std::vector<std::string>& argv,
                  const std::vector<std::string>& env,
                  const posix_spawn_file_actions_t* actions,
                  pid_t& pid,
                  bool own_group) {
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  // This program may ignore these (while it waits, or for its own writes);
  // an ignored signal would stay ignored in the child.
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU})
    sigaddset(&defaults, sig);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (own_group) {
    posix_spawnattr_setpgroup(&attr, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&attr, flags);
  std::vector<char*> args = c_array(argv);
  std::vector<char*> vars = c_array(env);
  int error = ::posix_spawn(&pid, path.c_str(), actions, &attr, args.data(), vars.data());
  posix_spawnattr_destroy(&attr);
  return error;
}

int run_in_foreground(const std::string& path,
                      const std::vector<std::string>& argv,
                      const std::vector<std::string>& env) {
  ChildSignalsGuard guard;
  // Ctrl-Z reaches the child and this program alike. The child may first put
  // its own screen away; this program stops only once the child has stopped,
  // with the same signal, so that the shell's "Stopped" line and prompt come
  // after whatever the child wrote. fg continues both.
  struct sigaction ignore {};
  struct sigaction saved_stop {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGTSTP, &ignore, &saved_stop);
  // The terminal whole: when this program's errors go elsewhere (a log),
  // the program's own (a shell's prompt among them) go to the terminal.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (::isatty(STDOUT_FILENO) && !::isatty(STDERR_FILENO))
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  int error = spawn_process(path, argv, env, &actions, pid);
  posix_spawn_file_actions_destroy(&actions);
  while (error == 0) {
    int status = 0;
    if (::waitpid(pid, &status, WUNTRACED) < 0) {
      if (errno == EINTR)
        continue;
      break;
    }
    if (!WIFSTOPPED(status))
      break;  // it ended
    stop_as(WSTOPSIG(status));
    ::kill(pid, SIGCONT);  // continued alone (kill -CONT): the child goes on too
  }
  ::sigaction(SIGTSTP, &saved_stop, nullptr);
  return error;
}

}  // namespace rv
