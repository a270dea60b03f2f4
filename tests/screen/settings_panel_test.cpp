/*
 * Compares the main menu, drawn by draw_main_menu and filled in by show_settings_panel, with a
 * picture of its text and of its colours, cell for cell, and checks how each setting is formatted
 * in its field. Each test starts from apply_default_settings, draws the menu and then redraws the
 * panel one or more times, so each later draw must cover what the earlier ones left. File names
 * are checked against the 47 columns from 33 to 79, including the "..." shortening and the UTF-8
 * mark.
 */
#include "screen/settings_panel.h"

#include <gtest/gtest.h>

#include <map>

#include "app/menu.h"
#include "model/settings.h"
#include "support/test_program.h"

namespace rv {
namespace {

using testing::TestProgram;

// The main menu with the built-in defaults and no files named.
const char* const kDefaultMenu[25] = {
    "┌───────────────────────────┤ RectoVER Main Menu ├─────────────────────────────┐",
    "│  R Input Document File Name :                                                │",
    "│  D Settings File Name.......:                                                │",
    "│  L Form Length in Inches.... 11.00     O  Output Printer Port...... LPT1     │",
    "│  W Form Width in Inches.....  8.50     F  Printer Font & Size...... DFT10    │",
    "│  I Lines Per Inch...........    6      N  Page Numbering........... NO       │",
    "│  B Body Lines Per Page......   66      X  Pg. Number Location...... N/A      │",
    "│  C Characters Per Line......   80      V  Vertical Justification... CENTER   │",
    "│  H Horiz. (Left) Margin.....    0      M  Multi-Pass Printing...... SINGLE   │",
    "│  G Gutter Margin............    0      U  Save Current Configuration         │",
    "│                                        Z   > ReDisplay Main Menu <           │",
    "│                                                                              │",
    "│                           Your Selection ──»                                 │",
    "│Pick Letter or:Alt-V - View:Alt-S - Shell:P - Print:S - Save Settings:Q - Quit│",
    "├───────────────────────────────┤ Message Area ├───────────────────────────────┤",
    "│                                                                              │",
    "│                                                                              │",
    "│                                                                              │",
    "│                                                                              │",
    "│                                                                              │",
    "│                                                                              │",
    "│                                                                              │",
    "│                                                                              │",
    "└──────────────────────────────────────────────────────────────────────────────┘",
    "                                                                                ",
};

// The colours of the same screen, one letter per cell:
//   F frame (11, 15)   T titles (11, 14)   . plain (0, 7)   K key letters and the
//   prompt (0, 15)     v values and their fields (0, 12)    h help line (0, 14)
const char* const kDefaultColours[25] = {
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFTTTTTTTTTTTTTTTTTTTTFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
    "F..K............................vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvF",
    "F..K............................vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvF",
    "F..K...........................vvvvvvvvvvK............................vvvvvvvvvF",
    "F..K...........................vvvvvvvvvvK............................vvvvvvvvvF",
    "F..K...........................vvvvvvvvvvK............................vvvvvvvvvF",
    "F..K...........................vvvvvvvvvvK............................vvvvvvvvvF",
    "F..K...........................vvvvvvvvvvK............................vvvvvvvvvF",
    "F..K...........................vvvvvvvvvvK............................vvvvvvvvvF",
    "F..K...........................vvvvvvvvvvK.....................................F",
    "F........................................K.....................................F",
    "F..............................................................................F",
    "F...........................KKKKKKKKKKKKKKKKKK.................................F",
    "FhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhF",
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFTTTTTTTTTTTTTTFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
    "F..............................................................................F",
    "F..............................................................................F",
    "F..............................................................................F",
    "F..............................................................................F",
    "F..............................................................................F",
    "F..............................................................................F",
    "F..............................................................................F",
    "F..............................................................................F",
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
    "................................................................................",
};

// A row's colours as the letters above ('?' for a pair not in the legend).
std::string colour_letters(const Console& con, int row) {
  // row_colors gives two hex characters per cell, so the loop steps by two and looks up each pair.
  // A pair missing from the legend becomes '?', which makes the row fail to match its picture.
  static const std::map<std::string, char> kLegend = {{"3f", 'F'}, {"3e", 'T'}, {"07", '.'},
                                                      {"0f", 'K'}, {"0c", 'v'}, {"0e", 'h'}};
  std::string hex = testing::row_colors(con, row), out;
  for (size_t i = 0; i < hex.size(); i += 2) {
    auto it = kLegend.find(hex.substr(i, 2));
    out += it == kLegend.end() ? '?' : it->second;
  }
  return out;
}

TEST(MainMenuTest, DefaultsMatchThePictureCellForCell) {
  TestProgram t;
  apply_default_settings(t.p.settings);
  // The stray colours and text set here must not show through: the picture matches only if
  // draw_main_menu covers every cell of all 25 rows, row 25 included.
  t.con.set_colors({1, 4});
  t.con.write_at(7, 10, "left over from before");
  draw_main_menu(t.p);
  show_settings_panel(t.p);
  for (int row = 1; row <= 25; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(testing::row_text(t.con, row), kDefaultMenu[row - 1]);
    EXPECT_EQ(colour_letters(t.con, row), kDefaultColours[row - 1]);
  }
  // After the panel is drawn, the console is left in the values' colours with the cursor shown.
  EXPECT_EQ(t.con.current_attr(), make_attr(0, 12));
  EXPECT_TRUE(t.con.frame().cursor_visible);
}

TEST(MainMenuTest, PanelValuesInTheirFormats) {
  struct Case {
    const char* name;
    void (*set)(PrintSettings&);
    int row, col;
    const char* shown;
  };
  // Each case changes one setting after the menu is drawn, so only the panel redraw puts the value
  // on screen. Sizes are rounded to two places in five columns (14.126 shows as 14.13), and counts
  // are right-aligned in four columns. Codes are shown by name: port 3 as LPT4, styles 3 and 9 as
  // DFT17 and NLQ20, and locations 1 and 6 as TOPLFT and BOTRIT.
  const Case cases[] = {
      {"length two decimals", [](PrintSettings& s) { s.form_length = 14.126; }, 4, 32, "14.13 "},
      {"width below ten", [](PrintSettings& s) { s.form_width = 2.0; }, 5, 32, " 2.00 "},
      {"lines per inch", [](PrintSettings& s) { s.lines_per_inch = 8; }, 6, 32, "   8"},
      {"body lines", [](PrintSettings& s) { s.body_lines = 120; }, 7, 32, " 120"},
      {"chars per line", [](PrintSettings& s) { s.chars_per_line = 1234; }, 8, 32, "1234"},
      {"left margin on its row", [](PrintSettings& s) { s.left_margin = 7; }, 9, 32, "   7"},
      {"negative margin", [](PrintSettings& s) { s.left_margin = -20; }, 9, 32, " -20"},
      {"gutter on its row", [](PrintSettings& s) { s.gutter_margin = 12; }, 10, 32, "  12"},
      {"port", [](PrintSettings& s) { s.printer_port = 3; }, 4, 71, "LPT4"},
      {"draft style", [](PrintSettings& s) { s.font_style = 3; }, 5, 71, "DFT17"},
      {"nlq style", [](PrintSettings& s) { s.font_style = 9; }, 5, 71, "NLQ20"},
      {"numbering on", [](PrintSettings& s) { s.page_numbering = 1; }, 6, 71, "YES"},
      {"numbering any non-zero", [](PrintSettings& s) { s.page_numbering = -3; }, 6, 71, "YES"},
      {"top left", [](PrintSettings& s) { s.number_location = 1; }, 7, 71, "TOPLFT"},
      {"bottom right", [](PrintSettings& s) { s.number_location = 6; }, 7, 71, "BOTRIT"},
      {"top", [](PrintSettings& s) { s.vertical_justification = 1; }, 8, 71, "TOP   "},
      {"bottom", [](PrintSettings& s) { s.vertical_justification = 2; }, 8, 71, "BOTTOM"},
      {"double", [](PrintSettings& s) { s.double_sided = 1; }, 9, 71, "DOUBLE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram t;
    apply_default_settings(t.p.settings);
    draw_main_menu(t.p);
    c.set(t.p.settings);
    show_settings_panel(t.p);
    // Only as many columns as the expected text are compared, so trailing spaces in it check that
    // the field is padded.
    std::string shown = c.shown;
    EXPECT_EQ(testing::text_at(t.con, c.row, c.col, c.col + static_cast<int>(shown.size()) - 1),
              shown);
  }
}

TEST(MainMenuTest, ShorterTextsCoverLongerOnesAndUnknownCodesShowBlank) {
  TestProgram t;
  apply_default_settings(t.p.settings);
  draw_main_menu(t.p);
  PrintSettings& s = t.p.settings;
  // The long texts (YES, location 5 and BOTTOM) go first, then the short ones, which must be
  // padded out over the nine columns 71 to 79.
  s.page_numbering = 1;
  s.number_location = 5;
  s.vertical_justification = 2;
  show_settings_panel(t.p);
  s.page_numbering = 0;
  s.number_location = 0;
  s.vertical_justification = 1;
  show_settings_panel(t.p);
  EXPECT_EQ(testing::text_at(t.con, 6, 71, 79), "NO       ");
  EXPECT_EQ(testing::text_at(t.con, 7, 71, 79), "N/A      ");
  EXPECT_EQ(testing::text_at(t.con, 8, 71, 79), "TOP      ");

  // Codes outside their tables show as blank fields, not as the old text.
  s.printer_port = 2;
  s.font_style = 7;
  s.number_location = 3;
  s.vertical_justification = 2;
  show_settings_panel(t.p);
  // Port 4, style 10, location -1 and vertical 3 fall outside their tables. Each field turns to
  // nine blanks instead of keeping the valid text drawn just before.
  s.printer_port = 4;
  s.font_style = 10;
  s.number_location = -1;
  s.vertical_justification = 3;
  show_settings_panel(t.p);
  for (int row : {4, 5, 7, 8})
    EXPECT_EQ(testing::text_at(t.con, row, 71, 79), std::string(9, ' ')) << "row " << row;
  // Blanking stops short of column 80, where the right edge of the frame stays.
  EXPECT_EQ(testing::text_at(t.con, 4, 80, 80), "│");
}

TEST(MainMenuTest, ANarrowerNumberLeavesNoDigitOfAWiderOne) {
  // A line of 100,000 characters measured: 32767 characters per line and a
  // margin of -16341; then values of ordinary width again.
  TestProgram t;
  apply_default_settings(t.p.settings);
  draw_main_menu(t.p);
  PrintSettings& s = t.p.settings;
  // These values are wider than the four-column field. 32767 starts at column 32 and runs on to
  // column 36, and -16341 and -32768 take six columns each.
  s.chars_per_line = 32767;
  s.left_margin = -16341;
  s.gutter_margin = -32768;
  show_settings_panel(t.p);
  EXPECT_EQ(testing::text_at(t.con, 8, 32, 41), "32767     ");
  EXPECT_EQ(testing::text_at(t.con, 9, 32, 41), "-16341    ");
  EXPECT_EQ(testing::text_at(t.con, 10, 32, 41), "-32768    ");
  // With narrow values again, the field is blanked through column 41, so no digit of the wider
  // numbers remains. Column 42, which holds the right column's key letter, is left alone.
  s.chars_per_line = 49;
  s.left_margin = 18;
  s.gutter_margin = 0;
  show_settings_panel(t.p);
  EXPECT_EQ(testing::text_at(t.con, 8, 32, 41), "  49      ");
  EXPECT_EQ(testing::text_at(t.con, 9, 32, 41), "  18      ");
  EXPECT_EQ(testing::text_at(t.con, 10, 32, 41), "   0      ");
  // The right column's key letters stay.
  EXPECT_EQ(testing::text_at(t.con, 8, 42, 42), "V");
  EXPECT_EQ(testing::text_at(t.con, 10, 42, 42), "U");
}

TEST(MainMenuTest, FileNamesFitTheFieldUpToColumn79) {
  // fits47 fills exactly the 47 columns of the field, from 33 to 79; long60 is 13 characters
  // longer.
  const std::string fits47 = "/home/user/documents/" + std::string(22, 'a') + ".DOC";  // 47
  const std::string long60 = "/srv/" + std::string(51, 'b') + ".DOC";                  // 60
  ASSERT_EQ(fits47.size(), 47u);
  struct Case {
    const char* name;
    std::string before, after;
    std::string shown;  // columns 33-79 afterwards
  };
  // A longer name keeps its last 44 characters after "...", 3 + 44 = 47 columns. Each two-byte
  // UTF-8 é becomes one cell in code page 437, so /tmp/résumé.DOC takes 15 columns and 32 blanks
  // fill the rest.
  const Case cases[] = {
      {"short name", "", "LETTER.DOC", "LETTER.DOC" + std::string(37, ' ')},
      {"exactly the field", "", fits47, fits47},
      {"longer: its end after ...", "", long60, "..." + long60.substr(16)},
      {"no tail of a longer name", long60, "/tmp/A.DOC", "/tmp/A.DOC" + std::string(37, ' ')},
      {"non-ASCII in code page 437", "", "/tmp/r\xC3\xA9sum\xC3\xA9.DOC",
       "/tmp/résumé.DOC" + std::string(32, ' ')},
      {"name emptied", "LETTER.DOC", "", std::string(47, ' ')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram t;
    apply_default_settings(t.p.settings);
    draw_main_menu(t.p);
    // Both paths get the same name, so rows 2 and 3 are checked alike. The first draw puts the
    // "before" name on screen for the second draw to cover.
    t.p.doc_path = c.before;
    t.p.settings_path = c.before;
    show_settings_panel(t.p);
    t.p.doc_path = c.after;
    t.p.settings_path = c.after;
    show_settings_panel(t.p);
    for (int row : {2, 3}) {
      EXPECT_EQ(testing::text_at(t.con, row, 33, 79), c.shown);
      EXPECT_EQ(testing::text_at(t.con, row, 80, 80), "│");
      // Column 80 of each row keeps the frame's colour pair, so a long name never puts its colours
      // on the frame.
      EXPECT_EQ(testing::row_colors(t.con, row).substr(79 * 2), "3f");
    }
  }
}

TEST(MainMenuTest, Utf8MarkFollowsTheDocumentNameInsideTheFrame) {
  const std::string long60 = "/srv/" + std::string(51, 'b') + ".DOC";
  // With a decoder set, " [UTF-8]" follows the document name within the same 47 columns. A long
  // name keeps only its last 36 characters, 3 + 36 + 8 = 47, and an empty name leaves the mark
  // alone at the start of the field.
  const std::pair<std::string, std::string> cases[] = {
      {"LETTER.DOC", "LETTER.DOC [UTF-8]" + std::string(29, ' ')},
      {long60, "..." + long60.substr(60 - 36) + " [UTF-8]"},
      {"", "[UTF-8]" + std::string(40, ' ')},
  };
  for (const auto& [name, shown] : cases) {
    SCOPED_TRACE(name);
    TestProgram t;
    apply_default_settings(t.p.settings);
    // Setting a Utf8Decoder is the only difference from the file name test, and it is what brings
    // in the mark.
    t.p.utf8_decoder = std::make_unique<Utf8Decoder>();
    draw_main_menu(t.p);
    t.p.doc_path = name;
    t.p.settings_path = name;
    show_settings_panel(t.p);
    EXPECT_EQ(testing::text_at(t.con, 2, 33, 79), shown);
    EXPECT_EQ(testing::text_at(t.con, 2, 80, 80), "│");
    EXPECT_EQ(testing::text_at(t.con, 3, 33, 79).find("[UTF-8]"),
              std::string::npos);  // only the document
  }
}

}  // namespace
}  // namespace rv
