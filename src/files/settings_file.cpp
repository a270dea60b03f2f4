#include "files/settings_file.h"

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

bool read_config_file(Program& p) {
  std::string found = find_file(p, std::string(kConfigSearchName));
  if (!found.empty())
    p.config_path = found;
  std::ifstream in;
  if (!open_for_reading(in, p.config_path))
    return false;
  p.config_loaded = true;
  int count = read_settings_values(in, p.settings, &p.video_mode);
  in.close();
  fill_unread_settings(p.settings, count);
  if (count < kConfigValues)
    p.video_mode = 3;
  p.con.set_screen_mode(p.video_mode);
  return true;
}

std::string config_file_for_saving(const Program& p) {
  return p.config_path.empty() ? std::string(kConfigWriteName) : p.config_path;
}

bool replace_file(const std::string& path,
                  const std::string& contents,
                  const std::function<void()>& before_rename) {
  FileReplacement file;
  return file.open(path) && write_all(file.fd(), contents) &&
         file.commit(Flush::kToDisk, before_rename);
}

}  // namespace rv
