// The document scan and the print run on arbitrary documents with arbitrary settings the menu
// allows, read as code page 437 or as UTF-8, now and then with a range of
// pages, into an in-memory printer: every run ends, every pass begins with the
// set-up sequence, the first of two ends with a part end and the run with a
// job end, the pages printed are the pages of the document (of the range),
// each with its page number where one is asked for, no tab
// reaches the printer, printer errors change no byte, and a print into a
// file, composed in the port's buffer several lines at a time, holds the
// same bytes.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dialogs/geometry.h"
#include "dialogs/scan.h"
#include "fuzz/require.h"
#include "model/page_range.h"
#include "ports/printer_ports.h"
#include "print/layout.h"
#include "print/print_run.h"
#include "print/setup.h"
#include "support/test_program.h"
#include "text/utf8_decoder.h"

namespace {

using namespace rv;
using rv::testing::MemoryPort;

using rv::fuzz::require;

// Reads the leading bytes of the input as choices; 0 when it has run out.
struct Choices {
  const uint8_t* data;
  size_t size;
  size_t used = 0;
  int next(int count) { return used < size ? data[used++] % count : 0; }
};

// Settings the menu can make: every field within its dialog's range and the
// line within the form.
PrintSettings choose_settings(Choices& c) {
  PrintSettings s = default_settings();
  s.printer_port = static_cast<int16_t>(c.next(4));
  s.form_length = 2.0 + c.next(131) / 10.0;
  s.form_width = 2.0 + c.next(116) / 10.0;
  s.lines_per_inch = c.next(2) ? 8 : 6;
  s.font_style = static_cast<int16_t>(c.next(10));
  s.page_numbering = static_cast<int16_t>(c.next(2));
  s.number_location = static_cast<int16_t>(c.next(7));
  s.vertical_justification = static_cast<int16_t>(c.next(3));
  s.double_sided = static_cast<int16_t>(c.next(2));
  s.leader_page = static_cast<int16_t>(c.next(2));
  s.body_lines = static_cast<int16_t>(1 + c.next(std::max(1, page_lines(s))));
  const int columns = std::max(1, page_columns(s));
  s.chars_per_line = static_cast<int16_t>(1 + c.next(columns));
  s.gutter_margin = static_cast<int16_t>(c.next(std::max(1, columns - s.chars_per_line + 1)));
  const int room = std::max(1, columns - s.chars_per_line - s.gutter_margin + 1);
  s.left_margin = static_cast<int16_t>(s.double_sided ? 0 : c.next(room));
  return s;
}

// A temporary file of this process, made once.
std::string temporary_file(const char* pattern) {
  std::string name = pattern;
  int fd = ::mkstemp(name.data());
  require(fd >= 0);
  ::close(fd);
  return name;
}

const std::string& document_path() {
  static const std::string path = temporary_file("/tmp/rv_fuzz_doc_XXXXXX");
  return path;
}

const std::string& spool_path() {
  static const std::string path = temporary_file("/tmp/rv_fuzz_spool_XXXXXX");
  return path;
}

// One print run of the document with these settings: the bytes the printer
// took and where each job and part ended. The printer answers the first
// status reads and sends from the scripts (an error waits for a key, a space
// each).
struct Printed {
  std::string bytes;
  std::vector<size_t> job_ends;
  std::vector<size_t> part_ends;
};
Printed print_once(const PrintSettings& settings,
                   const PageRange& range,
                   bool utf8,
                   const std::vector<uint8_t>& statuses,
                   const std::vector<uint8_t>& sends) {
  rv::testing::TestProgram t;
  t.p.settings = settings;
  t.p.pages = range;
  t.p.doc_path = document_path();
  if (utf8)
    t.p.utf8_decoder = std::make_unique<Utf8Decoder>();
  MemoryPort& port = t.ports.ports[settings.printer_port];
  port.status_script = statuses;
  port.send_script = sends;
  for (size_t i = 0; i < statuses.size() + sends.size() + 1; ++i)
    t.keys.key(' ');     // for the error waits and the turn-over
  t.keys.hold(1 << 30);  // hidden from the pause check
  printer_setup(t.p);
  print_document(t.p);
  require(t.p.settings == settings);
  return {t.printed(settings.printer_port), port.job_ends, port.part_ends};
}

// The same print into a file through the system's ports, with the keyboard
// looked at no more than once an hour, so that lines go in batches: the
// bytes the file holds.
std::string print_to_file(const PrintSettings& settings, const PageRange& range, bool utf8) {
  rv::testing::TestProgram t;
  rv::testing::MapEnvironment env(
      {{"RECTOVER_LPT" + std::to_string(settings.printer_port + 1), spool_path()}});
  SystemPrinterPorts ports(env);
  ScreenAttendant attendant(t.con, ports);
  Program p(t.con, ports, env, attendant);
  p.settings = settings;
  p.pages = range;
  p.doc_path = document_path();
  if (utf8)
    p.utf8_decoder = std::make_unique<Utf8Decoder>();
  t.con.set_poll_interval(std::chrono::hours(1));
  t.keys.key(' ');       // the turn-over
  t.keys.hold(1 << 30);  // hidden from the pause check
  printer_setup(p);
  print_document(p);  // which ends the job: the file is whole
  std::ifstream in(spool_path(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The document scan with these settings: it ends, takes the longest line as
// the line length (none measured: the length stays) and sets 66 body lines
// when the document holds a form feed.
// A line of n bytes measures at most 8n (a tab counts 8).
void scan_once(const PrintSettings& settings, bool utf8, const std::string& doc) {
  rv::testing::TestProgram t;
  t.p.settings = settings;
  t.p.video_mode = 3;
  t.p.doc_path = document_path();
  if (utf8)
    t.p.utf8_decoder = std::make_unique<Utf8Decoder>();
  for (int i = 0; i < 16; ++i)
    t.keys.key(27);  // leaves the style choice of a form too narrow
  scan_document(t.p);
  size_t longest = 0, line = 0;
  for (char c : doc) {
    line = c == '\n' || c == '\r' ? 0 : line + 1;
    longest = std::max(longest, line);
  }
  // Every field within what a settings file may hold: a document without a
  // whole line measures nothing and leaves the line length as it was.
  for (const SettingsField& f : kSettingsFields)
    require(f.range.holds(f.get(t.p.settings)));
  if (!utf8 && t.p.settings.chars_per_line != settings.chars_per_line)
    require(static_cast<size_t>(t.p.settings.chars_per_line) <= 8 * longest);
  if (doc.find('\f') != std::string::npos)
    require(t.p.settings.body_lines == 66);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Choices choices{data, size};
  const PrintSettings settings = choose_settings(choices);
  // Now and then the printer is out of paper or a send times out.
  std::vector<uint8_t> statuses, sends;
  for (int i = 0; i < 16; ++i) {
    statuses.push_back(choices.next(16) == 0 ? kStatusOutOfPaper : kStatusReady);
    sends.push_back(choices.next(16) == 0 ? kStatusTimeout : kStatusReady);
  }
  const bool utf8 = choices.next(2);
  // Now and then a range of pages, some beyond the document, some open.
  PageRange range;
  if (choices.next(3) == 0) {
    range.first = 1 + choices.next(8);
    const int span = choices.next(9);
    range.last = span == 8 ? PageRange::kNoEnd : range.first + span;
  }
  // Half of the inputs are plain documents (no form feed, no end-of-text
  // mark, no digit, a line end at the end), whose page count is known
  // beforehand and whose page numbers are the only digits printed.
  const bool plain = choices.next(2);
  std::string doc(reinterpret_cast<const char*>(data) + choices.used, size - choices.used);
  int lines = 0;
  if (plain) {
    std::replace(doc.begin(), doc.end(), '\f', 'x');
    std::replace(doc.begin(), doc.end(), '\x1a', 'x');
    std::replace_if(
        doc.begin(), doc.end(), [](char c) { return c >= '0' && c <= '9'; }, 'x');
    if (!doc.empty() && doc.back() != '\n')
      doc += '\n';
    lines = static_cast<int>(std::count(doc.begin(), doc.end(), '\n'));
  }
  std::ofstream(document_path(), std::ios::binary | std::ios::trunc) << doc;

  scan_once(settings, utf8, doc);
  const Printed printed = print_once(settings, range, utf8, {}, {});
  // Printer errors lose no byte and send none twice.
  const Printed failing = print_once(settings, range, utf8, statuses, sends);
  require(failing.bytes == printed.bytes && failing.job_ends == printed.job_ends &&
          failing.part_ends == printed.part_ends);
  require(print_to_file(settings, range, utf8) == printed.bytes);

  const std::string& out = printed.bytes;
  const size_t passes = settings.double_sided ? 2 : 1;
  require(printed.job_ends == std::vector<size_t>{out.size()});
  require(printed.part_ends.size() == passes - 1);
  // Where each pass ends.
  std::vector<size_t> pass_ends = printed.part_ends;
  pass_ends.push_back(out.size());
  // Every pass begins with the set-up sequence for these settings.
  std::string setup = out.substr(0, 16);
  require(setup.size() == 16 && setup.substr(0, 1) == "\x1b" &&
          setup.substr(2, 2) ==
              "\x1b"
              "C" &&
          static_cast<uint8_t>(setup[4]) == (page_lines(settings) & 0xFF));
  if (passes == 2)
    require(out.compare(pass_ends[0], 16, setup) == 0);
  // No tab reaches the printer (a set-up sequence may hold a 9, as the form
  // length).
  for (size_t pass = 0; pass < passes; ++pass) {
    const size_t begin = (pass == 0 ? 0 : pass_ends[0]) + setup.size();
    require(out.find('\t', begin) == std::string::npos || out.find('\t', begin) >= pass_ends[pass]);
  }

  // Paper: after the leader page, each page of a pass takes one form and
  // leaves the printer at the top of the next, by a form feed or by lines
  // that fill the form. Only where every page fits its form: the settings
  // chosen here can ask for more lines than the form has, and a top page
  // number with numbering off takes two lines the free lines do not count.
  const bool top_extra = settings.page_numbering == 0 && settings.number_location >= 1 &&
                         settings.number_location <= 3;
  // A page begins only for a byte left to print: an empty document prints
  // one, a document that ends at a page end none after it.
  const int pages =
      plain ? std::max(1, (lines + body_length(settings) - 1) / body_length(settings)) : 0;
  const int page_size =
      std::max(free_lines(settings), 0) + 2 * settings.page_numbering + body_length(settings);
  if (plain && !top_extra && page_size <= page_lines(settings)) {
    const bool leader = settings.double_sided && settings.leader_page;
    size_t begin = setup.size();
    if (leader) {
      begin = out.find('\f', begin) + 1;
      require(begin != 0);
    }
    for (size_t pass = 0; pass < passes; ++pass) {
      int position = 0, forms = 0;
      for (size_t i = begin; i < pass_ends[pass]; ++i) {
        if (out[i] == '\f' || (out[i] == '\n' && ++position == page_lines(settings))) {
          ++forms;
          position = 0;
        }
      }
      require(position == 0);
      // A double-sided range from an even page sends its sheet's front
      // blank first.
      int expected = pass == 0 && passes == 2 && range.first % 2 == 0 ? 1 : 0;
      for (int page = 1; page <= pages; ++page)
        expected += range.prints(page, static_cast<int>(pass), passes == 2);
      require(forms == expected);
      begin = pass_ends[pass] + setup.size();
    }
  }

  // Every page of a pass carries its number: the odd pages in the first
  // pass of a double-sided run, the even ones in the second. (UTF-8 text can
  // turn into digits, "1/2" for a half, so only code page 437 runs.)
  if (plain && !utf8 && settings.page_numbering == 1 && settings.number_location != 0) {
    std::vector<int> expected, found;
    for (size_t pass = 0; pass < passes; ++pass)
      for (int page = 1; page <= pages; ++page)
        if (range.prints(page, static_cast<int>(pass), passes == 2))
          expected.push_back(page);
    // The digits of the page numbers, outside the set-up sequences.
    for (size_t pass = 0; pass < passes; ++pass) {
      const size_t begin = (pass == 0 ? 0 : pass_ends[0]) + setup.size();
      int number = -1;
      for (size_t i = begin; i < pass_ends[pass]; ++i) {
        const bool digit = out[i] >= '0' && out[i] <= '9';
        if (digit)
          number = (number < 0 ? 0 : number * 10) + (out[i] - '0');
        if (!digit && number >= 0) {
          found.push_back(number);
          number = -1;
        }
      }
      if (number >= 0)
        found.push_back(number);
    }
    require(found == expected);
  }
  return 0;
}
