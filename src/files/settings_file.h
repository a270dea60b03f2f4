// Settings files and the configuration file: one line of numbers each, the
// fourteen print settings in their fixed order, and in the configuration file
// the text mode as a fifteenth value.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <string_view>

#include "model/program.h"

namespace rv {

constexpr std::string_view kDocumentExtension = ".DOC";
constexpr std::string_view kSettingsExtension = ".DPS";
// The configuration file is looked for under this name in any case...
constexpr std::string_view kConfigSearchName = "RECTOVER.CFG";
// ...and created under this one when none was found at start.
constexpr std::string_view kConfigWriteName = "RectoVER.CFG";

// The values of a configuration line: the settings, then the text mode.
constexpr int kConfigValues = static_cast<int>(kSettingsFields.size()) + 1;

// Reads the values of a settings line in the order of kSettingsFields,
// separated by any white space, storing each as it is read into `settings`
// (and, when `video_mode` is given, a fifteenth into it). Stops at the end of
// the input, after the last value, or at the first value that is not a number
// of the field's kind (an integer outside 16 bits is none) or lies outside
// the field's range (for the text mode: 2, 3 or 7); fields from there on keep
// their values. Gives the number of values stored.
int read_settings_values(std::istream& in, PrintSettings& settings, int16_t* video_mode);

// Reads a settings line from an opened stream into `settings`
// (read_settings_values without a text mode); the caller closes the stream.
void read_settings_file(std::istream& in, PrintSettings& settings);

// Gives the fields after the first `values_read` whose zero is unusable
// (form length and width, lines per inch, body lines, characters per line:
// see kSettingsFields) their built-in defaults.
void fill_unread_settings(PrintSettings& settings, int values_read);

// Looks for the configuration file (current directory, RECTOVER, PATH) and
// records where it was found in config_path. When it opens: sets
// config_loaded, reads the settings and the text mode (fields it does not
// supply take their defaults, the text mode 3), switches the display to that
// mode and gives true. Gives false and changes nothing else otherwise.
bool read_config_file(Program& p);

// The settings line: "%d %lf %lf %d ..." with six decimals, no line end.
std::string format_settings_line(const PrintSettings& settings);

// The configuration line: the settings line, a blank and the text mode.
std::string format_config_line(const PrintSettings& settings, int video_mode);

// Where the configuration is saved: where it was found at start, else
// RectoVER.CFG in the current directory.
std::string config_file_for_saving(const Program& p);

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
