/*
 * Checks ask_font_style, which draws the draft and NLQ-LQ styles in the message area and reads one
 * key at a time. A digit sets font_style and then centres the line as check_page_width does, Enter
 * keeps the style and blanks the area, Esc keeps it as well, and other keys ring and are refused.
 * KeyWaits records the screen at each key wait, so the drawn text, colours and cursor can be
 * checked as they stood while input was awaited.
 */
#include "dialogs/font_style.h"

#include <gtest/gtest.h>

#include "app/menu.h"
#include "model/settings.h"
#include "screen/settings_panel.h"
#include "support/key_waits.h"
#include "support/test_program.h"

namespace rv {
namespace {

using testing::TestProgram;

TEST(FontStyleTest, ShowsTheStylesAndWaitsAtItsInputPosition) {
  TestProgram t;
  apply_default_settings(t.p.settings);
  draw_main_menu(t.p);
  testing::KeyWaits waits(t.con, t.display);
  t.keys.special(72).type("x").key(13);  // cursor up, a letter, Enter
  ask_font_style(t.p);

  // The special key arrives as two bytes, and the letter and Enter each add one wait, making four.
  ASSERT_EQ(waits.count(), 4u);  // the special key is two bytes
  EXPECT_EQ(waits.text(0, 17, 12, 68), "Select the Character Style for the Document to be Printed");
  EXPECT_EQ(waits.text(0, 18, 6, 16), "Draft Mode ");
  EXPECT_EQ(waits.text(0, 19, 6, 16), "NLQ-LQ Mode");
  EXPECT_EQ(waits.text(0, 18, 19, 78),
            "0-Pica  1-Elite  2-Fifteen  3-Cond. Pica  4-Cond. Elite     ");
  EXPECT_EQ(waits.text(0, 19, 19, 78),
            "5-Pica  6-Elite  7-Fifteen  8-Cond. Pica  9-Cond. Elite     ");
  EXPECT_EQ(waits.text(0, 20, 18, 71), "(10 CPI) (12 CPI)  (15 CPI)     (17 CPI)      (20 CPI)");
  EXPECT_EQ(waits.attr(0, 17, 12), make_attr(0, 3));
  EXPECT_EQ(waits.attr(0, 18, 6), make_attr(0, 3));
  EXPECT_EQ(waits.attr(0, 18, 19), make_attr(0, 11));
  EXPECT_EQ(waits.attr(0, 20, 18), make_attr(0, 11));
  for (size_t w = 0; w < waits.count(); ++w)
    EXPECT_EQ(waits.cursor(w), 2140) << w;
  // Two refused keys rang; Enter left the style and blanked the area.
  EXPECT_EQ(t.display.bells(), 2);
  EXPECT_EQ(t.p.settings.font_style, 0);
  EXPECT_EQ(t.p.settings.left_margin, 0);  // no check_page_width ran
  for (int row = 16; row <= 23; ++row)
    EXPECT_EQ(testing::text_at(t.con, row, 2, 79), std::string(78, ' ')) << row;
}

TEST(FontStyleTest, ADigitSetsTheStyleAndCentresTheLine) {
  struct Case {
    int key;
    int style;
    int left_margin;
  };
  // Margins follow the style's characters per inch on the default 8.5-inch form. For example, 17
  // per inch gives (144 − 80) / 2 = 32 and 20 per inch gives (170 − 80) / 2 = 45.
  const Case cases[] = {{'0', 0, 2}, {'3', 3, 32}, {'5', 5, 2}, {'9', 9, 45}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    TestProgram t;
    apply_default_settings(t.p.settings);
    draw_main_menu(t.p);
    t.keys.key(c.key);
    ask_font_style(t.p);
    EXPECT_EQ(t.p.settings.font_style, c.style);
    EXPECT_EQ(t.p.settings.left_margin, c.left_margin);
    EXPECT_NE(testing::row_text(t.con, 25).find("Horizontal Margin has been adjusted"),
              std::string::npos);
    // Row 21 belongs to the dialog area and is blank once the digit is taken.
    EXPECT_EQ(testing::text_at(t.con, 21, 2, 79), std::string(78, ' '));
  }
}

TEST(FontStyleTest, EscLeavesTheStyle) {
  TestProgram t;
  apply_default_settings(t.p.settings);
  t.p.settings.font_style = 7;
  // Esc is the only scripted key, so there is no refused key to ring.
  t.keys.key(27);
  ask_font_style(t.p);
  EXPECT_EQ(t.p.settings.font_style, 7);
  EXPECT_EQ(t.display.bells(), 0);
}

}  // namespace
}  // namespace rv
