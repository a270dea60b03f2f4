#include "print/print_run.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "model/leader_page.h"
#include "ports/printer_port.h"
#include "print/attendant.h"
#include "print/columns.h"
#include "print/document_file.h"
#include "print/layout.h"
#include "print/printer.h"
#include "print/setup.h"

namespace rv {
namespace {

constexpr int kEnd = DocumentFile::kEnd;

const uint8_t kCrLf[2] = {kCarriageReturn, kLineFeed};

// The bytes that end a page being read past: LF (counted) and form feed.
using PageBytes = ByteSet<kLineFeed, kFormFeed>;

enum class PassEnd { kDone, kAborted, kReadFailed };

// One run's state.
struct Run {
  explicit Run(PrintContext& context) : p(context) {}
  PrintContext& p;
  DocumentFile doc;
  int body = 1;                 // body lines per page, fixed for the run
  int indent = 0;               // blanks before each body line in this pass
  int pass = 0;                 // 0 first pass, 1 second pass (even pages)
  int first_pass = 0;           // the first pass of this run
  PageSet set = PageSet::kAll;  // the pages this pass prints
  int page_number = 1;          // from 1 in every pass, printed or skipped
  int line_number = 1;          // body line about to be sent
  int last_byte = 0;            // the value that ended the last line or skip
  int last_page = 0;            // the last page this pass prints (PageRange::last_in_pass)
  int told_page = -1;           // the page the attendant was last told of
  int pages = 0;                // pages begun, in every pass
  int sheets = 0;               // sheets of paper they took (and the leader page)
};

// Tells the attendant of the page, when it is another than last told.
void tell_page(Run& r) {
  if (r.page_number == r.told_page)
    return;
  r.p.attendant.at_page(r.page_number);
  r.told_page = r.page_number;
}

// The page ends early (form feed, Ctrl-Z or end of the document): the line
// ends and blank lines fill the body up to its full length, which completes
// it.
void fill_page(Run& r) {
  printer_send_bytes(r.p, kCrLf, 2);
  printer_blank_lines(r.p, r.body - r.line_number);
  r.line_number = r.body + 1;
}

// Makes sure some bytes are buffered; false at the end of the document.
inline bool fill_buffer(DocumentFile& doc) {
  if (doc.buffered_count() > 0)
    return true;
  int v = doc.get();
  if (v == kEnd)
    return false;
  doc.unget(v);
  return true;
}

// Where copy_lines stopped.
enum class TextStop {
  kLineEnd,   // after a line end, with the next line not begun
  kOther,     // before a form feed, a Ctrl-Z or a CR without an LF after it
  kInputEnd,  // all the input was copied
  kRoomFull,  // too little room is left for another step
};

// The room copy_lines needs for a step besides the indentation: a block of
// 32 bytes, or the last block of 16 blanks that writes the indentation.
constexpr ptrdiff_t kSlack = 64;

struct TextCopy {
  const uint8_t* in;
  uint8_t* out;
  int64_t column;  // of the line under way
  int lines;       // line ends copied
  TextStop stop;
};

// Copies the text of body lines from [in, in_end) into [out, out_end) as it
// is printed, counting columns (print/columns.h): ordinary bytes and
// backspaces as they stand, a tab as the blanks that reach its stop, a line
// end (LF alone, or CR LF) as it stands. After a line end it goes on with
// the next line, `indent` blanks first, until `lines` lines have ended.
TextCopy copy_lines(const uint8_t* in,
                    const uint8_t* const in_end,
                    uint8_t* out,
                    uint8_t* const out_end,
                    int64_t column,
                    const int lines,
                    const int indent) {
  static constexpr uint8_t kBlanks16[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                            ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  const ptrdiff_t room_needed = kSlack + indent;
  int ended = 0;
  for (;;) {
    if (out_end - out < room_needed)
      return {in, out, column, ended, TextStop::kRoomFull};
#if defined(__SSE2__)
    if (in_end - in > 32) {
      // Thirty-two bytes at a time, stored before they are looked at: the
      // room after the bytes copied is free anyway. Every column byte is
      // below 32, so those are what is looked for.
      const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
      const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), low);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), high);
      const unsigned mask = static_cast<unsigned>(control_mask(low)) |
                            static_cast<unsigned>(control_mask(high)) << 16;
      const int n = mask == 0 ? 32 : __builtin_ctz(mask);
      in += n;
      out += n;
      column += n;
      if (mask == 0)
        continue;
    } else
#endif
    {
      // The end of the input, a byte at a time.
      if (in == in_end)
        return {in, out, column, ended, TextStop::kInputEnd};
      if (*in >= 32) {
        *out++ = *in++;
        ++column;
        continue;
      }
    }
    const uint8_t c = *in;
    if (c == kTab) {
      const int64_t stop = after_tab(column);
      std::memcpy(out, kBlanks16, kTabWidth);
      out += stop - std::max<int64_t>(column, 0);
      column = stop;
      ++in;
      continue;
    }
    if (c == kCarriageReturn && in_end - in >= 2 && in[1] == kLineFeed) {
      out[0] = kCarriageReturn;
      out[1] = kLineFeed;
      out += 2;
      in += 2;
    } else if (c == kLineFeed) {
      *out++ = kLineFeed;
      ++in;
    } else if (c == kFormFeed || c == kCtrlZ || c == kCarriageReturn) {
      return {in, out, column, ended, TextStop::kOther};
    } else {  // a backspace or another control byte, as it stands
      *out++ = c;
      ++in;
      column += c == kBackspace ? -1 : 1;
      continue;
    }
    // A line end: the next line, if it is wanted.
    if (++ended == lines)
      return {in, out, 0, ended, TextStop::kLineEnd};
    for (int i = 0; i < indent; i += sizeof kBlanks16)
      std::memcpy(out + i, kBlanks16, sizeof kBlanks16);
    out += indent;
    column = 0;
  }
}

// Where a line's bytes are composed: straight in the port's free room when
// it has some, else here. send() gives them to the printer; nothing else may
// be sent before it.
class LineOutput {
 public:
  // The least room given.
  static constexpr size_t kLeast = 4096;

  explicit LineOutput(PrintContext& p) : p_(p), port_(p.ports.port(p.settings.printer_port)) {
    if (port_.room_size() >= kLeast) {
      start_ = port_.room();
      end = start_ + port_.room_size();
    } else {
      start_ = own_;
      end = own_ + sizeof own_;
    }
    out = start_;
  }
  LineOutput(const LineOutput&) = delete;
  LineOutput& operator=(const LineOutput&) = delete;

  void send() {
    const size_t n = static_cast<size_t>(out - start_);
    if (start_ == own_)
      printer_send_bytes(p_, own_, n);  // may wait out a printer error
    else
      port_.took(n);
  }

  uint8_t* out;
  uint8_t* end;

 private:
  PrintContext& p_;
  PrinterPort& port_;
  uint8_t* start_;
  uint8_t own_[kLeast];
};

// Reads and sends body lines of the page, each with its indentation first,
// up to `most` of them (at least one), and moves line_number past them; gives
// how many, or -1 when the document could not be read. A tab goes out as the
// blanks that reach the next tab stop of the line's own column
// (print/columns.h), so tabbed text stands where the document puts it
// whatever the indentation.
int send_lines(Run& r, int most) {
  PrintContext& p = r.p;
  DocumentFile& doc = r.doc;
  int sent = 0;
  int indent = r.indent;  // the indentation still to send
  int64_t column = 0;
  for (;;) {
    if (!fill_buffer(doc)) {
      printer_send_spaces(p, indent);
      if (doc.failed())
        return -1;
      fill_page(r);
      r.last_byte = kEnd;
      return sent + 1;
    }
    if (indent + kSlack > static_cast<ptrdiff_t>(LineOutput::kLeast)) {
      printer_send_spaces(p, indent);  // an indentation wider than any paper
      indent = 0;
    }
    LineOutput o(p);
    std::memset(o.out, ' ', indent);
    o.out += indent;
    indent = 0;
    const TextCopy copied = copy_lines(doc.buffered(), doc.buffered() + doc.buffered_count(), o.out,
                                       o.end, column, most - sent, r.indent);
    doc.skip(copied.in - doc.buffered());
    o.out = copied.out;
    o.send();
    column = copied.column;
    sent += copied.lines;
    r.line_number += copied.lines;
    if (copied.lines > 0)
      r.last_byte = kLineFeed;
    if (copied.stop == TextStop::kLineEnd)
      return sent;
    if (copied.stop != TextStop::kOther)
      continue;
    int v = doc.get();
    if (v == kFormFeed || v == kCtrlZ) {
      fill_page(r);  // the form feed itself is never sent
      r.last_byte = v;
      return sent + 1;
    }
    // A CR: with LF after it the line ends; otherwise the text after it
    // overprints the line, from the same indentation and column 0.
    int next = doc.get();
    if (next == kLineFeed) {
      printer_send_bytes(p, kCrLf, 2);
      r.last_byte = kLineFeed;
      ++r.line_number;
      return sent + 1;
    }
    if (next == kEnd && doc.failed())
      return -1;
    printer_send(p, kCarriageReturn);
    if (next != kEnd)
      doc.unget(next);
    indent = r.indent;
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
    const uint8_t* q = b;
#if defined(__SSE2__)
    // Whole blocks of 64 bytes whose line feeds do not end the page, and
    // that hold no form feed, are counted at once.
    for (; end - q >= 64; q += 64) {
      __m128i line_feeds = _mm_setzero_si128();  // per byte place, how many
      __m128i form_feeds = _mm_setzero_si128();
      for (int k = 0; k < 64; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + k));
        line_feeds = _mm_sub_epi8(line_feeds, _mm_cmpeq_epi8(v, _mm_set1_epi8(kLineFeed)));
        form_feeds = _mm_or_si128(form_feeds, _mm_cmpeq_epi8(v, _mm_set1_epi8(kFormFeed)));
      }
      const __m128i sums = _mm_sad_epu8(line_feeds, _mm_setzero_si128());
      const int count = _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
      if (_mm_movemask_epi8(form_feeds) != 0 || r.line_number + count > r.body)
        break;
      r.line_number += count;
    }
#endif
    for (; (q = find_first_of(PageBytes{}, q, end)) < end; ++q) {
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
  PrintContext& p = r.p;
  PrintAttendant& attendant = p.attendant;
  const int forms = forms_per_page(p);
  for (;;) {
    if (!attendant.go_on())
      return PassEnd::kAborted;
    // Past the last page of the range that this pass prints, the rest of
    // the document is not read.
    if (r.line_number == 1 && r.page_number > r.last_page)
      return PassEnd::kDone;
    bool selected = p.pages.contains(r.page_number) && in_page_set(r.set, r.page_number);
    tell_page(r);
    if (selected) {
      if (r.line_number == 1) {
        attendant.page_begins(r.page_number);
        print_page_top(p, r.page_number, r.pass);
        ++r.pages;
        // A sheet is counted with its front, in the first pass of the run.
        if (r.pass == r.first_pass)
          r.sheets += forms;
      }
      if (r.line_number <= r.body) {
        // The lines up to the attendant's next real look go in one step.
        const int most = std::min(r.body - r.line_number + 1, 1 + attendant.quiet_checks());
        const int sent = send_lines(r, most);
        if (sent < 0) {
          printer_send(p, kFormFeed);  // no half page stays in the printer
          return PassEnd::kReadFailed;
        }
        attendant.skip_checks(sent - 1);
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

// Ends the run: the job ends, and the attendant is told how it went.
void end_run(Run& r, RunEnd end) {
  printer_end_job(r.p);
  r.p.attendant.run_ended({end, r.pages, r.sheets, r.page_number, r.p.settings.printer_port});
}

}  // namespace

bool in_page_set(PageSet set, int page_number) {
  switch (set) {
    case PageSet::kOdd:
      return page_number % 2 == 1;
    case PageSet::kEven:
      return page_number % 2 == 0;
    case PageSet::kAll:
      break;
  }
  return true;
}

std::optional<int> pages_short_of_range(PrintContext& p) {
  Run r(p);
  r.body = body_length(p.settings);
  if (p.pages.first <= 1 || !open_document(r))
    return std::nullopt;
  for (int page = 1; page < p.pages.first; ++page) {
    r.line_number = 1;
    if (!skip_page(r))
      return std::nullopt;
    if (!fill_buffer(r.doc))
      return r.doc.failed() ? std::nullopt : std::optional<int>(page);
  }
  return std::nullopt;
}

std::string short_of_range_words(int document_pages, const PageRange& range) {
  return "the document ends at page " + std::to_string(document_pages) + ", before page " +
         std::to_string(range.first);
}

namespace {

// A double-sided range that begins on an even page: the front of its sheet,
// which the range leaves out, goes through blank, so that the page lands on
// the back of a sheet of its own as in the whole document, and not on the
// back of the range's first odd page.
void blank_front(Run& r) {
  const int forms = forms_per_page(r.p);
  for (int form = 0; form < forms; ++form)
    printer_send(r.p, kFormFeed);
  r.p.attendant.blank_page();
  r.sheets += forms;
}

}  // namespace

bool print_document(PrintContext& p, PageSet pages) {
  const PrintSettings& s = p.settings;
  const bool two_sided = s.double_sided == 1;

  // A double-sided run prints its odd pages in the first pass and its even
  // pages, mirrored, in the second; the odd or the even pages alone are that
  // one pass. A single-sided run has one pass.
  const int first_pass = two_sided && pages == PageSet::kEven ? 1 : 0;
  const int last_pass = two_sided && pages != PageSet::kOdd ? 1 : 0;

  Run r(p);
  if (two_sided && s.leader_page == 1 && first_pass == 0) {
    for (const char* line : kLeaderPage)
      printer_send_line(p, line);
    printer_send(p, kFormFeed);
    r.sheets = 1;
  }
  r.body = body_length(s);
  r.first_pass = first_pass;
  for (r.pass = first_pass; r.pass <= last_pass; ++r.pass) {
    p.attendant.printing();
    r.set = !two_sided ? pages : r.pass == 0 ? PageSet::kOdd : PageSet::kEven;
    r.last_page = p.pages.last_in_pass(r.pass, two_sided);
    r.page_number = 1;
    r.line_number = 1;  // every pass starts on a fresh page
    r.indent = indentation(s, r.pass);
    r.told_page = -1;

    PassEnd end = PassEnd::kReadFailed;
    if (open_document(r)) {
      if (two_sided && r.pass == 0 && p.pages.first % 2 == 0)
        blank_front(r);
      end = run_pass(r);
    }
    r.doc.close();
    if (end == PassEnd::kAborted) {
      printer_send(p, kFormFeed);
      end_run(r, RunEnd::kStopped);
      return false;
    }
    if (end == PassEnd::kReadFailed) {
      end_run(r, RunEnd::kUnreadable);
      return false;
    }
    if (r.pass < last_pass) {
      printer_end_part(p);  // the first side is out before the paper is turned
      p.attendant.turn_over();
      printer_setup(p);
    }
  }
  end_run(r, RunEnd::kPrinted);
  return true;
}

}  // namespace rv
