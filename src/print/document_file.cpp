#include "print/document_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/signals.h"

namespace rv {
namespace {
constexpr size_t kBufferSize = 256 * 1024;
}

DocumentFile::DocumentFile() : buf_(kBufferSize + 1) {}

DocumentFile::~DocumentFile() {
  close();
}

bool DocumentFile::open(const std::string& path, Utf8Decoder* decoder) {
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
  decoder_ = decoder;
  if (decoder_ != nullptr && raw_.empty())
    raw_.resize(kBufferSize);
  raw_pos_ = raw_len_ = 0;
  raw_end_ = false;
  return fd_ >= 0;
}

void DocumentFile::close() {
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
}

ssize_t DocumentFile::read_file(uint8_t* to, size_t size) {
  for (;;) {
    // Once per buffer: a document without end (a huge sparse file) still
    // gives way to Ctrl-C, SIGTERM and SIGHUP.
    check_interrupt();
    ssize_t n = ::read(fd_, to, size);
    if (n >= 0)
      return n;
    if (errno != EINTR) {
      failed_ = true;
      return -1;
    }
  }
}

size_t DocumentFile::decode_more() {
  for (;;) {
    auto step = decoder_->convert(raw_.data() + raw_pos_, raw_len_ - raw_pos_, buf_.data() + 1,
                                  kBufferSize, raw_end_);
    raw_pos_ += step.read;
    if (step.written > 0)
      return step.written;
    if (raw_end_)
      return 0;
    // All converted but a character cut off by the last read: keep its
    // bytes in front of the next ones.
    size_t kept = raw_len_ - raw_pos_;
    std::memmove(raw_.data(), raw_.data() + raw_pos_, kept);
    raw_pos_ = 0;
    raw_len_ = kept;
    ssize_t n = read_file(raw_.data() + kept, raw_.size() - kept);
    if (n < 0)
      return 0;
    if (n == 0)
      raw_end_ = true;
    raw_len_ += static_cast<size_t>(n);
  }
}

int DocumentFile::refill() {
  if (fd_ < 0 || eof_) {
    eof_ = true;
    return kEnd;
  }
  // Byte 0 of the buffer is kept free so that unget() always has room.
  size_t n = 0;
  if (decoder_ != nullptr) {
    n = decode_more();
  } else {
    ssize_t got = read_file(buf_.data() + 1, kBufferSize);
    n = got > 0 ? static_cast<size_t>(got) : 0;
  }
  if (n > 0) {
    pos_ = 1;
    len_ = 1 + n;
    return buf_[pos_++];
  }
  pos_ = len_ = 1;
  eof_ = true;
  return kEnd;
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
