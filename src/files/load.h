// The loading at start: which settings the program begins with, and whether
// the settings file and the document named on the command line can be used.
#pragma once

#include "model/program.h"

namespace rv {

// Reads the named settings file over the configuration values (or, with no
// configuration, over the initial record, filling the fields it does not
// supply whose zero is unusable); applies the built-in defaults when neither
// file supplies settings; tests that the document opens. A name that does not
// open is reported in the message area, emptied, and sets message_pending.
void load_start_files(Program& p);

}  // namespace rv
