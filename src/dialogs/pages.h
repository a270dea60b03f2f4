// The pages to print (menu letter A): a range of the document's pages for
// this run, typed as the number dialogs take a number.
#pragma once

#include "model/program.h"

namespace rv {

// Asks for the range of pages that P prints (7-12, 7, 7- or -12); a text
// that is no range blanks the field and is asked for again. Enter alone (or
// Esc) prints every page again.
void ask_page_range(Program& p);

}  // namespace rv
