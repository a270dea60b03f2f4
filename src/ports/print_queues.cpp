/*
 * Lists the system's print queues by running lpstat -e without a shell and keeping each output
 * line that could be a destination name. A missing lpstat, a failed or slow run, or no output all
 * give an empty list.
 */
#include "ports/print_queues.h"

#include <algorithm>
#include <sstream>

#include "platform/process.h"

namespace rv {

namespace {

// More than any system's list of queues; a program that writes more is not
// the lpstat looked for.
constexpr size_t kListingLimit = 1 << 20;

}  // namespace

std::vector<std::string> parse_queue_names(const std::string& listing) {
  std::vector<std::string> names;
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    // Any byte at or below the space, or DEL, rules a line out, so a line with a blank inside or a
    // trailing carriage return is skipped.
    bool plain = std::none_of(line.begin(), line.end(), [](char c) {
      auto byte = static_cast<unsigned char>(c);
      return byte <= ' ' || byte == 0x7f;
    });
    if (!line.empty() && plain)
      names.push_back(line);
  }
  return names;
}

std::vector<std::string> system_print_queues(const Environment& env,
                                             std::chrono::milliseconds limit) {
  FoundProgram lpstat = find_program("lpstat", env.get("PATH").value_or(kDefaultSearchPath));
  if (lpstat.error != 0)
    return {};
  std::optional<std::string> listing =
      run_for_output(lpstat.path, {"lpstat", "-e"}, env.entries(), limit, kListingLimit);
  return listing ? parse_queue_names(*listing) : std::vector<std::string>{};
}

}  // namespace rv
