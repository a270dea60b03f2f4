/*
 * Finds the entry a path names, falling back to a match of its last part without regard to ASCII
 * case. It opens only regular files for reading. match_entry scans the directory once, keeps the
 * byte-wise smallest match, and checks that it still exists.
 */
#include "platform/file_entry.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <string_view>

namespace rv {
namespace {

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

char fold_case(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (fold_case(a[i]) != fold_case(b[i]))
      return false;
  }
  return true;
}

std::string match_entry(const std::string& path) {
  if (path.empty())
    return {};
  // A path that exists as spelled, a directory included, comes back unchanged.
  if (exists(path))
    return path;
  size_t slash = path.rfind('/');
  std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  // A path ending in '/' has no last part to match.
  if (last.empty())
    return {};
  std::string prefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  // For example, "docs/Read.ME" searches "docs/" for a name like "read.me"; a bare name searches
  // ".".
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
  // The entry may have gone since the scan, so it is looked at again.
  return exists(found) ? found : std::string();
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
  // Only a missing entry or a non-directory in the path counts as not found. Any other stat
  // failure, or an existing entry, is "cannot be read".
  if (::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
    return "not found";
  return "cannot be read";
}

}  // namespace rv
