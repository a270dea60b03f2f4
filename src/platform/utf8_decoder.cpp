#include "platform/utf8_decoder.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace rv {
namespace {

const iconv_t kNoConversion = reinterpret_cast<iconv_t>(-1);
constexpr size_t kFormRoom = 64;  // more than any transliteration needs

constexpr uint64_t kHighBits = 0x8080808080808080ULL;

// Per lead byte: the length of the UTF-8 sequence it starts (0 when none
// does), and the range its second byte must be in so that the character is
// not overlong, not a surrogate and not beyond U+10FFFF.
struct Lead {
  uint8_t size, lo, hi;
};
constexpr std::array<Lead, 256> kLeads = [] {
  std::array<Lead, 256> t{};
  for (int b = 0xC2; b <= 0xDF; ++b)
    t[b] = {2, 0x80, 0xBF};
  for (int b = 0xE0; b <= 0xEF; ++b)
    t[b] = {3, 0x80, 0xBF};
  for (int b = 0xF0; b <= 0xF4; ++b)
    t[b] = {4, 0x80, 0xBF};
  t[0xE0].lo = 0xA0;
  t[0xED].hi = 0x9F;
  t[0xF0].lo = 0x90;
  t[0xF4].hi = 0x8F;
  return t;
}();

// Whether s[1..have) can continue the sequence that s[0] starts.
bool valid_continuation(const uint8_t* s, size_t have) {
  const Lead& lead = kLeads[s[0]];
  if (have > 1 && (s[1] < lead.lo || s[1] > lead.hi))
    return false;
  for (size_t k = 2; k < have; ++k) {
    if ((s[k] & 0xC0) != 0x80)
      return false;
  }
  return true;
}

char32_t code_point(const uint8_t* s, size_t size) {
  char32_t cp = s[0] & (0x7F >> size);
  for (size_t k = 1; k < size; ++k)
    cp = (cp << 6) | (s[k] & 0x3F);
  return cp;
}

}  // namespace

Utf8Decoder::Utf8Decoder() : cd_(iconv_open("IBM437//TRANSLIT", "UTF-8")) {
  if (cd_ == kNoConversion)
    throw std::runtime_error("cannot convert UTF-8 to code page 437: " +
                             std::string(std::strerror(errno)));
  forms_.assign(0x10000, Form{{}, kUnknown});
}

Utf8Decoder::~Utf8Decoder() {
  iconv_close(cd_);
}

size_t Utf8Decoder::iconv_one(const uint8_t* seq, size_t size, uint8_t* out) {
  char* src = const_cast<char*>(reinterpret_cast<const char*>(seq));
  char* dst = reinterpret_cast<char*>(out);
  size_t src_left = size;
  size_t dst_left = kFormRoom;
  if (iconv(cd_, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1)) {
    std::memcpy(out, seq, size);  // iconv refused it after all: as it stands
    return size;
  }
  return kFormRoom - dst_left;
}

Utf8Decoder::Result Utf8Decoder::convert(const uint8_t* in,
                                         size_t in_size,
                                         uint8_t* out,
                                         size_t out_size,
                                         bool input_ends) {
  size_t i = 0;
  size_t o = 0;
  uint8_t scratch[kFormRoom];
  while (i < in_size && o < out_size) {
    // Plain ASCII, the bulk of most documents, goes across as it is, eight
    // bytes at a time where there is room: all eight are stored, and as many
    // count as come before the first byte from 128 up.
    if (in[i] < 0x80) {
      size_t n = 8;
      while (n == 8 && in_size - i >= 8 && out_size - o >= 8) {
        uint64_t x;
        std::memcpy(&x, in + i, 8);
        std::memcpy(out + o, &x, 8);
        uint64_t high = x & kHighBits;
        n = high == 0 ? 8 : static_cast<size_t>(__builtin_ctzll(high)) / 8;
        i += n;
        o += n;
      }
      if (n == 8)
        while (i < in_size && o < out_size && in[i] < 0x80)
          out[o++] = in[i++];
      continue;
    }

    // A character, or a byte that is not UTF-8. Two- and three-byte
    // characters, the usual ones, are checked and decoded without a branch on
    // their length.
    const uint8_t* s = in + i;
    const Lead& lead = kLeads[s[0]];
    const size_t size = lead.size;
    char32_t cp = 0;
    bool whole = false;
    if (size - 2 <= 1 && in_size - i >= 3) {
      whole = (s[1] >= lead.lo) & (s[1] <= lead.hi) & ((size == 2) | ((s[2] & 0xC0) == 0x80));
      char32_t b1 = s[1] & 0x3F;
      char32_t two = (static_cast<char32_t>(s[0] & 0x1F) << 6) | b1;
      char32_t three = (static_cast<char32_t>(s[0] & 0x0F) << 12) | (b1 << 6) | (s[2] & 0x3F);
      cp = size == 2 ? two : three;
    }
    if (!whole) {
      size_t have = std::min(size, in_size - i);
      bool valid = size > 0 && valid_continuation(s, have);
      if (valid && have < size) {
        if (!input_ends)
          break;  // the rest of the character comes with the next input
        valid = false;
      }
      if (!valid) {  // not UTF-8: the byte as it stands
        out[o++] = s[0];
        ++i;
        continue;
      }
      cp = code_point(s, size);
    }

    // Its form, from what iconv made of it the first time.
    if (cp < forms_.size()) {
      Form& form = forms_[cp];
      if (form.size == kUnknown) {
        size_t n = iconv_one(s, size, scratch);
        form.size = n <= sizeof form.bytes ? static_cast<uint8_t>(n) : kLong;
        std::memcpy(form.bytes, scratch, std::min(n, sizeof form.bytes));
      }
      if (form.size != kLong) {
        if (out_size - o >= sizeof form)
          std::memcpy(out + o, &form, sizeof form);  // one store; only its form counts
        else if (form.size <= out_size - o)
          std::memcpy(out + o, form.bytes, form.size);
        else
          break;  // the next call takes it
        o += form.size;
        i += size;
        continue;
      }
    }
    // Beyond the kept plane, or too long to keep: iconv every time.
    size_t n = iconv_one(s, size, scratch);
    if (n > out_size - o)
      break;
    std::memcpy(out + o, scratch, n);
    o += n;
    i += size;
  }
  return {i, o};
}

}  // namespace rv
