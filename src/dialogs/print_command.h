// The Print command (the P key, and /p at start).
#pragma once

#include "model/program.h"

namespace rv {

// Refuses without a document, or when the port writes into the document;
// asks "Are You SURE?" unless `print_now` is set; then sets the printer up
// and prints the document. True when the whole document was printed.
bool confirm_print(Program& p);

}  // namespace rv
