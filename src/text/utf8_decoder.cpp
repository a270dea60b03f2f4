#include "text/utf8_decoder.h"

#include <unictype.h>
#include <uninorm.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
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

// One character of UTF-8 at s[0..have), from a byte of 128 or more.
struct Decoded {
  enum State { kValid, kInvalid, kCut };
  State state;
  size_t size;  // of the character (1 for a byte that is not UTF-8)
  char32_t cp;
};
Decoded decode(const uint8_t* s, size_t have) {
  const size_t size = kLeads[s[0]].size;
  const size_t n = std::min(size, have);
  if (size == 0 || !valid_continuation(s, n))
    return {Decoded::kInvalid, 1, 0};
  if (n < size)
    return {Decoded::kCut, size, 0};
  return {Decoded::kValid, size, code_point(s, size)};
}

// The most bytes of a base character and its combining marks that wait for
// the next input to see whether more marks come: far more than any text
// needs (Unicode's stream-safe text has at most 30 marks in a row). A longer
// run that reaches the end of an input is composed in pieces.
constexpr size_t kLongestWait = 4096;

// The characters of combining class 0 that still compose with the character
// before them (Hangul vowels and final consonants, some vowel signs of Indic
// scripts), found once among the library's canonical compositions.
bool composes_backward(char32_t cp) {
  static const std::vector<char32_t> found = [] {
    std::vector<char32_t> seconds;
    ucs4_t parts[UC_DECOMPOSITION_MAX_LENGTH];
    for (ucs4_t c = 0x80; c < 0x110000; ++c) {
      if (uc_canonical_decomposition(c, parts) == 2 && uc_combining_class(parts[1]) == 0 &&
          uc_composition(parts[0], parts[1]) == c)
        seconds.push_back(parts[1]);
    }
    std::sort(seconds.begin(), seconds.end());
    seconds.erase(std::unique(seconds.begin(), seconds.end()), seconds.end());
    return seconds;
  }();
  return std::binary_search(found.begin(), found.end(), cp);
}

// Whether no composition reaches back across the valid character s[0..size)
// (code point cp): it is no combining mark, composes with nothing before it,
// and is its own composed form. Composing text in pieces that each begin
// with such a character gives what composing it whole gives.
bool starts_fresh(const uint8_t* s, size_t size, char32_t cp) {
  if (uc_combining_class(cp) != 0 || composes_backward(cp))
    return false;
  ucs4_t parts[UC_DECOMPOSITION_MAX_LENGTH];
  if (uc_canonical_decomposition(cp, parts) < 0)
    return true;
  uint8_t buffer[64];
  size_t n = sizeof buffer;
  uint8_t* composed = u8_normalize(UNINORM_NFC, s, size, buffer, &n);
  const bool same = composed && n == size && std::memcmp(composed, s, size) == 0;
  if (composed != buffer)
    std::free(composed);
  return same;
}

}  // namespace

Utf8Decoder::Utf8Decoder() : cd_(iconv_open("IBM437//TRANSLIT", "UTF-8")) {
  if (cd_ == kNoConversion)
    throw std::runtime_error("cannot convert UTF-8 to code page 437: " +
                             std::string(std::strerror(errno)));
  forms_.assign(0x10000, Form{{}, kUnknown, false});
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

Utf8Decoder::Form& Utf8Decoder::known_form(const uint8_t* s,
                                           size_t size,
                                           char32_t cp,
                                           uint8_t* scratch) {
  Form& form = forms_[cp];
  if (form.size == kUnknown) {
    size_t n = iconv_one(s, size, scratch);
    form.size = n <= sizeof form.bytes ? static_cast<uint8_t>(n) : kLong;
    std::memcpy(form.bytes, scratch, std::min(n, sizeof form.bytes));
    form.starts_fresh = starts_fresh(s, size, cp);
  }
  return form;
}

bool Utf8Decoder::starts_fresh_at(const uint8_t* s, size_t have, uint8_t* scratch) {
  if (s[0] < 0x80)
    return true;
  const Decoded d = decode(s, have);
  if (d.state != Decoded::kValid)
    return d.state == Decoded::kInvalid;
  if (d.cp < forms_.size())
    return known_form(s, d.size, d.cp, scratch).starts_fresh;
  return starts_fresh(s, d.size, d.cp);
}

bool Utf8Decoder::store(const uint8_t* s,
                        size_t size,
                        char32_t cp,
                        uint8_t* out,
                        size_t out_size,
                        size_t& o,
                        uint8_t* scratch) {
  if (cp < forms_.size()) {
    const Form& form = known_form(s, size, cp, scratch);
    if (form.size != kLong) {
      if (out_size - o >= sizeof form)
        std::memcpy(out + o, &form, sizeof form);  // one store; only its form counts
      else if (form.size <= out_size - o)
        std::memcpy(out + o, form.bytes, form.size);
      else
        return false;
      o += form.size;
      return true;
    }
  }
  // Beyond the kept plane, or too long to keep: iconv every time.
  size_t n = iconv_one(s, size, scratch);
  if (n > out_size - o)
    return false;
  std::memcpy(out + o, scratch, n);
  o += n;
  return true;
}

size_t Utf8Decoder::store_text(const uint8_t* s,
                               size_t n,
                               uint8_t* out,
                               size_t out_size,
                               size_t& o,
                               uint8_t* scratch) {
  size_t k = 0;
  while (k < n) {
    const Decoded d = s[k] < 0x80 ? Decoded{Decoded::kInvalid, 1, 0} : decode(s + k, n - k);
    if (d.state == Decoded::kValid) {
      if (!store(s + k, d.size, d.cp, out, out_size, o, scratch))
        break;
      k += d.size;
    } else {  // a byte below 128, or one that is not UTF-8: as it stands
      if (o == out_size)
        break;
      out[o++] = s[k++];
    }
  }
  return k;
}

Utf8Decoder::Result Utf8Decoder::convert(const uint8_t* in,
                                         size_t in_size,
                                         uint8_t* out,
                                         size_t out_size,
                                         bool input_ends) {
  size_t i = 0;
  size_t o = 0;
  uint8_t scratch[kFormRoom];
  // Where the last character that starts afresh stands, in the input and in
  // the output: combining marks that follow compose with it and nothing
  // before it. The input's first character counts as one (the one kept back
  // last time, or the start of the text).
  size_t fresh_i = 0;
  size_t fresh_o = 0;
  bool character_cut = false;  // the input stops inside a character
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
      fresh_i = i - 1;  // each starts afresh; marks after the last compose with it
      fresh_o = o - 1;
      continue;
    }

    // A character, or a byte that is not UTF-8. Two- and three-byte
    // characters, the usual ones, are checked and decoded without a branch on
    // their length.
    const uint8_t* s = in + i;
    const Lead& lead = kLeads[s[0]];
    size_t size = lead.size;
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
      const Decoded d = decode(s, in_size - i);
      if (d.state == Decoded::kCut && !input_ends) {
        character_cut = true;  // the rest of it comes with the next input
        break;
      }
      if (d.state != Decoded::kValid) {  // not UTF-8: the byte as it stands
        out[o++] = s[0];
        ++i;
        fresh_i = i;  // no mark after it composes with anything before it
        fresh_o = o;
        continue;
      }
      cp = d.cp;
    }

    // A character that starts afresh: its form, from what iconv made of it
    // the first time.
    const Form* form = cp < forms_.size() ? &known_form(s, size, cp, scratch) : nullptr;
    if (form ? form->starts_fresh : starts_fresh(s, size, cp)) {
      fresh_i = i;
      fresh_o = o;
      if (form && form->size != kLong && out_size - o >= sizeof *form) {
        std::memcpy(out + o, form, sizeof *form);  // one store; only its form counts
        o += form->size;
      } else if (!store(s, size, cp, out, out_size, o, scratch)) {
        break;
      }
      i += size;
      continue;
    }

    // A combining mark, or another character that composes with what goes
    // before it: the text from the last fresh start up to the next one is
    // composed as a whole, then converted.
    size_t end = i + size;
    bool more_may_come = false;
    while (end < in_size) {
      if (in[end] < 0x80)
        break;
      const Decoded d = decode(in + end, in_size - end);
      if (d.state == Decoded::kCut && !input_ends)
        more_may_come = true;
      if (d.state != Decoded::kValid || starts_fresh_at(in + end, d.size, scratch))
        break;
      end += d.size;
    }
    if (end == in_size && !input_ends)
      more_may_come = true;
    if (more_may_come && end - fresh_i <= kLongestWait) {
      character_cut = true;  // the base and its marks wait for the rest
      break;
    }
    uint8_t buffer[1024];  // a longer composed form is allocated
    size_t n = sizeof buffer;
    uint8_t* composed = u8_normalize(UNINORM_NFC, in + fresh_i, end - fresh_i, buffer, &n);
    size_t o_composed = fresh_o;
    const bool fits = composed && store_text(composed, n, out, out_size, o_composed, scratch) == n;
    if (composed != buffer)
      std::free(composed);
    if (fits) {
      o = o_composed;
      i = end;
    } else if (fresh_o > 0 || fresh_i > 0) {
      i = fresh_i;  // the next call takes it, with more room
      o = fresh_o;
      return {i, o};
    } else {
      // No room for its composed form even at the start of the output (or
      // no memory to compose it): uncomposed, as far as it goes.
      o = fresh_o;
      i = fresh_i + store_text(in + fresh_i, end - fresh_i, out, out_size, o, scratch);
      if (i < end)
        break;
    }
    fresh_i = i;
    fresh_o = o;
  }
  if (i == in_size || character_cut) {
    // Marks for the last fresh character may come with the next input.
    if (!input_ends) {
      i = fresh_i;
      o = fresh_o;
    }
  } else if (fresh_o > 0 && !starts_fresh_at(in + i, in_size - i, scratch)) {
    // The output is full before marks that compose with what was stored
    // last: they go with it in the next call.
    i = fresh_i;
    o = fresh_o;
  }
  return {i, o};
}

}  // namespace rv
