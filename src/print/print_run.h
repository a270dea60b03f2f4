// The print run: the leader page, one pass (single sided) or two (odd pages,
// the turn-over, even pages), the pages cut from the document and framed by
// the page layout, the pause and the abort.
#pragma once

#include "model/program.h"

namespace rv {

// Prints the document `doc_path` with the current settings; the printer must
// be set up already. Ends every pass and the run with a job end; a document
// that cannot be opened or read stops the run with a status-line message.
// True when the whole document was printed; false when it could not be read
// or the user stopped the print.
bool print_document(Program& p);

// The same run with nobody at the printer (a print into a file read back at
// once): between the passes of a double-sided run nobody is asked to turn
// the paper over, and the second pass follows the first.
bool print_document_unattended(Program& p);

}  // namespace rv
