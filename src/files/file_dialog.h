// The file name dialog of the R and D commands: a typed name, completed and
// looked for, until a file opens or the user gives up with an empty line.
#pragma once

#include "files/names.h"
#include "model/program.h"

namespace rv {

// Asks for a document (R) or a settings file (D) in the message area. A
// document that opens becomes doc_path and the MLL question follows (Y runs
// the scan); a settings file that opens becomes settings_path and its values
// are read. An empty line ends the dialog without a change.
void ask_file_name(Program& p, FileKind kind);

}  // namespace rv
