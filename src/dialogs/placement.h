// Where the print lands on the paper: on one side of each sheet or on both
// (menu letter M), and where the body sits on the page (V).
#pragma once

#include "model/program.h"

namespace rv {

// Asks for single sided (S: no gutter, the line centred again) or double
// sided printing (D: no left margin, with a message). Enter or Esc leave it.
void ask_sides(Program& p);

// Asks where the body sits on the page: C centred, T top, B bottom.
void ask_vertical_justification(Program& p);

}  // namespace rv
