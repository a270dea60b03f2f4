// UTF-8 text converted to code page 437 through the C library's iconv, piece
// by piece, for documents that are printed on a code page 437 printer. The
// text is composed first (Unicode normalisation form C, by libunistring), so
// that a letter followed by combining accents prints as the accented letter.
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
  // that does not belong to valid UTF-8 is copied unchanged. Characters are
  // composed (NFC) before they are converted: a base character and the
  // combining marks after it become one character where Unicode has one.
  // Unless `input_ends`, the input's last character that marks may still
  // follow stays unread for the next call, with the marks after it, and so
  // does a character cut off by the end of the input (when the input ends,
  // its bytes are copied unchanged). Stops before a character, or a base
  // with its marks, whose form does not fit the output (at most a few bytes;
  // an output too small for a composed base and its marks gets them
  // uncomposed).
  Result convert(const uint8_t* in, size_t in_size, uint8_t* out, size_t out_size, bool input_ends);

 private:
  // What iconv made of one character of the Basic Multilingual Plane; each
  // is asked of iconv the first time it is met.
  struct Form {
    uint8_t bytes[6];
    uint8_t size;       // kUnknown: not asked yet; kLong: too long to keep
    bool starts_fresh;  // no composition reaches back across it (see below)
  };
  static constexpr uint8_t kUnknown = 0xFF;
  static constexpr uint8_t kLong = 0xFE;

  // The form of a character (s, its `size` bytes, code point cp) in the
  // kept plane, asked the first time; `scratch` has room for 64 bytes.
  Form& known_form(const uint8_t* s, size_t size, char32_t cp, uint8_t* scratch);
  // Whether the character at s[0..have) starts afresh: a byte below 128, a
  // byte that is not UTF-8, or a character that composition leaves as it is
  // and that composes with nothing before it. False for a character cut off
  // by the end of the input.
  bool starts_fresh_at(const uint8_t* s, size_t have, uint8_t* scratch);
  // Stores the form of the valid character s[0..size) (code point cp) at
  // out[o]; false, storing nothing, when it does not fit.
  bool store(const uint8_t* s,
             size_t size,
             char32_t cp,
             uint8_t* out,
             size_t out_size,
             size_t& o,
             uint8_t* scratch);
  // Stores the valid UTF-8 text s[0..n) character by character as far as it
  // fits; gives the bytes of s taken.
  size_t store_text(const uint8_t* s,
                    size_t n,
                    uint8_t* out,
                    size_t out_size,
                    size_t& o,
                    uint8_t* scratch);

  // Runs iconv on one valid UTF-8 character into out (room for 64 bytes);
  // gives the size of its form.
  size_t iconv_one(const uint8_t* seq, size_t size, uint8_t* out);

  iconv_t cd_;
  std::vector<Form> forms_;  // by code point
};

}  // namespace rv
