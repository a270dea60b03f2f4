#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/environment.h"
#include "platform/port_targets.h"
#include "platform/process.h"
#include "platform/signals.h"

namespace rv {

namespace {

constexpr size_t kPipeBuffer = 64 * 1024;

// Blocks SIGPIPE while it lives, so a write to a command that stopped reading
// fails with EPIPE instead of ending the program; a SIGPIPE raised meanwhile
// is taken off the queue before the old mask comes back.
class SigpipeGuard {
 public:
  SigpipeGuard() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set_, &old_);
    sigset_t pending;
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
  }
  ~SigpipeGuard() {
    if (raised_ && !was_pending_) {
      timespec zero{};
      sigtimedwait(&set_, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  SigpipeGuard(const SigpipeGuard&) = delete;
  SigpipeGuard& operator=(const SigpipeGuard&) = delete;
  // A write failed with EPIPE: the signal is pending now.
  void raised() { raised_ = true; }

 private:
  sigset_t set_;
  sigset_t old_;
  bool was_pending_ = false;
  bool raised_ = false;
};

int poll_ms(std::chrono::steady_clock::duration d) {
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(d).count();
  return static_cast<int>(std::clamp<long long>(ms, 0, 60000));
}

}  // namespace

PipePort::PipePort(std::string command, const PortTimings& timings)
    : BufferedPort(kPipeBuffer, false, timings), command_(std::move(command)) {}

PipePort::~PipePort() {
  finish();
  if (pid_ > 0)
    reap();
}

BufferedPort::Outcome PipePort::open_target() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) < 0)
    return {kStatusIoError, false};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  // The command's messages would land on the program's screen.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);

  pid_t pid = -1;
  int r = spawn_process("/bin/sh", {"sh", "-c", command_}, SystemEnvironment().entries(), &actions,
                        pid);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
  if (r != 0) {
    ::close(fds[1]);
    return {kStatusIoError, false};
  }
  pid_ = pid;
  fd_ = fds[1];
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
  return {};
}

BufferedPort::Outcome PipePort::write_target(const uint8_t* data, size_t count, size_t& written) {
  written = 0;
  SigpipeGuard guard;
  auto deadline = std::chrono::steady_clock::now() + timings_.write_timeout;
  while (written < count) {
    ssize_t r = ::write(fd_, data + written, count - written);
    if (r > 0) {
      written += static_cast<size_t>(r);
      deadline = std::chrono::steady_clock::now() + timings_.write_timeout;
      continue;
    }
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      auto left = deadline - std::chrono::steady_clock::now();
      // Out of time, or Ctrl-C: the command stays; a retry writes on.
      if (left <= std::chrono::steady_clock::duration::zero() || pending_end_signal())
        return {kStatusSelected | kStatusTimeout, false};
      if (errno == EINTR)
        continue;
      pollfd p{fd_, POLLOUT, 0};
      ::poll(&p, 1, poll_ms(left));
      continue;
    }
    // EPIPE: the command stopped reading (it ended early or failed to start).
    if (r < 0 && errno == EPIPE)
      guard.raised();
    reap();
    return {kStatusIoError, true};
  }
  return {};
}

BufferedPort::Outcome PipePort::close_target() {
  if (!reap())
    return {kStatusIoError, false};
  return {};
}

bool PipePort::reap() {
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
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

}  // namespace rv
