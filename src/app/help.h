// What --help and --version print.
#pragma once

#include <string>
#include <vector>

#include "platform/environment.h"
#include "ports/printer_ports.h"

namespace rv {

// The configuration file of a start: the one it reads, or none and where U
// would save one (files/settings_file.h: find_config_file,
// config_file_for_saving).
struct ConfigPlace {
  std::string read;   // empty: none found
  std::string saved;  // where U saves when none was found
};

// The text of --help: usage, options, environment variables, the
// configuration file this start reads (or where U would make one), and where
// each of LPT1-LPT4 sends its bytes now, resolved as a print would resolve
// it, with relative files made absolute from `cwd`; then each of the
// system's print `queues` (system_print_queues) with the RECTOVER_LPT1 value
// that prints through it.
std::string help_text(const Environment& env,
                      const std::string& cwd,
                      const ConfigPlace& config,
                      const std::vector<std::string>& queues = {},
                      const PathProbe& probe = probe_path);

// The text of --version: the program's name and version.
std::string version_text();

}  // namespace rv
