#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/port_targets.h"

namespace rv {

namespace {

// A large block: a long print costs one write() per megabyte.
constexpr size_t kFileBuffer = 1 << 20;

class FileTarget : public BufferedPort::Target {
 public:
  explicit FileTarget(std::string path) : path_(std::move(path)) {}

  BufferedPort::Outcome open() override {
    fd_.reset(::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0666));
    if (!fd_)
      return {kStatusIoError, false};
    return {};
  }

  BufferedPort::Outcome write(const uint8_t* data, size_t count, size_t& written) override {
    written = 0;
    while (written < count) {
      ssize_t r = ::write(fd_.get(), data + written, count - written);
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

  BufferedPort::Outcome close() override {
    // A failed close may have lost written bytes (a network file system); they
    // cannot be told apart, so it only reports the error.
    if (fd_.reset() < 0 && errno != EINTR)
      return {kStatusIoError, false};
    return {};
  }

 private:
  std::string path_;
  UniqueFd fd_;
};

}  // namespace

FilePort::FilePort(std::string path, const PortTimings& timings)
    : BufferedPort(std::make_unique<FileTarget>(std::move(path)),
                   {kFileBuffer, false, false},
                   timings) {}

}  // namespace rv
