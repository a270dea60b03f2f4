#include "screen/console.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "support/fake_clock.h"
#include "support/test_program.h"

namespace rv {
namespace {

using testing::TestProgram;

struct BoxCase {
  const char* name;
  bool dbl;
  int top, left, bottom, right;
  std::vector<std::string> rows;  // the rows top..bottom, columns left..right+1
};

TEST(ConsoleTest, BoxesDrawOnlyTheFrameInTheirColours) {
  const BoxCase cases[] = {
      {"single", false, 2, 3, 4, 7, {"┌───┐.", "│...│.", "└───┘."}},
      {"double", true, 2, 3, 4, 7, {"╔═══╗.", "║...║.", "╚═══╝."}},
      {"no middle rows", false, 2, 3, 3, 6, {"┌──┐.", "└──┘."}},
      {"no middle columns", true, 2, 3, 4, 4, {"╔╗.", "║║.", "╚╝."}},
      {"one cell wide and tall", false, 2, 3, 2, 3, {"┘."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram t;
    t.con.set_colors({0, 7});
    for (int r = 1; r <= 5; ++r)
      t.con.write_at(r, 1, std::string(10, '.'));
    t.con.set_colors({1, 2});
    if (c.dbl)
      t.con.draw_double_box({11, 15}, {c.top, c.left, c.bottom, c.right});
    else
      t.con.draw_single_box({11, 15}, {c.top, c.left, c.bottom, c.right});
    for (size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(testing::text_at(t.con, c.top + static_cast<int>(i), c.left, c.right + 1),
                c.rows[i]);
    EXPECT_EQ(testing::cell(t.con, c.top, c.left).attr,
              make_attr(3, 15));                       // background 11 shows as 3
    EXPECT_EQ(t.con.current_attr(), make_attr(1, 2));  // caller's colours kept
  }
}

TEST(ConsoleTest, MainFrameOfTheWholeScreen) {
  TestProgram t;
  t.con.draw_single_box({11, 15}, {1, 1, 24, 80});
  EXPECT_EQ(
      testing::row_text(t.con, 1), "┌" + [] {
        std::string s;
        for (int i = 0; i < 78; ++i)
          s += "─";
        return s;
      }() + "┐");
  EXPECT_EQ(testing::text_at(t.con, 12, 1, 1), "│");
  EXPECT_EQ(testing::text_at(t.con, 12, 80, 80), "│");
  EXPECT_EQ(testing::text_at(t.con, 24, 80, 80), "┘");
  EXPECT_EQ(testing::row_colors(t.con, 5).substr(0, 2), "3f");
}

TEST(ConsoleTest, ClearingAreasKeepsTheFrame) {
  TestProgram t;
  t.con.set_colors({4, 14});
  t.con.clear_screen();
  t.con.draw_single_box({11, 15}, {1, 1, 24, 80});
  t.con.write_at(25, 1, std::string(80, 'x'));
  t.con.clear_message_area();
  for (int r = 16; r <= 23; ++r) {
    EXPECT_EQ(testing::text_at(t.con, r, 1, 1), "│");
    EXPECT_EQ(testing::text_at(t.con, r, 2, 79), std::string(78, ' '));
    EXPECT_EQ(testing::text_at(t.con, r, 80, 80), "│");
    EXPECT_EQ(testing::row_colors(t.con, r).substr(2, 156), [] {
      std::string s;
      for (int i = 0; i < 78; ++i)
        s += "07";
      return s;
    }());
  }
  EXPECT_EQ(testing::row_text(t.con, 15), testing::row_text(t.con, 14));  // rows outside untouched
  t.con.set_colors({4, 15});
  t.con.clear_status_line();
  EXPECT_EQ(testing::row_text(t.con, 25), "x" + std::string(78, ' ') + "x");
  EXPECT_EQ(t.con.current_attr(), make_attr(0, 7));
  EXPECT_TRUE(t.con.frame().cursor_visible);
}

TEST(ConsoleTest, StatusMessageWritesInTheStatusColoursWithTheBellWhereAsked) {
  const std::pair<Bell, std::vector<bool>> cases[] = {{Bell::kNone, {}},
                                                      {Bell::kBefore, {false}},
                                                      {Bell::kAfter, {true}},
                                                      {Bell::kBeforeAndAfter, {false, true}}};
  for (const auto& [bell, shown_at_bell] : cases) {
    SCOPED_TRACE(static_cast<int>(bell));
    TestProgram t;
    std::vector<bool> shown;  // at each bell: whether the text stood on the screen
    t.display.on_bell = [&] { shown.push_back(testing::text_at(t.con, 25, 12, 15) == " Hi "); };
    t.con.status_message(12, " Hi ", bell);
    EXPECT_EQ(testing::row_text(t.con, 25), std::string(11, ' ') + " Hi " + std::string(65, ' '));
    EXPECT_EQ(testing::cell(t.con, 25, 12).attr, make_attr(colors::kStatus));
    EXPECT_EQ(t.con.current_attr(), make_attr(colors::kStatus));
    EXPECT_EQ(shown, shown_at_bell);
  }
}

TEST(ConsoleTest, EchoKeepsTheCellColoursWhilePositionedTextTakesTheCurrentOnes) {
  TestProgram t;
  t.con.set_colors({0, 7});
  t.con.write_at(13, 49, "     ");
  t.con.set_colors({4, 15});
  t.con.move_to(13, 49);
  t.con.echo_key('Q');
  EXPECT_EQ(testing::text_at(t.con, 13, 49, 49), "Q");
  EXPECT_EQ(testing::cell(t.con, 13, 49).attr, make_attr(0, 7));
  EXPECT_EQ(t.con.frame().cursor_col, 50);
  t.con.write("x");
  EXPECT_EQ(testing::cell(t.con, 13, 50).attr, make_attr(4, 15));
  t.con.echo_key(7);
  EXPECT_EQ(t.display.bells(), 1);
  EXPECT_EQ(t.display.bells(), 1);
  EXPECT_EQ(t.con.frame().cursor_col, 51);  // the bell does not move the cursor
}

TEST(ConsoleTest, ColoursFoldBackgroundAndBlink) {
  EXPECT_EQ(make_attr(15, 20), 0xF4);  // white background, red blinking
  EXPECT_EQ(attr_background(make_attr(12, 1)), 4);
  EXPECT_TRUE(attr_blinks(make_attr(15, 17)));
  EXPECT_EQ(attr_foreground(make_attr(15, 17)), 1);
}

TEST(ConsoleTest, ReadKeyTurnsSpecialKeysIntoBellCodeAndLeavesNothingBehind) {
  TestProgram t;
  t.keys.special(72).type("a").special(59).key(27);
  EXPECT_EQ(t.con.read_key(), 7);
  EXPECT_EQ(t.con.read_key(), 'a');
  EXPECT_EQ(t.con.read_key(), 7);
  EXPECT_EQ(t.con.read_key(), 27);
  EXPECT_THROW(t.con.read_key(), InputEnded);
}

TEST(ConsoleTest, GetRawKeyGivesZeroThenTheScanCode) {
  TestProgram t;
  t.keys.special(47);
  EXPECT_EQ(t.con.get_raw_key(), 0);
  EXPECT_EQ(t.con.get_raw_key(), 47);
}

TEST(ConsoleTest, UpcaseKey) {
  const std::pair<int, int> cases[] = {{'a', 'A'}, {'z', 'Z'}, {'Q', 'Q'}, {'1', 7},
                                       {' ', 7},   {'[', 7},   {'`', 7},   {'{', 7},
                                       {123, 7},   {200, 7},   {0, 7},     {13, 7}};
  for (auto [key, want] : cases)
    EXPECT_EQ(upcase_key(key), want) << key;
}

TEST(ConsoleTest, ReadLineEditsEchoesAndRefusesBeyondCapacity) {
  TestProgram t;
  t.con.set_colors({0, 7});
  t.con.write_at(19, 17, std::string(10, ' '));
  t.con.set_colors({4, 15});
  t.con.move_to(19, 17);
  t.keys.type("abx\bcdef").special(75).type("\r");
  std::string line;
  t.con.read_line(line, 5);
  EXPECT_EQ(line, "abcde");
  EXPECT_EQ(testing::text_at(t.con, 19, 17, 23), "abcde  ");
  EXPECT_EQ(testing::cell(t.con, 19, 17).attr, make_attr(0, 7));
  EXPECT_EQ(t.display.bells(), 1);  // the 'f' was refused

  t.keys.type("\r");
  t.con.read_line(line, 5);
  EXPECT_EQ(line, "");

  // Esc leaves as Enter alone does, with what was typed erased.
  t.keys.type("ab").key(27).key(kKeyUnshowable).type("z").key(kKeyUnshowable).type("\r");
  t.con.move_to(20, 1);
  t.con.read_line(line, 64);
  EXPECT_EQ(line, "");
  EXPECT_EQ(testing::text_at(t.con, 20, 1, 3), "   ");
  EXPECT_EQ(t.keys.remaining(), 4u);  // the keys after Esc are for the next line

  // A character code page 437 cannot show rings the bell and is not taken.
  t.con.read_line(line, 64);
  EXPECT_EQ(line, "z");
  EXPECT_EQ(t.display.bells(), 3);
}

TEST(ConsoleTest, ALineLongerThanItsFieldScrollsInsideTheFrame) {
  // From column 17 the field holds 62 characters and the cursor's cell, up to
  // column 79; the frame in column 80 stays.
  std::string name;
  for (int i = 0; i < 64; ++i)
    name += static_cast<char>('A' + i % 26);
  TestProgram t;
  t.con.write_at(19, 80, "\xB3");
  t.con.move_to(19, 17);
  t.keys.type(name + "xyz");  // three beyond the capacity of 64
  t.keys.type("\b\b");
  t.keys.type("\r");
  std::vector<Frame> waits;
  t.con.set_before_wait([&] { waits.push_back(t.con.frame()); });
  std::string line;
  t.con.read_line(line, 64);
  EXPECT_EQ(line, name.substr(0, 62));
  EXPECT_EQ(t.display.bells(), 3);
  auto text = [](const Frame& f, int first, int last) {
    std::string s;
    for (int col = first; col <= last; ++col)
      s += static_cast<char>(f.cells[18][col - 1].ch);
    return s;
  };
  struct Step {
    size_t wait;        // the key wait after this many keys
    std::string shown;  // columns 17-79
    int cursor_col;
  };
  const Step steps[] = {
      {62, name.substr(0, 62) + " ", 79},  // just fits
      {63, name.substr(1, 62) + " ", 79},  // one more: the start scrolls out
      {64, name.substr(2, 62) + " ", 79},  // the capacity
      {67, name.substr(2, 62) + " ", 79},  // refused keys change nothing
      {68, name.substr(1, 62) + " ", 79},  // Backspace scrolls back
      {69, name.substr(0, 62) + " ", 79},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.wait);
    const Frame& f = waits.at(s.wait);
    EXPECT_EQ(text(f, 17, 79), s.shown);
    EXPECT_EQ(f.cells[18][79].ch, 0xB3);
    EXPECT_EQ(f.cursor_row, 19);
    EXPECT_EQ(f.cursor_col, s.cursor_col);
  }
}

TEST(ConsoleTest, KeyReadyLooksAtTheKeyboardOncePerPollInterval) {
  using std::chrono::milliseconds;
  TestProgram t;
  testing::FakeClock clock;
  t.con.set_clock(clock.clock());
  t.con.set_poll_interval(milliseconds(40));
  // Many calls between two ticks; each look also shows the screen.
  auto ask = [&](int calls) {
    int ready = 0;
    for (int i = 0; i < calls; ++i)
      ready += t.con.key_ready() ? 1 : 0;
    return ready;
  };
  ask(100);
  EXPECT_EQ(t.keys.ready_calls(), 1);  // the first call looks
  EXPECT_EQ(t.display.presents(), 1);
  clock.advance(milliseconds(39));
  ask(100);
  EXPECT_EQ(t.keys.ready_calls(), 1);
  clock.advance(milliseconds(1));
  ask(32);  // the clock is read every 32 calls
  EXPECT_EQ(t.keys.ready_calls(), 2);
  EXPECT_EQ(t.display.presents(), 2);
  ask(100);
  EXPECT_EQ(t.keys.ready_calls(), 2);
  clock.advance(milliseconds(400));  // ten intervals late: still one look
  ask(100);
  EXPECT_EQ(t.keys.ready_calls(), 3);
  // A key pressed between ticks shows at the next tick, and stays to be read.
  t.keys.type("k");
  EXPECT_EQ(ask(100), 0);
  clock.advance(milliseconds(40));
  EXPECT_EQ(ask(100), 1);
  EXPECT_EQ(t.keys.remaining(), 1u);
  // Without an interval every call looks.
  t.con.set_poll_interval(milliseconds(0));
  EXPECT_EQ(ask(10), 10);
  EXPECT_EQ(t.keys.ready_calls(), 14);
}

TEST(ConsoleTest, WhereTheScreenIsNotSeenEachWaitAsksItsQuestionOnce) {
  TestProgram t;
  t.display.asking = true;
  t.con.write_at(17, 12, "Enter the WIDTH of your paper in INCHES.  ");
  t.con.write_at(17, 54, "(From 2 to 13.5)");
  t.con.status_message(6, " The line is centred.  ", Bell::kNone);
  const std::string dialog =
      "Enter the WIDTH of your paper in INCHES. (From 2 to 13.5) The line is centred.";
  // A typed line is one wait: its echo asks nothing again.
  t.keys.type("12\r");
  t.con.move_to(19, 38);
  std::string line;
  t.con.read_line(line, 19);
  EXPECT_EQ(t.display.questions, std::vector<std::string>{dialog});
  // The same screen: the next wait asks nothing new; a change asks again.
  t.keys.type("ab");
  t.con.read_key();
  EXPECT_EQ(t.display.questions.size(), 1u);
  t.con.clear_status_line();
  t.con.read_key();
  EXPECT_EQ(t.display.questions.back(),
            "Enter the WIDTH of your paper in INCHES. (From 2 to 13.5) 12");  // the typed line too
  // A question given in words is asked as it stands, and said again when the
  // keys run out.
  t.con.set_question("Strike any key when ready.");
  try {
    t.con.read_key();
    ADD_FAILURE() << "no InputEnded";
  } catch (const InputEnded& e) {
    EXPECT_EQ(e.question, "Strike any key when ready.");
  }
  EXPECT_EQ(t.display.questions.back(), "Strike any key when ready.");
  EXPECT_EQ(t.display.questions.size(), 3u);
}

TEST(ConsoleTest, KeysAreDroppedWithTheBellWhileTheScreenCannotBeSeen) {
  TestProgram t;
  t.display.too_small = true;
  // The window grows after three keys; the same wait takes the fourth.
  t.display.on_bell = [&t] { t.display.too_small = t.display.bells() < 3; };
  t.keys.type("p").special(59).type("y").type("q");
  EXPECT_EQ(t.con.read_key(), 'q');
  EXPECT_EQ(t.display.bells(), 3);
  EXPECT_EQ(t.keys.remaining(), 0u);
  // A key that would pause printing is dropped too.
  t.display.too_small = true;
  t.display.on_bell = nullptr;
  t.keys.special(59);
  EXPECT_FALSE(t.con.key_ready());
  EXPECT_EQ(t.keys.remaining(), 0u);
  EXPECT_EQ(t.display.bells(), 4);
}

TEST(ConsoleTest, ScreenModesGoToTheDisplay) {
  testing::ScriptedKeyboard keys;
  HeadlessDisplay none;  // as with no terminal
  Console headless(keys, none);
  EXPECT_FALSE(headless.set_screen_mode(3));
  EXPECT_FALSE(headless.set_screen_mode(7));
  TestProgram t;
  EXPECT_TRUE(t.con.set_screen_mode(3));
  EXPECT_EQ(t.display.mode(), 3);
  t.con.restore_screen_mode();
  EXPECT_TRUE(t.display.restored());
}

}  // namespace
}  // namespace rv
