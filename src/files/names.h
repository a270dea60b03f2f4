// File names: the search for a named file in the current directory and the
// directories of RECTOVER, the user's configuration directory and PATH (each
// name with its default extension, model/file_names.h; its last part matched
// in any case and the file opened by platform/file_entry.h).
#pragma once

#include <fstream>
#include <string>
#include <string_view>

#include "model/file_names.h"
#include "model/program.h"
#include "platform/environment.h"
#include "platform/file_entry.h"

namespace rv {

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

}  // namespace rv
