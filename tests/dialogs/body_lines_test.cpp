/*
 * Checks the two body-line adjustments. adjust_body_lines rescales body_lines after the form
 * length or line spacing changes, so the page keeps its spare lines. adjust_for_page_numbers takes
 * two lines away for page numbers or gives them back. Each case starts from a fresh TestProgram
 * with default settings, writes the new geometry and compares body_lines and row 25 of the
 * console. The first function is expected to show one message and ring once; the second never
 * rings and shows a message only when the body changed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/geometry.h"
#include "model/settings.h"
#include "support/test_program.h"

namespace rv {
namespace {

using testing::TestProgram;

const char kAdjusted[] = " Lines per page has been adjusted automaticly. ";
const char kReduced[] = " Lines per page has been reduced by 2 for page number. ";
const char kIncreased[] = " Lines per page has been increased by 2 for no page numbers. ";

// Row 25 as it should read with one message at `col`.
std::string status_row(int col, const std::string& message) {
  // Columns are 1-based, so col 17 puts the message's first character at index 16 of the 80-column
  // row.
  std::string row(80, ' ');
  row.replace(col - 1, message.size(), message);
  return row;
}

struct BodyCase {
  const char* name;
  BodyChange change;
  // old_body is also what body_lines holds before the call; the old_* values describe the form
  // before the change, and the new_* values are written into the settings.
  double old_length;
  int old_spacing;
  double new_length;
  int new_spacing;
  int page_numbering;
  int old_body;
  int body;  // afterwards
};

TEST(AdjustBodyLinesTest, KeepsTheSpareLinesOfThePage) {
  // For example, 11 inches at 6 per inch is 66 lines, so a body of 60 spares 6, and at 12 inches
  // the 72-line page keeps a body of 66. From 6 to 8 per inch the spare inch becomes 8 of 88
  // lines, giving 80. Bodies too large or too small for the new page stay within 1 and 32767.
  const BodyCase cases[] = {
      {"11 to 12 inches", BodyChange::kLength, 11, 6, 12, 6, 0, 60, 66},
      {"11 to 12 inches, spare 0", BodyChange::kLength, 11, 6, 12, 6, 0, 66, 72},
      {"11 to 2 inches", BodyChange::kLength, 11, 6, 2, 6, 0, 60, 6},
      {"11 to 2 inches, spare 61", BodyChange::kLength, 11, 6, 2, 6, 0, 5, 12},
      {"6 to 8 per inch", BodyChange::kSpacing, 11, 6, 11, 8, 0, 60, 80},
      {"8 back to 6", BodyChange::kSpacing, 11, 8, 11, 6, 0, 80, 60},
      {"8 to 6, spare 7 is 5.25", BodyChange::kSpacing, 11, 8, 11, 6, 0, 81, 61},
      {"8 to 6, spare 6 is 4.5, rounded up", BodyChange::kSpacing, 11, 8, 11, 6, 0, 82, 61},
      {"the same spacing again", BodyChange::kSpacing, 11, 6, 11, 6, 0, 60, 60},
      {"the same spacing, page numbers need 2", BodyChange::kSpacing, 11, 6, 11, 6, 1, 66, 64},
      {"the same spacing, 1 spare, page numbers", BodyChange::kSpacing, 11, 6, 11, 6, 1, 65, 64},
      {"a body of 0 lines is never left", BodyChange::kSpacing, 10.4, 8, 10.4, 6, 0, 1, 1},
      {"from a body beyond 16 bits", BodyChange::kSpacing, 11, 6, 11, 8, 0, 32767, 32767},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram t;
    apply_default_settings(t.p.settings);
    PrintSettings& s = t.p.settings;
    s.form_length = c.new_length;
    s.lines_per_inch = static_cast<int16_t>(c.new_spacing);
    s.page_numbering = static_cast<int16_t>(c.page_numbering);
    s.body_lines = static_cast<int16_t>(c.old_body);
    std::vector<std::string> at_bell;
    // Takes row 25 at the moment the bell rings, so the check below proves the message was already
    // written when it sounded.
    t.display.on_bell = [&] { at_bell.push_back(testing::row_text(t.con, 25)); };
    adjust_body_lines(t.p, c.change, c.old_body, c.old_spacing, c.old_length);
    EXPECT_EQ(s.body_lines, c.body);
    // The message, also when nothing changed, with the bell after it.
    EXPECT_EQ(testing::row_text(t.con, 25), status_row(17, kAdjusted));
    EXPECT_EQ(testing::cell(t.con, 25, 17).attr, make_attr(4, 15));
    EXPECT_EQ(at_bell, std::vector<std::string>{status_row(17, kAdjusted)});
  }
}

TEST(AdjustForPageNumbersTest, TakesOrGivesBackTwoLines) {
  struct Case {
    bool on;
    int old_body;
    int body;
    const char* message;  // nullptr: none
    int col;
  };
  // With page numbers on, any body above 64 (66, 65 and even 70) drops to 64 and a smaller one
  // stays. With them off, only 64 returns to 66, and other values are left alone with no message.
  const Case cases[] = {
      {true, 66, 64, kReduced, 13},    {true, 65, 64, kReduced, 13}, {true, 60, 60, nullptr, 0},
      {false, 64, 66, kIncreased, 10}, {false, 63, 63, nullptr, 0},  {false, 66, 66, nullptr, 0},
      {true, 70, 64, kReduced, 13},  // more body than the form holds
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.on ? "on" : "off") << " with " << c.old_body);
    TestProgram t;
    apply_default_settings(t.p.settings);
    t.p.settings.body_lines = static_cast<int16_t>(c.old_body);
    adjust_for_page_numbers(t.p, c.on);
    EXPECT_EQ(t.p.settings.body_lines, c.body);
    EXPECT_EQ(testing::row_text(t.con, 25),
              c.message ? status_row(c.col, c.message) : std::string(80, ' '));
    EXPECT_EQ(t.display.bells(), 0);
  }
}

}  // namespace
}  // namespace rv
