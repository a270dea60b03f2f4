// The paper size and line spacing dialogs: form width (menu letter W), form
// length (L), body lines per page (B) and lines per inch (I).
#pragma once

#include "model/program.h"

namespace rv {

// Asks for the form width, 2 to 13.5 inches, and centres the line again
// (check_page_width).
void ask_form_width(Program& p);

// Asks for the form length, 2 to 15 inches, and keeps the spare lines of the
// page (adjust_body_lines for a change of length).
void ask_form_length(Program& p);

// Asks for the body lines per page, 1 to the lines of the form (less 2 while
// page numbering is on); a fraction is dropped.
void ask_body_lines(Program& p);

// Asks for 6 or 8 lines per inch and keeps the height of the spare lines
// (adjust_body_lines for a change of spacing), also when the spacing stays.
void ask_lines_per_inch(Program& p);

}  // namespace rv
