// The Print command (the P key, and /p at start).
#pragma once

#include "model/program.h"

namespace rv {

// Refuses without a document, or when the port writes into the document;
// asks "Are You SURE?" unless `print_now` is set; then sets the printer up
// and prints the document. True when the whole document was printed.
bool confirm_print(Program& p);

// The print itself, without the question: refuses a double-sided print when
// no key can come for the turn-over, and a range of pages that begins beyond
// the document's end (each with a status-line message, and nothing is sent);
// else sets the printer up and prints the document. True when every page of
// the range was printed.
bool print_job(Program& p);

}  // namespace rv
