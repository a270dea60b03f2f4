// The settings line that settings files and the configuration file hold: one
// line of numbers, the fourteen print settings in their fixed order, and in
// the configuration file the text mode as a fifteenth value.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

#include "model/settings.h"

namespace rv {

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

// The settings line: "%d %lf %lf %d ..." with six decimals, no line end.
std::string format_settings_line(const PrintSettings& settings);

// The configuration line: the settings line, a blank and the text mode.
std::string format_config_line(const PrintSettings& settings, int video_mode);

}  // namespace rv
