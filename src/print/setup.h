// The printer set-up sequence sent before every print run and before the
// second pass of a double-sided run.
#pragma once

#include "model/print_context.h"

namespace rv {

// Tells the attendant, initialises the port `printer_port` and sends the 16
// bytes of line spacing, form length, character table, print quality and
// pitch for the current settings.
void printer_setup(PrintContext& p);

}  // namespace rv
