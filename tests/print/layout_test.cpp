/*
 * Prints the worked example's two full pages through print_document on a TestProgram and compares
 * the bytes sent with a string built line by line, single and double sided, then checks where page
 * numbers start and how free_lines truncates.
 */
#include "print/layout.h"

#include <gtest/gtest.h>

#include "print/print_helpers.h"
#include "print/print_run.h"
#include "support/test_program.h"

namespace rv {
namespace {

using namespace rv::testing;

// Each line is 65 copies of one letter, cycling A to Z, so a line printed out of place or twice
// shows in the comparison.
std::string text_line(int i) {
  return std::string(65, static_cast<char>('A' + i % 26));
}

// Two pages of 60 lines of 65 characters; the last line has no line end, so
// the end of the document is met on the last line of page 2.
std::string two_full_pages() {
  std::string doc;
  for (int i = 1; i <= 120; ++i)
    doc += text_line(i) + (i < 120 ? "\r\n" : "");
  return doc;
}

TEST(LayoutTest, WorkedExampleSingleSided) {
  TempDir dir;
  TestProgram t;
  t.p.settings = worked_example();
  t.p.doc_path = dir.write("doc.txt", two_full_pages());
  print_document(t.p);
  std::string expected;
  for (int page = 1; page <= 2; ++page) {
    // Each page has two blank top lines, 60 lines indented by the margin of 10, a blank, the
    // number after 10 + 62 blanks so that it ends with the 65-character text, and a form feed.
    expected += "\r\n\r\n";
    for (int i = (page - 1) * 60 + 1; i <= page * 60; ++i)
      expected += std::string(10, ' ') + text_line(i) + "\r\n";
    expected += "\r\n" + std::string(10 + 62, ' ') + "  " + std::to_string(page) + "\r\n";
    expected += "\f";
  }
  EXPECT_EQ(t.printed(), expected);
}

TEST(LayoutTest, WorkedExampleDoubleSided) {
  TempDir dir;
  TestProgram t;
  t.p.settings = worked_example_double();
  t.p.doc_path = dir.write("doc.txt", two_full_pages());
  // Holding the space key answers the turn-over prompt between the passes.
  t.keys.key(' ').hold(1 << 30);
  print_document(t.p);
  auto page = [](int n, int indent, int number_lead) {
    std::string out = "\r\n\r\n";
    for (int i = (n - 1) * 60 + 1; i <= n * 60; ++i)
      out += std::string(indent, ' ') + text_line(i) + "\r\n";
    return out + "\r\n" + std::string(number_lead, ' ') + "  " + std::to_string(n) + "\r\n\f";
  };
  // The front has the gutter of 4 at its left and its number at the right; after the turn the
  // setup is sent again, and the back, indented 16, has its number at its left.
  EXPECT_EQ(t.printed(), page(1, 4, 4 + 62) + kSetup11 + page(2, 16, 16));
}

TEST(LayoutTest, NumbersFromOneThousandKeepTheirFirstColumn) {
  TestProgram t;
  t.p.settings = worked_example();
  // A four-digit number outgrows the three-column field to the right, so it starts in column 72
  // like the three-digit one.
  print_page_number(t.p, 1000, 0);
  print_page_number(t.p, 999, 0);
  EXPECT_EQ(t.printed(), "\r\n" + sp(72) + "1000\r\n" + "\r\n" + sp(72) + "999\r\n");
}

// An 11-inch form at 6 lines per inch is 66 lines; taking away 2 and the 60 body lines leaves 4.
// At 11.3 inches it is 67.8 - 62 = 5.8, truncated to 5.
TEST(LayoutTest, FreeLinesAreTruncatedTowardZeroInRealNumbers) {
  PrintSettings s = worked_example();
  EXPECT_EQ(free_lines(s), 4);
  s.form_length = 11.3;  // 67.8 - 2 - 60
  EXPECT_EQ(free_lines(s), 5);
  s.body_lines = 66;  // -0.2 truncates to 0
  EXPECT_EQ(free_lines(s), 0);
  s.body_lines = 70;
  EXPECT_EQ(free_lines(s), -4);
  s.body_lines = 0;  // counted as 1
  EXPECT_EQ(body_length(s), 1);
  EXPECT_EQ(free_lines(s), 64);
}

}  // namespace
}  // namespace rv
