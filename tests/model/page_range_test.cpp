/*
 * Checks the page range reader, its text form and which pages each pass of a print takes. The
 * reader accepts a first page, a last page or both around one dash, with spaces and tabs around
 * them, and refuses everything else; a missing first page reads as 1 and a missing last as kNoEnd.
 * A default range covers every page, and its text is empty. In a double-sided run pass 0 takes the
 * range's odd pages and pass 1 its even ones.
 */
#include "model/page_range.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

constexpr int kNoEnd = PageRange::kNoEnd;

TEST(PageRangeTest, ReadsTheFourFormsAndRefusesEverythingElse) {
  struct Case {
    const char* text;
    std::optional<PageRange> range;
  };
  const Case cases[] = {
      {"7-12", PageRange{7, 12}},
      {"7", PageRange{7, 7}},
      {"7-", PageRange{7, kNoEnd}},
      {"-12", PageRange{1, 12}},
      {" 7 - 12 ", PageRange{7, 12}},
      {"\t-\t3", PageRange{1, 3}},
      {"12-12", PageRange{12, 12}},
      {"1-", PageRange{}},
      {"999999999", PageRange{999'999'999, 999'999'999}},
      // Refused: no number, a page 0, a range backwards, too many digits,
      // anything more than one range.
      {"", std::nullopt},
      {" ", std::nullopt},
      {"x", std::nullopt},
      {"-", std::nullopt},
      {"0", std::nullopt},
      {"0-5", std::nullopt},
      {"5-0", std::nullopt},
      {"12-7", std::nullopt},
      {"1000000000", std::nullopt},
      {"-1000000000", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"+7", std::nullopt},
      {"7--9", std::nullopt},
      {"7-9x", std::nullopt},
      {"7 9", std::nullopt},
      {"1-4,7", std::nullopt},
      {"7.5", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_page_range(c.text), c.range);
  }
}

TEST(PageRangeTest, ItsTextReadsBackAsTheSameRange) {
  struct Case {
    PageRange range;
    const char* text;
  };
  const Case cases[] = {
      {{7, 12}, "7-12"}, {{7, 7}, "7"}, {{7, kNoEnd}, "7-"}, {{1, 12}, "1-12"}, {{}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.range.text(), c.text);
    // The all-pages text is empty, which the reader refuses, so only the other ranges are read
    // back.
    if (!c.range.all()) {
      EXPECT_EQ(parse_page_range(c.range.text()), c.range);
    }
  }
}

// Which pages each pass prints, and the last of them.
TEST(PageRangeTest, APassPrintsTheRangesPagesOfItsSideAndStopsAfterTheLast) {
  struct Case {
    PageRange range;
    bool two_sided;
    int pass;
    std::vector<int> printed;  // of pages 1-14
    int last;
  };
  // last is the highest page the pass prints, or 0 when it prints none, as for the backs of the
  // single page 7.
  const Case cases[] = {
      {{}, false, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, kNoEnd},
      {{}, true, 0, {1, 3, 5, 7, 9, 11, 13}, kNoEnd},
      {{}, true, 1, {2, 4, 6, 8, 10, 12, 14}, kNoEnd},
      {{7, 12}, false, 0, {7, 8, 9, 10, 11, 12}, 12},
      {{7, 12}, true, 0, {7, 9, 11}, 11},
      {{7, 12}, true, 1, {8, 10, 12}, 12},
      {{7, 7}, true, 0, {7}, 7},
      {{7, 7}, true, 1, {}, 0},  // nothing for the backs
      {{8, 8}, true, 0, {}, 0},
      {{8, 8}, true, 1, {8}, 8},
      {{10, kNoEnd}, true, 1, {10, 12, 14}, kNoEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range.text() + (c.two_sided ? " double, pass " : " single, pass ") +
                 std::to_string(c.pass));
    std::vector<int> printed;
    for (int page = 1; page <= 14; ++page) {
      if (c.range.prints(page, c.pass, c.two_sided))
        printed.push_back(page);
    }
    EXPECT_EQ(printed, c.printed);
    EXPECT_EQ(c.range.last_in_pass(c.pass, c.two_sided), c.last);
  }
}

}  // namespace
}  // namespace rv
