// The entry a path names in the file system, its last part matched without
// regard to ASCII case where it does not exist as spelled.
#pragma once

#include <string>

namespace rv {

// The existing entry that `path` names: `path` itself when it exists, else
// the path with its last part replaced by a directory entry equal to it
// without regard to ASCII case (the first such entry in byte order); empty
// when there is neither.
std::string match_entry(const std::string& path);

}  // namespace rv
