/*
 * Counts the columns of every line of a document in one pass over its read buffer, the way
 * printing counts them, and returns the longest ended line and whether a form feed appeared. Runs
 * of ordinary bytes are counted in one step; each control byte is handled by the switch.
 */
#include "print/measure.h"

#include <algorithm>

#include "print/columns.h"

namespace rv {

LineMeasure measure_lines(DocumentFile& doc, const std::function<void()>& first_form_feed) {
  LineMeasure m;
  int64_t column = 0;
  bool after_cr = false;  // the byte before was a CR: an LF now ends nothing
  for (;;) {
    size_t count = doc.buffered_count();
    // An empty buffer is refilled by reading one byte and putting it back; only the end of the
    // document stops the scan.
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
          // An LF after a lone CR, even from the next buffer, finishes a CR LF already measured.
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
            if (first_form_feed)
              first_form_feed();
          }
          break;
        default:  // Ctrl-Z
          after_cr = false;
          break;
      }
    }
    // The whole block is consumed only after every byte in it was scanned.
    doc.skip(count);
  }
  return m;
}

}  // namespace rv
