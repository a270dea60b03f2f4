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
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/control_bytes.h"

namespace rv {

constexpr int kTabWidth = 8;

// The column a tab at `column` moves to.
inline int64_t after_tab(int64_t column) {
  return (std::max<int64_t>(column, 0) | (kTabWidth - 1)) + 1;
}

// A set of byte values, named as a type: ByteSet<10, 12>.
template <uint8_t... Bytes>
using ByteSet = std::integer_sequence<uint8_t, Bytes...>;

// The bytes that do not count one column forward.
using ColumnBytes = ByteSet<kBackspace, kTab, kLineFeed, kFormFeed, kCarriageReturn, kCtrlZ>;

// True when `c` is in the set; for a set of control bytes one test of a
// mask, without a branch.
template <uint8_t... Bytes>
inline bool is_one_of(ByteSet<Bytes...>, uint8_t c) {
  if constexpr (((Bytes < 64) && ...)) {
    constexpr uint64_t kMask = ((uint64_t{1} << Bytes) | ...);
    return c < 64 && ((kMask >> c) & 1) != 0;
  } else {
    return ((c == Bytes) || ...);
  }
}

#if defined(__SSE2__)
// Bit i set where byte i of `v` is below 32: a control byte, which every
// column byte is.
inline int control_mask(__m128i v) {
  const __m128i limit = _mm_set1_epi8(31);
  return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, limit), v));
}

// Bit i set where byte i of `v` is in the set.
template <uint8_t... Bytes>
inline int match_mask(ByteSet<Bytes...>, __m128i v) {
  __m128i hit = _mm_setzero_si128();
  ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(Bytes))))), ...);
  return _mm_movemask_epi8(hit);
}
#endif

// The first byte in [p, end) that is in the set, or end. Sixteen bytes at a
// time where the processor has SSE2.
template <typename Set>
inline const uint8_t* find_first_of(Set set, const uint8_t* p, const uint8_t* end) {
#if defined(__SSE2__)
  while (end - p >= 16) {
    const int mask = match_mask(set, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    if (mask != 0)
      return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (p < end && !is_one_of(set, *p))
    ++p;
  return p;
}

}  // namespace rv
