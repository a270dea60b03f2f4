#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/signals.h"

namespace rv {
namespace {

using Clock = std::chrono::steady_clock;

// The end of a process wakes nobody: the wait for it looks this often at the
// most (sooner at first, since most programs end at once).
constexpr auto kExitLook = std::chrono::milliseconds(10);
// A killed program gets this long to be reaped.
constexpr auto kKillGrace = std::chrono::milliseconds(500);

// Milliseconds from now to `deadline` for poll, rounded up; 0 when it has passed.
int poll_timeout(Clock::time_point deadline, Clock::duration most) {
  auto wait = std::clamp<Clock::duration>(deadline - Clock::now(), Clock::duration::zero(), most);
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
}

// Reads `fd` to its end into `out` until `deadline`; false when the deadline
// passed, more than `max_bytes` came, a read failed or an ending signal came.
bool read_to_end(int fd, Clock::time_point deadline, size_t max_bytes, std::string& out) {
  char buffer[4096];
  for (;;) {
    if (pending_end_signal() || Clock::now() >= deadline)
      return false;
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, poll_timeout(deadline, std::chrono::milliseconds(100)));
    if (r < 0 && errno != EINTR)
      return false;
    if (r <= 0)
      continue;
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0)
      return true;
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN)
        continue;
      return false;
    }
    if (out.size() + static_cast<size_t>(n) > max_bytes)
      return false;
    out.append(buffer, static_cast<size_t>(n));
  }
}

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

bool wait_for_exit(pid_t pid, Clock::time_point deadline, bool give_way) {
  auto look = std::chrono::milliseconds(1);
  for (;;) {
    siginfo_t info{};
    int r = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    if (r < 0 && errno != EINTR)
      return true;  // reaped elsewhere: nothing to wait for
    if (r == 0 && info.si_pid == pid)
      return true;
    if (give_way && pending_end_signal())
      return false;
    if (Clock::now() >= deadline)
      return false;
    ::poll(nullptr, 0, poll_timeout(deadline, look));
    look = std::min(look * 2, kExitLook);
  }
}

std::optional<std::string> run_for_output(const std::string& path,
                                          const std::vector<std::string>& argv,
                                          const std::vector<std::string>& env,
                                          std::chrono::milliseconds limit,
                                          size_t max_bytes) {
  const auto deadline = Clock::now() + limit;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) < 0)
    return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int error = spawn_process(path, argv, env, &actions, pid, true);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  std::string out;
  bool whole = error == 0 && read_to_end(fds[0], deadline, max_bytes, out);
  ::close(fds[0]);
  if (error != 0)
    return std::nullopt;
  // Its output ended: it has until the deadline to end too.
  if (!whole || !wait_for_exit(pid, deadline, true)) {
    ::kill(-pid, SIGKILL);
    whole = false;
    if (!wait_for_exit(pid, Clock::now() + kKillGrace, false))
      return std::nullopt;  // stuck in the system: reaped when this program ends
  }
  int status = 0;
  pid_t reaped;
  do {
    reaped = ::waitpid(pid, &status, 0);
  } while (reaped < 0 && errno == EINTR);
  if (!whole || reaped != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  return out;
}

FedRun run_fed(const std::string& path,
               const std::vector<std::string>& argv,
               const std::vector<std::string>& env,
               const int input,
               const size_t max_errors) {
  FedRun run;
  int in[2], err[2];
  if (::pipe2(in, O_CLOEXEC) < 0) {
    run.start_error = errno;
    return run;
  }
  if (::pipe2(err, O_CLOEXEC) < 0) {
    run.start_error = errno;
    ::close(in[0]);
    ::close(in[1]);
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  pid_t pid = -1;
  run.start_error = spawn_process(path, argv, env, &actions, pid, true);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(err[1]);
  if (run.start_error != 0) {
    ::close(in[1]);
    ::close(err[0]);
    return run;
  }
  ::fcntl(in[1], F_SETFL, O_NONBLOCK);
  ::fcntl(err[0], F_SETFL, O_NONBLOCK);

  // Feeds the input while reading what it says, so that neither pipe fills
  // up while the other is waited on.
  SigpipeGuard guard;
  std::vector<uint8_t> piece(64 * 1024);
  size_t have = 0, at = 0;
  uint64_t offset = 0;
  int feed = in[1], errors = err[0];
  bool given_up = false;
  while (feed >= 0 || errors >= 0) {
    if (pending_end_signal()) {
      given_up = true;
      break;
    }
    if (feed >= 0 && at == have) {
      ssize_t n;
      do {
        n = ::pread(input, piece.data(), piece.size(), static_cast<off_t>(offset));
      } while (n < 0 && errno == EINTR);
      if (n <= 0) {
        run.fed = n == 0;
        ::close(feed);
        feed = -1;
        continue;
      }
      have = static_cast<size_t>(n);
      at = 0;
      offset += have;
    }
    pollfd fds[2];
    nfds_t count = 0;
    if (feed >= 0)
      fds[count++] = pollfd{feed, POLLOUT, 0};
    if (errors >= 0)
      fds[count++] = pollfd{errors, POLLIN, 0};
    if (::poll(fds, count, 100) <= 0)
      continue;  // a signal or nothing yet: look again
    for (nfds_t i = 0; i < count; ++i) {
      if (fds[i].revents == 0)
        continue;
      if (fds[i].fd == feed) {
        ssize_t w = ::write(feed, piece.data() + at, have - at);
        if (w > 0) {
          at += static_cast<size_t>(w);
        } else if (w < 0 && errno != EAGAIN && errno != EINTR) {
          if (errno == EPIPE)
            guard.raised();
          ::close(feed);  // it reads no more
          feed = -1;
        }
      } else {
        char text[4096];
        ssize_t n = ::read(errors, text, sizeof text);
        if (n > 0) {
          run.errors.append(text, std::min(static_cast<size_t>(n),
                                           max_errors - std::min(max_errors, run.errors.size())));
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
          ::close(errors);
          errors = -1;
        }
      }
    }
  }
  if (feed >= 0)
    ::close(feed);
  if (errors >= 0)
    ::close(errors);
  if (given_up || !wait_for_exit(pid, Clock::time_point::max(), true)) {
    ::kill(-pid, SIGKILL);
    if (!wait_for_exit(pid, Clock::now() + kKillGrace, false))
      return run;  // stuck in the system: reaped when this program ends
  }
  int status = 0;
  pid_t reaped;
  do {
    reaped = ::waitpid(pid, &status, 0);
  } while (reaped < 0 && errno == EINTR);
  run.exited = !given_up && reaped == pid && WIFEXITED(status);
  run.status = run.exited ? WEXITSTATUS(status) : 0;
  return run;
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
