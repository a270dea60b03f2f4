// The pages a print is limited to: one range of the document's own page
// numbers, typed as "7-12", "7", "7-" or "-12". A range belongs to one run of
// the program and is never kept in a file. Pure: the print run asks it which
// pages a pass prints and where a pass may stop reading.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace rv {

struct PageRange {
  // The last page of a range without an end.
  static constexpr int kNoEnd = std::numeric_limits<int>::max();
  // The largest page number a range may name (nine digits).
  static constexpr int kMostPage = 999'999'999;

  int first = 1;
  int last = kNoEnd;

  // True for the range of every page, the one a run starts with.
  bool all() const { return first == 1 && last == kNoEnd; }
  bool contains(int page) const { return page >= first && page <= last; }

  // Whether pass `pass` (0 the first, 1 the second) prints page `page`: a
  // page of the range; in a double-sided run the first pass prints its odd
  // pages, the second its even ones.
  bool prints(int page, int pass, bool two_sided) const;

  // The last page pass `pass` prints; the pass ends after it and reads no
  // further. 0 when the pass prints no page of the range, kNoEnd when the
  // range has no end.
  int last_in_pass(int pass, bool two_sided) const;

  // The range as parse_page_range reads it: "7-12", "7", "7-" or "1-12";
  // empty for every page.
  std::string text() const;

  bool operator==(const PageRange&) const = default;
};

// Reads a range: FIRST-LAST, FIRST, FIRST- or -LAST, with page numbers from 1
// to kMostPage and LAST not below FIRST; blanks may stand around the numbers
// and the dash. Nothing for any other text, the empty one included.
std::optional<PageRange> parse_page_range(std::string_view text);

}  // namespace rv
