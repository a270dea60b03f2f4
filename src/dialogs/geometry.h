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

}  // namespace rv
