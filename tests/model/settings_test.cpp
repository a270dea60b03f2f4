/*
 * Checks the starting state of a program's print settings, the defaults that
 * apply_default_settings writes, and the ValueRange each settings field accepts. A fresh
 * testing::TestProgram must hold value-initialised settings, empty paths and cleared flags. The
 * defaults must change only the PrintSettings they are given.
 */
#include "model/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "support/test_program.h"

namespace rv {
namespace {

TEST(SettingsTest, StartsAllZeroAndEmpty) {
  testing::TestProgram t;
  EXPECT_EQ(t.p.settings, PrintSettings{});
  EXPECT_EQ(t.p.settings.form_length, 0.0);
  EXPECT_EQ(t.p.video_mode, 0);
  EXPECT_TRUE(t.p.doc_path.empty() && t.p.settings_path.empty() && t.p.config_path.empty());
  EXPECT_FALSE(t.p.print_now || t.p.config_loaded || t.p.message_pending);
}

// video_mode and two paths are set beforehand, so the last three checks prove that the defaults
// leave everything outside the settings alone.
TEST(SettingsTest, DefaultsInFieldOrderTouchNothingElse) {
  testing::TestProgram t;
  t.p.video_mode = 7;
  t.p.doc_path = "a.doc";
  t.p.settings_path = "b.dps";
  apply_default_settings(t.p.settings);
  const PrintSettings& s = t.p.settings;
  EXPECT_EQ(s.printer_port, 0);
  EXPECT_EQ(s.form_length, 11.0);
  EXPECT_EQ(s.form_width, 8.5);
  EXPECT_EQ(s.lines_per_inch, 6);
  EXPECT_EQ(s.body_lines, 66);
  EXPECT_EQ(s.vertical_justification, 0);
  EXPECT_EQ(s.gutter_margin, 0);
  EXPECT_EQ(s.left_margin, 0);
  EXPECT_EQ(s.chars_per_line, 80);
  EXPECT_EQ(s.font_style, 0);
  EXPECT_EQ(s.page_numbering, 0);
  EXPECT_EQ(s.number_location, 0);
  EXPECT_EQ(s.double_sided, 0);
  EXPECT_EQ(s.leader_page, 1);
  EXPECT_EQ(t.p.video_mode, 7);
  EXPECT_EQ(t.p.doc_path, "a.doc");
  EXPECT_EQ(t.p.settings_path, "b.dps");
}

TEST(SettingsTest, FieldRangesHoldTheirEndsAndListedValuesOnly) {
  const ValueRange width = settings_field(&PrintSettings::form_width).range;
  const ValueRange spacing = settings_field(&PrintSettings::lines_per_inch).range;
  // Width is a span from 2.0 to 13.5, so 1.999, 13.501 and NaN fall outside it; spacing takes only
  // the listed 6 or 8, so 7 and 6.5 fail; kAnyInteger holds -32768 but refuses 32768.
  const std::tuple<ValueRange, double, bool> cases[] = {
      {width, 2.0, true},          {width, 13.5, true},        {width, 1.999, false},
      {width, 13.501, false},      {width, NAN, false},        {spacing, 6, true},
      {spacing, 8, true},          {spacing, 7, false},        {spacing, 6.5, false},
      {kTextModeRange, 7, true},   {kTextModeRange, 5, false}, {kAnyInteger, -32768, true},
      {kAnyInteger, 32768, false},
  };
  for (const auto& [range, value, held] : cases)
    EXPECT_EQ(range.holds(value), held) << range.low << ".." << range.high << ": " << value;
}

}  // namespace
}  // namespace rv
