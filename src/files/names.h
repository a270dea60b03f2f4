// File names: the search for a named file in the current directory and the
// directories of RECTOVER and PATH (each name with its default extension,
// model/file_names.h, and its last part matched in any case,
// platform/file_entry.h), and opening.
#pragma once

#include <fstream>
#include <string>
#include <string_view>

#include "model/file_names.h"
#include "model/program.h"

namespace rv {

// Looks for the named file or directory: where the name itself points, then
// in each directory of RECTOVER, then of PATH (lists separated by ':'). Where
// the last part of a candidate does not exist as spelled, a directory entry
// equal to it without regard to ASCII case is taken, in that entry's spelling.
// Gives the path found (a name found as given is joined to the current
// directory unless it begins with '/'), or an empty text when found nowhere.
std::string find_file(const Program& p, const std::string& name);

// Opens a file for reading; false when it cannot be opened or is not a
// regular file (a directory, device, FIFO or socket). Never blocks.
bool open_for_reading(std::ifstream& in, const std::string& path);

// Why open_for_reading refuses a path, in words: "not found" when nothing is
// there, else "cannot be read" (not a regular file, or not readable).
std::string_view why_unreadable(const std::string& path);

}  // namespace rv
