#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/environment.h"
#include "platform/process.h"
#include "platform/signals.h"
#include "ports/port_pipe.h"

namespace rv {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kPipeBuffer = 64 * 1024;
// A command being ended gets this long to go after SIGTERM, and again to be
// reaped after SIGKILL.
constexpr auto kKillGrace = std::chrono::milliseconds(500);

class PipeTarget : public BufferedPort::Target {
 public:
  PipeTarget(std::string command, const PortTimings& timings)
      : command_(std::move(command)), timings_(timings) {}
  ~PipeTarget() override {
    if (pid_ <= 0)
      return;
    // A job whose input is still open never ended: its command must not take
    // what it has for a whole job, so it is ended before its input closes.
    // One whose end was waited for has had its time.
    if (fd_ || !exited(Clock::now(), false))
      end_command();
    else
      reap();
  }

  BufferedPort::Outcome open() override;
  BufferedPort::Outcome write(const uint8_t* data, size_t count, size_t& written) override;
  BufferedPort::Outcome close() override;
  BufferedPort::Outcome check() override;

 private:
  // True once the command has exited (it is not reaped yet), waiting for it
  // until `deadline`; with `give_way` the wait ends at once when an ending
  // signal has come.
  bool exited(Clock::time_point deadline, bool give_way) const;
  // Reaps the exited command; true when it ended with status 0.
  bool reap();
  // Ends the command and all it started (its process group): SIGTERM, then
  // SIGKILL for whatever is left, and reaps it.
  void end_command();
  // Closes the input of a command whose job is lost anyway and lets it go:
  // it has the time-out to end, then it is ended.
  void let_go();
  // Closes the command's input: from here its job is whole or given up, and
  // an abrupt end of the program leaves the command alone.
  void close_input() {
    fd_.reset();
    set_unfinished_job_group(0);
  }

  std::string command_;
  const PortTimings timings_;
  UniqueFd fd_;  // the command's standard input; closed once the job has ended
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
                        pid, true);
  posix_spawn_file_actions_destroy(&actions);
  if (r != 0)
    return {kStatusIoError, false};
  pid_ = pid;
  fd_ = std::move(write_end);
  set_unfinished_job_group(pid_);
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
  let_go();
  return {kStatusIoError, true};
}

BufferedPort::Outcome PipeTarget::close() {
  if (pid_ <= 0)
    return {};  // a retry saw it end well
  if (fd_ && pending_end_signal()) {
    // The program is ending and the job with it: the command goes before
    // its input closes, so that it does not print the job so far.
    end_command();
    return {kStatusIoError, true};
  }
  close_input();  // the end of its input: the job is whole
  if (!exited(Clock::now() + timings_.close_timeout, true)) {
    // Not ended in time (or an ending signal came): it goes on while the
    // error shows, and the next try takes its status or ends it.
    return {kStatusSelected | kStatusTimeout, false, true};
  }
  if (!reap())
    return {kStatusIoError, true};  // the job did not go through: it goes again
  return {};
}

BufferedPort::Outcome PipeTarget::check() {
  if (pid_ <= 0 || fd_)
    return {};  // a write that timed out: the writing goes on
  // A command that did not end in time has had the time-out and the user's
  // key: one that has not ended yet is ended now, and the job goes again.
  if (!exited(Clock::now(), false)) {
    end_command();
    return {kStatusIoError, true};
  }
  if (!reap())
    return {kStatusIoError, true};
  return {};
}

bool PipeTarget::exited(Clock::time_point deadline, bool give_way) const {
  return wait_for_exit(pid_, deadline, give_way);
}

bool PipeTarget::reap() {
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

void PipeTarget::end_command() {
  ::kill(-pid_, SIGTERM);
  exited(Clock::now() + kKillGrace, false);
  // Whatever ignored SIGTERM; the group's leader is not reaped yet, so the
  // group is still the command's.
  ::kill(-pid_, SIGKILL);
  close_input();
  if (exited(Clock::now() + kKillGrace, false))
    reap();
  else
    pid_ = -1;  // stuck in the system: it is left to be reaped when the program ends
}

void PipeTarget::let_go() {
  close_input();
  if (exited(Clock::now() + timings_.close_timeout, true))
    reap();
  else
    end_command();
}

}  // namespace

PipePort::PipePort(std::string command, const PortTimings& timings)
    : BufferedPort(std::make_unique<PipeTarget>(std::move(command), timings),
                   {kPipeBuffer, false, false, true},
                   timings) {}

}  // namespace rv
