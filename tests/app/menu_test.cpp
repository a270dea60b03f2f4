#include "app/menu.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/command_loop.h"
#include "model/settings.h"
#include "screen/settings_panel.h"
#include "support/key_waits.h"
#include "support/test_program.h"
#include "terminal/key_decoder.h"

namespace rv {
namespace {

// A key as the menu's screen shows it, where it stands.
struct DrawnKey {
  MenuKey key;
  int row = 0;  // 0: named in the help row
  int column = 0;
  std::string hint;  // the help row's word for it
};

// The keys on the drawn menu, read from the screen alone: the letters in the
// key colours in the two columns, and the "KEY - HINT" items of the help row.
std::vector<DrawnKey> drawn_keys(const testing::TestProgram& t) {
  std::vector<DrawnKey> keys;
  for (int row = 2; row <= kSelectionRow - 1; ++row) {
    for (int col : {4, 42}) {
      const Cell& cell = testing::cell(t.con, row, col);
      if (cell.attr == make_attr(colors::kEmphasis) && cell.ch >= 'A' && cell.ch <= 'Z')
        keys.push_back({{static_cast<char>(cell.ch)}, row, col, {}});
    }
  }
  std::string help = testing::text_at(t.con, kHelpRow, kMainFrame.left + 1, kMainFrame.right - 1);
  const std::string lead = "Pick Letter or:";
  EXPECT_EQ(help.substr(0, lead.size()), lead);
  help = help.substr(lead.size());
  while (!help.empty() && help.back() == ' ')
    help.pop_back();
  size_t at = 0;
  while (at < help.size()) {
    size_t end = help.find(':', at);
    if (end == std::string::npos)
      end = help.size();
    const std::string item = help.substr(at, end - at);
    const size_t dash = item.find(" - ");
    EXPECT_NE(dash, std::string::npos) << item;
    const std::string name = item.substr(0, dash);
    const bool alt = name.starts_with("Alt-");
    EXPECT_EQ(name.size(), alt ? 5u : 1u) << item;
    keys.push_back({{name.back(), alt}, 0, 0, item.substr(dash + 3)});
    at = end + 1;
  }
  return keys;
}

// With a range of pages set, A stands on the menu's free row, drawn by the
// settings panel; without one that row is blank and A is not seen.
TEST(MenuTest, EveryDrawnKeyHasItsCommandAndEveryCommandIsDrawn) {
  testing::TestProgram t;
  apply_default_settings(t.p.settings);
  t.p.pages = PageRange{7, 12};
  draw_main_menu(t.p);
  show_settings_panel(t.p);
  const std::vector<DrawnKey> drawn = drawn_keys(t);
  ASSERT_EQ(drawn.size(), 23u);

  std::set<const MenuCommand*> seen;
  for (const DrawnKey& d : drawn) {
    SCOPED_TRACE(key_name(d.key));
    // The command the loop finds for that key is the one drawn there.
    const MenuCommand* c =
        d.key.alt ? find_alt_command(alt_letter_scan_code(d.key.letter)) : find_menu_command(d.key);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->run, nullptr);
    if (d.key == MenuKey{'A'}) {
      EXPECT_EQ(d.row, kPagesLine.top);
      EXPECT_EQ(d.column, 4);
      EXPECT_EQ(c->row, 0);  // not on the menu drawn without a range
    } else if (d.row != 0) {
      EXPECT_EQ(c->row, d.row);
      EXPECT_EQ(c->key_column, d.column);
      EXPECT_EQ(testing::text_at(t.con, d.row, c->label_column,
                                 c->label_column + static_cast<int>(c->label.size()) - 1),
                c->label);
    } else {
      EXPECT_EQ(c->hint, d.hint);
    }
    seen.insert(c);
  }
  // No command the user cannot see but Alt-P, the sheets before printing,
  // for which the help row has no room left.
  const MenuCommand* sheets = find_alt_command(alt_letter_scan_code('P'));
  ASSERT_NE(sheets, nullptr);
  for (const MenuCommand& c : menu_commands()) {
    SCOPED_TRACE(key_name(c.key));
    EXPECT_EQ(seen.count(&c), &c == sheets ? 0u : 1u);
  }
  EXPECT_EQ(seen.size() + 1, menu_commands().size());
  // The letters without a command: taken by the menu, running nothing.
  for (char letter : std::string("EJKTY"))
    EXPECT_EQ(find_menu_command({letter}), nullptr) << letter;
}

// The message area and the status line: where every command speaks.
std::string spoken(const Frame& frame) {
  std::string text;
  for (int row = kMessageArea.top; row <= kStatusRow; ++row)
    text += frame_text(frame, row, 1, kScreenCols) + "\n";
  return text;
}

// What a command says at its first key wait, or when it ends without one.
template <typename Run>
std::string first_words(testing::TestProgram& t, Run run, size_t wait) {
  testing::KeyWaits waits(t.con, t.display);
  try {
    run();
  } catch (const InputEnded&) {
  }
  return waits.count() > wait ? spoken(waits.screens[wait]) : spoken(t.con.frame());
}

TEST(MenuTest, EveryDrawnKeyRunsItsCommandFromTheLoop) {
  testing::TestProgram drawn;
  apply_default_settings(drawn.p.settings);
  draw_main_menu(drawn.p);
  for (const DrawnKey& d : drawn_keys(drawn)) {
    SCOPED_TRACE(key_name(d.key));
    // The key pressed at the selection prompt...
    testing::TestProgram loop;
    apply_default_settings(loop.p.settings);
    loop.p.settings_path = "NAMED.DPS";  // Q quits without its question
    draw_main_menu(loop.p);
    if (d.key.alt)
      loop.keys.special(alt_letter_scan_code(d.key.letter));
    else
      loop.keys.key(d.key.letter);
    // The prompt is wait 0 (and the scan code of an Alt key wait 1).
    const std::string from_loop = first_words(
        loop, [&] { command_loop(loop.p); }, d.key.alt ? 2 : 1);
    // ... and its command run by hand say the same.
    testing::TestProgram direct;
    apply_default_settings(direct.p.settings);
    direct.p.settings_path = "NAMED.DPS";
    draw_main_menu(direct.p);
    show_settings_panel(direct.p);
    const MenuCommand* c =
        d.key.alt ? find_alt_command(alt_letter_scan_code(d.key.letter)) : find_menu_command(d.key);
    ASSERT_NE(c, nullptr);
    const std::string by_hand = first_words(
        direct, [&] { c->run(direct.p); }, 0);
    EXPECT_EQ(from_loop, by_hand);
  }
}

}  // namespace
}  // namespace rv
