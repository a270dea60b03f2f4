/*
 * Finds files by name in a fixed order: the name as given, the RECTOVER list, the user's
 * configuration directory for settings, then PATH. join keeps one '/' between parts, search_list
 * walks a ':'-separated list, and match_entry tries each candidate.
 */
#include "files/names.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/environment.h"
#include "platform/file_entry.h"

namespace rv {
namespace {

// A directory and a name with one '/' between them.
std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '/')
    return dir + name;
  return dir + "/" + name;
}

std::string current_directory() {
  std::error_code ec;
  auto cwd = std::filesystem::current_path(ec);
  // A failure gives an empty text, which find_file takes as leaving a relative match unjoined.
  return ec ? std::string() : cwd.string();
}

// The first existing candidate over the directories of a ':'-separated list;
// empty entries (runs of separators) are skipped.
std::string search_list(const std::optional<std::string>& list, const std::string& name) {
  if (!list)
    return {};
  size_t start = 0;
  while (start < list->size()) {
    size_t end = list->find(':', start);
    if (end == std::string::npos)
      end = list->size();
    // An empty entry is skipped: "a::b" tries a, skips the empty entry between the separators,
    // then tries b.
    if (end > start) {
      std::string found = match_entry(join(list->substr(start, end - start), name));
      if (!found.empty())
        return found;
    }
    start = end + 1;
  }
  return {};
}

}  // namespace

std::string user_config_directory(const Environment& env) {
  const std::optional<std::string> config = env.get("XDG_CONFIG_HOME");
  // Only an absolute XDG_CONFIG_HOME counts; otherwise an absolute HOME gives
  // HOME/.config/rectover.
  if (config && !config->empty() && config->front() == '/')
    return join(*config, "rectover");
  const std::optional<std::string> home = env.get("HOME");
  if (home && !home->empty() && home->front() == '/')
    return join(join(*home, ".config"), "rectover");
  return {};
}

std::string find_file(const Environment& env, const std::string& name, FileKind kind) {
  if (name.empty())
    return {};
  std::string found = match_entry(name);
  if (!found.empty()) {
    if (found.front() == '/')
      return found;
    // A relative match is made absolute, e.g. docs/a.txt found in /home/u becomes
    // /home/u/docs/a.txt.
    std::string cwd = current_directory();
    return cwd.empty() ? found : join(cwd, found);
  }
  // A name from the root points to one place only.
  if (name.front() == '/')
    return {};
  found = search_list(env.get("RECTOVER"), name);
  if (found.empty() && kind == FileKind::kSettings) {
    const std::string user = user_config_directory(env);
    if (!user.empty())
      found = match_entry(join(user, name));
  }
  if (!found.empty())
    return found;
  return search_list(env.get("PATH"), name);
}

}  // namespace rv
