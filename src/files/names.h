// File names: the default extension rule, the search for a named file in the
// current directory and the directories of RECTOVER and PATH, and opening.
#pragma once

#include <fstream>
#include <string>
#include <string_view>

#include "model/program.h"
#include "platform/environment.h"

namespace rv {

// Appends `extension` (with its point, e.g. ".DOC") when the name has no
// point, or only one as its very first character; otherwise leaves it alone,
// even when the first point lies in a directory part.
void add_default_extension(std::string& name, std::string_view extension);

// What a file name names: a document, or a settings or configuration file.
enum class FileKind { kDocument, kSettings };

// Looks for the named file or directory: where the name itself points, then
// in each directory of RECTOVER, then (settings and configuration files) in
// the user's configuration directory, then in each directory of PATH (lists
// separated by ':'). Where the last part of a candidate does not exist as
// spelled, a directory entry equal to it without regard to ASCII case is
// taken, in that entry's spelling. Gives the path found (a name found as
// given is joined to the current directory unless it begins with '/'), or an
// empty text when found nowhere.
std::string find_file(const Environment& env, const std::string& name, FileKind kind);

// The user's own directory of settings and configuration files:
// $XDG_CONFIG_HOME/rectover, or $HOME/.config/rectover where XDG_CONFIG_HOME
// is unset, empty or not an absolute path. Empty when there is neither.
std::string user_config_directory(const Environment& env);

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
