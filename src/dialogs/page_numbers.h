// The page numbering dialogs: whether page numbers are printed (menu letter
// N) and where (X).
#pragma once

#include "model/program.h"

namespace rv {

// Asks whether page numbers are printed: Y switches numbering on and asks
// for the place (ask_number_location); N switches it off (no place) and
// gives the body its two lines back where they were taken.
void ask_page_numbering(Program& p);

// Asks for the page number's place: 1-3 top, 4-6 bottom (left, centre,
// right) switches numbering on there; 0 switches it off. Each choice runs
// adjust_for_page_numbers.
void ask_number_location(Program& p);

}  // namespace rv
