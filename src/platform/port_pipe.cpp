#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/environment.h"
#include "platform/port_targets.h"
#include "platform/process.h"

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

  pid_t pid = -1;
  int r = spawn_process("/bin/sh", {"sh", "-c", command_}, SystemEnvironment().entries(), &actions,
                        pid);
  posix_spawn_file_actions_destroy(&actions);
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
