#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/signals.h"
#include "platform/temp_file.h"
#include "ports/buffered_port.h"

namespace rv {

namespace {

// Timed targets look at the clock after this many bytes.
constexpr long kTickBytes = 64;
// A job is sent again in pieces of this size.
constexpr size_t kResendPiece = 64 * 1024;

}  // namespace

int UniqueFd::reset(int fd) {
  int r = 0;
  if (fd_ >= 0)
    r = ::close(fd_);
  fd_ = fd;
  return r;
}

bool wait_ready(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    if (pending_end_signal())
      return false;
    auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero())
      return false;
    auto slice = std::min<std::chrono::steady_clock::duration>(left, kWaitSlice);
    pollfd p{fd, events, 0};
    int ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(slice).count());
    if (::poll(&p, 1, ms) == 1)
      return true;
  }
}

int write_waiting(int fd,
                  const uint8_t* data,
                  size_t count,
                  size_t& written,
                  std::chrono::milliseconds timeout,
                  bool socket) {
  written = 0;
  SigpipeGuard guard;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (written < count) {
    ssize_t r = socket ? ::send(fd, data + written, count - written, MSG_NOSIGNAL | MSG_DONTWAIT)
                       : ::write(fd, data + written, count - written);
    if (r > 0) {
      written += static_cast<size_t>(r);
      deadline = std::chrono::steady_clock::now() + timeout;
      continue;
    }
    int err = r < 0 ? errno : EAGAIN;
    if (err == EAGAIN || err == EWOULDBLOCK || err == EINTR) {
      // Out of time, or Ctrl-C: the target stays; a retry writes on.
      if (!wait_ready(fd, POLLOUT, deadline))
        return ETIMEDOUT;
      continue;
    }
    if (err == EPIPE && !socket)
      guard.raised();
    return err;
  }
  return 0;
}

int write_all(int fd, const uint8_t* data, size_t count, size_t& written) {
  written = 0;
  SigpipeGuard guard;
  while (written < count) {
    ssize_t r = ::write(fd, data + written, count - written);
    if (r > 0) {
      written += static_cast<size_t>(r);
      continue;
    }
    int err = r < 0 ? errno : EAGAIN;
    if (err == EINTR)
      continue;
    if (err == EAGAIN || err == EWOULDBLOCK) {
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, -1);
      continue;
    }
    if (err == EPIPE)
      guard.raised();
    return err;
  }
  return 0;
}

bool JobCopy::stage(const uint8_t* data, size_t count) {
  if (!fd_)
    fd_.reset(make_unlinked_file("rectover-job"));
  if (!fd_)
    return false;
  size_t done = 0;
  while (done < count) {
    ssize_t r = ::pwrite(fd_.get(), data + done, count - done, static_cast<off_t>(size_ + done));
    if (r > 0)
      done += static_cast<size_t>(r);
    else if (!(r < 0 && errno == EINTR))
      return false;
  }
  return true;
}

size_t JobCopy::read(size_t offset, uint8_t* out, size_t count) const {
  size_t done = 0;
  while (done < count) {
    ssize_t r = ::pread(fd_.get(), out + done, count - done, static_cast<off_t>(offset + done));
    if (r > 0)
      done += static_cast<size_t>(r);
    else if (!(r < 0 && errno == EINTR))
      return 0;
  }
  return done;
}

void JobCopy::clear() {
  // A copy that cannot be emptied only keeps its space: the size says what
  // counts, and the next job writes over it from the start.
  if (size_ > 0 && fd_ && ::ftruncate(fd_.get(), 0) != 0) {
  }
  size_ = 0;
}

BufferedPort::BufferedPort(std::unique_ptr<Target> target,
                           Gathering gathering,
                           const PortTimings& timings)
    : target_(std::move(target)),
      timings_(timings),
      gathering_(gathering),
      buf_(gathering.capacity),
      countdown_(gathering.timed ? kTickBytes : LONG_MAX) {
  room_ = room_end_ = buf_.data();
}

BufferedPort::~BufferedPort() {
  // Best effort on the way out: one more try at a failed job, then its end.
  // After an ending signal nothing is tried again: the program ends at once.
  if (state_ == State::kFailed && !pending_end_signal())
    recover();
  if (state_ != State::kFailed)
    end_job();
}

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
    fail(o, !o.lost);
    return failure_.status;
  }
  return ready();
}

uint8_t BufferedPort::status() {
  if (state_ != State::kFailed)
    return ready();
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

uint8_t BufferedPort::send(uint8_t byte) {
  if (room()) {
    *room_++ = byte;
    if (--countdown_ <= 0)
      tick();
    return ready();
  }
  return send_slow(byte);
}

uint8_t BufferedPort::send_slow(uint8_t byte) {
  if (!make_room())
    return failure_.status;
  *room_++ = byte;
  if (--countdown_ <= 0)
    tick();
  return ready();
}

size_t BufferedPort::take_run(const uint8_t* data, size_t count) {
  size_t taken = 0;
  while (taken < count) {
    if (!room() && !make_room())
      break;
    size_t n = std::min(count - taken, buf_.size() - end());
    std::memcpy(room_, data + taken, n);
    room_ += n;
    taken += n;
    countdown_ -= static_cast<long>(n);
  }
  if (countdown_ <= 0)
    tick();
  return taken;
}

void BufferedPort::end_job() {
  if (!target_open() && !gathered() && !copy_.size() &&
      !(state_ == State::kFailed && failure_.ending)) {
    failure_.job_left = false;  // nothing was sent: a failed open needs no retry
    return;
  }
  if (state_ == State::kFailed || !write_out()) {
    failure_.ending = true;
    return;
  }
  close_job();
}

void BufferedPort::end_part() {
  if (!gathering_.joins_parts) {
    end_job();
    return;
  }
  // A failure stays latched: the caller's status reads try again.
  if (state_ == State::kOpen)
    write_out();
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
  if (end() < buf_.size())
    return true;
  return write_out();
}

bool BufferedPort::open_job() {
  Outcome o = target_->open();
  if (o.status) {
    fail(o, false);  // the target closed itself
    return false;
  }
  set_state(State::kOpen);
  copy_sent_ = 0;  // a new target has had nothing of the job
  if (gathering_.timed)
    last_out_ = std::chrono::steady_clock::now();
  return true;
}

bool BufferedPort::write_out() {
  if (!resend())
    return false;
  while (start_ < end()) {
    size_t n = end() - start_;
    // A kept job holds every byte before the target may take it.
    if (gathering_.keeps_job && !copy_.stage(&buf_[start_], n)) {
      fail({kStatusIoError}, true);
      return false;
    }
    size_t written = 0;
    Outcome o = target_->write(&buf_[start_], n, written);
    written = std::min(written, n);
    start_ += written;
    if (gathering_.keeps_job) {
      copy_.keep(written);
      copy_sent_ += written;
    }
    if (o.status) {
      fail(o, !o.lost);
      return false;
    }
  }
  start_ = 0;
  room_ = buf_.data();
  if (gathering_.timed)
    last_out_ = std::chrono::steady_clock::now();
  return true;
}

bool BufferedPort::resend() {
  if (copy_sent_ >= copy_.size())
    return true;
  std::vector<uint8_t> piece(std::min(kResendPiece, copy_.size() - copy_sent_));
  while (copy_sent_ < copy_.size()) {
    size_t n =
        copy_.read(copy_sent_, piece.data(), std::min(piece.size(), copy_.size() - copy_sent_));
    if (n == 0) {
      fail({kStatusIoError}, true);
      return false;
    }
    size_t written = 0;
    Outcome o = target_->write(piece.data(), n, written);
    copy_sent_ += std::min(written, n);
    if (o.status) {
      fail(o, !o.lost);
      return false;
    }
  }
  return true;
}

void BufferedPort::close_job() {
  Outcome o = target_->close();
  if (!o.status) {
    set_state(State::kClosed);
    copy_.clear();
    return;
  }
  if (o.kept_open) {
    fail(o, true);
    failure_.ending = true;
    return;
  }
  // Closed with an error: the job is over, unless it is kept and the target
  // lost it; then it goes again, and ends again.
  fail(o, false, false);
  failure_.job_left = failure_.ending = o.lost && copy_.size() > 0;
  if (!failure_.job_left)
    copy_.clear();
}

void BufferedPort::recover() {
  bool ending = failure_.ending;
  if (failure_.target_open) {
    Outcome o = target_->check();
    // A kept job whose target turns out lost goes again at once: this try
    // is what the user asked for.
    if (o.status && !(o.lost && gathering_.keeps_job)) {
      fail(o, !o.lost);
      failure_.ending = ending;
      return;
    }
    set_state(o.status ? State::kClosed : State::kOpen);
  } else {
    set_state(State::kClosed);
    if (!failure_.job_left && !ending)
      return;  // only the error was to be told
  }
  if (state_ == State::kClosed && !open_job()) {
    failure_.ending = ending;
    return;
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
  if (!(s & kStatusErrorMask))
    s |= kStatusIoError;
  set_state(State::kFailed);
  failure_ = Failure{s, false, target_open, job_left, false};
}

void BufferedPort::set_state(State state) {
  state_ = state;
  room_end_ = state == State::kOpen && !gathering_.timed ? buf_.data() + buf_.size() : buf_.data();
}

void BufferedPort::tick() {
  countdown_ = gathering_.timed ? kTickBytes : LONG_MAX;
  if (!gathering_.timed || state_ != State::kOpen || !gathered())
    return;
  if (std::chrono::steady_clock::now() - last_out_ >= timings_.gather_limit)
    write_out();
}

}  // namespace rv
