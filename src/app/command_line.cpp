#include "app/command_line.h"

namespace rv {

CommandLine parse_command_line(const std::vector<std::string>& argv) {
  CommandLine cl;
  bool options = true;
  for (const std::string& arg : argv) {
    if (!options || arg.rfind("--", 0) != 0) {
      cl.args.push_back(arg);
    } else if (arg == "--") {
      options = false;
    } else if (arg == "--utf8") {
      cl.utf8 = true;
    } else if (arg == "--help") {
      cl.help = true;
    } else if (arg == "--version") {
      cl.version = true;
    } else {
      cl.error = "unknown option '" + arg + "'";
      break;
    }
  }
  return cl;
}

}  // namespace rv
