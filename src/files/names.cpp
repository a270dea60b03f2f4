#include "files/names.h"
#include "platform/environment.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

namespace rv {
namespace {

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

char fold(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i]))
      return false;
  }
  return true;
}

// A directory and a name with one '/' between them.
std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '/')
    return dir + name;
  return dir + "/" + name;
}

std::string current_directory() {
  std::error_code ec;
  auto cwd = std::filesystem::current_path(ec);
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

void add_default_extension(std::string& name, std::string_view extension) {
  size_t point = name.find('.');
  if (point == std::string::npos || point == 0)
    name += extension;
}

std::string match_entry(const std::string& path) {
  if (path.empty())
    return {};
  if (exists(path))
    return path;
  size_t slash = path.rfind('/');
  std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  if (last.empty())
    return {};
  std::string prefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string dir = prefix.empty() ? "." : prefix;
  DIR* d = ::opendir(dir.c_str());
  if (!d)
    return {};
  std::string best;
  while (const dirent* entry = ::readdir(d)) {
    std::string_view entry_name = entry->d_name;
    if (same_ignoring_case(entry_name, last) && (best.empty() || entry_name < best))
      best = entry_name;
  }
  ::closedir(d);
  if (best.empty())
    return {};
  std::string found = prefix + best;
  return exists(found) ? found : std::string();
}

std::string user_config_directory(const Environment& env) {
  const std::optional<std::string> config = env.get("XDG_CONFIG_HOME");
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

bool open_for_reading(std::ifstream& in, const std::string& path) {
  struct stat st;
  // Only a regular file: a FIFO would hold the open (or the read) until a
  // writer comes, and a device or FIFO cannot be read twice alike.
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  in.open(path, std::ios::in | std::ios::binary);
  return in.is_open();
}

std::string_view why_unreadable(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
    return "not found";
  return "cannot be read";
}

}  // namespace rv
