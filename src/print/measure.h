// The line measure of the MLL scan ("maximum line length"): the longest line
// of a document, counted as the print run counts the columns of a line.
#pragma once

#include <cstdint>
#include <functional>

#include "print/document_file.h"

namespace rv {

// What one pass over the document found.
struct LineMeasure {
  int64_t longest_line = 0;
  bool form_feed_seen = false;
};

// Reads the document to its end, counting columns as the print run does
// (print/columns.h). Line ends are CR LF, LF alone or CR alone; a form feed
// starts the line afresh, Ctrl-Z counts nothing; a last line without an end
// is not measured. `first_form_feed`, when given, runs when the first form
// feed is met. The caller reads failed() on the document afterwards.
LineMeasure measure_lines(DocumentFile& doc, const std::function<void()>& first_form_feed = {});

}  // namespace rv
