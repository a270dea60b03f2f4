#include "print/print_run.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "print/columns.h"
#include "print/document_file.h"
#include "print/layout.h"
#include "print/leader_page.h"
#include "print/printer.h"
#include "print/setup.h"
#include "screen/main_menu.h"

namespace rv {
namespace {

constexpr int kEnd = DocumentFile::kEnd;

constexpr char kPauseHint[] = " To Pause Printing Hit Any Key. ";
constexpr char kCannotRead[] = " Cannot read the document, printing stopped. ";

const uint8_t kCrLf[2] = {kCarriageReturn, kLineFeed};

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
  int pages = 0;        // pages begun, in every pass
  int sheets = 0;       // sheets of paper they took (and the leader page)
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
// document could not be read. A tab goes out as the blanks that reach the
// next tab stop of the line's own column (print/columns.h), so tabbed text
// stands where the document puts it whatever the indentation.
bool send_line(Run& r) {
  Program& p = r.p;
  DocumentFile& doc = r.doc;
  printer_indent(p, r.pass);
  int64_t column = 0;
  for (;;) {
    if (!fill_buffer(doc)) {
      if (doc.failed())
        return false;
      fill_page(r);
      r.last_byte = kEnd;
      return true;
    }
    const uint8_t* b = doc.buffered();
    const uint8_t* const end = b + doc.buffered_count();
    const uint8_t* q = find_column_byte(b, end);
    // A line end in the buffer goes out with the text before it: LF alone,
    // or CR LF, are sent as they stand.
    const uint8_t* line_end = nullptr;
    if (q < end && *q == kLineFeed)
      line_end = q + 1;
    else if (end - q >= 2 && *q == kCarriageReturn && q[1] == kLineFeed)
      line_end = q + 2;
    if (line_end != nullptr) {
      printer_send_bytes(p, b, line_end - b);
      doc.skip(line_end - b);
      r.last_byte = kLineFeed;
      return true;
    }
    if (q > b) {
      printer_send_bytes(p, b, q - b);
      doc.skip(q - b);
      column += q - b;
    }
    if (q == end)
      continue;  // the buffer ended inside the line
    int v = doc.get();
    switch (v) {
      case kTab: {
        int64_t stop = after_tab(column);
        printer_send_spaces(p, static_cast<int>(stop - std::max<int64_t>(column, 0)));
        column = stop;
        continue;
      }
      case kBackspace:
        printer_send_bytes(p, &kBackspace, 1);
        --column;
        continue;
      case kFormFeed:
      case kCtrlZ:
        fill_page(r);  // the form feed itself is never sent
        r.last_byte = v;
        return true;
      default:
        break;
    }
    // A CR: with LF after it the line ends; otherwise the text after it
    // overprints the line, from the same indentation and column 0.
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
    column = 0;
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
    const uint8_t* const end = b + doc.buffered_count();
    for (const uint8_t* q = b; (q = find_first_of<kLineFeed, kFormFeed>(q, end)) < end; ++q) {
      if (*q == kFormFeed || ++r.line_number > r.body) {
        doc.skip(q + 1 - b);
        r.last_byte = *q;
        return true;
      }
    }
    doc.skip(end - b);
  }
}

// The pages of one pass, cycle by cycle, until the end of the document or a
// Ctrl-Z in a printed page. A page after the first is begun only when the
// document has a byte left for it, so a document that ends at a page end (by
// its lines or a last form feed) gets no empty page after it.
PassEnd run_pass(Run& r) {
  Program& p = r.p;
  const bool two_sided = p.settings.double_sided == 1;
  const int forms = forms_per_page(p);
  for (;;) {
    if (p.con.key_ready() && !pause_printing(p))
      return PassEnd::kAborted;
    bool selected = !two_sided || (r.page_number % 2 == 1) == (r.pass == 0);
    show_page(r);
    if (selected) {
      if (r.line_number == 1) {
        print_page_top(p, r.page_number, r.pass);
        ++r.pages;
        if (r.pass == 0)
          r.sheets += forms;
      }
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
    if (r.line_number == 1 && !fill_buffer(r.doc))
      return r.doc.failed() ? PassEnd::kReadFailed : PassEnd::kDone;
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
  p.con.read_key();
  p.con.clear_message_area();
  printer_setup(p);
}

// "1 page", "5 pages".
std::string count_of(int n, const char* thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

// The status line after a run that printed or was stopped: what was printed
// and where it went, the port's target worded as --help words it. A target
// too long for the line keeps its end.
void show_outcome(Run& r, bool stopped) {
  Program& p = r.p;
  const int port = p.settings.printer_port;
  std::string text = " ";
  if (stopped)
    text += "Stopped at page " + std::to_string(r.page_number) + ": ";
  text += count_of(r.pages, "page") + " on " + count_of(r.sheets, "sheet") +
          (stopped ? " on LPT" : " printed on LPT") + std::to_string(port + 1) + ", ";
  std::string target = p.ports.describe(port);
  size_t kind = target.find(": ");
  kind = kind == std::string::npos ? 0 : kind + 2;
  const size_t width = static_cast<size_t>(kStatusLine.right - kStatusLine.left + 1);
  const size_t used = text.size() + kind + 1;  // and a blank at the end
  const size_t room = std::max<size_t>(width > used ? width - used : 0, 3);
  text += target.substr(0, kind) + panel_file_name(target.substr(kind), room) + " ";
  text.resize(std::min(text.size(), width));
  p.con.status_message(kStatusLine.left + static_cast<int>(width - text.size()) / 2, text,
                       Bell::none);
}

}  // namespace

bool print_document(Program& p) {
  const PrintSettings& s = p.settings;
  const bool two_sided = s.double_sided == 1;

  Run r(p);
  if (two_sided && s.leader_page == 1) {
    for (const char* line : kLeaderPage)
      printer_send_line(p, line);
    printer_send(p, kFormFeed);
    r.sheets = 1;
  }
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
      show_outcome(r, true);
      return false;
    }
    if (end == PassEnd::kReadFailed) {
      printer_end_job(p);
      p.con.clear_message_area();
      p.con.status_message(18, kCannotRead, Bell::before);
      return false;
    }
    if (r.pass + 1 < passes) {
      printer_end_part(p);  // the first side is out before the paper is turned
      turn_over(p);
    }
  }
  printer_end_job(p);
  p.con.clear_message_area();
  show_outcome(r, false);
  return true;
}

}  // namespace rv
