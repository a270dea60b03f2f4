#include "print/document_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/signals.h"

namespace rv {
namespace {
constexpr size_t kBufferSize = 256 * 1024;
}

DocumentFile::DocumentFile() : buf_(kBufferSize + 1) {}

DocumentFile::~DocumentFile() {
  close();
}

bool DocumentFile::open(const std::string& path) {
  close();
  // Without blocking, so that a FIFO put in the document's place cannot hold
  // the open; it is refused, like anything else that is not a regular file.
  // (Reads of a regular file do not heed O_NONBLOCK.)
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  pos_ = len_ = 0;
  eof_ = failed_ = false;
  struct stat st;
  if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)))
    close();
  return fd_ >= 0;
}

void DocumentFile::close() {
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
}

int DocumentFile::refill() {
  if (fd_ < 0 || eof_) {
    eof_ = true;
    return kEnd;
  }
  // Byte 0 of the buffer is kept free so that unget() always has room.
  for (;;) {
    // Once per buffer: a document without end (a huge sparse file) still
    // gives way to Ctrl-C, SIGTERM and SIGHUP.
    check_interrupt();
    ssize_t n = ::read(fd_, buf_.data() + 1, kBufferSize);
    if (n > 0) {
      pos_ = 1;
      len_ = 1 + static_cast<size_t>(n);
      return buf_[pos_++];
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      failed_ = true;
    pos_ = len_ = 1;
    eof_ = true;
    return kEnd;
  }
}

void DocumentFile::unget(int byte) {
  eof_ = false;
  if (byte == kEnd)
    return;
  if (pos_ == 0) {
    // Nothing was read from this buffer yet; only possible right after open.
    buf_[0] = static_cast<uint8_t>(byte);
    len_ = 1;
    return;
  }
  buf_[--pos_] = static_cast<uint8_t>(byte);
}

}  // namespace rv
