#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/port_targets.h"

namespace rv {

namespace {

// A large block: a long print costs one write() per megabyte.
constexpr size_t kFileBuffer = 1 << 20;

class FileTarget : public BufferedPort::Target {
 public:
  FileTarget(std::string path, const PortTimings& timings)
      : path_(std::move(path)), timings_(timings) {}

  BufferedPort::Outcome open() override {
    // Without blocking: a FIFO that nobody reads fails (ENXIO) instead of
    // waiting for a reader.
    fd_.reset(::open(path_.c_str(),
                     O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666));
    if (!fd_)
      return {kStatusIoError, false};
    return {};
  }

  BufferedPort::Outcome write(const uint8_t* data, size_t count, size_t& written) override {
    int err = write_waiting(fd_.get(), data, count, written, timings_.write_timeout, false);
    if (err == 0)
      return {};
    // A FIFO or terminal that takes nothing: a retry writes on.
    if (err == ETIMEDOUT)
      return {kStatusSelected | kStatusTimeout, false};
    // ENOSPC, EDQUOT, EIO, EROFS, EPIPE...: a full disk is not out of paper.
    // The file stays open; the next try writes on where this one stopped.
    return {kStatusIoError, false};
  }

  BufferedPort::Outcome close() override {
    // A failed close may have lost written bytes (a network file system); they
    // cannot be told apart, so it only reports the error.
    if (fd_.reset() < 0 && errno != EINTR)
      return {kStatusIoError, false};
    return {};
  }

  bool writes_into(const std::string& path) const override {
    struct stat mine, theirs;
    return ::stat(path_.c_str(), &mine) == 0 && ::stat(path.c_str(), &theirs) == 0 &&
           mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
  }

 private:
  std::string path_;
  const PortTimings timings_;
  UniqueFd fd_;
};

}  // namespace

FilePort::FilePort(std::string path, const PortTimings& timings)
    : BufferedPort(std::make_unique<FileTarget>(std::move(path), timings),
                   {kFileBuffer, false, false},
                   timings) {}

}  // namespace rv
