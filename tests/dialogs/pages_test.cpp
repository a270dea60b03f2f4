// The A command: the range of pages typed in the message area, the panel row
// that shows it, and Enter alone for every page again.
#include "dialogs/pages.h"

#include <gtest/gtest.h>

#include <string>

#include "app/command_loop.h"
#include "app/menu.h"
#include "model/settings.h"
#include "support/key_waits.h"
#include "support/test_program.h"

namespace rv {
namespace {

using testing::KeyWaits;
using testing::TestProgram;

const std::string kBlankArea = "│" + std::string(78, ' ') + "│";

TEST(PagesDialogTest, AsksInTheMessageAreaAndAsksAgainUntilARangeIsTyped) {
  TestProgram t;
  KeyWaits waits(t.con, t.display);
  apply_default_settings(t.p.settings);
  draw_main_menu(t.p);
  const std::vector<std::string> refused = {"x", "0", "12-7", "7 9", "-"};
  for (const std::string& line : refused)
    t.keys.type(line + "\r");
  t.keys.type(" 7 - 12\r");
  ask_page_range(t.p);
  EXPECT_EQ(t.p.pages, (PageRange{7, 12}));

  EXPECT_EQ(waits.text(0, 17),
            "│            Enter the PAGES to print, as the document counts them.            │");
  EXPECT_EQ(waits.text(0, 18),
            "│             (7-12, 7, 7- or -12.  Just hit ENTER for ALL pages.)             │");
  EXPECT_EQ(waits.attr(0, 17, 15), make_attr(colors::kHeading));
  EXPECT_EQ(waits.attr(0, 18, 15), make_attr(colors::kChoices));
  // Every try waits on a blank field of 10 columns from column 38 of row 20.
  size_t wait = 0;
  for (const std::string& line : refused) {
    SCOPED_TRACE(line);
    EXPECT_EQ(waits.cursor(wait), 2038);
    EXPECT_EQ(waits.text(wait, 20, 38, 47), std::string(10, ' '));
    wait += line.size() + 1;
  }
  EXPECT_EQ(waits.cursor(wait), 2038);
  EXPECT_EQ(waits.text(wait, 20, 38, 47), std::string(10, ' '));
  EXPECT_EQ(t.display.bells(), 0);
  for (int row = 16; row <= 23; ++row)
    EXPECT_EQ(testing::row_text(t.con, row), kBlankArea) << row;
  EXPECT_EQ(t.p.settings, default_settings());
}

TEST(PagesDialogTest, EnterAloneOrEscPrintsEveryPageAgain) {
  for (const char* keys : {"\r", "5\x1b"}) {  // Esc drops what was typed
    TestProgram t;
    t.p.pages = PageRange{3, 4};
    t.keys.type(keys);
    ask_page_range(t.p);
    EXPECT_TRUE(t.p.pages.all());
    EXPECT_EQ(t.keys.remaining(), 0u);
  }
}

// Through the menu: A, a range, and the panel's free row shows it from the
// next turn on, a shorter range leaving nothing of a longer one; A and
// Enter alone blank it again. Q quits (a settings file is
// named, so without a question).
TEST(PagesDialogTest, TheMenuShowsTheRangeOnItsFreeRowWhileOneIsSet) {
  TestProgram t;
  KeyWaits waits(t.con, t.display);
  apply_default_settings(t.p.settings);
  t.p.settings_path = "NAMED.DPS";
  draw_main_menu(t.p);
  // Each command: its key at the prompt, the typed line, Enter; then the
  // prompt of the next turn.
  const std::vector<std::string> lines = {"100-250", "7", "9-", ""};
  for (const std::string& line : lines)
    t.keys.type("a" + line + "\r");
  t.keys.type("q");
  command_loop(t.p);
  std::vector<size_t> prompts = {0};
  for (const std::string& line : lines)
    prompts.push_back(prompts.back() + 1 + line.size() + 1);
  ASSERT_EQ(waits.count(), prompts.back() + 1);
  const std::string shown[] = {
      kBlankArea,
      "│  A  Pages to print.......... 100-250                                         │",
      "│  A  Pages to print.......... 7                                               │",
      "│  A  Pages to print.......... 9-                                              │",
      kBlankArea,
  };
  for (size_t i = 0; i < prompts.size(); ++i)
    EXPECT_EQ(waits.text(prompts[i], 12), shown[i]) << i;
  const size_t after_first = prompts[1], after_last = prompts.back();
  EXPECT_EQ(waits.attr(after_first, 12, 4), make_attr(colors::kEmphasis));
  EXPECT_EQ(waits.attr(after_first, 12, 7), make_attr(colors::kNormal));
  EXPECT_EQ(waits.attr(after_first, 12, 32), make_attr(colors::kPanelValue));
  EXPECT_EQ(waits.attr(after_last, 12, 4), make_attr(colors::kNormal));
}

}  // namespace
}  // namespace rv
