#include "sheetview/sheet_view.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "app/menu.h"
#include "model/settings.h"
#include "print/print_helpers.h"
#include "screen/settings_panel.h"
#include "support/key_waits.h"
#include "support/temp_dir.h"
#include "support/test_program.h"
#include "terminal/key_decoder.h"

namespace rv {
namespace {

using testing::KeyWaits;
using testing::TempDir;
using testing::TestProgram;

constexpr int kPgDn = 81;

// Lines of 60 characters enough for `pages` pages of 60 body lines, the
// last one half full.
std::string document(int pages) {
  std::string text;
  for (int line = 1; line <= pages * 60 - 30; ++line) {
    std::string words = "Line " + std::to_string(line) + " of the document ";
    text += words + std::string(60 - words.size(), '.') + "\r\n";
  }
  return text;
}

// The worked example double-sided (page numbers at the bottom right, left on
// the backs), with a gutter of 10 columns and 60 characters a line.
PrintSettings double_sided_settings() {
  PrintSettings s = testing::worked_example_double();
  s.gutter_margin = 10;
  s.chars_per_line = 60;
  return s;
}

// The menu as the user left it, a message on the status line included.
void draw_menu(TestProgram& t) {
  draw_main_menu(t.p);
  show_settings_panel(t.p);
  t.con.status_message(25, " CURRENT Configuration saved. ", Bell::kNone);
}

// A document of three pages named on the menu, to be printed double sided.
// The programs it starts run as this one does under the sanitizers.
struct ThreePages {
  TempDir dir;
  TestProgram t;
  ThreePages() {
    t.p.settings = double_sided_settings();
    t.p.doc_path = dir.write("THREE.DOC", document(3));
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
      if (const char* value = std::getenv(name))
        t.env.set(name, value);
    }
    draw_menu(t);
  }
};

void run_alt_p(TestProgram& t) {
  const MenuCommand* command = find_alt_command(alt_letter_scan_code('P'));
  ASSERT_NE(command, nullptr);
  EXPECT_FALSE(command->run(t.p));
}

bool same_screen(const Frame& a, const Frame& b) {
  return a.cells == b.cells && a.cursor_row == b.cursor_row && a.cursor_col == b.cursor_col &&
         a.cursor_visible == b.cursor_visible;
}

// The cells of one side's inside at a key wait: its text row by row, and the
// columns (from 0) in the gutter's colours and the page number's.
struct SideSeen {
  std::vector<std::string> rows;
  std::set<int> gutter_cols;
  std::string number;                    // the digits in the page number's colours...
  int number_row = -1, number_col = -1;  // ...and where the first stands
  int inked = 0;                         // cells with a shade or a block
  int first_ink_col = 1000, last_ink_col = -1;
};

SideSeen side_seen(const KeyWaits& waits, size_t wait, int left, int right) {
  SideSeen seen;
  for (int row = 2; row <= 22; ++row) {
    seen.rows.push_back(waits.text(wait, row, left, right));
    for (int col = left; col <= right; ++col) {
      const Cell& cell = waits.screens[wait].cells[row - 1][col - 1];
      if (cell.attr == make_attr(colors::kGutter))
        seen.gutter_cols.insert(col - left);
      if (cell.attr == make_attr(colors::kSheetNumber)) {
        if (seen.number.empty()) {
          seen.number_row = row - 2;
          seen.number_col = col - left;
        }
        seen.number += static_cast<char>(cell.ch);
      } else if (cell.ch == 0xB0 || cell.ch == 0xB1 || cell.ch == 0xB2 || cell.ch == 0xDB) {
        ++seen.inked;
        seen.first_ink_col = std::min(seen.first_ink_col, col - left);
        seen.last_ink_col = std::max(seen.last_ink_col, col - left);
      }
    }
  }
  return seen;
}

std::string trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

TEST(SheetViewTest, AltPShowsADoubleSidedRunSheetBySheetAndEscGivesTheMenuBack) {
  ThreePages three;
  TestProgram& t = three.t;
  const Frame menu = t.con.frame();
  KeyWaits waits(t.con, t.display);
  t.keys.special(kPgDn).key(kKeyEsc);
  run_alt_p(t);
  ASSERT_EQ(waits.count(), 3u);  // PgDn is two bytes: 0 and its scan code

  // Sheet 1: letter paper to scale, page 1 in front (chosen: its outline
  // doubled), page 2 behind it.
  EXPECT_EQ(trimmed(waits.text(0, 25)), "page 1 of 3 · sheet 1 of 2 · front");
  EXPECT_EQ(waits.text(0, 1, 6, 6) + waits.text(0, 1, 39, 39) + waits.text(0, 23, 6, 6) +
                waits.text(0, 23, 39, 39),
            "╔╗╚╝");
  EXPECT_EQ(waits.text(0, 1, 42, 42) + waits.text(0, 1, 75, 75) + waits.text(0, 23, 42, 42) +
                waits.text(0, 23, 75, 75),
            "┌┐└┘");
  EXPECT_NE(waits.text(0, 1, 6, 39).find(" front "), std::string::npos);
  EXPECT_NE(waits.text(0, 1, 42, 75).find(" back "), std::string::npos);
  const int rows = 21, cols = 32;  // inside each outline
  EXPECT_NEAR(cols / (2.0 * rows), 8.5 / 11, 0.03);

  // The text: 60 columns of 85 across, after a gutter of 10 on the front
  // and before one on the back (the back's text starts 15 columns in); the
  // page number below it, at the right in front and at the left behind.
  const SideSeen front = side_seen(waits, 0, 7, 38);
  const SideSeen back = side_seen(waits, 0, 43, 74);
  const double per_column = cols / 85.0;  // cells per printed column
  EXPECT_GT(front.inked, rows * 15);
  EXPECT_NEAR(front.first_ink_col, 10 * per_column, 1.0);
  EXPECT_NEAR(front.last_ink_col, 70 * per_column, 2.0);
  EXPECT_NEAR(back.first_ink_col, 15 * per_column, 1.0);
  EXPECT_NEAR(back.last_ink_col, 75 * per_column, 2.0);
  EXPECT_EQ(front.gutter_cols, (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(back.gutter_cols, (std::set<int>{28, 29, 30, 31}));
  // The number's digit in printed column 69 in front, 17 behind (its
  // middle half a column on), on line 64 of 66: in the last row, alone.
  EXPECT_EQ(front.number, "1");
  EXPECT_EQ(back.number, "2");
  EXPECT_EQ(front.number_row, rows - 1);
  EXPECT_EQ(back.number_row, rows - 1);
  EXPECT_EQ(front.number_col, static_cast<int>(69.5 * per_column));
  EXPECT_EQ(back.number_col, static_cast<int>(17.5 * per_column));
  EXPECT_EQ(trimmed(front.rows[rows - 1]), "1");
  EXPECT_EQ(trimmed(back.rows[rows - 1]), "2");

  // PgDn: sheet 2, page 3 in front and a blank back.
  EXPECT_EQ(trimmed(waits.text(2, 25)), "page 3 of 3 · sheet 2 of 2 · front");
  const SideSeen front3 = side_seen(waits, 2, 7, 38);
  const SideSeen back3 = side_seen(waits, 2, 43, 74);
  EXPECT_EQ(front3.number, "3");
  EXPECT_GT(front3.inked, 0);
  EXPECT_LT(front3.inked, front.inked);  // half a page of text
  EXPECT_EQ(back3.inked, 0);
  EXPECT_EQ(back3.number, "");

  // Esc: the menu exactly as it was, the status line's message too.
  EXPECT_TRUE(same_screen(t.con.frame(), menu));
  EXPECT_EQ(t.keys.remaining(), 0u);
  // The run went into memory: no port opened or written, and nobody was
  // asked to turn the paper over.
  for (const auto& port : t.ports.ports) {
    EXPECT_TRUE(port.bytes.empty());
    EXPECT_EQ(port.initialises, 0);
    EXPECT_TRUE(port.job_ends.empty());
  }
  for (size_t wait = 0; wait < waits.count(); ++wait)
    EXPECT_EQ(frame_text(waits.screens[wait], 21, 1, 80).find("Turn"), std::string::npos);
}

TEST(SheetViewTest, KeysWalkThePagesAndRingAtTheEnds) {
  ThreePages three;
  TestProgram& t = three.t;
  KeyWaits waits(t.con, t.display);
  constexpr int kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79;
  t.keys.special(kRight).special(kRight).special(kRight).special(kLeft).special(kHome);
  t.keys.special(kUp).special(kEnd).special(kPgUp).special(kPgDn).special(kPgDn).key('x');
  t.keys.key(kKeyEsc);
  run_alt_p(t);
  const char* const expected[] = {
      "page 1 of 3 · sheet 1 of 2 · front",  // at the start
      "page 2 of 3 · sheet 1 of 2 · back",   // Right
      "page 3 of 3 · sheet 2 of 2 · front",  // Right
      "page 3 of 3 · sheet 2 of 2 · front",  // Right: the last page (bell)
      "page 2 of 3 · sheet 1 of 2 · back",   // Left
      "page 1 of 3 · sheet 1 of 2 · front",  // Home
      "page 1 of 3 · sheet 1 of 2 · front",  // Up: the first page (bell)
      "page 3 of 3 · sheet 2 of 2 · front",  // End
      "page 1 of 3 · sheet 1 of 2 · front",  // PgUp
      "page 3 of 3 · sheet 2 of 2 · front",  // PgDn
      "page 3 of 3 · sheet 2 of 2 · front",  // PgDn: the last sheet (bell)
      "page 3 of 3 · sheet 2 of 2 · front",  // x: no such key (bell)
  };
  // Ten special keys of two bytes each, then x and Esc: the screen each key
  // was pressed on.
  ASSERT_EQ(waits.count(), 22u);
  auto wait_of = [](size_t key) { return key <= 10 ? 2 * key : 21; };
  for (size_t key = 0; key < std::size(expected); ++key)
    EXPECT_EQ(trimmed(waits.text(wait_of(key), 25)), expected[key]) << key;
  // The chosen side has the double outline.
  EXPECT_EQ(waits.text(wait_of(1), 1, 6, 6) + waits.text(wait_of(1), 1, 42, 42), "┌╔");
  // A key that does not move rings the bell, one that moves does not.
  const std::set<size_t> ringing = {3, 6, 10, 11};
  for (size_t key = 1; key < std::size(expected); ++key)
    EXPECT_EQ(waits.bells[wait_of(key)] > waits.bells[wait_of(key - 1)], ringing.count(key) == 1)
        << key;
}

TEST(SheetViewTest, ASingleSidedRunShowsEachPageAloneWithItsGutterLeft) {
  ThreePages three;
  TestProgram& t = three.t;
  t.p.settings.double_sided = 0;
  KeyWaits waits(t.con, t.display);
  t.keys.special(kPgDn).key(kKeyEsc);
  run_alt_p(t);
  ASSERT_EQ(waits.count(), 3u);
  EXPECT_EQ(trimmed(waits.text(0, 25)), "page 1 of 3 · sheet 1 of 3 · front");
  EXPECT_EQ(trimmed(waits.text(2, 25)), "page 2 of 3 · sheet 2 of 3 · front");
  // One outline, in the middle.
  EXPECT_EQ(waits.text(2, 1, 24, 24) + waits.text(2, 1, 57, 57), "╔╗");
  EXPECT_EQ(trimmed(waits.text(2, 12, 1, 23) + waits.text(2, 12, 58, 80)), "");
  const SideSeen page2 = side_seen(waits, 2, 25, 56);
  EXPECT_EQ(page2.gutter_cols, (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(page2.number, "2");
  EXPECT_GT(page2.number_col, 20);  // every page's number at the right
}

// With a range of pages set, the view shows the pages P would print, by the
// document's numbers: 2-3 double sided is a blank front with page 2 behind
// it (the sheet page 2 has in the whole document), then page 3.
TEST(SheetViewTest, ARangeShowsItsPagesByTheirNumbersInTheDocument) {
  ThreePages three;
  TestProgram& t = three.t;
  t.p.pages = PageRange{2, 3};
  KeyWaits waits(t.con, t.display);
  t.keys.special(kPgDn).special(kPgDn).key(kKeyEsc);
  run_alt_p(t);
  ASSERT_EQ(waits.count(), 5u);
  EXPECT_EQ(trimmed(waits.text(0, 25)), "blank side · sheet 1 of 2 · front");
  const SideSeen blank = side_seen(waits, 0, 7, 38);
  EXPECT_EQ(blank.inked, 0);
  EXPECT_EQ(blank.number, "");
  EXPECT_EQ(side_seen(waits, 0, 43, 74).number, "2");
  EXPECT_EQ(trimmed(waits.text(2, 25)), "page 3 of 3 · sheet 2 of 2 · front");
  EXPECT_EQ(side_seen(waits, 2, 7, 38).number, "3");
  EXPECT_EQ(side_seen(waits, 2, 43, 74).inked, 0);
  EXPECT_EQ(trimmed(waits.text(4, 25)), "page 3 of 3 · sheet 2 of 2 · front");  // PgDn: no more
}

TEST(SheetViewTest, WithoutADocumentOrWhenItCannotBeReadTheStatusLineSaysSo) {
  TempDir dir;
  const std::string three = dir.write("THREE.DOC", document(3));
  struct Case {
    std::string document;
    PageRange pages;
    std::string says;
  };
  const Case cases[] = {
      {"", {}, " You Must select a FILE to print FIRST! "},
      {dir.path("GONE.DOC"), {}, " No sheets: the document cannot be read. "},
      {three, {5, 9}, " No sheets: the document ends at page 3, before page 5. "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    TestProgram t;
    t.p.settings = double_sided_settings();
    t.p.doc_path = c.document;
    t.p.pages = c.pages;
    draw_menu(t);
    const Frame menu = t.con.frame();
    run_alt_p(t);
    EXPECT_NE(testing::row_text(t.con, 25).find(c.says), std::string::npos);
    EXPECT_TRUE(std::equal(menu.cells.begin(), menu.cells.end() - 1, t.con.frame().cells.begin()));
    EXPECT_TRUE(t.ports.ports[0].bytes.empty());
  }
}

// The pages of a PDF, as pdfinfo counts them; -1 when it cannot.
int pdf_pages(const std::string& path) {
  std::FILE* info = ::popen(("pdfinfo '" + path + "' 2>/dev/null").c_str(), "r");
  if (info == nullptr)
    return -1;
  char line[512];
  int pages = -1;
  while (std::fgets(line, sizeof line, info) != nullptr)
    std::sscanf(line, "Pages: %d", &pages);
  ::pclose(info);
  return pages;
}

TEST(SheetViewTest, WWritesTheSheetsAsAPdfBesideTheDocumentAskingBeforeItReplacesOne) {
  ThreePages three;
  TestProgram& t = three.t;
  const std::string pdf = three.dir.path("THREE.pdf");
  {
    KeyWaits waits(t.con, t.display);
    t.keys.key('W').key(kKeyEsc);
    run_alt_p(t);
    ASSERT_EQ(waits.count(), 2u);
    EXPECT_EQ(trimmed(waits.text(1, 25, 2, 79)), "Sheets written to " + pdf);
    EXPECT_EQ(waits.attr(1, 25, 40), make_attr(colors::kStatus));
  }
  EXPECT_EQ(pdf_pages(pdf), 2);  // two sheets, each front beside back

  // Again: the save dialogs' question; N keeps the file, Y replaces it.
  struct stat before, after_n, after_y;
  ASSERT_EQ(::stat(pdf.c_str(), &before), 0);
  KeyWaits waits(t.con, t.display);
  waits.at_wait.resize(3);
  waits.at_wait[2] = [&] { ::stat(pdf.c_str(), &after_n); };
  t.keys.key('W').key('N').key('W').key('Y').key(kKeyEsc);
  run_alt_p(t);
  ASSERT_EQ(waits.count(), 5u);
  EXPECT_EQ(waits.text(1, 21, 10, 69),
            " File ALREADY exists !!  Do You want to OVERWRITE It? (Y/N) ");
  EXPECT_EQ(trimmed(waits.text(2, 25)), "page 1 of 3 · sheet 1 of 2 · front");
  EXPECT_EQ(after_n.st_ino, before.st_ino);  // N: untouched
  EXPECT_EQ(trimmed(waits.text(4, 25, 2, 79)), "Sheets written to " + pdf);
  ASSERT_EQ(::stat(pdf.c_str(), &after_y), 0);
  EXPECT_NE(after_y.st_ino, before.st_ino);  // Y: a new file in its place
  EXPECT_EQ(pdf_pages(pdf), 2);
}

// A document from standard input (opened as /dev/fd/N) has no directory of
// its own: its PDF goes into the current one as stdin.pdf.
TEST(SheetViewTest, WWritesTheSheetsOfStandardInputIntoTheCurrentDirectory) {
  ThreePages three;
  TestProgram& t = three.t;
  t.p.stdin_document = t.p.doc_path;
  testing::CurrentDirectory here(three.dir.path());
  KeyWaits waits(t.con, t.display);
  t.keys.key('W').key(kKeyEsc);
  run_alt_p(t);
  ASSERT_EQ(waits.count(), 2u);
  EXPECT_EQ(trimmed(waits.text(1, 25, 2, 79)), "Sheets written to stdin.pdf");
  EXPECT_EQ(pdf_pages(three.dir.path("stdin.pdf")), 2);
}

TEST(SheetViewTest, WRefusesANameThatIsTheDocumentOrNoFile) {
  TempDir dir;
  struct Case {
    std::string document;
    std::string made;  // what stands at the PDF's name first
    std::string says;
  };
  const Case cases[] = {
      {"NOTES.pdf", "", "NOTES.pdf is the document: not written over."},
      {"LIST.DOC", "LIST.pdf/", "ERROR saving"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    TestProgram t;
    t.p.settings = double_sided_settings();
    t.p.doc_path = dir.write(c.document, document(1));
    if (!c.made.empty())
      dir.mkdir(c.made);
    draw_menu(t);
    KeyWaits waits(t.con, t.display);
    t.keys.key('W').key(kKeyEsc);
    run_alt_p(t);
    ASSERT_EQ(waits.count(), 2u);
    EXPECT_NE(waits.text(1, 25).find(c.says), std::string::npos) << waits.text(1, 25);
    EXPECT_EQ(dir.read(c.document), document(1));
  }
}

}  // namespace
}  // namespace rv
