#include "print/print_run.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "print/document_file.h"
#include "print/layout.h"
#include "print/leader_page.h"
#include "print/printer.h"
#include "print/setup.h"

namespace rv {
namespace {

constexpr int kLineFeed = 10;
constexpr int kFormFeed = 12;
constexpr int kCarriageReturn = 13;
constexpr int kCtrlZ = 26;
constexpr int kEnd = DocumentFile::kEnd;

constexpr char kPauseHint[] = " To Pause Printing Hit Any Key. ";
constexpr char kCannotRead[] = " Cannot read the document, printing stopped. ";

// Bytes that end a run of ordinary bytes inside a line.
constexpr std::array<bool, 256> kLineSpecial = [] {
  std::array<bool, 256> t{};
  t[kLineFeed] = t[kFormFeed] = t[kCarriageReturn] = t[kCtrlZ] = true;
  return t;
}();

const uint8_t kCrLf[2] = {13, 10};

// The length of the run of ordinary bytes at the start of b[0..n). Looks at
// eight bytes at a time while none of them is a control code, since every
// byte that ends a run is one.
size_t ordinary_run(const uint8_t* b, size_t n) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  size_t k = 0;
  for (;;) {
    for (; k + 8 <= n; k += 8) {
      uint64_t x;
      std::memcpy(&x, b + k, 8);
      if ((x - 0x20 * kOnes) & ~x & (0x80 * kOnes))  // a byte below 32
        break;
    }
    size_t stop = std::min(k + 8, n);
    for (; k < stop; ++k) {
      if (kLineSpecial[b[k]])
        return k;
    }
    if (k == n)
      return n;
  }
}

enum class PassEnd { kDone, kAborted, kReadFailed };

// One run's state.
struct Run {
  explicit Run(Program& program) : p(program) {}
  Program& p;
  DocumentFile doc;
  int body = 1;         // body lines per page, fixed for the run
  int pass = 0;         // 0 first pass, 1 second pass (even pages)
  int page_number = 1;  // from 1 in every pass, printed or skipped
  int line_number = 1;  // body line about to be sent
  int last_byte = 0;    // the value that ended the last line or skip
  int shown_page = -1;  // the page number the screen shows
};

// The print run tells how to pause, and that it is paused, on the last row
// of the message area.
constexpr int kPauseRow = kMessageArea.bottom;

void clear_pause_row(Program& p) {
  p.con.blank_area(row_of(kMessageArea, kPauseRow));
}

void show_pause_hint(Program& p) {
  p.con.set_colors(colors::kEmphasis);
  p.con.write_at(kPauseRow, 24, kPauseHint);
}

// The pause after a key press: true to resume, false to abort.
bool pause_printing(Program& p) {
  Console& con = p.con;
  con.read_key();  // the key that paused, all of it
  clear_pause_row(p);
  con.set_colors(colors::kUrgent);
  con.write_at(kPauseRow, 10, "Printing Paused -- Hit SPACEBAR to Continue OR  Q  to Abort.");
  for (;;) {
    con.set_question(con.screen_words({row_of(kMessageArea, kPauseRow)}));
    int key = con.read_key();
    if (key == ' ')
      break;
    if (key == 'Q' || key == 'q')
      return false;
    con.beep();
  }
  clear_pause_row(p);
  show_pause_hint(p);
  return true;
}

// The page counter on the screen; rewritten only when the page changed.
void show_page(Run& r) {
  if (r.page_number == r.shown_page)
    return;
  char text[32];
  std::snprintf(text, sizeof text, " Processing Page %3d.  ", r.page_number);
  r.p.con.set_colors(colors::kPageCounter);
  r.p.con.write_at(19, 29, text);
  r.shown_page = r.page_number;
}

// The page ends early (form feed, Ctrl-Z or end of the document): the line
// ends and blank lines fill the body up to its full length.
void fill_page(Run& r) {
  printer_send_bytes(r.p, kCrLf, 2);
  printer_blank_lines(r.p, r.body - r.line_number);
  r.line_number = r.body;
}

// Makes sure some bytes are buffered; false at the end of the document.
bool fill_buffer(DocumentFile& doc) {
  if (doc.buffered_count() > 0)
    return true;
  int v = doc.get();
  if (v == kEnd)
    return false;
  doc.unget(v);
  return true;
}

// Reads and sends one body line, its indentation first; false when the
// document could not be read.
bool send_line(Run& r) {
  Program& p = r.p;
  DocumentFile& doc = r.doc;
  printer_indent(p, r.pass);
  for (;;) {
    if (!fill_buffer(doc)) {
      if (doc.failed())
        return false;
      fill_page(r);
      r.last_byte = kEnd;
      return true;
    }
    const uint8_t* b = doc.buffered();
    size_t n = doc.buffered_count();
    size_t k = ordinary_run(b, n);
    // A line end in the buffer goes out with the text before it: LF alone,
    // or CR LF, are sent as they stand.
    size_t end = 0;
    if (k < n && b[k] == kLineFeed)
      end = k + 1;
    else if (k + 1 < n && b[k] == kCarriageReturn && b[k + 1] == kLineFeed)
      end = k + 2;
    if (end > 0) {
      printer_send_bytes(p, b, end);
      doc.skip(end);
      r.last_byte = kLineFeed;
      return true;
    }
    if (k > 0) {
      printer_send_bytes(p, b, k);
      doc.skip(k);
    }
    if (k == n)
      continue;  // the buffer ended inside the line
    int v = doc.get();
    if (v == kFormFeed || v == kCtrlZ) {
      fill_page(r);  // the form feed itself is never sent
      r.last_byte = v;
      return true;
    }
    // A CR: with LF after it the line ends; otherwise the text after it
    // overprints the line, from the same indentation.
    int next = doc.get();
    if (next == kLineFeed) {
      printer_send_bytes(p, kCrLf, 2);
      r.last_byte = kLineFeed;
      return true;
    }
    if (next == kEnd && doc.failed())
      return false;
    printer_send(p, kCarriageReturn);
    if (next != kEnd)
      doc.unget(next);
    printer_indent(p, r.pass);
    // After a CR at the very end the next read meets the end of the document
    // and finishes the page like any other page that ends there.
  }
}

// Reads past one page that this pass does not print; false when the
// document could not be read.
bool skip_page(Run& r) {
  DocumentFile& doc = r.doc;
  for (;;) {
    if (!fill_buffer(doc)) {
      r.last_byte = kEnd;
      return !doc.failed();
    }
    const uint8_t* b = doc.buffered();
    size_t n = doc.buffered_count();
    for (size_t i = 0; i < n; ++i) {
      if (b[i] == kFormFeed || (b[i] == kLineFeed && ++r.line_number > r.body)) {
        doc.skip(i + 1);
        r.last_byte = b[i];
        return true;
      }
    }
    doc.skip(n);
  }
}

// The pages of one pass, cycle by cycle, until the end of the document or a
// Ctrl-Z in a printed page.
PassEnd run_pass(Run& r) {
  Program& p = r.p;
  const bool two_sided = p.settings.double_sided == 1;
  for (;;) {
    if (p.con.key_ready() && !pause_printing(p))
      return PassEnd::kAborted;
    bool selected = !two_sided || (r.page_number % 2 == 1) == (r.pass == 0);
    show_page(r);
    if (selected) {
      if (r.line_number == 1)
        print_page_top(p, r.page_number, r.pass);
      if (r.line_number <= r.body) {
        if (!send_line(r)) {
          printer_send(p, kFormFeed);  // no half page stays in the printer
          return PassEnd::kReadFailed;
        }
        ++r.line_number;
      }
      if (r.line_number > r.body) {
        print_page_end(p, r.page_number, r.pass);
        ++r.page_number;
        r.line_number = 1;
      }
    } else {
      if (!skip_page(r))
        return PassEnd::kReadFailed;
      ++r.page_number;
      r.line_number = 1;
    }
    if (r.doc.eof() || r.last_byte == kCtrlZ)
      return PassEnd::kDone;
  }
}

// Opens the document for a pass and reads its first bytes, so that a
// document that cannot be read stops the run before the pass sends anything.
bool open_document(Run& r) {
  if (!r.doc.open(r.p.doc_path, r.p.utf8_decoder.get()))
    return false;
  int first = r.doc.get();
  if (r.doc.failed())
    return false;
  r.doc.unget(first);
  return true;
}

void turn_over(Program& p) {
  clear_pause_row(p);
  p.con.show_message(21, 18, colors::kUrgent, " Now Turn the Paper OVER for the EVEN sides. ",
                     Bell::before);
  p.con.write_at(22, 26, " Strike any key when ready. ");
  p.con.set_question(p.con.screen_words({Area{21, 2, 22, 79}}));
  p.con.read_key();
  p.con.clear_message_area();
  printer_setup(p);
}

}  // namespace

bool print_document(Program& p) {
  const PrintSettings& s = p.settings;
  const bool two_sided = s.double_sided == 1;

  if (two_sided && s.leader_page == 1) {
    for (const char* line : kLeaderPage)
      printer_send_line(p, line);
    printer_send(p, kFormFeed);
  }

  Run r(p);
  r.body = body_length(s);
  const int passes = two_sided ? 2 : 1;
  for (r.pass = 0; r.pass < passes; ++r.pass) {
    p.con.set_colors(colors::kPrinting);
    p.con.write_at(18, 29, "  Printing Document..  ");
    show_pause_hint(p);
    r.page_number = 1;
    r.line_number = 1;  // every pass starts on a fresh page
    r.shown_page = -1;

    PassEnd end = open_document(r) ? run_pass(r) : PassEnd::kReadFailed;
    r.doc.close();
    if (end == PassEnd::kAborted) {
      printer_send(p, kFormFeed);
      printer_end_job(p);
      p.con.clear_message_area();
      return false;
    }
    if (end == PassEnd::kReadFailed) {
      printer_end_job(p);
      p.con.clear_message_area();
      p.con.status_message(18, kCannotRead, Bell::before);
      return false;
    }
    if (r.pass + 1 < passes) {
      printer_end_job(p);  // the first side is out before the paper is turned
      turn_over(p);
    }
  }
  printer_end_job(p);
  p.con.clear_message_area();
  return true;
}

}  // namespace rv
