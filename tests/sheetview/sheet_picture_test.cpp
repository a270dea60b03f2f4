#include "sheetview/sheet_picture.h"

#include <gtest/gtest.h>

#include <string>

#include "model/settings.h"
#include "support/screen_text.h"

namespace rv {
namespace {

using preview::Glyph;
using preview::Page;

TEST(SheetPictureTest, SidesStandSideBySideToScaleWithinRowsOneToTwentyThree) {
  struct Case {
    double width, height;  // inches
    int sides;
    int rows, cols;
    std::vector<Area> outlines;
  };
  const Case cases[] = {
      {8.5, 11, 2, 21, 32, {{1, 6, 23, 39}, {1, 42, 23, 75}}},   // letter: the height decides
      {8.5, 11, 1, 21, 32, {{1, 24, 23, 57}}},                   // one side, in the middle
      {13.5, 11, 2, 15, 37, {{4, 1, 20, 39}, {4, 42, 20, 80}}},  // wide: the width decides
      {13.5, 11, 1, 21, 52, {{1, 14, 23, 67}}},
      {2, 2, 2, 19, 37, {{2, 1, 22, 39}, {2, 42, 22, 80}}},  // the smallest form
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const SheetLayout layout = lay_out_sheet(c.width * 72, c.height * 72, c.sides);
    EXPECT_EQ(layout.rows, c.rows);
    EXPECT_EQ(layout.cols, c.cols);
    // To scale: a cell is twice as tall as it is wide.
    EXPECT_NEAR(layout.cols / (2.0 * layout.rows), c.width / c.height, 0.05);
    ASSERT_EQ(layout.outlines.size(), c.outlines.size());
    for (size_t k = 0; k < c.outlines.size(); ++k) {
      const Area& a = layout.outlines[k];
      EXPECT_EQ((std::vector<int>{a.top, a.left, a.bottom, a.right}),
                (std::vector<int>{c.outlines[k].top, c.outlines[k].left, c.outlines[k].bottom,
                                  c.outlines[k].right}));
      EXPECT_EQ(a.bottom - a.top - 1, layout.rows);
      EXPECT_EQ(a.right - a.left - 1, layout.cols);
    }
  }
}

// A page one inch square (72 points) seen on 2 x 2 cells of half an inch:
// each cell holds 36 x 36 points, a glyph of 7.2 points covers 7.2 x 9.
Page square_page(std::initializer_list<Glyph> glyphs) {
  Page page;
  page.width = page.height = 72;
  page.glyphs = glyphs;
  return page;
}

Glyph glyph(double x, double y, double width = 7.2) {
  return Glyph{x, y, width, U'x'};
}

TEST(SheetPictureTest, EachCellShowsHowMuchOfItTheGlyphsCover) {
  // One glyph covers 64.8 of 1296 square points: 5 %.
  std::initializer_list<Glyph> light = {glyph(0, 0)};
  const Page pages[] = {
      square_page({}),
      square_page(light),
      // Five glyphs on a line: 25 %; ten on two lines: 50 %; twenty: 100 %.
      square_page({glyph(0, 0), glyph(7.2, 0), glyph(14.4, 0), glyph(21.6, 0), glyph(28, 0)}),
      square_page({glyph(0, 0), glyph(7.2, 0), glyph(14.4, 0), glyph(21.6, 0), glyph(28, 0),
                   glyph(0, 12), glyph(7.2, 12), glyph(14.4, 12), glyph(21.6, 12), glyph(28, 12)}),
      // A glyph counts where its middle is: these stand in the other three cells.
      square_page({glyph(36, 0), glyph(0, 40), glyph(60, 60)}),
      // Places beyond the page stay in its last cells: 30 x 9 points, 21 %.
      square_page({glyph(70, 80, 30)}),
  };
  const char* const expected[] = {
      "    ", "\xB0   ", "\xB1   ", "\xB2   ", " \xB0\xB0\xB0", "   \xB1",
  };
  for (size_t i = 0; i < std::size(pages); ++i) {
    const std::vector<uint8_t> cells = page_ink(pages[i], 2, 2);
    EXPECT_EQ(std::string(cells.begin(), cells.end()), expected[i]) << i;
  }
  // Twenty glyphs and more: the full block.
  Page full = square_page({});
  for (int line = 0; line < 4; ++line)
    for (int k = 0; k < 5; ++k)
      full.glyphs.push_back(glyph(k * 7.2, line * 9));
  EXPECT_EQ(page_ink(full, 2, 2)[0], 0xDB);
  // A page without extent has nothing to show.
  Page flat = square_page(light);
  flat.height = 0;
  EXPECT_EQ(page_ink(flat, 2, 2), std::vector<uint8_t>(4, ' '));
}

TEST(SheetPictureTest, TheGutterIsLeftOnTheFrontRightOnTheBackAndTheNumberWhereItPrints) {
  PrintSettings s;
  apply_default_settings(s);  // 10 characters an inch, 85 columns
  s.gutter_margin = 10;
  s.page_numbering = 1;
  s.number_location = 6;  // bottom right
  PageMarks front = page_marks(s, false, false);
  PageMarks back = page_marks(s, true, false);
  EXPECT_DOUBLE_EQ(front.gutter_from, 0);
  EXPECT_DOUBLE_EQ(front.gutter_to, 72);
  EXPECT_DOUBLE_EQ(back.gutter_from, 75 * 7.2);
  EXPECT_DOUBLE_EQ(back.gutter_to, 85 * 7.2);
  EXPECT_EQ(front.number, NumberRow::kBottom);
  EXPECT_EQ(back.number, NumberRow::kBottom);
  const PageMarks leader = page_marks(s, false, true);
  EXPECT_EQ(leader.gutter_to, leader.gutter_from);
  EXPECT_EQ(leader.number, NumberRow::kNone);
  s.page_numbering = 0;  // a number below the body only when numbering is on
  EXPECT_EQ(page_marks(s, false, false).number, NumberRow::kNone);
  s.number_location = 2;  // above it, as the layout prints it
  EXPECT_EQ(page_marks(s, false, false).number, NumberRow::kTop);
  s.gutter_margin = 0;
  EXPECT_EQ(page_marks(s, true, false).gutter_to, page_marks(s, true, false).gutter_from);
}

TEST(SheetPictureTest, APageIsDrawnWithItsGutterBandAndItsNumberWrittenOut) {
  // Letter paper on 8 x 16 cells: a cell is 38.25 points across, 99 down.
  Page page;
  page.width = 612;
  page.height = 792;
  for (int k = 0; k < 40; ++k)
    page.glyphs.push_back(glyph(100 + k * 7.2, 200));
  page.glyphs.push_back(Glyph{500, 700, 7.2, U'1'});
  page.glyphs.push_back(Glyph{507.2, 700, 7.2, U'2'});
  Screen screen;
  const Area inside{2, 2, 9, 17};
  PageMarks marks;
  marks.gutter_from = 0;
  marks.gutter_to = 20;  // half a cell: still one column
  marks.number = NumberRow::kBottom;
  draw_page(screen, inside, &page, marks);
  // 40 glyphs from 100 points on: about five to a cell, a light shade.
  EXPECT_EQ(testing::text_at(screen, 4, 1, 18), "   ░░░░░░░░░      ");
  EXPECT_EQ(testing::text_at(screen, 9, 2, 17), "             12 ");
  EXPECT_EQ(testing::cell(screen, 9, 15).attr, make_attr(colors::kSheetNumber));
  for (int row = 2; row <= 9; ++row) {
    EXPECT_EQ(testing::cell(screen, row, 2).attr, make_attr(colors::kGutter)) << row;
    EXPECT_EQ(testing::cell(screen, row, 3).attr, make_attr(colors::kNormal)) << row;
  }
  // A line that is not all digits is no page number; it is ink like any.
  page.glyphs.back().code = U'b';
  draw_page(screen, inside, &page, marks);
  EXPECT_EQ(testing::cell(screen, 9, 15).attr, make_attr(colors::kNormal));
  EXPECT_EQ(testing::cell(screen, 9, 15).ch, 0xB0);
}

}  // namespace
}  // namespace rv
