// The rules that keep the settings consistent with one another, each with its
// status-line message. The rules themselves and the quantities they weigh are
// model/page_geometry.h's.
#pragma once

#include "model/page_geometry.h"
#include "model/program.h"

namespace rv {

// Centres a line of chars_per_line characters in the form width that the
// gutter leaves by setting left_margin, with its status message; when the
// form is too narrow, says so and shows the character style choice, and tests
// again after each style chosen until the line fits or the user leaves the
// choice. Double sided: left_margin 0, no test, no message.
void check_page_width(Program& p);

// Keeps the lines of the form outside the body after a change of length (the
// same number of lines) or of spacing (the same height in inches, at least 2
// lines while page numbering is on), with its status message. The old values
// are those from before the change; the settings hold the new one. Leaves
// body_lines at least 1.
void adjust_body_lines(Program& p,
                       BodyChange change,
                       int old_body_lines,
                       int old_lines_per_inch,
                       double old_form_length);

// Takes two lines from the body for the page-number lines when numbering goes
// on and fewer than 2 spare lines are left, or gives them back when it goes
// off and exactly 2 are spare, each with its status message; otherwise
// nothing changes.
void adjust_for_page_numbers(Program& p, bool numbering_on);

}  // namespace rv
