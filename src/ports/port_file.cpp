#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string_view>

#include "ports/port_file.h"

namespace rv {

namespace {

// A large block: a long print costs one write() per megabyte.
constexpr size_t kFileBuffer = 1 << 20;

// True when `path`, or a link on its way, names one of the program's open
// descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N): whoever opened that
// file for the program decides how it is written (`>` or `>>`).
bool names_descriptor(std::string path) {
  for (int links = 0; links < 8; ++links) {
    for (std::string_view dir : {"/dev/fd/", "/proc/"})
      if (path.compare(0, dir.size(), dir) == 0)
        return true;
    char target[PATH_MAX];
    ssize_t n = ::readlink(path.c_str(), target, sizeof target);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof target)
      return false;
    std::string next(target, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    path = next[0] == '/' || slash == std::string::npos ? next : path.substr(0, slash + 1) + next;
  }
  return false;
}

class FileTarget : public BufferedPort::Target {
 public:
  FileTarget(std::string path, const PortTimings& timings)
      : path_(std::move(path)), timings_(timings), descriptor_(names_descriptor(path_)) {}

  BufferedPort::Outcome open() override {
    // Without blocking: a FIFO that nobody reads fails (ENXIO) instead of
    // waiting for a reader.
    fd_.reset(::open(path_.c_str(),
                     O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666));
    if (!fd_)
      return {kStatusIoError, false};
    struct stat st;
    if (descriptor_ || ::fstat(fd_.get(), &st) != 0 || !S_ISREG(st.st_mode))
      return {};
    // A regular file holds one whole job: it is emptied only once no other
    // job can be writing into it. A file system without locks prints
    // unlocked.
    if (::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
      fd_.reset();
      return {kStatusSelected | kStatusTimeout, false};  // busy with another job
    }
    // An empty file is left alone: emptying it anyway costs nothing here but
    // makes some file systems (ext4) write the whole job out at the close.
    if ((::fstat(fd_.get(), &st) != 0 || st.st_size != 0) && ::ftruncate(fd_.get(), 0) != 0) {
      fd_.reset();
      return {kStatusIoError, false};
    }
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
  const bool descriptor_;  // written as it stands, neither locked nor emptied
  UniqueFd fd_;
};

}  // namespace

FilePort::FilePort(std::string path, const PortTimings& timings)
    : BufferedPort(std::make_unique<FileTarget>(std::move(path), timings),
                   {kFileBuffer, false, false, false, true},
                   timings) {}

}  // namespace rv
