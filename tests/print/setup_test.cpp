/*
 * Tests printer_setup by giving a TestProgram default settings with chosen lines per inch, form
 * length and font style, running the setup, and comparing the bytes printed, written as spaced
 * hex, against expected sequences. It also checks the message shown on row 18 and its colours,
 * that a second call initialises and sends everything again, and that only the port set in the
 * settings is touched.
 */
#include "print/setup.h"

#include <gtest/gtest.h>

#include "print/print_helpers.h"
#include "support/test_program.h"

namespace rv {
namespace {

using testing::TestProgram;

// Writes each byte as two uppercase hex digits, spaced apart: 0x1B gives 1 from b >> 4 and B from
// b & 15, so "\x1B\x32" becomes "1B 32"; an empty string stays empty.
std::string hex(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    if (!out.empty())
      out += ' ';
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

TEST(PrinterSetupTest, SendsTheSixteenBytesForTheSettings) {
  struct Case {
    int lines_per_inch;
    double form_length;
    int font_style;
    const char* bytes;
  };
  const Case cases[] = {
      {6, 11.0, 0, "1B 32 1B 43 42 1B 74 01 1B 36 1B 78 00 1B 50 12"},
      {8, 12.0, 9, "1B 30 1B 43 60 1B 74 01 1B 36 1B 78 01 1B 4D 0F"},
      {6, 11.5, 7, "1B 32 1B 43 45 1B 74 01 1B 36 1B 78 01 1B 67 12"},
      // 67.8 lines are sent as 67, never 68.
      {6, 11.3, 0, "1B 32 1B 43 43 1B 74 01 1B 36 1B 78 00 1B 50 12"},
      // Style 4 is still draft, condensed elite; 5 is the first NLQ style.
      {6, 11.0, 4, "1B 32 1B 43 42 1B 74 01 1B 36 1B 78 00 1B 4D 0F"},
      {6, 11.0, 5, "1B 32 1B 43 42 1B 74 01 1B 36 1B 78 01 1B 50 12"},
      {8, 15.0, 3, "1B 30 1B 43 78 1B 74 01 1B 36 1B 78 00 1B 50 0F"},
      {8, 2.0, 2, "1B 30 1B 43 10 1B 74 01 1B 36 1B 78 00 1B 67 12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    TestProgram t;
    t.p.settings = default_settings();
    t.p.settings.lines_per_inch = c.lines_per_inch;
    t.p.settings.form_length = c.form_length;
    t.p.settings.font_style = c.font_style;
    printer_setup(t.p);
    EXPECT_EQ(hex(t.printed()), c.bytes);
    // Each printer_setup call initialises the port once before sending its bytes.
    EXPECT_EQ(t.ports.ports[0].initialises, 1);
  }
}

TEST(PrinterSetupTest, ShowsItsMessageAndRepeatsEverythingOnASecondCall) {
  TestProgram t;
  t.p.settings = default_settings();
  // Port setting 1 selects ports[1], so ports[0] must stay unused and uninitialised.
  t.p.settings.printer_port = 1;
  printer_setup(t.p);
  EXPECT_EQ(testing::text_at(t.con, 18, 29, 51), " Initalizing Printer.. ");
  // White background, blinking red.
  EXPECT_EQ(testing::row_colors(t.con, 18).substr(2 * 28, 2 * 23), testing::repeat("f4", 23));
  printer_setup(t.p);
  EXPECT_EQ(t.ports.ports[1].initialises, 2);
  EXPECT_EQ(hex(t.printed(1)),
            "1B 32 1B 43 42 1B 74 01 1B 36 1B 78 00 1B 50 12 1B 32 1B 43 42 1B 74 01 "
            "1B 36 1B 78 00 1B 50 12");
  EXPECT_TRUE(t.ports.ports[0].bytes.empty());
  EXPECT_EQ(t.ports.ports[0].initialises, 0);
}

}  // namespace
}  // namespace rv
