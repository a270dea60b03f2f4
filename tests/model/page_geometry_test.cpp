/*
 * Checks the page geometry functions against tables of cases. Font style codes 0-9 decode to a
 * style of their own, and a code outside that range still prints with style 0's size and pitch.
 * Number locations 1-3 put the page number at the top and 4-6 at the bottom, with left and right
 * swapped on even pages; any other location puts none. Derived line and column counts truncate the
 * product of form size and density rather than round it.
 */
#include "model/page_geometry.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

TEST(PageGeometryTest, FontStylesAndTheStyleOfACodeOutsideTheTable) {
  struct Case {
    int code;
    int cpi;
    bool nlq;
    char pitch;
    bool condensed;
    const char* name;  // nullptr: no style of its own
  };
  // Codes -1 and 10 sit just outside the table: they have no style of their own, and the expected
  // values are those of code 0.
  const Case cases[] = {
      {0, 10, false, 'P', false, "DFT10"},  {2, 15, false, 'g', false, "DFT15"},
      {3, 17, false, 'P', true, "DFT17"},   {4, 20, false, 'M', true, "DFT20"},
      {5, 10, true, 'P', false, "NLQ10"},   {9, 20, true, 'M', true, "NLQ20"},
      {-1, 10, false, 'P', false, nullptr}, {10, 10, false, 'P', false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    PrintSettings s;
    s.font_style = static_cast<int16_t>(c.code);
    const std::optional<FontStyle> own = decode_font_style(c.code);
    ASSERT_EQ(own.has_value(), c.name != nullptr);
    if (own) {
      EXPECT_EQ(own->name, c.name);
    }
    // A code outside 0-9 prints and counts as style 0.
    const FontStyle used = font_style_in_use(s);
    EXPECT_EQ(used.chars_per_inch, c.cpi);
    EXPECT_EQ(chars_per_inch(s), c.cpi);
    EXPECT_EQ(used.near_letter_quality, c.nlq);
    EXPECT_EQ(used.pitch_command, c.pitch);
    EXPECT_EQ(used.condensed, c.condensed);
  }
}

TEST(PageGeometryTest, TheNumberPlaceAndItsMirrorOnEvenPages) {
  using R = NumberRow;
  using C = NumberColumn;
  struct Case {
    int location;
    R row;
    C odd, even;
  };
  const Case cases[] = {
      {0, R::kNone, C::kLeft, C::kLeft},    {1, R::kTop, C::kLeft, C::kRight},
      {2, R::kTop, C::kCentre, C::kCentre}, {3, R::kTop, C::kRight, C::kLeft},
      {4, R::kBottom, C::kLeft, C::kRight}, {5, R::kBottom, C::kCentre, C::kCentre},
      {6, R::kBottom, C::kRight, C::kLeft}, {7, R::kNone, C::kLeft, C::kLeft},
      {-3, R::kNone, C::kLeft, C::kLeft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    // The second argument 0 gives the odd-page column and 1 the even-page one, while the row is
    // the same for both.
    EXPECT_EQ(number_place(c.location, 0).row, c.row);
    EXPECT_EQ(number_place(c.location, 1).row, c.row);
    EXPECT_EQ(number_place(c.location, 0).column, c.odd);
    EXPECT_EQ(number_place(c.location, 1).column, c.even);
  }
}

TEST(PageGeometryTest, DerivedQuantitiesTruncateTowardZero) {
  // The expected counts are 66 = 11 x 6 lines and 85 = 8.5 x 10 columns.
  PrintSettings s = default_settings();  // 11 x 8.5 inches, 6 lines per inch, pica
  EXPECT_EQ(page_lines(s), 66);
  EXPECT_EQ(page_columns(s), 85);
  s.font_style = 8;  // 17 per inch
  s.form_length = 10.99;
  s.lines_per_inch = 8;
  EXPECT_EQ(page_columns(s), 144);  // 144.5
  EXPECT_EQ(page_lines(s), 87);     // 87.92
  s.page_numbering = 1;
  s.body_lines = 80;
  EXPECT_EQ(page_number_lines(s), kPageNumberLines);
  EXPECT_EQ(free_lines(s), 5);  // 87.92 - 2 - 80
  s.body_lines = 0;
  EXPECT_EQ(body_length(s), 1);
}

}  // namespace
}  // namespace rv
