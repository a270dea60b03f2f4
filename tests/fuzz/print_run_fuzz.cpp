// The print run on arbitrary documents with arbitrary settings the menu
// allows, into an in-memory printer: every run ends, every pass begins with
// the set-up sequence and ends with a job end, the pages printed are the
// pages of the document, and printer errors change no byte.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/geometry.h"
#include "print/layout.h"
#include "print/print_run.h"
#include "print/setup.h"
#include "support/test_program.h"

namespace {

using namespace rv;
using rv::testing::MemoryPort;

void require(bool ok) {
  if (!ok)
    std::abort();
}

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

const std::string& document_path() {
  static const std::string path = [] {
    char pattern[] = "/tmp/rv_fuzz_doc_XXXXXX";
    int fd = ::mkstemp(pattern);
    require(fd >= 0);
    ::close(fd);
    return std::string(pattern);
  }();
  return path;
}

// One print run of the document with these settings: the bytes the printer
// took and where each job ended. The printer answers the first status reads
// and sends from the scripts (an error waits for a key, a space each).
struct Printed {
  std::string bytes;
  std::vector<size_t> job_ends;
};
Printed print_once(const PrintSettings& settings,
                   const std::vector<uint8_t>& statuses,
                   const std::vector<uint8_t>& sends) {
  rv::testing::TestProgram t;
  t.p.settings = settings;
  t.p.doc_path = document_path();
  MemoryPort& port = t.ports.ports[settings.printer_port];
  port.status_script = statuses;
  port.send_script = sends;
  for (size_t i = 0; i < statuses.size() + sends.size() + 1; ++i)
    t.keys.key(' ');     // for the error waits and the turn-over
  t.keys.hold(1 << 30);  // hidden from the pause check
  printer_setup(t.p);
  print_document(t.p);
  require(t.p.settings == settings);
  return {t.printed(settings.printer_port), port.job_ends};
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
  // Half of the inputs are plain documents (no form feed, no end-of-text
  // mark, a line end at the end), whose page count is known beforehand.
  const bool plain = choices.next(2);
  std::string doc(reinterpret_cast<const char*>(data) + choices.used, size - choices.used);
  int lines = 0;
  if (plain) {
    std::replace(doc.begin(), doc.end(), '\f', 'x');
    std::replace(doc.begin(), doc.end(), '\x1a', 'x');
    if (!doc.empty() && doc.back() != '\n')
      doc += '\n';
    lines = static_cast<int>(std::count(doc.begin(), doc.end(), '\n'));
  }
  std::ofstream(document_path(), std::ios::binary | std::ios::trunc) << doc;

  const Printed printed = print_once(settings, {}, {});
  // Printer errors lose no byte and send none twice.
  const Printed failing = print_once(settings, statuses, sends);
  require(failing.bytes == printed.bytes && failing.job_ends == printed.job_ends);

  const std::string& out = printed.bytes;
  const size_t passes = settings.double_sided ? 2 : 1;
  require(printed.job_ends.size() == passes);
  require(printed.job_ends.back() == out.size());
  // Every pass begins with the set-up sequence for these settings.
  std::string setup = out.substr(0, 16);
  require(setup.size() == 16 && setup.substr(0, 1) == "\x1b" &&
          setup.substr(2, 2) ==
              "\x1b"
              "C" &&
          static_cast<uint8_t>(setup[4]) == (page_lines(settings) & 0xFF));
  if (passes == 2)
    require(out.compare(printed.job_ends[0], 16, setup) == 0);

  // Each page ends with a form feed when the form has room left over.
  if (plain && free_lines(settings) > 0) {
    const int pages = lines / body_length(settings) + 1;
    const int leader = settings.double_sided && settings.leader_page ? 1 : 0;
    const auto feeds = std::count(out.begin(), out.end(), '\f') -
                       static_cast<long>(passes) * std::count(setup.begin(), setup.end(), '\f');
    require(feeds == pages + leader);
  }
  return 0;
}
