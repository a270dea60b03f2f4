// The printer port dialog (menu letter O), with the leader-page question that
// follows a port.
#pragma once

#include "model/program.h"

namespace rv {

// Asks for the printer port (1-4 for LPT1-LPT4); after a port, asks whether
// the leader page is printed, a question that must be answered (1 yes, 2 no).
// Enter or Esc at the port question leave both unchanged.
void ask_printer_port(Program& p);

}  // namespace rv
