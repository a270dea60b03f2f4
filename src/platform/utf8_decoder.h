// UTF-8 text converted to code page 437 through the C library's iconv, piece
// by piece, for documents that are printed on a code page 437 printer.
#pragma once

#include <iconv.h>

#include <cstddef>
#include <cstdint>

namespace rv {

class Utf8Decoder {
 public:
  // Opens the conversion to IBM437 with transliteration. Throws
  // std::runtime_error when the C library cannot convert to code page 437.
  Utf8Decoder();
  ~Utf8Decoder();
  Utf8Decoder(const Utf8Decoder&) = delete;
  Utf8Decoder& operator=(const Utf8Decoder&) = delete;

  struct Result {
    size_t read;     // bytes taken from the input
    size_t written;  // bytes stored in the output
  };

  // Converts in[0..in_size) into out[0..out_size) as far as both go. Bytes
  // below 128 are copied as they are; a character is stored as its code page
  // 437 byte, else transliterated (EUR, straight quotes), else as '?'; a byte
  // that does not belong to valid UTF-8 is copied unchanged. A character cut
  // off by the end of the input stays unread for the next call, unless
  // `input_ends`, when its bytes are copied unchanged. The output must have
  // room for a few bytes (the longest transliteration), or nothing is done.
  Result convert(const uint8_t* in, size_t in_size, uint8_t* out, size_t out_size, bool input_ends);

 private:
  iconv_t cd_;
};

}  // namespace rv
