/*
 * Gathers the bytes sent to a port in a buffer and passes them to a Target in runs. It opens the
 * target's job on first need and closes it at end_job. The port moves between closed, open and
 * failed. A failure keeps its status, whether the target is still open, whether bytes or a close
 * remain, and whether it was reported. status() reports a failure once, and the next read retries
 * through recover(). With timed gathering, every kTickBytes bytes the clock is checked.
 */
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/port_targets.h"

namespace rv {

namespace {

// Timed targets look at the clock after this many bytes.
constexpr long kTickBytes = 64;

}  // namespace

// Closes the held descriptor, if any, before taking the new one, and gives close's result, or 0
// when none was held.
int UniqueFd::reset(int fd) {
  int r = 0;
  if (fd_ >= 0)
    r = ::close(fd_);
  fd_ = fd;
  return r;
}

// LONG_MAX keeps an untimed port's countdown from reaching zero in practice, so only timed ports
// call tick().
BufferedPort::BufferedPort(std::unique_ptr<Target> target,
                           Gathering gathering,
                           const PortTimings& timings)
    : target_(std::move(target)),
      timings_(timings),
      gathering_(gathering),
      buf_(gathering.capacity),
      countdown_(gathering.timed ? kTickBytes : LONG_MAX) {}

BufferedPort::~BufferedPort() {
  // Best effort on the way out: one more try at a failed job, then its end.
  if (state_ == State::kFailed)
    recover();
  if (state_ != State::kFailed)
    end_job();
}

// Gathered bytes go out first. Only a gathering that opens at initialise opens the job and resets
// the target here; any other just reports ready.
uint8_t BufferedPort::initialise() {
  if (state_ == State::kFailed)
    return failure_.status;
  if (state_ == State::kOpen && !write_out())
    return failure_.status;
  if (!gathering_.opens_at_initialise)
    return ready();
  if (state_ == State::kClosed && !open_job())
    return failure_.status;
  Outcome o = target_->reset();
  if (o.status) {
    // The target counts as still open unless the outcome reports bytes it did not receive.
    fail(o, !o.lost);
    return failure_.status;
  }
  return ready();
}

uint8_t BufferedPort::status() {
  if (state_ != State::kFailed)
    return ready();
  // A failure is told once as it stands; only the read after that tries to recover.
  if (!failure_.reported) {
    failure_.reported = true;
    return failure_.status;
  }
  recover();
  if (state_ != State::kFailed)
    return ready();
  failure_.reported = true;  // this read reports the new failure
  return failure_.status;
}

// When room() allows, the byte is stored and the countdown to the next clock check drops;
// otherwise send_slow opens the job or writes out first.
uint8_t BufferedPort::send(uint8_t byte) {
  if (room()) {
    buf_[end_++] = byte;
    if (--countdown_ <= 0)
      tick();
    return ready();
  }
  return send_slow(byte);
}

uint8_t BufferedPort::send_slow(uint8_t byte) {
  if (!make_room())
    return failure_.status;
  buf_[end_++] = byte;
  if (--countdown_ <= 0)
    tick();
  return ready();
}

// Copies in chunks that fit the buffer and writes out between them. A count below `count` means
// the rest was refused by a failure.
size_t BufferedPort::send_run(const uint8_t* data, size_t count) {
  size_t taken = 0;
  while (taken < count) {
    if (!room() && !make_room())
      break;
    size_t n = std::min(count - taken, buf_.size() - end_);
    std::memcpy(&buf_[end_], data + taken, n);
    end_ += n;
    taken += n;
    countdown_ -= static_cast<long>(n);
  }
  if (countdown_ <= 0)
    tick();
  return taken;
}

void BufferedPort::end_job() {
  // Nothing to finish when no job was opened, nothing is gathered and no earlier close is pending.
  if (!target_open() && !gathered() && !(state_ == State::kFailed && failure_.ending)) {
    failure_.job_left = false;  // nothing was sent: a failed open needs no retry
    return;
  }
  // A failed port or write marks the close as pending, so recover() finishes it later.
  if (state_ == State::kFailed || !write_out()) {
    failure_.ending = true;
    return;
  }
  close_job();
}

void BufferedPort::flush() {
  if (state_ == State::kOpen && gathered())
    write_out();
}

bool BufferedPort::make_room() {
  if (state_ == State::kFailed)
    return false;
  if (state_ == State::kClosed && !open_job())
    return false;
  if (end_ < buf_.size())
    return true;
  return write_out();
}

bool BufferedPort::open_job() {
  Outcome o = target_->open();
  if (o.status) {
    fail(o, false);  // the target closed itself
    return false;
  }
  state_ = State::kOpen;
  if (gathering_.timed)
    last_out_ = std::chrono::steady_clock::now();
  return true;
}

// start_ moves past what the target took, never beyond end_, so a failure leaves the unwritten
// rest in place for recover().
bool BufferedPort::write_out() {
  while (start_ < end_) {
    size_t written = 0;
    Outcome o = target_->write(&buf_[start_], end_ - start_, written);
    start_ += std::min(written, end_ - start_);
    if (o.status) {
      fail(o, !o.lost);
      return false;
    }
  }
  start_ = end_ = 0;
  // A buffer grown by put_back shrinks back to its set capacity once emptied.
  if (buf_.size() > gathering_.capacity) {
    buf_.resize(gathering_.capacity);
    buf_.shrink_to_fit();
  }
  if (gathering_.timed)
    last_out_ = std::chrono::steady_clock::now();
  return true;
}

void BufferedPort::close_job() {
  Outcome o = target_->close();
  if (!o.status) {
    state_ = State::kClosed;
    return;
  }
  if (o.kept_open) {
    fail(o, true);
    failure_.ending = true;
    return;
  }
  // Closed with an error: the job is over unless bytes came back to go out.
  fail(o, false, false);
  // Bytes handed back mean the job must be reopened to send them and then closed again.
  failure_.job_left = failure_.ending = gathered() > 0;
}

void BufferedPort::recover() {
  // fail() clears `ending`, so it is saved here and restored after each failed step; a pending
  // close survives a retry that fails again.
  bool ending = failure_.ending;
  if (failure_.target_open) {
    Outcome o = target_->check();
    if (o.status) {
      fail(o, !o.lost);
      failure_.ending = ending;
      return;
    }
    state_ = State::kOpen;
  } else {
    state_ = State::kClosed;
    if (!failure_.job_left && !ending)
      return;  // only the error was to be told
    if (!open_job()) {
      failure_.ending = ending;
      return;
    }
  }
  if (!write_out()) {
    failure_.ending = ending;
    return;
  }
  if (ending)
    close_job();
}

void BufferedPort::fail(Outcome outcome, bool target_open, bool job_left) {
  uint8_t s = outcome.status;
  // A status without an error bit gets the I/O error bit, so a stored failure always shows one.
  if (!(s & kStatusErrorMask))
    s |= kStatusIoError;
  state_ = State::kFailed;
  failure_ = Failure{s, false, target_open, job_left, false};
  if (outcome.lost)
    put_back(target_->take_unreceived());
}

void BufferedPort::put_back(const std::vector<uint8_t>& bytes) {
  if (bytes.empty())
    return;
  size_t kept = end_ - start_;
  // For example, with start_ 10 and 4 bytes back, they go in at 6 to 9, ahead of the rest. Without
  // that much room, a new buffer holds them followed by the kept bytes.
  if (start_ >= bytes.size()) {
    start_ -= bytes.size();
    std::memcpy(&buf_[start_], bytes.data(), bytes.size());
    return;
  }
  std::vector<uint8_t> grown(std::max(gathering_.capacity, bytes.size() + kept));
  std::memcpy(grown.data(), bytes.data(), bytes.size());
  if (kept)
    std::memcpy(grown.data() + bytes.size(), &buf_[start_], kept);
  buf_.swap(grown);
  start_ = 0;
  end_ = bytes.size() + kept;
}

// Writes out only when timed, open, holding bytes and gather_limit has passed since the last
// write.
void BufferedPort::tick() {
  countdown_ = gathering_.timed ? kTickBytes : LONG_MAX;
  if (!gathering_.timed || state_ != State::kOpen || !gathered())
    return;
  if (std::chrono::steady_clock::now() - last_out_ >= timings_.gather_limit)
    write_out();
}

}  // namespace rv
