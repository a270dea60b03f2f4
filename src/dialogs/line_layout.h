// The dialogs of the printed line across the form: characters per line (menu
// letter C), the left margin (H, single sided) and the gutter (G, double
// sided).
#pragma once

#include "model/program.h"

namespace rv {

// Asks for the characters per line, 1 to the columns of the form, and
// centres the line again (check_page_width).
void ask_chars_per_line(Program& p);

// Single sided: asks for the left margin, 0 to the columns the line and the
// gutter leave free; the typed margin stands until the line is next centred.
// Double sided: only a status message.
void ask_left_margin(Program& p);

// Double sided: asks for the gutter, 0 to the columns the line leaves free,
// then check_page_width. Single sided: only a status message.
void ask_gutter_margin(Program& p);

}  // namespace rv
