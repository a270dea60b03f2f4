/*
 * Checks check_page_width, which sets left_margin to centre a line of chars_per_line characters on
 * the form. When the line does not fit, it shows a too-narrow message and opens the
 * character-style dialog, repeating until a style fits or Esc is pressed. Each test seeds a
 * TestProgram with default settings and the main menu and scripts the keys the dialog will read.
 * It then inspects left_margin, font_style, the bell count and row 25. Double-sided forms skip the
 * test and get a margin of 0.
 */
#include <gtest/gtest.h>

#include "app/menu.h"
#include "dialogs/geometry.h"
#include "model/settings.h"
#include "screen/settings_panel.h"
#include "support/test_program.h"

namespace rv {
namespace {

using testing::TestProgram;

const char kCentred[] = " Horizontal Margin has been adjusted for centered lines. ";
const char kTooNarrow[] = " Page width too small for character size, Select another Size. ";

struct WidthCase {
  const char* name;
  int font_style;
  double form_width;
  int chars_per_line;
  int gutter;
  // The tests set left_margin to 9 beforehand, so every case proves the margin was written.
  int left_margin;  // afterwards
  bool narrow;      // the too-narrow message and the style dialog
};

TEST(CheckPageWidthTest, CentresTheLineOrRefusesTooNarrowAForm) {
  // The expected margin is the form width times the style's characters per inch, less the gutter
  // and the line, halved and truncated toward zero. For example, 8.5 × 10 = 85 gives (85 − 80) / 2
  // = 2, and 86 characters give −0.5 and so 0. With 87 characters the result is −1, which counts
  // as too narrow. NLQ at 12 per inch gives (162 − 10 − 100) / 2 = 26.
  const WidthCase cases[] = {
      {"defaults", 0, 8.5, 80, 0, 2, false},
      {"17 per inch", 3, 8.5, 80, 0, 32, false},
      {"one column wider than page_columns", 0, 8.5, 86, 0, 0, false},
      {"two columns wider", 0, 8.5, 87, 0, -1, true},
      {"gutter counts", 0, 8.5, 80, 6, 0, false},
      {"gutter makes it too narrow", 0, 8.5, 80, 7, -1, true},
      {"NLQ at 12 per inch", 6, 13.5, 100, 10, 26, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram t;
    apply_default_settings(t.p.settings);
    draw_main_menu(t.p);
    t.p.settings.font_style = static_cast<int16_t>(c.font_style);
    t.p.settings.form_width = c.form_width;
    t.p.settings.chars_per_line = static_cast<int16_t>(c.chars_per_line);
    t.p.settings.gutter_margin = static_cast<int16_t>(c.gutter);
    t.p.settings.left_margin = 9;
    t.con.set_colors({4, 15});
    // Filling row 25 first lets the expected text prove that the row was blanked before the
    // message went out.
    t.con.write_at(25, 2, std::string(78, '#'));
    if (c.narrow)
      t.keys.key(27);  // leaves the style dialog
    check_page_width(t.p);
    EXPECT_EQ(t.p.settings.left_margin, c.left_margin);
    EXPECT_EQ(t.p.settings.font_style, c.font_style);
    // Exactly one bell in every case, whether the line was centred or refused.
    EXPECT_EQ(t.display.bells(), 1);
    const std::string message = c.narrow ? kTooNarrow : kCentred;
    const int col = c.narrow ? 9 : 12;
    // text_at starts at column 2, so col − 2 spaces put the message at column col; the rest is
    // padded out to 78 characters.
    std::string want = std::string(col - 2, ' ') + message;
    want += std::string(78 - want.size(), ' ');
    EXPECT_EQ(testing::text_at(t.con, 25, 2, 79), want);  // row 25 blanked first
    EXPECT_EQ(testing::cell(t.con, 25, col).attr, make_attr(4, 15));
    EXPECT_EQ(t.keys.remaining(), 0u);
  }
}

TEST(CheckPageWidthTest, DoubleSidedSetsNoMarginAndNoMessage) {
  TestProgram t;
  apply_default_settings(t.p.settings);
  t.p.settings.double_sided = 1;
  t.p.settings.left_margin = 5;
  t.p.settings.chars_per_line = 200;  // far too wide: no test is made
  t.con.set_colors({4, 15});
  t.con.write_at(25, 2, "old message");
  check_page_width(t.p);
  EXPECT_EQ(t.p.settings.left_margin, 0);
  EXPECT_EQ(testing::text_at(t.con, 25, 1, 80), std::string(80, ' '));
  EXPECT_EQ(t.display.bells(), 0);
}

TEST(CheckPageWidthTest, TheStyleDialogRepeatsTheTestUntilALineFitsOrTheUserLeaves) {
  // 80 characters on a 2-inch form: 20 per inch gives 40 columns, still too
  // narrow, and the dialog opens again; Esc leaves the negative margin.
  TestProgram t;
  apply_default_settings(t.p.settings);
  draw_main_menu(t.p);
  t.p.settings.form_width = 2.0;
  t.keys.type("4").key(27);
  check_page_width(t.p);
  EXPECT_EQ(t.p.settings.font_style, 4);
  EXPECT_EQ(t.p.settings.left_margin, -20);
  // One bell per too-narrow round: the first check at 10 per inch (20 columns) and the repeat
  // after style 4.
  EXPECT_EQ(t.display.bells(), 2);
  EXPECT_EQ(testing::text_at(t.con, 25, 9, 71), kTooNarrow);
  EXPECT_EQ(testing::text_at(t.con, 17, 2, 79), std::string(78, ' '));
  EXPECT_EQ(t.keys.remaining(), 0u);

  // A style that fits ends it with the centring message.
  TestProgram u;
  apply_default_settings(u.p.settings);
  draw_main_menu(u.p);
  u.p.settings.chars_per_line = 87;
  u.keys.type("1");
  check_page_width(u.p);
  EXPECT_EQ(u.p.settings.font_style, 1);
  EXPECT_EQ(u.p.settings.left_margin, 7);  // (102 - 87) / 2
  EXPECT_EQ(testing::text_at(u.con, 25, 12, 68), kCentred);
  // Two bells: the too-narrow round at 10 per inch, then the centring message after style 1.
  EXPECT_EQ(u.display.bells(), 2);
}

TEST(CheckPageWidthTest, ALongPasteOfStylesThatDoNotFitKeepsAsking) {
  // Every key is one more round of the too-narrow test; a paste of a million
  // must not use up the stack.
  TestProgram t;
  apply_default_settings(t.p.settings);
  draw_main_menu(t.p);
  t.p.settings.form_width = 2.0;
  t.keys.type(std::string(1000000, '4')).key(27);
  check_page_width(t.p);
  EXPECT_EQ(t.p.settings.font_style, 4);
  EXPECT_EQ(t.p.settings.left_margin, -20);
  // One bell for the first check plus one for each of the million refused styles.
  EXPECT_EQ(t.display.bells(), 1000001);
  EXPECT_EQ(testing::text_at(t.con, 17, 2, 79), std::string(78, ' '));
  EXPECT_EQ(t.keys.remaining(), 0u);
}

TEST(CheckPageWidthTest, ValuesFromAFileOutsideEveryRangeDoNotBreakIt) {
  TestProgram t;
  apply_default_settings(t.p.settings);
  t.p.settings.form_width = 1e300;
  check_page_width(t.p);
  // A margin far beyond 16 bits is expected to stop at 32767.
  EXPECT_EQ(t.p.settings.left_margin, 32767);
}

}  // namespace
}  // namespace rv
