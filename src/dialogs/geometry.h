// Page geometry: the quantities derived from the settings, and the rules that
// keep the settings consistent with one another.
#pragma once

#include "core/program.h"

namespace rv {

// Characters per inch of the font style: 10, 12, 15, 17, 20 for codes 0-4 and
// again for 5-9. A code outside 0-9 counts as 10.
int chars_per_inch(const PrintSettings& s);

// Whole character columns across the form (chars_per_inch x form_width,
// truncated toward zero).
int page_columns(const PrintSettings& s);

// Whole lines down the form (lines_per_inch x form_length, truncated toward
// zero).
int page_lines(const PrintSettings& s);

// Centres a line of chars_per_line characters in the form width that the
// gutter leaves by setting left_margin, with its status message; when the
// form is too narrow, says so and shows the character style choice, and tests
// again after each style chosen until the line fits or the user leaves the
// choice. Double sided: left_margin 0, no test, no message.
void check_page_width(Program& p);

}  // namespace rv
