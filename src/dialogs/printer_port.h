// The one-key dialogs for the printer port (menu letter O), single or double
// sided printing (M) and the vertical justification (V).
#pragma once

#include "model/program.h"

namespace rv {

// Asks for the printer port (1-4 for LPT1-LPT4); after a port, asks whether
// the leader page is printed, a question that must be answered (1 yes, 2 no).
// Enter or Esc at the port question leave both unchanged.
void ask_printer_port(Program& p);

// Asks for single sided (S: no gutter, the line centred again) or double
// sided printing (D: no left margin, with a message). Enter or Esc leave it.
void ask_sides(Program& p);

// Asks where the body sits on the page: C centred, T top, B bottom.
void ask_vertical_justification(Program& p);

}  // namespace rv
