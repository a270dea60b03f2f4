// File names: the search for a named file in the current directory and the
// directories of RECTOVER and PATH (each name with its default extension,
// model/file_names.h; its last part matched in any case and the file opened
// by platform/file_entry.h).
#pragma once

#include <fstream>
#include <string>
#include <string_view>

#include "model/file_names.h"
#include "model/program.h"
#include "platform/file_entry.h"

namespace rv {

// Looks for the named file or directory: where the name itself points, then
// in each directory of RECTOVER, then of PATH (lists separated by ':'). Where
// the last part of a candidate does not exist as spelled, a directory entry
// equal to it without regard to ASCII case is taken, in that entry's spelling.
// Gives the path found (a name found as given is joined to the current
// directory unless it begins with '/'), or an empty text when found nowhere.
std::string find_file(const Program& p, const std::string& name);

}  // namespace rv
