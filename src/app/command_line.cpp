/*
 * Sorts the arguments in one pass into options and ordinary arguments, filling a CommandLine with
 * flags, a page range and the remaining arguments in order. The first refused option stops the
 * pass, so any arguments after it are never looked at.
 */
#include "app/command_line.h"

#include <optional>
#include <string_view>

namespace rv {

CommandLine parse_command_line(const std::vector<std::string>& argv) {
  CommandLine cl;
  bool options = true;
  for (const std::string& arg : argv) {
    // After a lone "--", every argument goes to args. A lone "-" also does, because it lacks the
    // "--" prefix.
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
    } else if (arg == "--pages" || arg.starts_with("--pages=")) {
      // The range after '='; --pages alone has none, and is refused as a
      // range that cannot be read.
      const size_t equals = arg.find('=');
      std::optional<PageRange> pages =
          parse_page_range(equals == std::string::npos ? std::string_view()
                                                       : std::string_view(arg).substr(equals + 1));
      if (!pages) {
        cl.error = "'" + arg + "': the pages are a range such as 7-12, 7, 7- or -12";
        break;
      }
      // A later --pages replaces the range of an earlier one.
      cl.pages = *pages;
    } else {
      cl.error = "unknown option '" + arg + "'";
      break;
    }
  }
  return cl;
}

}  // namespace rv
