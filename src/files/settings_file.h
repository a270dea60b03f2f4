// Settings files and the configuration file on disk: their names, finding
// and reading the configuration at start, and replacing a file whole. The
// line they hold is model/settings_line.h's.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <string_view>

#include "model/file_names.h"
#include "model/program.h"
#include "model/settings_line.h"

namespace rv {

// The configuration file is looked for under this name in any case...
constexpr std::string_view kConfigSearchName = "RECTOVER.CFG";
// ...and created under this one when none was found at start.
constexpr std::string_view kConfigWriteName = "RectoVER.CFG";

// Where the configuration file is: the first RECTOVER.CFG (any case) in the
// current directory, along RECTOVER, in the user's configuration directory
// (user_config_directory) or along PATH; empty when there is none.
std::string find_config_file(const Environment& env);

// Looks for the configuration file (find_config_file) and records where it
// was found in config_path. When it opens: sets config_loaded, reads the
// settings and the text mode (fields it does not supply take their defaults,
// the text mode 3), switches the display to that mode and gives true. Gives
// false and changes nothing else otherwise.
bool read_config_file(Program& p);

// Where the configuration is saved: where it was found at start
// (`config_path`), else RectoVER.CFG in the user's configuration directory,
// else (no home directory known) RectoVER.CFG in the current directory.
std::string config_file_for_saving(const std::string& config_path, const Environment& env);
std::string config_file_for_saving(const Program& p);

// Makes the directory that `path` is to be written into, and each directory
// above it, where they are missing: each private to the user (0700), as the
// user's configuration directory is meant to be. False when one cannot be
// made.
bool make_directories_for(const std::string& path);

// Replaces the file at `path` (or creates it) with `contents`, whole or not
// at all, through a FileReplacement (platform/file_replacement.h): a link is
// followed to the file it leads to (a dangling one makes that file) and stays
// a link; a name ending in '/' and anything but a regular file there are
// refused untouched; the new file keeps the old one's owner, group and
// permission bits where the user may set them, and is flushed to disk before
// it takes the old one's place. False on failure, leaving nothing new behind.
// `before_rename` (for tests) runs when the new file is complete, before it
// takes the old one's place.
bool replace_file(const std::string& path,
                  const std::string& contents,
                  const std::function<void()>& before_rename = {});

}  // namespace rv
