// The printer set-up sequence sent before every print run and before the
// second pass of a double-sided run.
#pragma once

#include "model/program.h"

namespace rv {

// Shows " Initalizing Printer.. ", initialises the port `printer_port` and
// sends the 16 bytes of line spacing, form length, character table, print
// quality and pitch for the current settings.
void printer_setup(Program& p);

}  // namespace rv
