// The print run: the leader page, one pass (single sided) or two (odd pages,
// the turn-over, even pages), the pages cut from the document and framed by
// the page layout, the pages of the range (Program::pages) printed and the
// others read past, the pause and the abort.
#pragma once

#include <optional>

#include "model/program.h"

namespace rv {

// Prints the document `doc_path` with the current settings; the printer must
// be set up already. Ends every pass and the run with a job end; a document
// that cannot be opened or read stops the run with a status-line message.
// True when the whole document was printed; false when it could not be read
// or the user stopped the print.
bool print_document(Program& p);

// Whether the document ends before the first page of the range `pages`:
// reads past the pages before it as a pass does, and gives the document's
// page count when it has fewer pages than that. Nothing when the page is
// there, or when the document cannot be read (the print run then says so).
// Sends nothing and draws nothing.
std::optional<int> pages_short_of_range(Program& p);

// The same run with nobody at the printer (a print into a file read back at
// once): between the passes of a double-sided run nobody is asked to turn
// the paper over, and the second pass follows the first.
bool print_document_unattended(Program& p);

}  // namespace rv
