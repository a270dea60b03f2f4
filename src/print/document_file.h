// The document opened for reading as raw bytes, through a large buffer, with
// one byte of put-back. The document scan and the print run each open and
// close it. A UTF-8 document is read through a Utf8Decoder: the bytes read
// are then its code page 437 form, converted as the buffer is filled.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "text/utf8_decoder.h"

namespace rv {

class DocumentFile {
 public:
  static constexpr int kEnd = -1;

  DocumentFile();
  ~DocumentFile();
  DocumentFile(const DocumentFile&) = delete;
  DocumentFile& operator=(const DocumentFile&) = delete;

  // Opens a file (path in file-system form) from its first byte; false when
  // it cannot be opened or is not a regular file. Never blocks. With a decoder
  // (kept by the caller while the file is open) the file is read as UTF-8 and
  // given out in code page 437.
  bool open(const std::string& path, Utf8Decoder* decoder = nullptr);
  void close();
  bool is_open() const { return fd_ >= 0; }

  // The next byte 0-255, or kEnd at the end of the file. Reaching the end sets
  // the end-of-file state; so does a read error, which also sets failed().
  // Throws Interrupted, before reading a new buffer, when a signal has asked
  // the program to end.
  int get() {
    if (pos_ < len_)
      return buf_[pos_++];
    return refill();
  }
  // Puts one byte back: the next get() gives it. Clears the end-of-file state.
  void unget(int byte);
  // The end-of-file state.
  bool eof() const { return eof_; }
  // A read failed (other than by reaching the end).
  bool failed() const { return failed_; }

  // Bulk access for loops that pass runs of ordinary bytes along: the bytes
  // buffered and not yet read. Refill with get() when empty.
  const uint8_t* buffered() const { return buf_.data() + pos_; }
  size_t buffered_count() const { return len_ - pos_; }
  // Marks n buffered bytes as read.
  void skip(size_t n) { pos_ += n; }

 private:
  int refill();
  // Reads up to `size` bytes of the file; 0 at its end, -1 (and failed_) when
  // the read fails.
  ssize_t read_file(uint8_t* to, size_t size);
  // Fills the buffer after its put-back byte with converted text; gives the
  // count, 0 at the end of the file or on a failed read.
  size_t decode_more();

  int fd_ = -1;
  Utf8Decoder* decoder_ = nullptr;
  std::vector<uint8_t> raw_;  // the file's bytes waiting for conversion
  size_t raw_pos_ = 0;
  size_t raw_len_ = 0;
  bool raw_end_ = false;  // the file has no more bytes to read
  std::vector<uint8_t> buf_;
  size_t pos_ = 0;
  size_t len_ = 0;
  bool eof_ = false;
  bool failed_ = false;
};

}  // namespace rv
