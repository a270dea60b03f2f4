/*
 * Checks print_document from end to end with scripted ports, keyboard, clock and screen. Each run
 * is compared on its exact printer bytes, its job and part boundaries, its bells, its screen rows
 * and the result it returns. run_cases builds a table of documents and settings, with the bytes
 * each must produce in the worked example's layout, and two tests run that table: one through
 * memory ports and one through a file port. Other tests cut a full run into pages to check page
 * ranges, tabs, UTF-8 conversion and status lines. They use watch to record the screen at each key
 * wait while a run pauses, turns the paper over, aborts or loses its document.
 */
#include "print/print_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>

#include "ports/printer_ports.h"
#include "print/print_helpers.h"
#include "support/test_program.h"

namespace rv {
namespace {

using namespace rv::testing;

// As a hold count it is far larger than the number of pause checks any of these documents causes.
// A key scripted with it is therefore left for a wait that reads keys, such as the turn-over
// question.
constexpr int kNoPause = 1 << 30;  // hides scripted keys from the pause check

// Pages of the worked example. Single sided: indentation 10, number after
// 10 + 62 blanks. Double sided: odd pages indent 4 with the number after
// 4 + 62 blanks, even pages indent 16 with the number right after them.
std::string single_page(int n, const std::string& body) {
  // Two blank lines above, 60 body lines, one blank line and the number line make 64 lines. The
  // form feed then covers the two free lines left below, so every full page of the worked example
  // is this shape.
  return blanks(2) + body + blanks(1) + number_line(72, n) + "\f";
}
std::string odd_page(int n, const std::string& body) {
  // On an odd page the number line puts 62 blanks after the indentation of 4. The 66 here is that
  // sum.
  return blanks(2) + body + blanks(1) + number_line(66, n) + "\f";
}
std::string even_page(int n, const std::string& body) {
  // On an even page the right-hand number moves to the left edge, so its column is just the
  // indentation of 16.
  return blanks(2) + body + blanks(1) + number_line(16, n) + "\f";
}

// These are the bytes print_document sends before page 1 when leader_page is 1 on a double-sided
// run. Every line ends in CR LF and the sheet closes with a form feed.
std::string leader_page() {
  return "Please Save THIS sheet of paper for use\r\n"
         "of printing the back sides of the paper\r\n"
         "if your printer has a PULL Tractor.\r\n"
         " \r\n"
         "REMOVE THIS PAGE IF YOU HAVE A PUSH TRACTOR!\r\n"
         " \r\n"
         "You should NOT see this message when ready\r\n"
         "to print the even pages...if you do \r\n"
         "take the paper out and turn it over!\r\n"
         " \r\n"
         "Align the top of for with the perf below \r\n"
         "this page.\r\n"
         "\f";
}

// One row of the table. name is shown through SCOPED_TRACE when a check fails, and expected holds
// every byte the printer must receive, set-up strings included.
struct Case {
  std::string name;
  PrintSettings settings;
  std::string document;
  std::string expected;
};

// The settings are taken by value, so the shared worked-example settings stay unchanged while each
// case alters its own copy.
PrintSettings with(PrintSettings s, const std::function<void(PrintSettings&)>& change) {
  change(s);
  return s;
}

// Each expected page accounts for exactly body_lines lines. For example, the 130-line case's page
// 3 is 10 document lines, the empty line after the last CR LF and 49 blanks, which makes 60. S is
// single sided; D is double sided with its own indentations.
std::vector<Case> run_cases() {
  const PrintSettings S = worked_example();
  const PrintSettings D = worked_example_double();
  std::vector<Case> c;

  // --- Cutting the document into pages -----------------------------------
  c.push_back({"130 lines: the last page is filled out", S, doc_lines(1, 130),
               single_page(1, printed_lines(10, 1, 60)) +
                   single_page(2, printed_lines(10, 61, 120)) +
                   single_page(3, printed_lines(10, 121, 130) + line(10, "") + blanks(49))});
  // 120 lines end on a page boundary. The empty text after the last CR LF has no byte of its own,
  // so no third page is started.
  c.push_back(
      {"120 lines: no third page without a byte for it", S, doc_lines(1, 120),
       single_page(1, printed_lines(10, 1, 60)) + single_page(2, printed_lines(10, 61, 120))});
  // The first form feed ends page 1 after 20 lines, the empty line and 39 blanks. The trailing one
  // ends page 2 and opens nothing after it.
  c.push_back({"a last form feed begins no page", S,
               doc_lines(1, 20) + "\f" + doc_lines(21, 25) + "\f",
               single_page(1, printed_lines(10, 1, 20) + line(10, "") + blanks(39)) +
                   single_page(2, printed_lines(10, 21, 25) + line(10, "") + blanks(54))});
  // The lone LF is its own empty line, sent as the indentation and LF, and it is enough to start
  // page 2. That page is filled as 1 + 1 + 58 = 60.
  c.push_back({"a lone LF after a full page begins the next", S, doc_lines(1, 60) + "\n",
               single_page(1, printed_lines(10, 1, 60)) +
                   single_page(2, sp(10) + "\n" + line(10, "") + blanks(58))});
  c.push_back({"form feed at the start of line 21", S, doc_lines(1, 20) + "\f" + doc_lines(21, 25),
               single_page(1, printed_lines(10, 1, 20) + line(10, "") + blanks(39)) +
                   single_page(2, printed_lines(10, 21, 25) + line(10, "") + blanks(54))});
  c.push_back(
      {"form feed as the first byte of a page", S, doc_lines(1, 60) + "\f" + doc_lines(61, 62),
       single_page(1, printed_lines(10, 1, 60)) + single_page(2, line(10, "") + blanks(59)) +
           single_page(3, printed_lines(10, 61, 62) + line(10, "") + blanks(57))});
  // The form feed closes "ab" with a full line end, and "cd" starts page 2. The form feed itself
  // is never sent mid-line.
  c.push_back({"form feed inside a line ends it", S, "ab\fcd\r\n",
               single_page(1, line(10, "ab") + blanks(59)) +
                   single_page(2, line(10, "cd") + line(10, "") + blanks(58))});
  // Pass 0 prints the odd pages, then the 16-byte kSetup11 is sent. Pass 1 prints pages 2 and 4,
  // and no page 6 exists because page 5 is the last.
  c.push_back({"300 lines double sided: pages 2 and 4 in the second pass, nothing more", D,
               doc_lines(1, 300),
               odd_page(1, printed_lines(4, 1, 60)) + odd_page(3, printed_lines(4, 121, 180)) +
                   odd_page(5, printed_lines(4, 241, 300)) + kSetup11 +
                   even_page(2, printed_lines(16, 61, 120)) +
                   even_page(4, printed_lines(16, 181, 240))});
  c.push_back({"270 lines double sided", D, doc_lines(1, 270),
               odd_page(1, printed_lines(4, 1, 60)) + odd_page(3, printed_lines(4, 121, 180)) +
                   odd_page(5, printed_lines(4, 241, 270) + line(4, "") + blanks(29)) + kSetup11 +
                   even_page(2, printed_lines(16, 61, 120)) +
                   even_page(4, printed_lines(16, 181, 240))});
  c.push_back({"Ctrl-Z on an odd page ends pass 0 and is read past in pass 1", D,
               doc_lines(1, 30) + "\x1a" + doc_lines(31, 150),
               odd_page(1, printed_lines(4, 1, 30) + line(4, "") + blanks(29)) + kSetup11 +
                   even_page(2, printed_lines(16, 61, 120))});
  c.push_back({"Ctrl-Z inside a line on an even page ends pass 1 there", D,
               doc_lines(1, 90) + "half\x1a" + doc_lines(91, 200),
               odd_page(1, printed_lines(4, 1, 60)) + odd_page(3, printed_lines(4, 121, 180)) +
                   kSetup11 +
                   even_page(2, printed_lines(16, 61, 90) + line(16, "half") + blanks(29))});
  c.push_back({"Ctrl-Z single sided ends the run even when bytes follow", S,
               doc_lines(1, 2) + "\x1a" + doc_lines(3, 100),
               single_page(1, printed_lines(10, 1, 2) + line(10, "") + blanks(57))});

  // --- Line ends -------------------------------------------------------------
  c.push_back({"lone LF ends a line and goes out without CR", S, "ab\ncd\r\n",
               single_page(1, sp(10) + "ab\n" + line(10, "cd") + line(10, "") + blanks(57))});
  // After a lone CR the printer head is back at column 0, so the 10 blanks of indentation are sent
  // again before "cd" overprints "ab".
  c.push_back({"lone CR inside a line: the indentation again", S, "ab\rcd\r\n",
               single_page(1, sp(10) + "ab\r" + line(10, "cd") + line(10, "") + blanks(58))});
  // The first CR overprints and the second, followed by LF, becomes the line end of an empty line.
  // Three lines are counted, so 57 blanks follow.
  c.push_back({"CR CR LF: one overprint, then the line end", S, "ab\r\r\ncd\r\n",
               single_page(1, sp(10) + "ab\r" + line(10, "") + line(10, "cd") + line(10, "") +
                                  blanks(57))});
  // Only one physical line is used, because the trailing empty line overprints "ab". That leaves
  // 59 blanks.
  c.push_back({"lone CR at the end finishes the page", S, "ab\r",
               single_page(1, sp(10) + "ab\r" + line(10, "") + blanks(59))});
  // The same overprint on pass 1 uses the even-page indentation of 16 for both the CR line and the
  // empty line.
  c.push_back({"lone CR at the end of an even page, double sided", D, doc_lines(1, 60) + "ab\r",
               odd_page(1, printed_lines(4, 1, 60)) + kSetup11 +
                   even_page(2, sp(16) + "ab\r" + line(16, "") + blanks(59))});
  // Everything other than CR, LF, form feed, tab and Ctrl-Z passes through byte for byte inside
  // the line's indentation and CR LF.
  c.push_back({"backspaces, other control bytes and bytes 128-255 go out unchanged", S,
               "ab\bc\xb3\xff\x01\x1b\r\n",
               single_page(1, line(10, "ab\bc\xb3\xff\x01\x1b") + line(10, "") + blanks(58))});

  // The tab after 16 characters reaches column 24 with 8 blanks. The vertical tab passes
  // unchanged, the CR resends the indentation, and the Ctrl-Z drops "XYZ" and ends the run with 59
  // blanks.
  c.push_back({"control bytes far into a long line", S,
               "0123456789abcdef\tghij\x0bklmnopqrstuvwxyz\rABCDEFGHIJKLMNOPQRSTU\x1aXYZ\r\n",
               single_page(1, sp(10) + "0123456789abcdef" + sp(8) + "ghij\x0bklmnopqrstuvwxyz\r" +
                                  line(10, "ABCDEFGHIJKLMNOPQRSTU") + blanks(59))});

  // --- Empty document and leader page ------------------------------------------
  c.push_back({"empty document: one page", S, "", single_page(1, line(10, "") + blanks(59))});
  // Pass 0 still prints an empty page 1 and the set-up. Pass 1 has no page 2, so only kSetup11
  // follows.
  c.push_back({"empty document double sided: pass 1 prints nothing", D, "",
               odd_page(1, line(4, "") + blanks(59)) + kSetup11});
  // leader_page 1 has no effect on a single-sided run.
  c.push_back({"no leader page single sided", with(S, [](auto& s) { s.leader_page = 1; }), "x\r\n",
               single_page(1, line(10, "x") + line(10, "") + blanks(58))});
  c.push_back({"leader page double sided", with(D, [](auto& s) { s.leader_page = 1; }), "x\r\n",
               leader_page() + odd_page(1, line(4, "x") + line(4, "") + blanks(58)) + kSetup11});
  // With body_lines 0 each document line takes a page of its own. Nothing is reserved for a
  // number, so 65 free lines remain and 65 / 2 = 32 blanks go above.
  c.push_back({"body_lines 0 runs with one line per page",
               with(S,
                    [](auto& s) {
                      s.body_lines = 0;
                      s.page_numbering = 0;
                      s.number_location = 0;
                    }),
               "a\r\nb\r\n",
               blanks(32) + line(10, "a") + "\f" + blanks(32) + line(10, "b") + "\f"});

  // --- Page layout -----------------------------------------------------------------
  c.push_back({"free lines 0: no blank lines at the top, no form feed",
               with(S, [](auto& s) { s.body_lines = 64; }), doc_lines(1, 63),
               printed_lines(10, 1, 63) + line(10, "") + blanks(1) + number_line(72, 1)});
  // A body of 59 plus the two number lines leaves 66 - 61 = 5 free lines. 5 / 2 = 2 go above, and
  // the form feed covers the other 3.
  c.push_back({"free lines 5 centred: 2 above, the form feed leaves 3 below",
               with(S, [](auto& s) { s.body_lines = 59; }), doc_lines(1, 58),
               blanks(2) + printed_lines(10, 1, 58) + line(10, "") + blanks(1) +
                   number_line(72, 1) + "\f"});
  // Top justification drops the blanks above the body, and with number_location 1 the number and
  // its blank line come first, at the indentation.
  c.push_back({"top justification with a top number",
               with(S,
                    [](auto& s) {
                      s.vertical_justification = 1;
                      s.number_location = 1;
                    }),
               doc_lines(1, 59),
               number_line(10, 1) + blanks(1) + printed_lines(10, 1, 59) + line(10, "") + "\f"});
  // 64 body lines and two number lines fill the 66-line form exactly, so no form feed is sent; the
  // printer is already at the next form's top.
  c.push_back({"bottom justification with a bottom number, free lines 0",
               with(S,
                    [](auto& s) {
                      s.vertical_justification = 2;
                      s.number_location = 4;
                      s.body_lines = 64;
                    }),
               doc_lines(1, 63),
               printed_lines(10, 1, 63) + line(10, "") + blanks(1) + number_line(10, 1)});
  // Bottom justification puts all 4 free lines above: 4 + 60 + 2 = 66. A form feed here would
  // waste a blank sheet.
  c.push_back(
      {"bottom justification fills the form: no form feed, no blank sheet",
       with(S, [](auto& s) { s.vertical_justification = 2; }), doc_lines(1, 59),
       blanks(4) + printed_lines(10, 1, 59) + line(10, "") + blanks(1) + number_line(72, 1)});
  c.push_back({"free lines 0, top justification, top number: no form feed",
               with(S,
                    [](auto& s) {
                      s.vertical_justification = 1;
                      s.number_location = 1;
                      s.body_lines = 64;
                    }),
               doc_lines(1, 63),
               number_line(10, 1) + blanks(1) + printed_lines(10, 1, 63) + line(10, "")});
  // 130 body lines and 2 number lines are 132 = 2 × 66 lines. The printer ends on a form boundary
  // without a form feed, and the sheet count counts 2.
  c.push_back({"a page of exactly two forms ends without a form feed",
               with(S, [](auto& s) { s.body_lines = 130; }), doc_lines(1, 129),
               printed_lines(10, 1, 129) + line(10, "") + blanks(1) + number_line(72, 1)});
  // With number_location 3 page 1's number sits at 4 + 62. On page 2 it sits at the even
  // indentation of 16, still above the body.
  c.push_back({"top right number moves to the left on even pages, still at the top",
               with(D, [](auto& s) { s.number_location = 3; }), doc_lines(1, 119),
               blanks(2) + number_line(4 + 62, 1) + blanks(1) + printed_lines(4, 1, 60) + "\f" +
                   kSetup11 + blanks(2) + number_line(16, 2) + blanks(1) +
                   printed_lines(16, 61, 119) + line(16, "") + "\f"});
  // The centre offset of 31 is added to each side's own indentation: 4 + 31 on page 1 and 16 + 31
  // on page 2.
  c.push_back({"centre number stays centred on even pages (31 offset blanks)",
               with(D, [](auto& s) { s.number_location = 5; }), doc_lines(1, 119),
               blanks(2) + printed_lines(4, 1, 60) + blanks(1) + number_line(4 + 31, 1) + "\f" +
                   kSetup11 + blanks(2) + printed_lines(16, 61, 119) + line(16, "") + blanks(1) +
                   number_line(16 + 31, 2) + "\f"});
  // With 2 characters per line the centre offset becomes 0, so the top number sits at the
  // indentation.
  c.push_back({"2 characters per line: centre offset 0",
               with(S,
                    [](auto& s) {
                      s.chars_per_line = 2;
                      s.number_location = 2;
                    }),
               "", blanks(2) + number_line(10, 1) + blanks(1) + line(10, "") + blanks(59) + "\f"});
  // The right offset falls below 0 and is not applied, so the bottom number also sits at column
  // 10.
  c.push_back({"2 characters per line: right offset below 0",
               with(S, [](auto& s) { s.chars_per_line = 2; }), "",
               blanks(2) + line(10, "") + blanks(59) + blanks(1) + number_line(10, 1) + "\f"});
  // Numbering on still reserves two lines, so 64 + 2 leaves no free lines. Nothing is printed in
  // them, so a form feed is needed to reach the next form.
  c.push_back({"numbering on, no place: nothing printed, so the form feed ends the page",
               with(S,
                    [](auto& s) {
                      s.body_lines = 64;
                      s.number_location = 0;
                    }),
               doc_lines(1, 63), printed_lines(10, 1, 63) + line(10, "") + "\f"});
  // With numbering off nothing is reserved: 66 - 60 leaves 6 free lines, 3 above. The top number
  // and its blank still print on top of that count.
  c.push_back({"numbering off, top centre: the number prints but is not counted",
               with(S,
                    [](auto& s) {
                      s.page_numbering = 0;
                      s.number_location = 2;
                    }),
               doc_lines(1, 59),
               blanks(3) + number_line(10 + 31, 1) + blanks(1) + printed_lines(10, 1, 59) +
                   line(10, "") + "\f"});
  // A body of 66 fills the form, and the unreserved number and its blank push the printer two
  // lines into the next form. The form feed takes it to the form after.
  c.push_back(
      {"numbering off, top number on a full body: two lines over, the form feed",
       with(S,
            [](auto& s) {
              s.page_numbering = 0;
              s.number_location = 2;
              s.body_lines = 66;
            }),
       doc_lines(1, 65),
       number_line(10 + 31, 1) + blanks(1) + printed_lines(10, 1, 65) + line(10, "") + "\f"});
  // Top justification, the number and its blank, and 64 body lines come to exactly 66 lines, so no
  // form feed is sent.
  c.push_back({"numbering off, top number filling the form: no form feed",
               with(S,
                    [](auto& s) {
                      s.page_numbering = 0;
                      s.number_location = 2;
                      s.vertical_justification = 1;
                      s.body_lines = 64;
                    }),
               doc_lines(1, 63),
               number_line(10 + 31, 1) + blanks(1) + printed_lines(10, 1, 63) + line(10, "")});
  // With numbering off a bottom number is not printed at all, and the 66-line body needs no form
  // feed.
  c.push_back({"numbering off, bottom place: no number",
               with(S,
                    [](auto& s) {
                      s.page_numbering = 0;
                      s.body_lines = 66;
                    }),
               doc_lines(1, 65), printed_lines(10, 1, 65) + line(10, "")});
  // With 80 characters per line and a gutter of 10 the even-page indentation works out below 0. It
  // is sent as no blanks at all, for lines and number alike.
  c.push_back({"even-page indentation below 0 sends no blanks",
               with(D,
                    [](auto& s) {
                      s.chars_per_line = 80;
                      s.gutter_margin = 10;
                    }),
               doc_lines(1, 119),
               blanks(2) + printed_lines(10, 1, 60) + blanks(1) + number_line(10 + 77, 1) + "\f" +
                   kSetup11 + blanks(2) + printed_lines(0, 61, 119) + line(0, "") + blanks(1) +
                   number_line(0, 2) + "\f"});
  return c;
}

// Runs every table case through memory ports. Each run must give exactly one job ending at the
// last byte, and double-sided runs one part end where kSetup11 begins. The turn-over bell must
// ring and the key be read only for double sided, rows 16 to 23 must be cleared, and the settings
// must be left as given.
TEST(PrintRunTest, DocumentsAndSettingsTable) {
  TempDir dir;
  for (const Case& c : run_cases()) {
    SCOPED_TRACE(c.name);
    TestProgram t;
    t.p.settings = c.settings;
    // Each case overwrites the same doc.txt, so the runs depend on their order only through this
    // file's content.
    t.p.doc_path = dir.write("doc.txt", c.document);
    if (c.settings.double_sided)
      t.keys.key(' ').hold(kNoPause);  // the turn-over key
    EXPECT_TRUE(print_document(t.p));
    EXPECT_EQ(t.printed(), c.expected);
    // One job; a double-sided one in two parts, the second from its set-up.
    const MemoryPort& port = t.ports.ports[0];
    EXPECT_EQ(port.job_ends, std::vector<size_t>{port.bytes.size()});
    ASSERT_EQ(port.part_ends.size(), c.settings.double_sided ? 1u : 0u);
    if (c.settings.double_sided) {
      // The part end marks where pass 1's bytes begin. The 16 bytes there must be the set-up,
      // which is kSetup11's length.
      EXPECT_EQ(t.printed().substr(port.part_ends[0], 16), kSetup11);
    }
    EXPECT_EQ(t.keys.remaining(), 0u);
    EXPECT_EQ(t.display.bells(), c.settings.double_sided ? 1 : 0);
    for (int row = 16; row <= 23; ++row)
      EXPECT_EQ(testing::row_text(t.con, row), sp(80)) << "row " << row;
    EXPECT_EQ(t.p.settings, c.settings);
  }
}

// The same documents through a file port, with the keyboard looked at once
// an hour: the lines are composed in the port's own buffer, many at a time,
// and the file holds the same bytes.
TEST(PrintRunTest, DocumentsAndSettingsTableThroughAFileInBatches) {
  TempDir dir;
  const std::string spool = dir.path("LPT1.PRN");
  // The environment maps LPT1 to the spool file, so SystemPrinterPorts writes the printer bytes
  // into LPT1.PRN and never to a device.
  MapEnvironment env({{"RECTOVER_LPT1", spool}});
  for (const Case& c : run_cases()) {
    SCOPED_TRACE(c.name);
    TestProgram t;
    SystemPrinterPorts ports(env);
    ScreenAttendant attendant(t.con, ports);
    Program p(t.con, ports, env, attendant);
    p.settings = c.settings;
    p.doc_path = dir.write("doc.txt", c.document);
    // With a one-hour poll interval the keyboard is looked at only when the interval first
    // expires, so lines are composed in batches between looks.
    t.con.set_poll_interval(std::chrono::hours(1));
    if (c.settings.double_sided)
      t.keys.key(' ').hold(kNoPause);
    EXPECT_TRUE(print_document(p));
    // The file must hold the same bytes the memory port records, which shows that batching changes
    // neither order nor content.
    EXPECT_EQ(dir.read("LPT1.PRN"), c.expected);
  }
}

// Printed bytes cut after every form feed: the pages of the worked example.
std::vector<std::string> cut_after_form_feeds(const std::string& bytes) {
  std::vector<std::string> pages;
  size_t start = 0;
  // start moves one past each form feed found, so after the loop it equals the size only when the
  // bytes end in a form feed.
  for (size_t end; (end = bytes.find('\f', start)) != std::string::npos; start = end + 1)
    pages.push_back(bytes.substr(start, end + 1 - start));
  EXPECT_EQ(start, bytes.size()) << "bytes after the last form feed";
  return pages;
}

// A range prints, pass by pass, the very bytes that a run without one prints
// for the range's pages, and nothing else: the leader page as the settings
// say, the set-up before the backs, and the page numbers the document's.
TEST(PrintRunTest, ARangePrintsItsPagesAsARunWithoutOnePrintsThem) {
  TempDir dir;
  // 700 lines are 11 full pages of 60 (660 lines) and a twelfth page of 40.
  const std::string doc =
      dir.write("doc.txt", doc_lines(1, 700));  // 12 pages, the last of 40 lines
  const PrintSettings settings[] = {
      worked_example(),
      worked_example_double(),
      with(worked_example_double(), [](auto& s) { s.leader_page = 1; }),
  };
  for (const PrintSettings& s : settings) {
    const bool two_sided = s.double_sided == 1;
    SCOPED_TRACE(format_settings_line(s));
    // The run without a range, each page's bytes by its number.
    TestProgram whole;
    whole.p.settings = s;
    whole.p.doc_path = doc;
    if (two_sided)
      whole.keys.key(' ').hold(kNoPause);
    ASSERT_TRUE(print_document(whole.p));
    const std::string all = whole.printed();
    // Double sided, the first part end splits the fronts from the backs. Single sided, every byte
    // belongs to the fronts.
    const size_t backs = two_sided ? whole.ports.ports[0].part_ends.at(0) : all.size();
    std::vector<std::string> fronts = cut_after_form_feeds(all.substr(0, backs));
    std::string leader;
    // The leader page is the first piece cut before page 1. It is kept apart so that it is
    // expected once, ahead of every range's pass 0.
    if (s.leader_page == 1 && two_sided) {
      leader = fronts.front();
      fronts.erase(fronts.begin());
    }
    std::map<int, std::string> page;
    for (size_t i = 0; i < fronts.size(); ++i)
      page[two_sided ? 2 * static_cast<int>(i) + 1 : static_cast<int>(i) + 1] = fronts[i];
    if (two_sided) {
      ASSERT_EQ(all.substr(backs, kSetup11.size()), kSetup11);
      std::vector<std::string> back_pages = cut_after_form_feeds(all.substr(backs + 16));
      for (size_t i = 0; i < back_pages.size(); ++i)
        page[2 * static_cast<int>(i) + 2] = back_pages[i];
    }
    ASSERT_EQ(page.size(), 12u);

    // The list includes open ranges ("-3", "10-", "1-"), single pages on a front and on a back,
    // and a range running past page 12.
    for (const char* text : {"7-12", "7", "8", "-3", "10-", "11-40", "12", "1-"}) {
      SCOPED_TRACE(text);
      const PageRange range = *parse_page_range(text);
      std::string expected = leader;
      for (int pass = 0; pass < (two_sided ? 2 : 1); ++pass) {
        if (pass == 1)
          expected += kSetup11;
        // A range from an even page: its sheet's front goes through blank,
        // so the page prints on a back of its own.
        if (pass == 0 && two_sided && range.first % 2 == 0)
          expected += "\f";
        for (const auto& [number, bytes] : page) {
          if (range.prints(number, pass, two_sided))
            expected += bytes;
        }
      }
      TestProgram t;
      t.p.settings = s;
      t.p.doc_path = doc;
      t.p.pages = range;
      if (two_sided)
        t.keys.key(' ').hold(kNoPause);
      EXPECT_TRUE(print_document(t.p));
      EXPECT_EQ(t.printed(), expected);
      EXPECT_EQ(t.keys.remaining(), 0u);
      // Whatever the range, the run stays one job ending at its last byte.
      EXPECT_EQ(t.ports.ports[0].job_ends, std::vector<size_t>{expected.size()});
    }
  }
}

TEST(PrintRunTest, Utf8DocumentPrintsInCodePage437WithItsLineEndsAndFormFeeds) {
  TempDir dir;
  TestProgram t;
  t.p.settings = worked_example();
  t.p.utf8_decoder = std::make_unique<Utf8Decoder>();
  // The document mixes multi-byte sequences, a lone byte 0xFF, a form feed, a lone CR, a lone LF
  // and a Ctrl-Z followed by more text.
  t.p.doc_path = dir.write("doc.txt",
                           "caf\xC3\xA9\r\n\xE2\x80\x9Cq\xE2\x80\x9D\xE2\x95\x90\f"
                           "\xE2\x82\xAC\xFF\rx\n\x1A\xC3\xA9\r\n");
  print_document(t.p);
  // Each decoded character comes out as one code page 437 byte or, as the expected text shows, a
  // three-letter spelling, and 0xFF passes through. Page 1 holds 2 lines and 58 blanks, page 2 the
  // overprinted line, the empty line and 58 blanks. Nothing after the Ctrl-Z is printed.
  EXPECT_EQ(t.printed(),
            single_page(1, line(10, "caf\x82") + line(10, "\"q\"\xCD") + blanks(58)) +
                single_page(2, sp(10) + "EUR\xFF\r" + sp(10) + "x\n" + line(10, "") + blanks(58)));
}

// A tab goes out as the blanks that reach the next multiple of 8 of the
// line's own column, whatever the indentation: each case is one line, its
// printed form after the indentation and the indentation it gets.
TEST(PrintRunTest, TabsReachTheNextStopOfTheLinesOwnColumn) {
  const PrintSettings S = worked_example();
  // 260 KiB into its second line a tab is past the first buffer of the reader.
  const std::string long_text = std::string(262150, 'x');
  struct TabCase {
    const char* name;
    PrintSettings settings;
    bool utf8;
    std::string document;
    std::string printed;  // the line after the indentation, without its end
  };
  // The blanks go from the line's own column to the next multiple of 8. For example "ab\t\tc" goes
  // 2 to 8 (6 blanks), then 8 to 16 (8 blanks): 14 in all. A backspace counts -1, a column below 0
  // starts the tab from 0, and a lone CR resets the column to 0.
  const TabCase cases[] = {
      {"a<TAB>b", S, false, "a\tb", "a" + sp(7) + "b"},
      {"a margin of 3", with(S, [](auto& s) { s.left_margin = 3; }), false, "a\tb",
       "a" + sp(7) + "b"},
      {"at a stop: a whole stop", S, false, "abcdefgh\tx", "abcdefgh" + sp(8) + "x"},
      {"two tabs", S, false, "ab\t\tc", "ab" + sp(14) + "c"},
      {"after a backspace", S, false, "ab\b\tc", "ab\b" + sp(7) + "c"},
      {"a column below 0 counts from 0", S, false, "\b\b\tc", "\b\b" + sp(8) + "c"},
      {"after a lone CR: from 0 again", S, false, "abc\r\tx", "abc\r" + sp(10) + sp(8) + "x"},
      {"other control bytes count one", S, false,
       "\x1b"
       "E\tx",
       "\x1b"
       "E" +
           sp(6) + "x"},
      {"UTF-8: over the converted characters", S, true, "\xC3\xA9\xE2\x82\xAC\tx",
       "\x82"
       "EUR" +
           sp(4) + "x"},
      {"code page 437: over the bytes", S, false, "\xC3\xA9\tx", "\xC3\xA9" + sp(6) + "x"},
      {"across the reader's buffers", S, false, "ab\r\n" + long_text + "\ty",
       long_text + sp(2) + "y"},
  };
  TempDir dir;
  for (const TabCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram t;
    t.p.settings = c.settings;
    if (c.utf8)
      t.p.utf8_decoder = std::make_unique<Utf8Decoder>();
    t.p.doc_path = dir.write("doc.txt", c.document + "\r\n");
    print_document(t.p);
    // In the single-sided worked layout a line's indentation is the left margin, so the wanted
    // line is built from left_margin.
    const int indent = c.settings.left_margin;
    const std::string out = t.printed();
    const std::string want = line(indent, c.printed);
    // rfind picks the case's own line, wherever the page's blanks put it in the output.
    const size_t at = out.rfind(want);
    ASSERT_NE(at, std::string::npos) << out.substr(0, 200);
    // Every tab must have been turned into blanks, none sent as a tab byte.
    EXPECT_EQ(out.find('\t'), std::string::npos);
  }
}

// Both sides of a sheet: an odd gutter indents the odd pages by 5 and the
// even ones by 15, and the tab stops stand where the document puts them on
// both.
TEST(PrintRunTest, TabStopsMatchOnTheFrontAndTheBack) {
  TestProgram t;
  // One body line per page with top justification and no number makes each page one line and a
  // form feed. Page 1 then shows the odd indentation and page 2 the even one.
  t.p.settings = with(worked_example_double(), [](auto& s) {
    s.gutter_margin = 5;
    s.body_lines = 1;
    s.page_numbering = 0;
    s.number_location = 0;
    s.vertical_justification = 1;
  });
  TempDir dir;
  t.p.doc_path = dir.write("doc.txt", "a\tb\r\nab\tc\r\n");
  t.keys.key(' ').hold(kNoPause);
  print_document(t.p);
  EXPECT_EQ(t.printed(),
            line(5, "a" + sp(7) + "b") + "\f" + kSetup11 + line(15, "ab" + sp(6) + "c") + "\f");
}

// After a print, and after Q, the status line says what was printed and where,
// centred, in the status colours, without a bell; the message area is clear.
TEST(PrintRunTest, TheStatusLineSaysWhatWasPrintedAndWhere) {
  const PrintSettings S = worked_example();
  const std::string kLongDir = "/home/ann/" + std::string(60, 'd');
  struct OutcomeCase {
    const char* name;
    PrintSettings settings;
    std::string document;
    // The key of targets is the printer_port index: index 2 shows as LPT3 in the expected text.
    std::string target;  // what LPT1 (or LPT3) says it is; empty: the default
    std::string shown;
    PageRange pages = {};
  };
  const OutcomeCase cases[] = {
      {"single sided", S, doc_lines(1, 130), "",
       "3 pages on 3 sheets printed on LPT1, file: /home/ann/LPT1.PRN"},
      {"double sided with a leader page",
       with(worked_example_double(), [](auto& s) { s.leader_page = 1; }), doc_lines(1, 270), "",
       "5 pages on 4 sheets printed on LPT1, file: /home/ann/LPT1.PRN"},
      {"a page of two forms", with(S, [](auto& s) { s.body_lines = 130; }), doc_lines(1, 129), "",
       "1 page on 2 sheets printed on LPT1, file: /home/ann/LPT1.PRN"},
      {"another port and a command", with(S, [](auto& s) { s.printer_port = 2; }), "x\r\n",
       "command: lp -d dotmatrix", "1 page on 1 sheet printed on LPT3, command: lp -d dotmatrix"},
      {"a long path keeps its end", S, "x\r\n", "file: " + kLongDir + "/LPT1.PRN",
       "1 page on 1 sheet printed on LPT1, file: ..." + std::string(23, 'd') + "/LPT1.PRN"},
      // Pages 9 and 11 on the fronts, 8, 10 and 12 on the backs: the sheet of
      // page 8 has its front printed before.
      {"a range that begins on a back", worked_example_double(), doc_lines(1, 700), "",
       "5 pages on 3 sheets printed on LPT1, file: /home/ann/LPT1.PRN", PageRange{8, 12}},
      {"a range single sided", S, doc_lines(1, 700), "",
       "2 pages on 2 sheets printed on LPT1, file: /home/ann/LPT1.PRN", PageRange{11, 30}},
  };
  TempDir dir;
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram t;
    t.p.settings = c.settings;
    t.p.pages = c.pages;
    if (!c.target.empty())
      t.ports.targets[c.settings.printer_port] = c.target;
    t.p.doc_path = dir.write("doc.txt", c.document);
    if (c.settings.double_sided)
      t.keys.key(' ').hold(kNoPause);
    EXPECT_TRUE(print_document(t.p));
    // The message is centred in 78 cells with one padding blank on each side. A 61-character
    // message makes a 63-byte text, a lead of 1 + 15 / 2 = 8 and 80 - 8 - 63 = 9 cells after it.
    const std::string text = " " + c.shown + " ";
    ASSERT_LE(text.size(), 78u);
    const size_t lead = 1 + (78 - text.size()) / 2;
    EXPECT_EQ(testing::row_text(t.con, 25), sp(lead) + text + sp(80 - lead - text.size()));
    // row_colors has two hex characters per cell, hence 2 * lead and 2 * size.
    EXPECT_EQ(testing::row_colors(t.con, 25).substr(2 * lead, 2 * text.size()),
              repeat("4f", text.size()));
    EXPECT_EQ(t.display.bells(), c.settings.double_sided ? 1 : 0);  // the turn-over's
    for (int row = 16; row <= 23; ++row)
      EXPECT_EQ(testing::row_text(t.con, row), sp(80)) << "row " << row;
  }
}

// Screen rows and bytes sent, each time the program waits for a key.
struct Snapshot {
  // 25 rows, so row N is at index N - 1: rows[22] is screen row 23.
  std::vector<std::string> rows;    // rows 1-25, index 0 = row 1
  std::vector<std::string> colors;  // the same rows' colours
  std::string bytes;
  // job_ends and part_ends hold counts of the port's recorded ends up to that wait, not byte
  // positions.
  size_t job_ends = 0;
  size_t part_ends = 0;
  int bells = 0;
};

// The callback holds t and snaps by reference, so both must outlive print_document. Each key wait
// appends one Snapshot of all 25 rows, the bytes sent so far and the bell count.
void watch(TestProgram& t, std::vector<Snapshot>& snaps) {
  t.con.set_before_wait([&t, &snaps] {
    Snapshot s;
    for (int row = 1; row <= 25; ++row) {
      s.rows.push_back(testing::row_text(t.con, row));
      s.colors.push_back(testing::row_colors(t.con, row));
    }
    s.bytes = t.printed();
    s.job_ends = t.ports.ports[0].job_ends.size();
    s.part_ends = t.ports.ports[0].part_ends.size();
    s.bells = t.display.bells();
    snaps.push_back(s);
  });
}

TEST(PrintRunTest, PauseAndResumeLoseNothingAndF1RingsTheBell) {
  TempDir dir;
  TestProgram t;
  t.p.settings = worked_example();
  t.p.doc_path = dir.write("doc.txt", doc_lines(1, 130));
  // The hold keeps the first 5 pause checks from seeing a key, so the key is taken after 5 lines.
  // The F1 then arrives as two bytes, and the space resumes.
  t.keys.hold(5).key('x').special(59).key(' ');  // a key after 5 lines, F1, space
  std::vector<Snapshot> snaps;
  watch(t, snaps);
  print_document(t.p);

  ASSERT_EQ(snaps.size(), 4u);  // the pause key, F1 (two bytes), the space
  // Before the pause: the run's messages, then the key is taken.
  EXPECT_EQ(snaps[0].rows[17].substr(28, 23), "  Printing Document..  ");
  // Columns 29 to 51 are cells 28 to 50 of the row: 23 cells at two hex characters each, from
  // offset 56.
  EXPECT_EQ(snaps[0].colors[17].substr(56, 46), repeat("f1", 23));  // blinking blue on white
  EXPECT_EQ(snaps[0].rows[18].substr(28, 23), " Processing Page   1.  ");
  EXPECT_EQ(snaps[0].colors[18].substr(56, 46), repeat("71", 23));
  EXPECT_EQ(snaps[0].rows[22], sp(23) + " To Pause Printing Hit Any Key. " + sp(25));
  // Five body lines have gone out below the two top blanks before the key is read, and the pause
  // adds no bytes.
  EXPECT_EQ(snaps[0].bytes, blanks(2) + printed_lines(10, 1, 5));
  // In the pause: row 23 cleared and the pause line.
  EXPECT_EQ(snaps[1].rows[22],
            sp(9) + "Printing Paused -- Hit SPACEBAR to Continue OR  Q  to Abort." + sp(11));
  EXPECT_EQ(snaps[1].colors[22].substr(18, 120), repeat("0c", 60));
  EXPECT_EQ(snaps[1].bytes, snaps[0].bytes);
  // F1 during the pause rings the bell without resuming. The three later pages come out exactly as
  // a run without a pause.
  EXPECT_EQ(snaps[3].bells, 1);  // F1

  EXPECT_EQ(t.printed(),
            single_page(1, printed_lines(10, 1, 60)) + single_page(2, printed_lines(10, 61, 120)) +
                single_page(3, printed_lines(10, 121, 130) + line(10, "") + blanks(49)));
  EXPECT_EQ(t.display.bells(), 1);
  EXPECT_EQ(t.ports.ports[0].job_ends.size(), 1u);
}

TEST(PrintRunTest, AFunctionKeyAfterAPrinterErrorDoesNotPauseThePrint) {
  TempDir dir;
  TestProgram t;
  t.p.settings = worked_example();
  t.p.doc_path = dir.write("doc.txt", doc_lines(1, 10));
  // The third status read reports an error, so the error's wait reads the F1 as two bytes. That F1
  // must not count as a pause key afterwards.
  t.ports.ports[0].status_script = {0x90, 0x90, 0x08};  // an I/O error at the third status
  t.keys.hold(1).special(59);  // F1 to go on, unseen by the first pause check
  std::vector<Snapshot> snaps;
  watch(t, snaps);
  print_document(t.p);
  ASSERT_EQ(snaps.size(), 2u);  // the printer error's key, two bytes; no pause after it
  for (const Snapshot& snap : snaps)
    EXPECT_NE(snap.rows[24].find("Printer ERROR"), std::string::npos);
  // All 10 lines still print after the error, and the page is padded as usual, 10 + 1 + 49 = 60.
  EXPECT_EQ(t.printed(), single_page(1, printed_lines(10, 1, 10) + line(10, "") + blanks(49)));
  EXPECT_EQ(t.keys.remaining(), 0u);
}

// A print with the poll interval of the real program on a clock that moves
// with the bytes the printer takes, 100 bytes a millisecond: the keyboard is
// looked at once every 4000 bytes, within 32 lines of the mark. The key
// script is held back from the first look, so the key is seen at the second.
TEST(PrintRunTest, AKeyIsSeenAtTheNextPollAndPausesWithoutLosingAByte) {
  struct PauseCase {
    const char* name;
    std::function<void(ScriptedKeyboard&)> keys;
    bool resumes;
  };
  const PauseCase cases[] = {
      {"a key, then Space", [](ScriptedKeyboard& k) { k.key('x').key(' '); }, true},
      {"an extended key is read whole", [](ScriptedKeyboard& k) { k.special(59).key(' '); }, true},
      {"a key, then Q", [](ScriptedKeyboard& k) { k.key('x').key('q'); }, false},
  };
  TempDir dir;
  const std::string doc = dir.write("doc.txt", doc_lines(1, 600));
  TestProgram whole;  // the same print without a pause
  whole.p.settings = worked_example();
  whole.p.doc_path = doc;
  print_document(whole.p);

  for (const PauseCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram t;
    t.p.settings = worked_example();
    t.p.doc_path = doc;
    const auto& taken = t.ports.ports[0].bytes;
    // The clock reads bytes taken / 100 as milliseconds. The 40 ms poll interval is therefore 4000
    // bytes.
    t.con.set_clock([&taken] {
      return std::chrono::steady_clock::time_point(std::chrono::milliseconds(taken.size() / 100));
    });
    t.con.set_poll_interval(std::chrono::milliseconds(40));
    // hold(1) hides the keys from the look at the start, so the second look, after at least 4000
    // bytes, takes the pause key.
    t.keys.hold(1);
    c.keys(t.keys);
    std::vector<Snapshot> snaps;
    watch(t, snaps);
    print_document(t.p);

    ASSERT_GE(snaps.size(), 2u);
    const Snapshot& paused = snaps.back();  // waiting for Space or Q
    EXPECT_EQ(paused.rows[22],
              sp(9) + "Printing Paused -- Hit SPACEBAR to Continue OR  Q  to Abort." + sp(11));
    EXPECT_GE(paused.bytes.size(), 4000u);
    // The look comes between lines, so at most 32 lines of at most 30 bytes each can pass after
    // the 4000-byte mark.
    EXPECT_LT(paused.bytes.size(), 4000u + 32 * 30);
    EXPECT_EQ(paused.bytes, whole.printed().substr(0, paused.bytes.size()));
    // Q sends one form feed after the bytes already sent, and nothing more. Space finishes with
    // every byte of the full run.
    EXPECT_EQ(t.printed(), c.resumes ? whole.printed() : paused.bytes + "\f");
    EXPECT_EQ(t.ports.ports[0].job_ends, std::vector<size_t>{t.printed().size()});
    EXPECT_EQ(t.display.bells(), 0);
    EXPECT_EQ(t.keys.remaining(), 0u);
    // One look at the start and one per 4000 bytes at the most.
    EXPECT_LE(t.keys.ready_calls(), static_cast<int>(t.printed().size() / 4000) + 1);
  }
}

TEST(PrintRunTest, AbortSendsOneFormFeedAndNothingMore) {
  TempDir dir;
  for (bool special_key : {false, true}) {
    SCOPED_TRACE(special_key ? "F1 pauses" : "x pauses");
    TestProgram t;
    t.p.settings = worked_example_double();
    t.p.settings.leader_page = 1;
    t.p.doc_path = dir.write("doc.txt", doc_lines(1, 270));
    t.keys.hold(65);  // page 1 (60 cycles), then 5 lines of page 3
    if (special_key)
      t.keys.special(59);
    else
      t.keys.key('x');
    t.keys.key('Q');
    EXPECT_FALSE(print_document(t.p));  // not the whole document
    // The abort sends one form feed after page 3's partial body: no padding blanks, no number, no
    // set-up and no backs.
    EXPECT_EQ(t.printed(), leader_page() + odd_page(1, printed_lines(4, 1, 60)) + blanks(2) +
                               printed_lines(4, 121, 124) + "\f");
    EXPECT_EQ(t.ports.ports[0].job_ends, std::vector<size_t>{t.printed().size()});
    EXPECT_EQ(t.ports.ports[0].initialises, 0);  // no further set-up
    EXPECT_EQ(t.display.bells(), 0);
    EXPECT_EQ(t.keys.remaining(), 0u);
    for (int row = 16; row <= 23; ++row)
      EXPECT_EQ(testing::row_text(t.con, row), sp(80)) << "row " << row;
    // Pages 1 and 3 begun, on their sheets and the leader page's.
    EXPECT_EQ(testing::text_at(t.con, 25, 2, 79),
              "   Stopped at page 3: 2 pages on 3 sheets on LPT1, file: /home/ann/LPT1.PRN   ");
  }
}

TEST(PrintRunTest, TurnOverEndsThePartAsksAndSetsThePrinterUpAgain) {
  TempDir dir;
  TestProgram t;
  t.p.settings = worked_example_double();
  t.p.doc_path = dir.write("doc.txt", doc_lines(1, 270));
  // Any key answers the turn-over question. The hold keeps the 'k' away from every pause check, so
  // exactly one wait happens.
  t.keys.key('k').hold(kNoPause);
  std::vector<Snapshot> snaps;
  watch(t, snaps);
  print_document(t.p);

  ASSERT_EQ(snaps.size(), 1u);
  const Snapshot& s = snaps[0];
  EXPECT_EQ(s.rows[20], sp(17) + " Now Turn the Paper OVER for the EVEN sides. " + sp(18));
  EXPECT_EQ(s.rows[21], sp(25) + " Strike any key when ready. " + sp(27));
  EXPECT_EQ(s.colors[20].substr(34, 90), repeat("0c", 45));
  EXPECT_EQ(s.rows[22], sp(80));  // the pause line is gone
  EXPECT_EQ(s.rows[18].substr(28, 23), " Processing Page   5.  ");
  EXPECT_EQ(s.bells, 1);
  // The odd pages' part has already ended when the question shows. The job stays open until the
  // even pages, kSetup11 included, have gone out.
  EXPECT_EQ(s.part_ends, 1u);  // the odd pages are out before the question
  EXPECT_EQ(s.job_ends, 0u);   // in the same job as the even ones
  EXPECT_EQ(s.bytes, odd_page(1, printed_lines(4, 1, 60)) +
                         odd_page(3, printed_lines(4, 121, 180)) +
                         odd_page(5, printed_lines(4, 241, 270) + line(4, "") + blanks(29)));
  EXPECT_EQ(t.printed(), s.bytes + kSetup11 + even_page(2, printed_lines(16, 61, 120)) +
                             even_page(4, printed_lines(16, 181, 240)));
  // initialises counts the printer set-ups sent, here the one before the even pages.
  EXPECT_EQ(t.ports.ports[0].initialises, 1);
  EXPECT_EQ(t.ports.ports[0].part_ends, std::vector<size_t>{s.bytes.size()});
  EXPECT_EQ(t.ports.ports[0].job_ends, std::vector<size_t>{t.printed().size()});
}

TEST(PrintRunTest, WhereTheScreenIsNotSeenTheTurnOverIsAskedInWords) {
  TempDir dir;
  TestProgram t;
  // With asking set, the question goes to the display as one sentence made of both screen lines.
  t.display.asking = true;
  t.p.settings = worked_example_double();
  t.p.doc_path = dir.write("doc.txt", doc_lines(1, 270));
  t.keys.key('k').hold(kNoPause);
  EXPECT_TRUE(print_document(t.p));
  EXPECT_EQ(t.display.questions,
            std::vector<std::string>{
                "Now Turn the Paper OVER for the EVEN sides. Strike any key when ready."});
}

// The document-read message is centred on row 25 in the 4f colour over 45 cells, from cell 17 (hex
// offset 34). bells lets the caller add the turn-over bell to the message's own.
void expect_stopped_with_message(TestProgram& t, int bells) {
  EXPECT_EQ(testing::row_text(t.con, 25),
            sp(17) + " Cannot read the document, printing stopped. " + sp(18));
  EXPECT_EQ(testing::row_colors(t.con, 25).substr(34, 90), repeat("4f", 45));
  EXPECT_EQ(t.display.bells(), bells);
  for (int row = 16; row <= 23; ++row)
    EXPECT_EQ(testing::row_text(t.con, row), sp(80)) << "row " << row;
}

TEST(PrintRunTest, DocumentThatCannotBeOpenedOrReadStopsBeforeThePass) {
  TempDir dir;
  // A directory opens but fails to read, and a missing file fails to open. Both must stop before
  // any byte is sent.
  const std::string paths[] = {dir.path() + "/missing.txt", dir.path()};  // a directory reads badly
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    TestProgram t;
    t.p.settings = worked_example();
    t.p.doc_path = path;
    print_document(t.p);
    EXPECT_EQ(t.printed(), "");
    // The job is still opened and closed, ending at byte 0.
    EXPECT_EQ(t.ports.ports[0].job_ends, std::vector<size_t>{0});
    EXPECT_EQ(t.p.settings, worked_example());
    expect_stopped_with_message(t, 1);
  }
}

TEST(PrintRunTest, DocumentGoneAtTheSecondPassStopsTheRun) {
  TempDir dir;
  TestProgram t;
  t.p.settings = worked_example_double();
  t.p.doc_path = dir.write("doc.txt", doc_lines(1, 70));
  t.keys.key(' ').hold(kNoPause);
  // The callback removes the document during the turn-over wait, so pass 1's reopening fails.
  t.con.set_before_wait([&] { std::filesystem::remove(t.p.doc_path); });
  print_document(t.p);
  std::string first = odd_page(1, printed_lines(4, 1, 60));
  EXPECT_EQ(t.printed(), first + kSetup11);
  EXPECT_EQ(t.ports.ports[0].part_ends, std::vector<size_t>{first.size()});
  EXPECT_EQ(t.ports.ports[0].job_ends, std::vector<size_t>{first.size() + 16});
  expect_stopped_with_message(t, 2);  // the turn-over bell and the message's
}

// The descriptor this process holds open on a file.
int descriptor_of(const std::string& path) {
  // Each entry of /proc/self/fd is a symlink from a descriptor number to its file. Callers must
  // pass the canonical path for the comparison to match.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    auto target = std::filesystem::read_symlink(entry.path(), ec);
    if (!ec && target == std::filesystem::path(path))
      return std::stoi(entry.path().filename().string());
  }
  // -1 means no open descriptor points at the path.
  return -1;
}

TEST(PrintRunTest, ReadFailureMidPageStopsWithAFormFeedAndNoFilledPage) {
  // Lines of 64 characters and CR LF: the first read takes 256 KiB, which
  // ends 58 characters into line 3972 (line 12 of page 67). During a pause
  // the document's descriptor is pointed at a directory, so the next read
  // fails there.
  auto text = [](int i) {
    // Each line is padded with 'x' to 64 characters, so with CR LF every line is 66 bytes.
    std::string s = "line " + std::to_string(i) + " ";
    return s + std::string(64 - s.size(), 'x');
  };
  std::string document;
  for (int i = 1; i <= 5000; ++i)
    document += text(i) + "\r\n";
  TempDir dir;
  TestProgram t;
  t.p.settings = worked_example();
  t.p.doc_path = dir.write("doc.txt", document);
  t.keys.hold(3).key('x').key(' ');
  int paused = 0;
  // Only the first wait swaps the descriptor. dup2 puts a directory under the document's
  // descriptor number, so the reader's next read fails while the open file number stays the same.
  t.con.set_before_wait([&] {
    if (paused++ == 0) {
      int fd = descriptor_of(std::filesystem::canonical(t.p.doc_path).string());
      ASSERT_GE(fd, 0);
      int dir_fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
      ASSERT_GE(dir_fd, 0);
      ASSERT_EQ(::dup2(dir_fd, fd), fd);
      ::close(dir_fd);
    }
  });
  EXPECT_FALSE(print_document(t.p));

  std::string expected;
  for (int page = 1; page <= 66; ++page) {
    std::string body;
    for (int i = (page - 1) * 60 + 1; i <= page * 60; ++i)
      body += line(10, text(i));
    expected += single_page(page, body);
  }
  expected += blanks(2);
  for (int i = 3961; i <= 3971; ++i)
    expected += line(10, text(i));
  expected += sp(10) + text(3972).substr(0, 58) + "\f";
  EXPECT_EQ(t.printed(), expected);
  EXPECT_EQ(t.ports.ports[0].job_ends, std::vector<size_t>{expected.size()});
  expect_stopped_with_message(t, 1);
}

}  // namespace
}  // namespace rv
