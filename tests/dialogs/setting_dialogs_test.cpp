// The setting dialogs driven by key scripts on the in-memory screen: what
// they show, where they wait, what they refuse, and the settings afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/menu.h"
#include "dialogs/font_style.h"
#include "dialogs/line_layout.h"
#include "dialogs/page_numbers.h"
#include "dialogs/paper.h"
#include "dialogs/placement.h"
#include "dialogs/printer_port.h"
#include "model/settings.h"
#include "screen/settings_panel.h"
#include "support/key_waits.h"
#include "support/test_program.h"

namespace rv {
namespace {

using namespace std::string_literals;
using testing::KeyWaits;
using testing::TestProgram;

using Dialog = void (*)(Program&);
using Change = std::function<void(PrintSettings&)>;

// Aliases that name the palette entries by the roles the cases give them: headings, choice lines,
// notices and normal text. Every Shown entry below compares its cells against one of these.
constexpr Colors kCyan = colors::kHeading;
constexpr Colors kLightCyan = colors::kChoices;
constexpr Colors kYellow = colors::kNotice;
constexpr Colors kWhite = colors::kNormal;

// Status-row notices, compared character for character with row 25. Their leading and trailing
// spaces are part of the expected text.
const char kCentred[] = " Horizontal Margin has been adjusted for centered lines. ";
const char kTooNarrow[] = " Page width too small for character size, Select another Size. ";
const char kAdjusted[] = " Lines per page has been adjusted automaticly. ";
const char kReduced[] = " Lines per page has been reduced by 2 for page number. ";
const char kIncreased[] = " Lines per page has been increased by 2 for no page numbers. ";
const char kMarginZero[] = " The Horizontal Margin is set to Zero.  Use The Gutter for Margins. ";

// One row of the message area after a dialog has cleared it: the frame bar, 78 spaces, the frame
// bar, 80 columns in all.
const std::string kBlankArea = "│" + std::string(78, ' ') + "│";

// A text the dialog shows, in its colours.
struct Shown {
  // Screen row and 1-based column of the first character. The text covers columns col through col
  // + size - 1, both ends included.
  int row;
  int col;
  Colors colors;
  std::string text;
};

// A dialog on the main menu with the defaults, changed by `before`.
struct DialogRun {
  TestProgram t;
  // Declared after t because it is built from t's console and display, and members are initialised
  // in declaration order. It records the screen, cursor and bell count each time the dialog waits
  // for a key.
  KeyWaits waits{t.con, t.display};
  // Snapshot of the settings before the dialog runs. AnswerCase::after edits this copy, so a test
  // compares against the start state plus the change it intends.
  PrintSettings expected;

  explicit DialogRun(const Change& before) {
    // Defaults first, then the case's own changes, then the snapshot. The main menu is drawn last,
    // so every dialog opens over the same screen.
    apply_default_settings(t.p.settings);
    if (before)
      before(t.p.settings);
    expected = t.p.settings;
    draw_main_menu(t.p);
  }
  // Checks the text and the attribute of every cell of each Shown entry, as they were at the wait
  // with index `wait`.
  void expect_shown(size_t wait, const std::vector<Shown>& texts) const {
    for (const Shown& s : texts) {
      SCOPED_TRACE(s.text);
      // The end column is inclusive. For "abc" at column 10 this reads columns 10 to 12.
      EXPECT_EQ(waits.text(wait, s.row, s.col, s.col + static_cast<int>(s.text.size()) - 1),
                s.text);
      // ASSERT stops this helper at the first cell with a wrong colour, so one bad span reports
      // one failure rather than one per column.
      for (int col = s.col; col < s.col + static_cast<int>(s.text.size()); ++col)
        ASSERT_EQ(waits.attr(wait, s.row, col), make_attr(s.colors)) << col;
    }
  }
  void expect_message_area_blank() const {
    // Rows 16 to 23 must be back to the blank frame, which shows the dialog erased everything it
    // drew there.
    for (int row = 16; row <= 23; ++row)
      EXPECT_EQ(testing::row_text(t.con, row), kBlankArea) << row;
  }
  // Row 25 with one message at `col`, or blank.
  void expect_status(int col, const char* message) const {
    // Builds the expected 80-column row 25. col is 1-based, so the message starts at index col -
    // 1. A null message leaves the row all spaces.
    std::string row(80, ' ');
    if (message)
      row.replace(col - 1, std::string(message).size(), message);
    EXPECT_EQ(testing::row_text(t.con, 25), row);
  }
};

// One single-key choice dialog: its prompt and choice lines, and the row where its cursor waits at
// column 40.
struct ChoiceScreen {
  const char* name;
  Dialog dialog;
  std::vector<Shown> texts;
  int input_row;
};

TEST(SettingDialogsTest, ChoiceDialogsShowTheirChoicesRefuseOtherKeysAndLeaveOnEnterOrEsc) {
  // Each case is run twice, once left with Enter and once with Esc, from default settings.
  const ChoiceScreen cases[] = {
      {"O",
       ask_printer_port,
       {{17, 10, kCyan, "Enter the number of the Printer Port to use.  Hit ESC to Abort."},
        {19, 20, kLightCyan, "1 - LPT1    2 - LPT2    3 - LPT3    4 - LPT4"}},
       21},
      {"M",
       ask_sides,
       {{17, 15, kCyan, "Choose between Single Sided printing and Double Sided"},
        {18, 17, kYellow, "Double sided does odd pages first, Then YOU turn"},
        {19, 16, kYellow, "the paper over and then the even pages are printed."},
        {21, 22, kLightCyan, "S - Single Sided    D - Double Sided"}},
       22},
      {"V",
       ask_vertical_justification,
       {{17, 6, kCyan, "Please select the style of Vertical Justification for the Print File."},
        {19, 14, kLightCyan, "C - CENTERED (Top & Bottom Margins are equal)"},
        {20, 14, kLightCyan, "T - TOP      (All printing will be at top of page)"},
        {21, 14, kLightCyan, "B - BOTTOM   (All printing will be at bottom of page)"}},
       22},
      {"I",
       ask_lines_per_inch,
       {{17, 10, kCyan, "Select the Lines per Inch that the file should be Printed at."},
        {19, 15, kLightCyan, "6 - Six Lines Per Inch    8 - Eight Lines Per Inch"}},
       21},
      {"N",
       ask_page_numbering,
       {{17, 2, kCyan,
         "Select whether or not the File it to be printed with calculated Page Numbers"},
        {19, 6, kLightCyan,
         "Y - YES (Print Page Numbers)   N - NO (Don't Print them - not needed)"}},
       21},
      {"X",
       ask_number_location,
       {{17, 9, kCyan, "Select the Location of where you want the page numbers printed."},
        {18, 10, kCyan, "If printing DOUBLE sided, your selection will be for ODD pages"},
        {19, 17, kCyan, "and it will be the Opposite for the EVEN pages."},
        {21, 12, kLightCyan, "Top of Page -----   1 - Left    2 - Centered    3 - Right"},
        {22, 12, kLightCyan, "Bottom of Page --   4 - Left    5 - Centered    6 - Right"}},
       23},
  };
  // 13 is Enter and 27 is Esc. Both must leave without changing anything.
  for (const auto& c : cases) {
    for (int leave : {13, 27}) {
      SCOPED_TRACE(std::string(c.name) + (leave == 13 ? " Enter" : " Esc"));
      DialogRun d(nullptr);
      // A key no dialog takes, a function key, then Enter or Esc.
      d.t.keys.type("?"s + "\0;"s).key(leave);
      c.dialog(d.t.p);
      // The four waits come before '?', NUL, ';' and the leaving key.
      ASSERT_EQ(d.waits.count(), 4u);
      d.expect_shown(0, c.texts);
      for (size_t w = 0; w < 4; ++w)
        EXPECT_EQ(d.waits.cursor(w), c.input_row * 100 + 40) << w;
      // Cumulative bells at each wait. '?' is refused and rings (1). NUL alone does not ring (1).
      // The completed function key rings (2).
      EXPECT_EQ(d.waits.bells, (std::vector<int>{0, 1, 1, 2}));
      // Leaving by Enter or Esc changes no setting.
      EXPECT_EQ(d.t.p.settings, d.expected);
      d.expect_message_area_blank();
      d.expect_status(0, nullptr);
      // Only the two refused keys ring. Leaving adds no bell.
      EXPECT_EQ(d.t.display.bells(), 2);
    }
  }
}

// One number-entry dialog and the lines it must refuse, each of which must be asked for again.
struct EntryScreen {
  const char* name;
  Dialog dialog;
  Change before;
  std::vector<Shown> texts;
  int entry_row;
  // Each line is typed as keys and ended with CR.
  std::vector<std::string> refused;  // lines asked for again
};

TEST(SettingDialogsTest, NumberEntriesAskAgainWithTheFieldBlankedUntilInRange) {
  // The gutter dialog asks only when printing is double sided; otherwise it only shows a notice.
  const auto double_sided = [](PrintSettings& s) { s.double_sided = 1; };
  // For the margin ranges, the cases show the upper bound as 85 columns minus the line length
  // minus the gutter, capped at 32767. For example, 80 characters with no gutter gives 5.
  const EntryScreen cases[] = {
      {"W",
       ask_form_width,
       nullptr,
       {{17, 12, kCyan, "Enter the WIDTH of your paper in INCHES.  "},
        {17, 54, kLightCyan, "(From 2 to 13.5)"}},
       19,
       {"13.51", "1.99", "abc", "1e300", "nan"}},
      {"L",
       ask_form_length,
       nullptr,
       {{17, 11, kWhite, "Enter the LENGTH of your paper in INCHES.  "},
        {17, 54, kLightCyan, "(From 2 to 15)"}},
       19,
       {"15.01", "1"}},
      {"B",
       ask_body_lines,
       nullptr,
       {{17, 11, kCyan, "Enter the MAXIMUM number of lines to print on each page."},
        {18, 32, kLightCyan, "(From  1 to  66)"}},
       20,
       {"0.5", "67"}},
      {"B with page numbers",
       ask_body_lines,
       [](PrintSettings& s) { s.page_numbering = 1; },
       {{18, 32, kLightCyan, "(From  1 to  64)"}},
       20,
       {"65"}},
      {"C",
       ask_chars_per_line,
       nullptr,
       {{17, 11, kCyan, "Enter the number of characters you wish to print per line."},
        {18, 33, kLightCyan, "(From 1 to  85)"}},
       20,
       {"86", "0", "letters", "99999999999"}},
      {"H",
       ask_left_margin,
       nullptr,
       {{17, 9, kCyan, "RectoVER automaticly centers print lines using the line length."},
        {18, 20, kLightCyan, "You can change the margin from 0 to  5."}},
       20,
       {"6", "-1"}},
      {"G",
       ask_gutter_margin,
       double_sided,
       {{16, 5, kCyan, "RectoVER uses the gutter margin to offset the print on the page for"},
        {17, 5, kCyan, "such things as hole punching.  For Odd Pages the gutter is on the left,"},
        {18, 5, kCyan, "and on EVEN pages, the gutter is on the right.  Changing the gutter"},
        {19, 5, kCyan, "WILL change the LEFT MARGIN - you may need to reduce character size."},
        {20, 20, kLightCyan, "You can change the gutter from 0 to  5."}},
       22,
       {"6", "-1"}},
      // A field holds no more than 32767, whatever the form would leave.
      {"H with a gutter far below 0 from a settings file",
       ask_left_margin,
       [](PrintSettings& s) { s.gutter_margin = -32768; },
       {{18, 20, kLightCyan, "You can change the margin from 0 to 32767."}},
       20,
       {"33000", "32768"}},
      {"G with a line length far below 0",
       ask_gutter_margin,
       [](PrintSettings& s) {
         // A line length of -32767 would push the gutter's upper bound past 32767, so the shown
         // bound is the cap.
         s.double_sided = 1;
         s.chars_per_line = -32767;
       },
       {{20, 20, kLightCyan, "You can change the gutter from 0 to 32767."}},
       22,
       {"33000", "32768"}},
      {"G with a line wider than the form",
       ask_gutter_margin,
       [](PrintSettings& s) {
         // A 90-character line leaves 85 - 90 = -5 as the upper bound. The range 0 to -5 is empty,
         // so even "0" is refused.
         s.double_sided = 1;
         s.chars_per_line = 90;
       },
       {{20, 20, kLightCyan, "You can change the gutter from 0 to -5."}},
       22,
       {"0", "letters"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from the defaults plus its own `before`.
    DialogRun d(c.before);
    for (const std::string& line : c.refused)
      d.t.keys.type(line + "\r");
    d.t.keys.type("\r");  // an empty line leaves
    c.dialog(d.t.p);
    d.expect_shown(0, c.texts);
    // Every try waits on a blank field at column 38.
    size_t wait = 0;
    // A try waits once per typed key and once for its CR. For W, "13.51" takes waits 0 to 5, so
    // the second try starts at wait 6 and the third at 11.
    for (size_t i = 0; i <= c.refused.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(d.waits.cursor(wait), c.entry_row * 100 + 38);
      // Columns 38 to 47 are blank at the start of every try, so a refused entry is wiped rather
      // than left for editing.
      EXPECT_EQ(d.waits.text(wait, c.entry_row, 38, 47), std::string(10, ' '));
      if (i < c.refused.size())
        wait += c.refused[i].size() + 1;
    }
    // The last try, the empty line, adds exactly one wait for its CR.
    EXPECT_EQ(d.waits.count(), wait + 1);
    // Refusing a number does not ring; the dialog only asks again.
    EXPECT_EQ(d.t.display.bells(), 0);
    // Leaving on an empty line keeps the settings as they were.
    EXPECT_EQ(d.t.p.settings, d.expected);
    d.expect_message_area_blank();
    d.expect_status(0, nullptr);
  }
}

// A full key script for one dialog, the settings change it must make, the notice it must leave on
// row 25, and its total bell count.
struct AnswerCase {
  const char* name;
  Dialog dialog;
  Change before;
  std::string keys;
  Change after;  // what the answer changes
  // 1-based column where the notice starts, as in DialogRun::expect_status.
  int status_col;
  const char* status;  // nullptr: row 25 stays blank
  int bells;
};

TEST(SettingDialogsTest, AnswersChangeTheSettingsAndRunTheirRules) {
  // Shared `before` steps. numbers_at_5 is the state that "N y 5" produces: numbering on, location
  // 5, and 64 body lines (66 less 2).
  const auto double_sided = [](PrintSettings& s) { s.double_sided = 1; };
  const auto numbers_at_5 = [](PrintSettings& s) {
    s.page_numbering = 1;
    s.number_location = 5;
    s.body_lines = 64;
  };
  const auto body_60 = [](PrintSettings& s) { s.body_lines = 60; };
  // The expected values for width and line length follow (width × 10 − line length) / 2, dropped
  // to a whole number. For example, 13.5 inches with 80 characters gives 27, 8.5 gives 2, and 40
  // characters on 8.5 inches gives 22.
  const AnswerCase cases[] = {
      {"O 3 2", ask_printer_port, nullptr, "32",
       [](PrintSettings& s) {
         // Port 3 is stored as 2, one less than the key. The second key answers the leader
         // question, and 2 (NO) stores leader_page 0.
         s.printer_port = 2;
         s.leader_page = 0;
       },
       0, nullptr, 0},
      {"O 1 1", ask_printer_port, [](PrintSettings& s) { s.leader_page = 0; }, "11",
       [](PrintSettings& s) { s.leader_page = 1; }, 0, nullptr, 0},
      {"O 4 2", ask_printer_port, nullptr, "42",
       [](PrintSettings& s) {
         // Port 4 is stored as 3.
         s.printer_port = 3;
         s.leader_page = 0;
       },
       0, nullptr, 0},
      {"M d", ask_sides, [](PrintSettings& s) { s.left_margin = 2; }, "d",
       [](PrintSettings& s) {
         // Choosing double sided zeroes the left margin and rings once with kMarginZero, even when
         // it was already double sided (next case).
         s.double_sided = 1;
         s.left_margin = 0;
       },
       6, kMarginZero, 1},
      {"M D keeps the gutter", ask_sides,
       [](PrintSettings& s) {
         s.double_sided = 1;
         s.gutter_margin = 3;
       },
       "D", nullptr, 6, kMarginZero, 1},
      {"M S", ask_sides,
       [](PrintSettings& s) {
         s.double_sided = 1;
         s.gutter_margin = 3;
       },
       "S",
       [](PrintSettings& s) {
         // Single sided clears the gutter and recentres the margin to 2, replacing any typed
         // margin.
         s.double_sided = 0;
         s.gutter_margin = 0;
         s.left_margin = 2;
       },
       12, kCentred, 1},
      {"M s replaces a typed margin", ask_sides, [](PrintSettings& s) { s.left_margin = 5; }, "s",
       [](PrintSettings& s) { s.left_margin = 2; }, 12, kCentred, 1},
      {"V b", ask_vertical_justification, nullptr, "b",
       [](PrintSettings& s) { s.vertical_justification = 2; }, 0, nullptr, 0},
      {"V T", ask_vertical_justification, nullptr, "T",
       [](PrintSettings& s) { s.vertical_justification = 1; }, 0, nullptr, 0},
      {"V c", ask_vertical_justification, [](PrintSettings& s) { s.vertical_justification = 2; },
       "c", [](PrintSettings& s) { s.vertical_justification = 0; }, 0, nullptr, 0},
      {"I 8", ask_lines_per_inch, body_60, "8",
       [](PrintSettings& s) {
         // 8 lines per inch recomputes the body lines from 60 to 80. The adjusted notice and its
         // bell appear even when the value is unchanged (next case).
         s.lines_per_inch = 8;
         s.body_lines = 80;
       },
       17, kAdjusted, 1},
      {"I 6 again", ask_lines_per_inch, body_60, "6", nullptr, 17, kAdjusted, 1},
      {"N N", ask_page_numbering, numbers_at_5, "N",
       [](PrintSettings& s) {
         // Numbering off clears the location and gives back the 2 lines: 64 becomes 66. The notice
         // here rings no bell.
         s.page_numbering = 0;
         s.number_location = 0;
         s.body_lines = 66;
       },
       10, kIncreased, 0},
      {"N y 5", ask_page_numbering, nullptr, "y5",
       [](PrintSettings& s) {
         // "y" asks for a location, and 5 is taken. The body loses 2 lines, 66 to 64.
         s.page_numbering = 1;
         s.number_location = 5;
         s.body_lines = 64;
       },
       13, kReduced, 0},
      {"N Y Esc", ask_page_numbering, nullptr, "Y\x1b",
       [](PrintSettings& s) { s.page_numbering = 1; }, 0, nullptr, 0},
      {"X 0", ask_number_location, numbers_at_5, "0",
       [](PrintSettings& s) {
         // Location 0 turns numbering off, with the same effect as answering N.
         s.page_numbering = 0;
         s.number_location = 0;
         s.body_lines = 66;
       },
       10, kIncreased, 0},
      {"X 2", ask_number_location, numbers_at_5, "2",
       [](PrintSettings& s) { s.number_location = 2; }, 0, nullptr, 0},
      {"X 7, a function key, 4", ask_number_location, nullptr, "7\0;4"s,
       [](PrintSettings& s) {
         // '7' is out of range and the function key is refused, so there are two bells before 4 is
         // taken.
         s.page_numbering = 1;
         s.number_location = 4;
         s.body_lines = 64;
       },
       13, kReduced, 2},
      {"W 13.5", ask_form_width, nullptr, "13.5\r",
       [](PrintSettings& s) {
         // 13.5 inches recentres the margin: (135 − 80) / 2 = 27.5, dropped to 27.
         s.form_width = 13.5;
         s.left_margin = 27;
       },
       12, kCentred, 1},
      {"W 8.5 and a word", ask_form_width, [](PrintSettings& s) { s.form_width = 10; },
       "8.5 inches\r",
       [](PrintSettings& s) {
         s.form_width = 8.5;
         s.left_margin = 2;
       },
       12, kCentred, 1},
      {"W double sided", ask_form_width, double_sided, "10\r",
       [](PrintSettings& s) { s.form_width = 10; }, 0, nullptr, 0},
      {"W 7.5, too narrow, style 1", ask_form_width, nullptr, "7.5\r1",
       [](PrintSettings& s) {
         // 7.5 inches is too narrow for the default style, so the style picker is asked and style
         // 1 is taken. The margin becomes 5, and the two bells are one for each notice.
         s.form_width = 7.5;
         s.font_style = 1;
         s.left_margin = 5;
       },
       12, kCentred, 2},
      {"W 2, too narrow, style 4, too narrow, Esc", ask_form_width, nullptr, "2\r4\x1b",
       [](PrintSettings& s) {
         // Style 4 is also too narrow. Esc leaves with style 4 kept, the margin at -20 and the
         // too-narrow notice still on row 25.
         s.form_width = 2;
         s.font_style = 4;
         s.left_margin = -20;
       },
       9, kTooNarrow, 2},
      {"L 12", ask_form_length, body_60, "12\r",
       [](PrintSettings& s) {
         // The body lines are recomputed from the new length: 12 inches gives 66, and 15 inches
         // gives 90 in the next case.
         s.form_length = 12;
         s.body_lines = 66;
       },
       17, kAdjusted, 1},
      {"L 15, spare 0", ask_form_length, nullptr, "15\r",
       [](PrintSettings& s) {
         s.form_length = 15;
         s.body_lines = 90;
       },
       17, kAdjusted, 1},
      {"B 66.9", ask_body_lines, body_60, "66.9\r", [](PrintSettings& s) { s.body_lines = 66; }, 0,
       nullptr, 0},
      {"B 1", ask_body_lines, nullptr, "1\r", [](PrintSettings& s) { s.body_lines = 1; }, 0,
       nullptr, 0},
      {"C 40", ask_chars_per_line, nullptr, "40\r",
       [](PrintSettings& s) {
         // 40 characters on 8.5 inches: (85 − 40) / 2 = 22.
         s.chars_per_line = 40;
         s.left_margin = 22;
       },
       12, kCentred, 1},
      {"C 85", ask_chars_per_line, nullptr, "85\r", [](PrintSettings& s) { s.chars_per_line = 85; },
       12, kCentred, 1},
      {"C 80 double sided", ask_chars_per_line, double_sided, "80\r", nullptr, 0, nullptr, 0},
      {"C refused, then typed and Esc", ask_chars_per_line, nullptr, "86\r40\x1b", nullptr, 0,
       nullptr, 0},
      {"H 5", ask_left_margin, nullptr, "5\r", [](PrintSettings& s) { s.left_margin = 5; }, 0,
       nullptr, 0},
      {"H letters", ask_left_margin, [](PrintSettings& s) { s.left_margin = 2; }, "xyz\r",
       [](PrintSettings& s) { s.left_margin = 0; }, 0, nullptr, 0},
      {"G 3", ask_gutter_margin, double_sided, "3\r", [](PrintSettings& s) { s.gutter_margin = 3; },
       0, nullptr, 0},
  };
  // Each case types its whole script before the dialog starts.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DialogRun d(c.before);
    d.t.keys.type(c.keys);
    c.dialog(d.t.p);
    // A null `after` means the answer must leave the settings exactly as they were.
    if (c.after)
      c.after(d.expected);
    EXPECT_EQ(d.t.p.settings, d.expected);
    // Zero keys left means the dialog read every scripted key, so it neither left early nor waited
    // for more.
    EXPECT_EQ(d.t.keys.remaining(), 0u);
    EXPECT_EQ(d.t.display.bells(), c.bells);
    d.expect_status(c.status_col, c.status);
    d.expect_message_area_blank();
  }
}

// The leader question refuses Esc and Enter, which must not leave it. Only 1 or 2 ends it.
TEST(SettingDialogsTest, TheLeaderPageQuestionMustBeAnswered) {
  DialogRun d(nullptr);
  // The script is port 3, then Esc, Enter, a special key, x and 2. The special key makes two
  // waits, so there are seven in all.
  d.t.keys.type("3").key(27).key(13).special(72).type("x2");
  ask_printer_port(d.t.p);
  ASSERT_EQ(d.waits.count(), 7u);
  // After the port, the port question is gone and the leader question waits.
  for (size_t w = 1; w < 7; ++w) {
    SCOPED_TRACE(w);
    EXPECT_EQ(d.waits.text(w, 17, 2, 79),
              "                  Would you like the Leader Page Printed?                     ");
    d.expect_shown(w, {{17, 20, kCyan, "Would you like the Leader Page Printed?"},
                       {18, 11, kCyan, "Your response should be:  YES if you have a PULL Tractor."},
                       {19, 11, kCyan, "                          NO  if you have a PUSH Tractor."},
                       {21, 32, kLightCyan, "1 - YES    2 - NO"}});
    // The cursor waits at row 22, column 40, in the row * 100 + column form.
    EXPECT_EQ(d.waits.cursor(w), 2240);
    EXPECT_EQ(d.waits.text(w, 21, 40, 40), " ");  // no echo of the port left over
  }
  // Esc, Enter, the completed special key and x each ring once. No bell is rung between the two
  // reads of the special key, nor for the port answer.
  EXPECT_EQ(d.waits.bells, (std::vector<int>{0, 0, 1, 2, 2, 3, 4}));
  // Port 3 is stored as 2. Answer 2 stores leader_page 0.
  EXPECT_EQ(d.t.p.settings.printer_port, 2);
  EXPECT_EQ(d.t.p.settings.leader_page, 0);
  d.expect_message_area_blank();
}

// In the wrong mode the dialog asks nothing. It rings, shows its notice on row 25 and returns.
TEST(SettingDialogsTest, MarginAndGutterInTheWrongModeOnlySaySo) {
  struct Case {
    const char* name;
    Dialog dialog;
    int double_sided;
    int col;
    const char* message;
  };
  const Case cases[] = {
      {"H double sided", ask_left_margin, 1, 11,
       " The gutter margin should be used for Double Sided Pages. "},
      {"G single sided", ask_gutter_margin, 0, 10,
       " There is NO gutter margin when printing Single sided pages. "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the defaults with only the side setting changed.
    DialogRun d([&](PrintSettings& s) { s.double_sided = static_cast<int16_t>(c.double_sided); });
    // Text placed in the message area beforehand must survive, which shows the dialog draws
    // nothing there.
    d.t.con.write_at(18, 10, "left standing");
    std::vector<std::string> at_bell;
    // Captures row 25 at the moment of each bell. The check below expects exactly one bell, rung
    // while the row was still blank.
    d.t.display.on_bell = [&] { at_bell.push_back(testing::text_at(d.t.con, 25, 1, 80)); };
    c.dialog(d.t.p);
    d.expect_status(c.col, c.message);
    // Only the notice's first cell is checked for the status colours.
    EXPECT_EQ(testing::cell(d.t.con, 25, c.col).attr, make_attr(colors::kStatus));
    EXPECT_EQ(at_bell, std::vector<std::string>{std::string(80, ' ')});  // bell before the text
    EXPECT_EQ(testing::text_at(d.t.con, 18, 10, 22), "left standing");
    // The notice alone changes no setting.
    EXPECT_EQ(d.t.p.settings, d.expected);
  }
}

}  // namespace
}  // namespace rv
