// UTF-8 text converted to code page 437 through the C library's iconv, piece
// by piece, for documents that are printed on a code page 437 printer.
#pragma once

#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <vector>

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
  // `input_ends`, when its bytes are copied unchanged. Stops before a
  // character whose form does not fit the output (at most a few bytes).
  Result convert(const uint8_t* in, size_t in_size, uint8_t* out, size_t out_size, bool input_ends);

 private:
  // What iconv made of one character of the Basic Multilingual Plane; each
  // is asked of iconv the first time it is met.
  struct Form {
    uint8_t bytes[7];
    uint8_t size;  // kUnknown: not asked yet; kLong: too long to keep
  };
  static constexpr uint8_t kUnknown = 0xFF;
  static constexpr uint8_t kLong = 0xFE;

  // Runs iconv on one valid UTF-8 character into out (room for 64 bytes);
  // gives the size of its form.
  size_t iconv_one(const uint8_t* seq, size_t size, uint8_t* out);

  iconv_t cd_;
  std::vector<Form> forms_;  // by code point
};

}  // namespace rv
