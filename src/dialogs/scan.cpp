#include "print/scan.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "dialogs/geometry.h"
#include "print/columns.h"
#include "print/document_file.h"
#include "screen/main_menu.h"

namespace rv {
namespace {

// What one pass over the document found.
struct Measure {
  int64_t longest_line = 0;
  bool form_feed_seen = false;
};

// Reads the document to its end, counting columns as the print run does
// (print/columns.h). Line ends are CR LF, LF alone or CR alone; a form feed
// starts the line afresh, Ctrl-Z counts nothing; a last line without an end
// is not measured. `first_form_feed` runs when the first form feed is met.
template <typename OnFormFeed>
Measure measure(DocumentFile& doc, OnFormFeed first_form_feed) {
  Measure m;
  int64_t column = 0;
  bool after_cr = false;  // the byte before was a CR: an LF now ends nothing
  for (;;) {
    size_t count = doc.buffered_count();
    if (count == 0) {
      int c = doc.get();
      if (c == DocumentFile::kEnd)
        break;
      doc.unget(c);
      continue;
    }
    const uint8_t* p = doc.buffered();
    const uint8_t* const end = p + count;
    while (p < end) {
      const uint8_t* q = find_first_of(ColumnBytes{}, p, end);
      if (q != p) {
        column += q - p;
        after_cr = false;
        if (q == end)
          break;
      }
      uint8_t c = *q;
      p = q + 1;
      switch (c) {
        case kLineFeed:
          if (!after_cr) {
            m.longest_line = std::max(m.longest_line, column);
            column = 0;
          }
          after_cr = false;
          break;
        case kCarriageReturn:
          m.longest_line = std::max(m.longest_line, column);
          column = 0;
          if (p < end && *p == kLineFeed) {  // CR LF, the usual line end, in one step
            ++p;
            after_cr = false;
          } else {
            after_cr = true;
          }
          break;
        case kBackspace:
          --column;
          after_cr = false;
          break;
        case kTab:
          column = after_tab(column);
          after_cr = false;
          break;
        case kFormFeed:
          column = 0;
          after_cr = false;
          if (!m.form_feed_seen) {
            m.form_feed_seen = true;
            first_form_feed();
          }
          break;
        default:  // Ctrl-Z
          after_cr = false;
          break;
      }
    }
    doc.skip(count);
  }
  return m;
}

}  // namespace

void scan_document(Program& p) {
  Console& con = p.con;
  DocumentFile doc;
  if (!doc.open(p.doc_path, p.utf8_decoder.get())) {
    con.clear_message_area();
    con.status_message(15, " The document could not be opened; MLL was not run. ", Bell::before);
    return;
  }
  con.write_at(18, 27, "Processing ... Please Wait.");
  con.refresh();
  Measure m = measure(doc, [&con] {
    con.write_at(19, 25, "This file contains FORM FEEDS.");
    con.refresh();
  });
  bool failed = doc.failed();
  doc.close();
  if (failed) {
    con.clear_message_area();
    con.status_message(10, " The document could not be read to its end; MLL was not run. ",
                       Bell::before);
    return;
  }
  p.settings.chars_per_line =
      static_cast<int16_t>(std::min<int64_t>(m.longest_line, std::numeric_limits<int16_t>::max()));
  if (m.form_feed_seen)
    p.settings.body_lines = 66;
  show_settings_panel(p);
  con.clear_message_area();
  check_page_width(p);
}

}  // namespace rv
