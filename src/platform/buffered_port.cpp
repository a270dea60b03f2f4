#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/port_targets.h"

namespace rv {

namespace {

// Timed targets look at the clock after this many bytes.
constexpr long kTickBytes = 64;

}  // namespace

BufferedPort::BufferedPort(size_t capacity, bool timed, const PortTimings& timings)
    : timings_(timings),
      buf_(capacity),
      capacity_(capacity),
      timed_(timed),
      countdown_(timed ? kTickBytes : LONG_MAX) {}

uint8_t BufferedPort::initialise() {
  if (error_)
    return error_;
  if (open_ && !write_out())
    return error_;
  if (!opens_at_initialise_)
    return ok_status_;
  if (!open_ && !open_job())
    return error_;
  Outcome o = reset_target();
  if (o.status) {
    fail(o);
    return error_;
  }
  return ok_status_;
}

uint8_t BufferedPort::status() {
  if (limit_ || !error_)
    return ok_status_;
  if (fresh_) {
    fresh_ = false;
    return error_;
  }
  recover();
  fresh_ = false;  // this read reports the outcome
  return error_ ? error_ : ok_status_;
}

uint8_t BufferedPort::send(uint8_t byte) {
  if (end_ < limit_) {
    buf_[end_++] = byte;
    if (--countdown_ <= 0)
      tick();
    return ok_status_;
  }
  return send_slow(byte);
}

uint8_t BufferedPort::send_slow(uint8_t byte) {
  if (!make_room())
    return error_;
  buf_[end_++] = byte;
  if (--countdown_ <= 0)
    tick();
  return ok_status_;
}

size_t BufferedPort::send_run(const uint8_t* data, size_t count) {
  size_t taken = 0;
  while (taken < count) {
    if (end_ >= limit_ && !make_room())
      break;
    size_t n = std::min(count - taken, limit_ - end_);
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
  if (!open_ && !gathered() && !pending_close_) {
    reopen_ = false;  // nothing was sent: a failed open needs no retry
    return;
  }
  reopen_ = false;
  if (error_ || !write_out()) {
    pending_close_ = true;
    return;
  }
  close_job();
}

void BufferedPort::flush() {
  if (limit_ && gathered())
    write_out();
}

void BufferedPort::finish() {
  if (error_)
    recover();
  if (!error_)
    end_job();
}

bool BufferedPort::make_room() {
  if (error_)
    return false;
  if (!open_ && !open_job())
    return false;
  if (end_ < limit_)
    return true;
  return write_out();
}

bool BufferedPort::open_job() {
  Outcome o = open_target();
  if (o.status) {
    o.lost = false;  // the target closed itself
    fail(o);
    reopen_ = true;
    return false;
  }
  open_ = true;
  reopen_ = false;
  if (timed_)
    last_out_ = std::chrono::steady_clock::now();
  if (!error_)
    limit_ = buf_.size();
  return true;
}

bool BufferedPort::write_out() {
  while (start_ < end_) {
    size_t written = 0;
    Outcome o = write_target(&buf_[start_], end_ - start_, written);
    start_ += std::min(written, end_ - start_);
    if (o.status) {
      fail(o);
      return false;
    }
  }
  start_ = end_ = 0;
  if (buf_.size() > capacity_) {
    buf_.resize(capacity_);
    buf_.shrink_to_fit();
  }
  if (!error_ && open_)
    limit_ = buf_.size();
  if (timed_)
    last_out_ = std::chrono::steady_clock::now();
  return true;
}

void BufferedPort::close_job() {
  Outcome o = close_target();
  if (o.status && o.kept_open) {
    pending_close_ = true;
    fail(o);
    return;
  }
  open_ = false;
  limit_ = 0;
  if (o.status)
    fail(o);
  pending_close_ = gathered() > 0;
}

void BufferedPort::recover() {
  error_ = 0;
  fresh_ = false;
  if (open_) {
    Outcome o = check_target();
    if (o.status) {
      fail(o);
      return;
    }
  } else if (reopen_ || gathered() || pending_close_) {
    if (!open_job())
      return;
  }
  if (open_ && !write_out())
    return;
  if (pending_close_) {
    close_job();
    if (error_)
      return;
  }
  healthy();
}

void BufferedPort::fail(Outcome outcome) {
  uint8_t s = outcome.status;
  if (!(s & kStatusErrorMask))
    s |= kStatusIoError;
  error_ = s;
  fresh_ = true;
  limit_ = 0;
  if (outcome.lost) {
    open_ = false;
    put_back(take_unreceived());
  }
}

void BufferedPort::put_back(const std::vector<uint8_t>& bytes) {
  if (bytes.empty())
    return;
  size_t kept = end_ - start_;
  if (start_ >= bytes.size()) {
    start_ -= bytes.size();
    std::memcpy(&buf_[start_], bytes.data(), bytes.size());
    return;
  }
  std::vector<uint8_t> grown(std::max(capacity_, bytes.size() + kept));
  std::memcpy(grown.data(), bytes.data(), bytes.size());
  if (kept)
    std::memcpy(grown.data() + bytes.size(), &buf_[start_], kept);
  buf_.swap(grown);
  start_ = 0;
  end_ = bytes.size() + kept;
}

void BufferedPort::healthy() {
  error_ = 0;
  fresh_ = false;
  limit_ = open_ ? buf_.size() : 0;
}

void BufferedPort::tick() {
  countdown_ = timed_ ? kTickBytes : LONG_MAX;
  if (!timed_ || !limit_ || !gathered())
    return;
  if (std::chrono::steady_clock::now() - last_out_ >= timings_.gather_limit)
    write_out();
}

}  // namespace rv
