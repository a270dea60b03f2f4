#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/port_targets.h"

namespace rv {

namespace {

// A large block: a long print costs one write() per megabyte.
constexpr size_t kFileBuffer = 1 << 20;

}  // namespace

FilePort::FilePort(std::string path, const PortTimings& timings)
    : BufferedPort(kFileBuffer, false, timings), path_(std::move(path)) {}

FilePort::~FilePort() {
  finish();
  if (fd_ >= 0)
    ::close(fd_);
}

BufferedPort::Outcome FilePort::open_target() {
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd_ < 0)
    return {kStatusIoError, false};
  return {};
}

BufferedPort::Outcome FilePort::write_target(const uint8_t* data, size_t count, size_t& written) {
  written = 0;
  while (written < count) {
    ssize_t r = ::write(fd_, data + written, count - written);
    if (r > 0) {
      written += static_cast<size_t>(r);
    } else if (r < 0 && errno == EINTR) {
      continue;
    } else {
      // ENOSPC, EDQUOT, EIO, EROFS...: a full disk is not out of paper. The
      // file stays open; the next try writes on where this one stopped.
      return {kStatusIoError, false};
    }
  }
  return {};
}

BufferedPort::Outcome FilePort::close_target() {
  int r = ::close(fd_);
  fd_ = -1;
  // A failed close may have lost written bytes (a network file system); they
  // cannot be told apart, so it only reports the error.
  if (r < 0 && errno != EINTR)
    return {kStatusIoError, false};
  return {};
}

}  // namespace rv
