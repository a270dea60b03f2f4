#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/port_targets.h"

namespace rv {

namespace {

constexpr size_t kPipeBuffer = 64 * 1024;

class PipeTarget : public BufferedPort::Target {
 public:
  PipeTarget(std::string command, const PortTimings& timings)
      : command_(std::move(command)), timings_(timings) {}
  ~PipeTarget() override {
    if (pid_ > 0)
      reap();
  }

  BufferedPort::Outcome open() override;
  BufferedPort::Outcome write(const uint8_t* data, size_t count, size_t& written) override;

  BufferedPort::Outcome close() override {
    if (!reap())
      return {kStatusIoError, true};  // the job did not go through: it goes again
    return {};
  }

 private:
  // Closes the command's input and waits for it; false when it failed.
  bool reap();

  std::string command_;
  const PortTimings timings_;
  UniqueFd fd_;  // the command's standard input
  pid_t pid_ = -1;
};

BufferedPort::Outcome PipeTarget::open() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) < 0)
    return {kStatusIoError, false};
  UniqueFd read_end(fds[0]), write_end(fds[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, read_end.get(), 0);
  // The command's messages would land on the program's screen.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);  // the program may ignore these while it waits
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::string sh = "sh", dash_c = "-c";
  char* argv[] = {sh.data(), dash_c.data(), command_.data(), nullptr};
  pid_t pid = -1;
  int r = posix_spawn(&pid, "/bin/sh", &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (r != 0)
    return {kStatusIoError, false};
  pid_ = pid;
  fd_ = std::move(write_end);
  ::fcntl(fd_.get(), F_SETFL, ::fcntl(fd_.get(), F_GETFL) | O_NONBLOCK);
  return {};
}

BufferedPort::Outcome PipeTarget::write(const uint8_t* data, size_t count, size_t& written) {
  int err = write_waiting(fd_.get(), data, count, written, timings_.write_timeout, false);
  if (err == 0)
    return {};
  // Out of time, or Ctrl-C: the command stays; a retry writes on.
  if (err == ETIMEDOUT)
    return {kStatusSelected | kStatusTimeout, false};
  // EPIPE: the command stopped reading (it ended early or failed to start).
  reap();
  return {kStatusIoError, true};
}

bool PipeTarget::reap() {
  fd_.reset();
  if (pid_ <= 0)
    return true;
  int st = 0;
  pid_t r;
  do {
    r = ::waitpid(pid_, &st, 0);
  } while (r < 0 && errno == EINTR);
  pid_ = -1;
  if (r < 0)
    return true;  // reaped elsewhere: nothing to tell
  return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

}  // namespace

PipePort::PipePort(std::string command, const PortTimings& timings)
    : BufferedPort(std::make_unique<PipeTarget>(std::move(command), timings),
                   {kPipeBuffer, false, false, true},
                   timings) {}

}  // namespace rv
