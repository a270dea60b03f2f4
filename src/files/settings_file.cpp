/*
 * Finds, reads and writes the configuration file, and replaces any file whole. read_config_file
 * looks the file up through find_file, reads its values into the Program, fills what the line did
 * not supply and switches the screen mode. Saving takes its path from config_file_for_saving,
 * makes missing directories with make_directories_for, then writes through replace_file, which
 * commits only after every byte is written.
 */
#include "files/settings_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>

#include "files/names.h"
#include "platform/file_replacement.h"
#include "screen/console.h"

namespace rv {
namespace {

// write may take fewer bytes than asked, so it loops until all are written. EINTR retries; any
// other error, or a write of zero bytes, gives false.
bool write_all(int fd, const std::string& contents) {
  size_t done = 0;
  while (done < contents.size()) {
    ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string find_config_file(const Environment& env) {
  return find_file(env, std::string(kConfigSearchName), FileKind::kSettings);
}

bool read_config_file(Program& p) {
  std::string found = find_config_file(p.env);
  // When nothing is found, config_path keeps what it held before, and that path is the one opened.
  if (!found.empty())
    p.config_path = found;
  std::ifstream in;
  if (!open_for_reading(in, p.config_path))
    return false;
  p.config_loaded = true;
  int count = read_settings_values(in, p.settings, &p.video_mode);
  in.close();
  fill_unread_settings(p.settings, count);
  // A line with fewer than kConfigValues values supplied no text mode, so the colour mode 3 is
  // used.
  if (count < kConfigValues)
    p.video_mode = 3;
  p.con.set_screen_mode(p.video_mode);
  return true;
}

std::string config_file_for_saving(const std::string& config_path, const Environment& env) {
  if (!config_path.empty())
    return config_path;
  const std::string user = user_config_directory(env);
  return user.empty() ? std::string(kConfigWriteName) : user + "/" + std::string(kConfigWriteName);
}

std::string config_file_for_saving(const Program& p) {
  return config_file_for_saving(p.config_path, p.env);
}

bool make_directories_for(const std::string& path) {
  const size_t slash = path.rfind('/');
  // A name with no '/', or with only a leading one, needs no directory made. For "a/b/c.cfg" the
  // recursion makes "a" first, then "a/b".
  if (slash == std::string::npos || slash == 0)
    return true;
  const std::string dir = path.substr(0, slash);
  struct stat st;
  if (::stat(dir.c_str(), &st) == 0)
    return S_ISDIR(st.st_mode);
  // EEXIST also counts as success, because the directory may appear between the stat and the
  // mkdir.
  return make_directories_for(dir) && (::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST);
}

bool replace_file(const std::string& path,
                  const std::string& contents,
                  const std::function<void()>& before_rename) {
  FileReplacement file;
  // Each step runs only if the one before succeeded, so a short write never reaches commit.
  return file.open(path) && write_all(file.fd(), contents) &&
         file.commit(Flush::kToDisk, before_rename);
}

}  // namespace rv
