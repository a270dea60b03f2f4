#include "app/command_loop.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/menu.h"
#include "files/settings_file.h"
#include "model/settings.h"
#include "print/print_helpers.h"
#include "screen/settings_panel.h"
#include "support/key_waits.h"
#include "support/temp_dir.h"
#include "support/test_program.h"
#include "terminal/key_decoder.h"

namespace rv {
namespace {

constexpr int kCursorUp = 72;

// The main menu with the defaults, and a record of the screen at every key
// wait, so a test sees what the user saw when each key was pressed. A test
// may also act at a given wait (before that key is taken).
struct MenuFixture {
  testing::TestProgram t;
  testing::KeyWaits waits{t.con, t.display};
  std::vector<Frame>& screens = waits.screens;  // the screen at each key wait
  std::vector<int>& bells = waits.bells;        // bell count at each key wait
  std::vector<std::function<void()>>& at_wait = waits.at_wait;

  MenuFixture() {
    apply_default_settings(t.p.settings);
    draw_main_menu(t.p);
  }
  // A start-up message waiting in the message area and a status message.
  void leave_messages() {
    t.p.message_pending = true;
    t.con.write_at(17, 10, "LETTER.DOC was not found");
    t.con.set_colors({4, 15});
    t.con.write_at(25, 10, " a status message ");
  }
  // Runs the loop; true when it returned (the user quit), false when the key
  // script ran out while it still waited for a key.
  bool run() {
    try {
      command_loop(t.p);
      return true;
    } catch (const InputEnded&) {
      return false;
    }
  }
  // Columns first..last of a row of the screen seen at key wait `wait`.
  std::string text_at(size_t wait, int row, int first = 1, int last = kScreenCols) const {
    return waits.text(wait, row, first, last);
  }
  std::string row_at(size_t wait, int row) const { return text_at(wait, row); }
  // The last key wait: where the loop waits after the scripted keys.
  size_t last() const { return screens.size() - 1; }
  std::string now(int row) const { return testing::row_text(t.con, row); }
};

const std::string kBlankArea = "│" + std::string(78, ' ') + "│";
const std::string kBlankStatus(80, ' ');
// The rows that leave_messages() writes.
const std::string kPendingRow =
    "│" + std::string(8, ' ') + "LETTER.DOC was not found" + std::string(46, ' ') + "│";
const std::string kStatusRow = std::string(9, ' ') + " a status message " + std::string(53, ' ');

TEST(CommandLoopTest, QuitsAtOnceWhenASettingsFileIsNamed) {
  for (const char* key : {"Q", "q"}) {
    SCOPED_TRACE(key);
    MenuFixture m;
    m.t.p.settings_path = "MINE.DPS";
    m.t.p.settings.chars_per_line = 99;  // changed since; no question all the same
    m.t.keys.type(key);
    EXPECT_TRUE(m.run());
    EXPECT_EQ(m.t.display.bells(), 0);
    EXPECT_EQ(m.now(18), kBlankArea);
  }
}

TEST(CommandLoopTest, QuitQuestionWithoutASettingsFile) {
  struct Case {
    const char* name;
    std::vector<int> keys;  // after Q
    bool quits;
    int bells;  // in all, the question's own included
  };
  const Case cases[] = {
      {"Y", {'Y'}, true, 1},
      {"y", {'y'}, true, 1},
      {"N", {'N'}, false, 1},
      {"n", {'n'}, false, 1},
      {"Enter", {13}, false, 1},
      {"Esc", {27}, false, 1},
      {"other keys ring and wait", {'x', '1', 0, kCursorUp, 'Y'}, true, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MenuFixture m;
    m.t.keys.type("q");
    for (int k : c.keys)
      m.t.keys.key(k);
    EXPECT_EQ(m.run(), c.quits);
    EXPECT_EQ(m.t.display.bells(), c.bells);
    // The question as it stood when its first key was read, with the echo.
    EXPECT_EQ(m.text_at(1, 13, 29, 50), "Your Selection ──»  Q ");
    EXPECT_EQ(m.row_at(1, 18),
              "│                    RectoVER settings are NOT saved yet!                      │");
    EXPECT_EQ(m.row_at(1, 19),
              "│                    Are you SURE you want to quit? (Y/N)                      │");
    EXPECT_EQ(m.row_at(1, 21),
              "│              Hit Enter or Esc to Abort and Return to RectoVER.               │");
    EXPECT_EQ(m.screens.at(1).cells[17][21].attr, make_attr(0, 15));
    if (!c.quits) {
      // Back at the prompt with the question gone.
      EXPECT_EQ(m.t.con.frame().cursor_row, 13);
      EXPECT_EQ(m.t.con.frame().cursor_col, 49);
      for (int row = 16; row <= 23; ++row)
        EXPECT_EQ(m.now(row), kBlankArea) << row;
    }
  }
}

TEST(CommandLoopTest, RefusedKeysRingAndWaitWithoutRedrawingOrClearing) {
  for (auto keys : {std::vector<int>{'1'}, {'?'}, {0, kCursorUp}, {0, 59 /* F1 */}}) {
    MenuFixture m;
    m.leave_messages();
    // While the key is read, a setting changes: a redraw would show it.
    m.at_wait = {[&] { m.t.p.settings.chars_per_line = 99; }};
    for (int k : keys)
      m.t.keys.key(k);
    EXPECT_FALSE(m.run());
    ASSERT_GE(m.screens.size(), 2u);
    const size_t w = m.last();
    EXPECT_EQ(m.bells[w], 1);
    EXPECT_EQ(m.text_at(w, 8, 31, 36), "   80 ");  // the panel was not redrawn
    EXPECT_EQ(m.text_at(w, 13, 49, 61), std::string(13, ' '));
    EXPECT_EQ(m.row_at(w, 17), kPendingRow);
    EXPECT_EQ(m.row_at(w, 25), kStatusRow);
    EXPECT_TRUE(m.t.p.message_pending);
  }
}

TEST(CommandLoopTest, AnAcceptedLetterClearsThePendingMessageAndTheStatusLine) {
  for (const char* key : {"E", "j", "K", "t", "y"}) {
    SCOPED_TRACE(key);
    MenuFixture m;
    m.leave_messages();
    m.at_wait = {[&] { m.t.p.settings.chars_per_line = 99; }};
    m.t.keys.type(key);
    EXPECT_FALSE(m.run());
    ASSERT_GE(m.screens.size(), 2u);
    const size_t w = m.last();
    EXPECT_EQ(m.bells[w], 0);
    EXPECT_EQ(m.text_at(w, 8, 31, 36), "   99 ");  // the panel was redrawn
    EXPECT_EQ(m.row_at(w, 17), kBlankArea);
    EXPECT_EQ(m.row_at(w, 25), kBlankStatus);
    EXPECT_FALSE(m.t.p.message_pending);
  }
}

TEST(CommandLoopTest, AltVAndAltSRunAtOnceAndClearThePendingMessage) {
  // No document and no terminal: each command says why on the status line,
  // which the viewer's key has blanked first and the shell has cleared with
  // the whole screen.
  struct Case {
    const char* name;
    int scan;
    int column;
    std::string message;
    std::string row17;  // where the pending message stood
  };
  const Case cases[] = {
      {"Alt-V", alt_letter_scan_code('v'), 27, " There is no file to VIEW. ", kBlankArea},
      {"Alt-S", alt_letter_scan_code('s'), 12,
       " No Terminal to Hand Over.  ERROR Shelling out to DOS...Sorry. ", std::string(80, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuFixture m;
    m.leave_messages();
    m.at_wait = {[&] { m.t.p.settings.chars_per_line = 99; }};
    m.t.keys.special(c.scan);
    EXPECT_FALSE(m.run());
    ASSERT_GE(m.screens.size(), 2u);
    const size_t w = m.last();
    EXPECT_EQ(m.bells[w], 1);
    EXPECT_EQ(m.text_at(w, 13, 49, 61), std::string(13, ' '));  // nothing echoed
    EXPECT_EQ(m.text_at(w, 8, 31, 36), "   99 ");
    EXPECT_EQ(m.row_at(w, 17), c.row17);
    std::string status(80, ' ');
    status.replace(c.column - 1, c.message.size(), c.message);
    EXPECT_EQ(m.row_at(w, 25), status);
    EXPECT_FALSE(m.t.p.message_pending);
  }
}

TEST(CommandLoopTest, ZDrawsTheMenuAfresh) {
  MenuFixture m;
  m.t.p.doc_path = "/tmp/a/very/long/path/to/a/document/that/runs/on/REPORT.DOC";
  m.at_wait = {[&] {
    m.t.con.set_colors({1, 2});
    m.t.con.write_at(12, 5, "rubbish");
  }};
  m.t.keys.type("z");
  EXPECT_FALSE(m.run());
  ASSERT_EQ(m.screens.size(), 2u);
  EXPECT_EQ(m.row_at(1, 12), kBlankArea);
  EXPECT_EQ(m.text_at(1, 2, 1, 32), "│  R Input Document File Name : ");
  EXPECT_EQ(m.text_at(1, 2, 33, 35), "...");
  EXPECT_EQ(m.text_at(1, 2, 69, 80), "/REPORT.DOC│");
}

TEST(CommandLoopTest, FOpensTheStyleDialogAndThePanelShowsTheNewStyle) {
  MenuFixture m;
  m.t.keys.type("f3");
  EXPECT_FALSE(m.run());
  ASSERT_EQ(m.screens.size(), 3u);
  EXPECT_EQ(m.text_at(1, 13, 29, 50), "Your Selection ──»  F ");  // echo
  EXPECT_EQ(m.row_at(1, 17), "│" + std::string(10, ' ') +
                                 "Select the Character Style for the Document to be Printed" +
                                 std::string(11, ' ') + "│");
  EXPECT_EQ(m.t.p.settings.font_style, 3);
  EXPECT_EQ(m.t.p.settings.left_margin, 32);
  EXPECT_EQ(m.text_at(2, 5, 71, 80), "DFT17    │");
  EXPECT_EQ(m.text_at(2, 9, 31, 36), "   32 ");
  EXPECT_EQ(m.row_at(2, 25), std::string(11, ' ') +
                                 " Horizontal Margin has been adjusted for centered lines. " +
                                 std::string(12, ' '));
}

TEST(CommandLoopTest, AfterDReadsASettingsFileQQuitsAtOnce) {
  testing::TempDir tmp;
  testing::CurrentDirectory cwd(tmp.path());
  PrintSettings mine = default_settings();
  mine.chars_per_line = 70;
  mine.double_sided = 1;
  tmp.write("MINE.DPS", format_settings_line(mine));
  MenuFixture m;
  m.t.keys.type("dmine\r").type("q");
  EXPECT_TRUE(m.run());
  EXPECT_EQ(m.t.p.settings_path, tmp.path("MINE.DPS"));
  // The panel of the turn after D shows the values read.
  const size_t q = m.last();
  EXPECT_EQ(m.text_at(q, 8, 32, 35), "  70");
  EXPECT_EQ(m.text_at(q, 9, 71, 76), "DOUBLE");
  EXPECT_EQ(m.t.display.bells(), 0);
}

TEST(CommandLoopTest, PrintsWithPAndKeepsItsStatusMessageUntilTheNextAcceptedKey) {
  testing::TempDir tmp;
  const std::string doc = tmp.write("LETTER.DOC", "Dear reader,\r\n");

  // Without a document: the message stays through a refused key.
  MenuFixture m;
  m.t.keys.type("p").type("1").type("a");
  EXPECT_FALSE(m.run());
  ASSERT_EQ(m.screens.size(), 4u);
  const std::string no_file =
      std::string(19, ' ') + " You Must select a FILE to print FIRST! " + std::string(21, ' ');
  EXPECT_EQ(m.row_at(1, 25), no_file);
  EXPECT_EQ(m.row_at(2, 25), no_file);
  EXPECT_EQ(m.row_at(3, 25), kBlankStatus);
  EXPECT_TRUE(m.t.printed().empty());

  // With one: P, y prints it.
  MenuFixture n;
  n.t.p.doc_path = doc;
  n.t.keys.type("py");
  EXPECT_FALSE(n.run());
  EXPECT_EQ(n.t.printed(), testing::kSetup11 + "Dear reader,\r\n" + testing::blanks(65));
  EXPECT_EQ(n.t.ports.ports[0].job_ends.size(), 1u);
}

TEST(CommandLoopTest, KeysTypedIntoAWindowTooSmallChangeNothingAndPrintNothing) {
  testing::TempDir tmp;
  MenuFixture m;
  m.t.p.doc_path = tmp.write("LETTER.DOC", "Dear reader,\r\n");
  m.t.display.too_small = true;
  // P Y would print, W 9 Enter set the width; then the window is big again
  // and the menu takes Q (and Y at the quit question) as usual.
  m.t.display.on_bell = [&m] { m.t.display.too_small = m.t.display.bells() < 5; };
  m.t.keys.type("pyw9\rqy");
  EXPECT_TRUE(m.run());
  EXPECT_TRUE(m.t.printed().empty());
  EXPECT_EQ(m.t.p.settings, default_settings());
  EXPECT_EQ(m.bells[1], 6);  // the five dropped keys, then the quit question's own
  EXPECT_EQ(m.text_at(1, 19, 22, 57), "Are you SURE you want to quit? (Y/N)");
}

TEST(CommandLoopTest, WhereTheScreenIsNotSeenTheMenuAsksInWords) {
  MenuFixture m;
  m.t.display.asking = true;
  m.leave_messages();
  m.t.keys.type("1qy");
  EXPECT_TRUE(m.run());
  ASSERT_EQ(m.t.display.questions.size(), 3u);
  EXPECT_EQ(m.t.display.questions[0],
            "LETTER.DOC was not found a status message Your Selection ──»");
  EXPECT_EQ(m.t.display.questions[1], m.t.display.questions[0]);  // asked again after a refused key
  EXPECT_EQ(
      m.t.display.questions[2],
      "RectoVER settings are NOT saved yet! Are you SURE you want to quit? (Y/N) Hit Enter or "
      "Esc to Abort and Return to RectoVER.");
}

TEST(CommandLoopTest, EveryLetterOpensItsDialog) {
  struct Case {
    const char* keys;  // the letter, then what leaves its dialog
    int row;
    const char* shown;  // on that row while the dialog waits
  };
  const Case cases[] = {
      {"l\r", 17, "Enter the LENGTH of your paper in INCHES."},
      {"w\r", 17, "Enter the WIDTH of your paper in INCHES."},
      {"I\x1b", 17, "Select the Lines per Inch that the file should be Printed at."},
      {"b\r", 17, "Enter the MAXIMUM number of lines to print on each page."},
      {"c\r", 17, "Enter the number of characters you wish to print per line."},
      {"h\r", 17, "RectoVER automaticly centers print lines using the line length."},
      {"g", 25, "There is NO gutter margin when printing Single sided pages."},
      {"o\x1b", 17, "Enter the number of the Printer Port to use.  Hit ESC to Abort."},
      {"n\x1b", 17, "Select whether or not the File it to be printed with calculated Page Numbers"},
      {"x\x1b", 17, "Select the Location of where you want the page numbers printed."},
      {"v\x1b", 17, "Please select the style of Vertical Justification for the Print File."},
      {"M\x1b", 17, "Choose between Single Sided printing and Double Sided"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    MenuFixture m;
    m.t.keys.type(c.keys);
    EXPECT_FALSE(m.run());
    ASSERT_GE(m.screens.size(), 2u);
    EXPECT_NE(m.row_at(1, c.row).find(c.shown), std::string::npos) << m.row_at(1, c.row);
    EXPECT_EQ(m.t.p.settings, default_settings());
    EXPECT_EQ(m.row_at(m.last(), 17), kBlankArea);
  }
}

TEST(CommandLoopTest, ADoubleSidedSetUpFromTheMenuShowsOnThePanel) {
  MenuFixture m;
  // Double sided, a gutter of 3, page numbers at the bottom centre.
  m.t.keys.type("md").type("g3\r").type("ny5");
  EXPECT_FALSE(m.run());
  const size_t w = m.last();
  EXPECT_EQ(m.text_at(w, 7, 32, 35), "  64");
  EXPECT_EQ(m.text_at(w, 9, 32, 35), "   0");
  EXPECT_EQ(m.text_at(w, 10, 32, 35), "   3");
  EXPECT_EQ(m.text_at(w, 6, 71, 73), "YES");
  EXPECT_EQ(m.text_at(w, 7, 71, 76), "BOTCEN");
  EXPECT_EQ(m.text_at(w, 9, 71, 76), "DOUBLE");
  EXPECT_NE(m.row_at(w, 25).find("Lines per page has been reduced by 2 for page number."),
            std::string::npos);
}

}  // namespace
}  // namespace rv
