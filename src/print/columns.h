// How the document scan and the print run count the columns of a line, and
// the fast search for the bytes that count otherwise than one forward. Both
// measure a line the same way, so that a document is measured as wide as it
// prints.
//
// From the first column of the text: a backspace goes one back; a tab goes to
// the next multiple of 8 (from 0 when the count is below 0); CR, LF, form
// feed and Ctrl-Z end or begin a line; every other byte goes one forward.
#pragma once

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rv {

constexpr uint8_t kBackspace = 8;
constexpr uint8_t kTab = 9;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kFormFeed = 12;
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kCtrlZ = 26;

constexpr int kTabWidth = 8;

// The column a tab at `column` moves to.
inline int64_t after_tab(int64_t column) {
  return (std::max<int64_t>(column, 0) / kTabWidth + 1) * kTabWidth;
}

// The first byte in [p, end) that is one of `Bytes`, or end. Sixteen bytes
// at a time where the processor has SSE2.
template <uint8_t... Bytes>
inline const uint8_t* find_first_of(const uint8_t* p, const uint8_t* end) {
#if defined(__SSE2__)
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit = _mm_setzero_si128();
    ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(Bytes))))), ...);
    const int mask = _mm_movemask_epi8(hit);
    if (mask != 0)
      return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (p < end && !((*p == Bytes) || ...))
    ++p;
  return p;
}

// The first byte in [p, end) that does not count one column forward, or end.
inline const uint8_t* find_column_byte(const uint8_t* p, const uint8_t* end) {
  return find_first_of<kBackspace, kTab, kLineFeed, kFormFeed, kCarriageReturn, kCtrlZ>(p, end);
}

}  // namespace rv
