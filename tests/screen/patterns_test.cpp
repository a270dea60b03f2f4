/*
 * Checks the two prompt readers: read_choice, which waits for one key from a list, and
 * read_number, which reads a line into a field and parses it. Each test queues keys on a
 * TestProgram, and KeyWaits records the screen, the cursor and the bell count at every key wait,
 * so the state before each key can be checked. read_real and read_integer are checked directly on
 * whole lines.
 */
#include "screen/patterns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/key_waits.h"
#include "support/test_program.h"

namespace rv {
namespace {

using testing::KeyWaits;
using testing::TestProgram;

TEST(ReadChoiceTest, TakesAnAcceptedKeyInEitherCaseAndRingsForOthers) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    Leaving leaving;
    int key;
    int index;
    int bells;
  };
  // The last three fields are the expected key, its index in "SD" and the bell count. In "others
  // ring" the pairs 0,72 and 0,59 are extended keys that ring once each, so x, 1 and the two pairs
  // give four bells before S is taken.
  const Case cases[] = {
      {"upper case", {'D'}, Leaving::kAllowed, 'D', 1, 0},
      {"lower case, as typed", {'s'}, Leaving::kAllowed, 's', 0, 0},
      {"Enter leaves", {13}, Leaving::kAllowed, 0, -1, 0},
      {"Esc leaves", {27}, Leaving::kAllowed, 0, -1, 0},
      {"others ring", {'x', '1', 0, 72, 0, 59, 'S'}, Leaving::kAllowed, 'S', 0, 4},
      {"Enter and Esc ring when they may not leave", {13, 27, 'd'}, Leaving::kRefused, 'd', 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram t;
    KeyWaits waits(t.con, t.display);
    t.con.set_colors(colors::kHeading);
    for (int k : c.keys)
      t.keys.key(k);
    Choice got = read_choice(t.con, 22, "SD", c.leaving);
    EXPECT_EQ(got.key, c.key);
    EXPECT_EQ(got.index, c.index);
    // A Choice is true exactly when a key from the list was taken, so both leaving cases give
    // false.
    EXPECT_EQ(static_cast<bool>(got), c.index >= 0);
    EXPECT_EQ(t.display.bells(), c.bells);
    EXPECT_EQ(t.keys.remaining(), 0u);
    for (size_t w = 0; w < waits.count(); ++w) {
      EXPECT_EQ(waits.cursor(w), 2240) << w;
      EXPECT_EQ(waits.screens[w].cells[21][39], Cell{}) << w;  // the bell shows nothing
    }
  }
}

TEST(ReadNumberTest, AsksAgainWithTheFieldBlankedUntilTheValueIsInRange) {
  TestProgram t;
  KeyWaits waits(t.con, t.display);
  t.con.set_colors(colors::kChoices);
  t.con.write_at(19, 30, std::string(40, '#'));
  // 13.51 is above the range, 1.99 is below it, abc reads as 0 and is refused, and "8.5 inches" is
  // taken by its leading number; none of the refusals rings.
  t.keys.type("13.51\r").type("1.99\r").type("abc\r").type("8.5 inches\r");
  std::optional<double> got = read_number(t.con, 19, Reading::kReal, {2.0, 13.5});
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, 8.5);
  EXPECT_EQ(t.display.bells(), 0);
  // Each try starts on a blank field of 10 columns in normal colours.
  const size_t starts[] = {0, 6, 11, 15};
  // Each key is one wait. 13.51 and Enter are six keys, 1.99 and Enter five, and abc and Enter
  // four, so the tries start at waits 0, 6, 11 and 15.
  for (size_t w : starts) {
    SCOPED_TRACE(w);
    EXPECT_EQ(waits.cursor(w), 1938);
    // The field covers columns 38 to 47, and the # fill on both sides stays, so only the field is
    // blanked.
    EXPECT_EQ(waits.text(w, 19, 30, 37), "########");
    EXPECT_EQ(waits.text(w, 19, 38, 47), std::string(10, ' '));
    EXPECT_EQ(waits.text(w, 19, 48, 48), "#");
    // The field takes the normal colours although the console was set to kChoices before the call.
    EXPECT_EQ(waits.attr(w, 19, 38), make_attr(colors::kNormal));
  }
  EXPECT_EQ(waits.text(5, 19, 38, 47), "13.51     ");  // the typed line echoed
}

TEST(ReadNumberTest, AnEmptyLineLeaves) {
  TestProgram t;
  t.keys.type("\r");
  EXPECT_FALSE(read_number(t.con, 20, Reading::kInteger, {0, 5}));
}

TEST(ReadNumberTest, TakesAtMost19CharactersAndRingsForMore) {
  TestProgram t;
  t.keys.type("8.5000000000000000000000\r");  // 24 characters
  std::optional<double> got = read_number(t.con, 19, Reading::kReal, {2.0, 13.5});
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, 8.5);
  // 19 characters are taken and each of the 5 extra ones rings. The value comes from the 19 taken,
  // and column 57 after them stays blank.
  EXPECT_EQ(t.display.bells(), 5);
  EXPECT_EQ(testing::text_at(t.con, 19, 38, 57), "8.50000000000000000 ");
}

TEST(ReadNumberTest, TheThreeReadingsAndTheirRanges) {
  struct Case {
    const char* line;
    Reading reading;
    double low;
    double high;
    bool accepted;
    double value;
  };
  // A kWhole or kInteger reading drops the fraction, so 66.9 is 66 and 3.9 is 3. Text with no
  // number reads as 0, which is taken only when 0 is in the range. 1e999 reads as infinity and is
  // refused as above 15.
  const Case cases[] = {
      {"13.5", Reading::kReal, 2.0, 13.5, true, 13.5},
      {"2", Reading::kReal, 2.0, 13.5, true, 2.0},
      {"  +1.2e1x", Reading::kReal, 2.0, 13.5, true, 12.0},
      {"1e300", Reading::kReal, 2.0, 15.0, false, 0},
      {"1e999", Reading::kReal, 2.0, 15.0, false, 0},
      {"nan", Reading::kReal, 2.0, 15.0, false, 0},
      {"0x10", Reading::kReal, 0, 99, true, 0},  // only the 0 is a number
      {"66.9", Reading::kWhole, 1, 66, true, 66},
      {"0.5", Reading::kWhole, 1, 66, false, 0},
      {"99999999999", Reading::kWhole, 1, 66, false, 0},
      {"85", Reading::kInteger, 1, 85, true, 85},
      {"86", Reading::kInteger, 1, 85, false, 0},
      {"letters", Reading::kInteger, 0, 5, true, 0},
      {"letters", Reading::kInteger, 1, 85, false, 0},
      {"3.9", Reading::kInteger, 0, 5, true, 3},
      {"99999999999", Reading::kInteger, 1, 85, false, 0},
      {"-99999999999999999", Reading::kInteger, -5, 85, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    TestProgram t;
    t.keys.type(c.line).type("\r");
    if (!c.accepted)
      t.keys.type("\r");  // refused: the empty line after it leaves
    std::optional<double> got = read_number(t.con, 20, c.reading, {c.low, c.high});
    EXPECT_EQ(got.has_value(), c.accepted);
    if (got) {
      EXPECT_EQ(*got, c.value);
    }
    EXPECT_EQ(t.keys.remaining(), 0u);
  }
}

TEST(ReadNumberTest, ReadingsTakeTheNumberAtTheStartOfTheLine) {
  struct Case {
    const char* line;
    double real;
    double integer;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // read_integer stops at the point or the exponent, so -3.25e+1 gives -3 and 1e999 gives 1, while
  // read_real takes the exponent. A bare sign, a bare point or the word inf reads as 0 for both.
  const Case cases[] = {
      {"8.5", 8.5, 8},
      {" \t-3.25e+1 and more", -32.5, -3},
      {".5", 0.5, 0},
      {"5.", 5, 5},
      {"1e", 1, 1},
      {"1e+", 1, 1},
      {"2E2", 200, 2},
      {".", 0, 0},
      {"-", 0, 0},
      {"+7", 7, 7},
      {"abc", 0, 0},
      {"", 0, 0},
      {"inf", 0, 0},
      {"1e999", inf, 1},
      {"-1e999", -inf, -1},
      {"1e-999", 0, 1},
      {"123456789012345678", 123456789012345678.0, 1e15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(read_real(c.line), c.real);
    EXPECT_EQ(read_integer(c.line), c.integer);
  }
}

}  // namespace
}  // namespace rv
