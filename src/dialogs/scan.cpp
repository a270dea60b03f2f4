#include "dialogs/scan.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "dialogs/geometry.h"
#include "print/document_file.h"
#include "print/measure.h"
#include "screen/console.h"
#include "screen/settings_panel.h"

namespace rv {

void scan_document(Program& p) {
  Console& con = p.con;
  DocumentFile doc;
  if (!doc.open(p.doc_path, p.utf8_decoder.get())) {
    con.clear_message_area();
    con.status_message(15, " The document could not be opened; MLL was not run. ", Bell::kBefore);
    return;
  }
  con.write_at(18, 27, "Processing ... Please Wait.");
  con.refresh();
  LineMeasure m = measure_lines(doc, [&con] {
    con.write_at(19, 25, "This file contains FORM FEEDS.");
    con.refresh();
  });
  bool failed = doc.failed();
  doc.close();
  if (failed) {
    con.clear_message_area();
    con.status_message(10, " The document could not be read to its end; MLL was not run. ",
                       Bell::kBefore);
    return;
  }
  // A document without a whole line of text (empty, or its lines backed
  // out by backspaces) measures no length: the line length stays, since a
  // length below 1 lays out nothing and no settings file can hold it.
  if (m.longest_line >= 1)
    p.settings.chars_per_line = static_cast<int16_t>(
        std::min<int64_t>(m.longest_line, std::numeric_limits<int16_t>::max()));
  if (m.form_feed_seen)
    p.settings.body_lines = 66;
  show_settings_panel(p);
  con.clear_message_area();
  check_page_width(p);
}

}  // namespace rv
