// The document scan: measures the longest line of the document and takes it
// as the line length; a document with form feeds gets 66 body lines.
#pragma once

#include "model/program.h"

namespace rv {

// Runs the scan on doc_path: sets chars_per_line (and body_lines to 66 when
// the document holds a form feed), redraws the panel, clears the message area
// and re-centres the line (check_page_width). When the document cannot be
// read, says so on the status line and changes no setting.
void scan_document(Program& p);

}  // namespace rv
