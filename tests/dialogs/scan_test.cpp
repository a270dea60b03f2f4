#include "dialogs/scan.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "app/menu.h"
#include "model/settings.h"
#include "print/print_helpers.h"
#include "screen/settings_panel.h"
#include "support/temp_dir.h"
#include "support/test_program.h"

namespace rv {
namespace {

// The main menu with the defaults but 60 body lines, and a display that
// keeps every frame it is shown, to see what the scan put on the screen
// while it ran.
struct ScanFixture : testing::TestProgram {
  testing::TempDir dir;

  ScanFixture() {
    display.keep_frames = true;
    apply_default_settings(p.settings);
    p.settings.body_lines = 60;
    draw_main_menu(p);
  }
  void document(const std::string& bytes) { p.doc_path = dir.write("DOC.DOC", bytes); }
};

TEST(ScanTest, MeasuresTheLongestEndedLine) {
  struct Case {
    const char* name;
    std::string doc;
    int chars_per_line;
    bool form_feeds;
  };
  const std::string sz("\x1A", 1);
  const Case cases[] = {
      {"a tab goes to the next multiple of 8", "ab\tc\r\n", 9, false},
      {"a tab at a stop goes a whole stop", "abcdefgh\tc\r\n", 17, false},
      {"a tabbed table measures as it prints", "name\tsize\tdate\r\nx\ty\tz\r\n", 20, false},
      {"a tab below 0 counts from 0", "\b\b\tc\r\n", 9, false},
      {"a tab after a backspace", "ab\b\tc\r\n", 9, false},
      {"empty document: the line length stays", "", 80, false},
      {"last line without an end is not measured", "abc\r\nabcdefgh", 3, false},
      {"LF only", "abc\nabcdefg\nab\n", 7, false},
      {"the same with CR LF", "abc\r\nabcdefg\r\nab\r\n", 7, false},
      {"CR alone ends a line", "abc\rabcde\r\n", 5, false},
      {"CR at the very end", "abcdef\r", 6, false},
      {"CR CR LF is two line ends", "abcd\r\r\nab\r\n", 4, false},
      {"LF CR", "abcd\n\rab\n", 4, false},
      {"form feed drops the text before it", "abcdefgh\fab\r\nabc\r\n", 3, true},
      {"form feeds twice", "\fabc\r\n\fabcd\r\n", 4, true},
      {"text after Ctrl-Z is measured", "ab\r\n" + sz + "abcdefg\r\n", 7, false},
      {"Ctrl-Z counts nothing", "ab" + sz + sz + "c\r\n", 3, false},
      {"backspaces below zero: nothing measured", "abcde\b\b\b\b\b\b\b\r\n", 80, false},
      {"a form feed alone: 66 lines, the length stays", "\f", 80, true},
      {"backspaces then a shorter line", "abcde\b\b\b\b\b\b\b\r\nab\r\n", 2, false},
      {"other control and high bytes count one", "\x1B@a\x01\x80\xFF\r\n", 6, false},
      {"smaller than the old value", "abc\r\n", 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScanFixture f;
    f.document(c.doc);
    scan_document(f.p);
    EXPECT_EQ(f.p.settings.chars_per_line, c.chars_per_line);
    EXPECT_EQ(f.p.settings.body_lines, c.form_feeds ? 66 : 60);
    // While it ran: the wait message, and the form-feed note once at most.
    ASSERT_EQ(f.display.frames.size(), c.form_feeds ? 2u : 1u);
    EXPECT_EQ(frame_text(f.display.frames[0], 18, 27, 53), "Processing ... Please Wait.");
    if (c.form_feeds) {
      EXPECT_EQ(frame_text(f.display.frames[1], 19, 25, 54), "This file contains FORM FEEDS.");
    }
    // Afterwards: the panel shows the values, the message area is clear and
    // the line is centred.
    char panel[8];
    std::snprintf(panel, sizeof panel, "%4d", c.chars_per_line);
    EXPECT_EQ(testing::text_at(f.con, 8, 32, 35), panel);
    EXPECT_EQ(testing::text_at(f.con, 18, 2, 79), std::string(78, ' '));
    EXPECT_EQ(testing::text_at(f.con, 19, 2, 79), std::string(78, ' '));
    EXPECT_EQ(f.p.settings.left_margin, (85 - c.chars_per_line) / 2);
    EXPECT_EQ(testing::row_text(f.con, 25),
              std::string(11, ' ') + " Horizontal Margin has been adjusted for centered lines. " +
                  std::string(12, ' '));
  }
}

TEST(ScanTest, LinesAcrossBufferBoundaries) {
  // Lines of 50 and one of 86 that straddles each 256 KiB block of the reader.
  std::string doc;
  const size_t block = 256 * 1024;
  for (size_t edge = block; edge <= 3 * block; edge += block) {
    while (doc.size() + 52 + 40 < edge)
      doc += std::string(50, 'x') + "\r\n";
    doc += std::string(edge - 40 - doc.size() - 2, 'x') + "\r\n";  // the long line starts 40 before
    doc += std::string(86, 'y') + "\r\n";
  }
  // A CR LF split across the next edge.
  while (doc.size() + 52 < 4 * block - 1)
    doc += std::string(50, 'x') + "\r\n";
  doc += std::string(4 * block - 1 - doc.size(), 'z') + "\r\n\n";
  ScanFixture f;
  f.document(doc);
  scan_document(f.p);
  EXPECT_EQ(f.p.settings.chars_per_line, 86);
  EXPECT_EQ(f.p.settings.left_margin, 0);
}

TEST(ScanTest, AUtf8DocumentIsMeasuredAsPrinted) {
  // Eight é are 16 bytes but 8 columns; a euro sign prints as EUR.
  const std::string doc = testing::repeat("\xC3\xA9", 8) + "\r\n" + "abcdefghij\r\n" +
                          "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\r\n";
  for (bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "read as UTF-8" : "read as bytes");
    ScanFixture f;
    f.document(doc);
    if (utf8)
      f.p.utf8_decoder = std::make_unique<Utf8Decoder>();
    scan_document(f.p);
    EXPECT_EQ(f.p.settings.chars_per_line, utf8 ? 12 : 16);
  }
}

TEST(ScanTest, AVeryLongLineIsKeptInTheFieldsRange) {
  ScanFixture f;
  f.document(std::string(40000, 'a') + "\r\n");
  f.keys.key(27);  // leaves the style dialog that the too-narrow form opens
  scan_document(f.p);
  EXPECT_EQ(f.p.settings.chars_per_line, 32767);
  EXPECT_LT(f.p.settings.left_margin, 0);
}

TEST(ScanTest, AnUnreadableDocumentChangesNothing) {
  // Missing, a directory, and a device without end, which is no document.
  for (int kind : {0, 1, 2}) {
    ScanFixture f;
    const std::string paths[] = {f.dir.path("GONE.DOC"), f.dir.path(), "/dev/zero"};
    f.p.doc_path = paths[kind];
    SCOPED_TRACE(f.p.doc_path);
    f.p.settings.chars_per_line = 77;
    f.p.settings.left_margin = 5;
    f.con.write_at(17, 8, "Would you like to run MLL and have RectoVER use the values? (Y/N)");
    scan_document(f.p);
    EXPECT_EQ(f.p.settings.chars_per_line, 77);
    EXPECT_EQ(f.p.settings.body_lines, 60);
    EXPECT_EQ(f.p.settings.left_margin, 5);
    EXPECT_EQ(testing::text_at(f.con, 17, 2, 79), std::string(78, ' '));
    EXPECT_EQ(testing::row_text(f.con, 25),
              std::string(14, ' ') + " The document could not be opened; MLL was not run. " +
                  std::string(14, ' '));
    EXPECT_EQ(f.display.bells(), 1);
  }
}

}  // namespace
}  // namespace rv
