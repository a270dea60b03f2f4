#include "model/settings_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <tuple>

#include "support/settings_samples.h"

namespace rv {
namespace {

using testing::odd_settings;

PrintSettings read_text(const std::string& text, PrintSettings start) {
  std::istringstream in(text);
  read_settings_file(in, start);
  return start;
}

TEST(SettingsLineTest, DefaultsAreTheFixedBytes) {
  EXPECT_EQ(format_settings_line(default_settings()),
            "0 11.000000 8.500000 6 66 0 0 0 80 0 0 0 0 1");
  EXPECT_EQ(format_settings_line(default_settings()).size(), 44u);
  EXPECT_EQ(format_config_line(default_settings(), 3),
            "0 11.000000 8.500000 6 66 0 0 0 80 0 0 0 0 1 3");
  EXPECT_EQ(format_settings_line(odd_settings()),
            "3 14.123456 2.000001 8 101 2 7 -20 132 9 1 6 1 0");
  PrintSettings rounded = default_settings();
  rounded.form_width = 8.1234567;
  EXPECT_EQ(format_settings_line(rounded), "0 11.000000 8.123457 6 66 0 0 0 80 0 0 0 0 1");
}

// Reading stops at the first value that is not a number of its kind or that
// its field cannot take; what was read before stays, the rest is untouched.
// Every read starts from odd_settings(); the result is shown as written.
TEST(SettingsLineTest, ReadingStopsAtTheFirstUnusableValue) {
  const char* const kUntouched = "3 14.123456 2.000001 8 101 2 7 -20 132 9 1 6 1 0";
  const char* const kFirstFive = "1 12.500000 9.000000 6 70 2 7 -20 132 9 1 6 1 0";
  struct Case {
    const char* text;
    int count;
    const char* want;
  };
  const Case cases[] = {
      {"", 0, kUntouched},
      {"abc", 0, kUntouched},
      {"1 12.5 9 6 70", 5, kFirstFive},  // ends after the fifth value
      {"1 12.5 9 6 70 x 1 1", 5, kFirstFive},
      {"1 12.5 9 6 70x 1", 5, kFirstFive},
      {"1\t+12.5\r\n\n 9.0   6\f70 ", 5, kFirstFive},
      {"1 1.25e1 90e-1 6 70", 5, kFirstFive},
      {"1 12.5 9 6.5 70", 4, "1 12.500000 9.000000 6 101 2 7 -20 132 9 1 6 1 0"},  // ".5"
      // Values their fields cannot take.
      {"4 11 8.5", 0, kUntouched},
      {"-1 11 8.5", 0, kUntouched},
      {"0 1.99 8.5", 1, "0 14.123456 2.000001 8 101 2 7 -20 132 9 1 6 1 0"},
      {"0 15.01 8.5", 1, "0 14.123456 2.000001 8 101 2 7 -20 132 9 1 6 1 0"},
      {"0 nan 8.5", 1, "0 14.123456 2.000001 8 101 2 7 -20 132 9 1 6 1 0"},
      {"0 1e 8.5", 1, "0 14.123456 2.000001 8 101 2 7 -20 132 9 1 6 1 0"},
      {"0 1e999 8.5", 1, "0 14.123456 2.000001 8 101 2 7 -20 132 9 1 6 1 0"},
      {"0 2 13.51", 2, "0 2.000000 2.000001 8 101 2 7 -20 132 9 1 6 1 0"},
      {"0 15 13.5 7", 3, "0 15.000000 13.500000 8 101 2 7 -20 132 9 1 6 1 0"},
      {"0 15 13.5 6 0", 4, "0 15.000000 13.500000 6 101 2 7 -20 132 9 1 6 1 0"},
      {"1 12.5 9 6 70 1 2 -32768 32767 10", 9,
       "1 12.500000 9.000000 6 70 1 2 -32768 32767 9 1 6 1 0"},
      {"1 12.5 9 6 70 1 2 -3 80 -1", 9, "1 12.500000 9.000000 6 70 1 2 -3 80 9 1 6 1 0"},
      {"1 12.5 9 6 70 1 2 3 40000 0", 8,  // beyond 16 bits
       "1 12.500000 9.000000 6 70 1 2 3 132 9 1 6 1 0"},
      {"1 12.5 9 6 70 1 2 3 0 0", 8,  // a line length below 1
       "1 12.500000 9.000000 6 70 1 2 3 132 9 1 6 1 0"},
      {"1 12.5 9 6 70 1 2 3 -32768 0", 8, "1 12.500000 9.000000 6 70 1 2 3 132 9 1 6 1 0"},
      // The coded fields: justification 0-2, page numbering 0 or 1, number
      // place 0-6, double sided 0 or 1, leader page 0 or 1.
      {"1 12.5 9 6 70 3", 5, kFirstFive},
      {"1 12.5 9 6 70 0 0 0 80 0 2", 10, "1 12.500000 9.000000 6 70 0 0 0 80 0 1 6 1 0"},
      {"1 12.5 9 6 70 0 0 0 80 0 0 7", 11, "1 12.500000 9.000000 6 70 0 0 0 80 0 0 6 1 0"},
      {"1 12.5 9 6 70 0 0 0 80 0 0 0 2", 12, "1 12.500000 9.000000 6 70 0 0 0 80 0 0 0 1 0"},
      {"1 12.5 9 6 70 0 0 0 80 0 0 0 0 -1", 13, "1 12.500000 9.000000 6 70 0 0 0 80 0 0 0 0 0"},
      // Values the fields do not forbid are stored as read; text after the
      // fourteenth value is ignored.
      {"0 11 8.5 6 66 2 -3 0 1 0 1 6 0 1 4 x", 14, "0 11.000000 8.500000 6 66 2 -3 0 1 0 1 6 0 1"},
  };
  for (const Case& c : cases) {
    PrintSettings got = odd_settings();
    std::istringstream in(c.text);
    EXPECT_EQ(read_settings_values(in, got, nullptr), c.count) << c.text;
    EXPECT_EQ(format_settings_line(got), c.want) << c.text;
  }
}

TEST(SettingsLineTest, TheTextModeIsReadOnlyWhenAskedForAndOnlyWhenUsable) {
  const std::string line = format_settings_line(odd_settings());
  for (auto [tail, count, want] :
       {std::tuple{" 7", 15, 7}, {" 2 junk", 15, 2}, {" 5", 14, 9}, {" 0", 14, 9}, {"", 14, 9}}) {
    int16_t mode = 9;
    PrintSettings s;
    std::istringstream in(line + tail);
    EXPECT_EQ(read_settings_values(in, s, &mode), count) << tail;
    EXPECT_EQ(mode, want) << tail;
    EXPECT_EQ(s, odd_settings());
  }
  EXPECT_EQ(read_text(line + " 7", PrintSettings{}), odd_settings());
}

}  // namespace
}  // namespace rv
