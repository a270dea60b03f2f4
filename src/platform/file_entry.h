// The entry a path names in the file system, its last part matched without
// regard to ASCII case where it does not exist as spelled, and a file opened
// for reading only when it is a regular file.
#pragma once

#include <fstream>
#include <string>
#include <string_view>

namespace rv {

// ASCII letters in lower case; every other byte as it is.
char fold_case(char c);

// Whether two names are equal without regard to ASCII case.
bool same_ignoring_case(std::string_view a, std::string_view b);

// The existing entry that `path` names: `path` itself when it exists, else
// the path with its last part replaced by a directory entry equal to it
// without regard to ASCII case (the first such entry in byte order); empty
// when there is neither.
std::string match_entry(const std::string& path);

// Opens a file for reading; false when it cannot be opened or is not a
// regular file (a directory, device, FIFO or socket). Never blocks.
bool open_for_reading(std::ifstream& in, const std::string& path);

// Why open_for_reading refuses a path, in words: "not found" when nothing is
// there, else "cannot be read" (not a regular file, or not readable).
std::string_view why_unreadable(const std::string& path);

}  // namespace rv
