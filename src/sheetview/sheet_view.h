// Alt-P: the sheets on the screen before printing. What P would print with
// the current settings, read back from the very bytes the printer would get,
// one sheet at a time, front beside back for a double-sided run.
#pragma once

#include "model/program.h"

namespace rv {

// Prints the document into a temporary file (no printer port is touched),
// shows its sheets and walks them by key: PgDn and PgUp a sheet, Home and
// End the first and the last page, the arrows a page; W writes the sheets as
// NAME.pdf beside the document. Esc puts the screen back as it was. Without
// a document, or when it cannot be read, the status line says so instead.
void show_sheets(Program& p);

}  // namespace rv
