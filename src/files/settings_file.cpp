#include "files/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>

#include "files/names.h"

namespace rv {
namespace {

bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool is_digit(int c) {
  return c >= '0' && c <= '9';
}

// Formatted input of single numbers from a stream: each read skips white
// space, then takes the longest text that forms a number of its kind.
class ValueReader {
 public:
  explicit ValueReader(std::istream& in) : in_(in) {}

  // An optionally signed decimal integer that fits 16 bits.
  std::optional<int16_t> integer() {
    skip_space();
    bool negative = false;
    if (in_.peek() == '+' || in_.peek() == '-')
      negative = in_.get() == '-';
    if (!is_digit(in_.peek()))
      return std::nullopt;
    long value = 0;
    while (is_digit(in_.peek())) {
      value = value * 10 + (in_.get() - '0');
      if (value > 100000)
        value = 100000;  // beyond 16 bits either way; keeps the sum small
    }
    if (negative)
      value = -value;
    if (value < INT16_MIN || value > INT16_MAX)
      return std::nullopt;
    return static_cast<int16_t>(value);
  }

  // An optionally signed decimal number with optional point, decimals and
  // exponent. An exponent mark without digits makes the text no number.
  std::optional<double> real() {
    skip_space();
    std::string text;
    if (in_.peek() == '+' || in_.peek() == '-') {
      if (in_.get() == '-')
        text += '-';
    }
    bool digits = take_digits(text);
    if (in_.peek() == '.') {
      text += static_cast<char>(in_.get());
      digits = take_digits(text) || digits;
    }
    if (!digits)
      return std::nullopt;
    if (in_.peek() == 'e' || in_.peek() == 'E') {
      text += static_cast<char>(in_.get());
      if (in_.peek() == '+' || in_.peek() == '-')
        text += static_cast<char>(in_.get());
      if (!take_digits(text))
        return std::nullopt;
    }
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
      return std::nullopt;
    return value;
  }

 private:
  void skip_space() {
    while (is_space(in_.peek()))
      in_.get();
  }
  bool take_digits(std::string& text) {
    bool any = false;
    while (is_digit(in_.peek())) {
      text += static_cast<char>(in_.get());
      any = true;
    }
    return any;
  }

  std::istream& in_;
};

void append_real(std::string& out, double value) {
  char buf[400];  // room for any double in fixed notation with six decimals
  auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
  out.append(buf, result.ptr);
}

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

int read_settings_values(std::istream& in, PrintSettings& s, int16_t* video_mode) {
  ValueReader reader(in);
  int count = 0;
  for (const SettingsField& f : kSettingsFields) {
    std::optional<double> v;
    if (f.is_real())
      v = reader.real();
    else if (std::optional<int16_t> i = reader.integer())
      v = *i;
    if (!v || !f.range.holds(*v))
      return count;
    f.set(s, *v);
    ++count;
  }
  if (video_mode) {
    std::optional<int16_t> v = reader.integer();
    if (v && kTextModeRange.holds(*v)) {
      *video_mode = *v;
      ++count;
    }
  }
  return count;
}

void read_settings_file(std::istream& in, PrintSettings& settings) {
  read_settings_values(in, settings, nullptr);
}

void fill_unread_settings(PrintSettings& s, int values_read) {
  for (size_t i = static_cast<size_t>(std::max(values_read, 0)); i < kSettingsFields.size(); ++i) {
    const SettingsField& f = kSettingsFields[i];
    if (f.zero_unusable)
      f.set(s, f.default_value);
  }
}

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

std::string format_settings_line(const PrintSettings& s) {
  std::string out;
  for (const SettingsField& f : kSettingsFields) {
    if (!out.empty())
      out += ' ';
    if (f.is_real())
      append_real(out, s.*f.real);
    else
      out += std::to_string(s.*f.integer);
  }
  return out;
}

std::string format_config_line(const PrintSettings& settings, int video_mode) {
  return format_settings_line(settings) + ' ' + std::to_string(video_mode);
}

std::string config_file_for_saving(const Program& p) {
  return p.config_path.empty() ? std::string(kConfigWriteName) : p.config_path;
}

namespace {

// The new file's contents: written, given the old file's permission bits
// when there was one, and flushed to disk.
bool fill_new_file(int fd, const std::string& contents, std::optional<mode_t> mode) {
  return write_all(fd, contents) && (!mode || ::fchmod(fd, *mode) == 0) && ::fsync(fd) == 0;
}

// A free name beside `target` for the new file, made by `make` (which gives
// false and sets errno as open or link do); empty when none could be made.
template <typename Make>
std::string free_name_beside(const std::string& target, Make make) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name =
        target + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    if (make(name))
      return name;
    if (errno != EEXIST)
      break;
  }
  return {};
}

enum class Outcome { replaced, failed, unsupported };

// Writes the new file without a name, so that a process killed before the
// rename leaves nothing behind, then names it beside the target and renames
// it over. `unsupported` when the file system or the system cannot do so.
Outcome replace_through_unnamed(const std::string& target,
                                const std::string& contents,
                                std::optional<mode_t> mode,
                                const std::function<void()>& before_rename) {
  const auto slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0)
    return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? Outcome::unsupported
                                                                     : Outcome::failed;
  Outcome outcome = Outcome::failed;
  std::string temp;
  if (fill_new_file(fd, contents, mode)) {
    if (before_rename)
      before_rename();
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    temp = free_name_beside(target, [&](const std::string& name) {
      return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    });
    if (temp.empty() && errno == ENOENT)
      outcome = Outcome::unsupported;  // no /proc to name the file through
  }
  if (::close(fd) == 0 && !temp.empty() && ::rename(temp.c_str(), target.c_str()) == 0)
    return Outcome::replaced;
  if (!temp.empty())
    ::unlink(temp.c_str());
  return outcome;
}

// Writes the new file under a name beside the target and renames it over.
bool replace_through_named(const std::string& target,
                           const std::string& contents,
                           std::optional<mode_t> mode,
                           const std::function<void()>& before_rename) {
  int fd = -1;
  const std::string temp = free_name_beside(target, [&](const std::string& name) {
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return fd >= 0;
  });
  if (temp.empty())
    return false;
  bool ok = fill_new_file(fd, contents, mode);
  if (ok && before_rename)
    before_rename();
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok)
    ::unlink(temp.c_str());
  return ok;
}

}  // namespace

bool replace_file(const std::string& path,
                  const std::string& contents,
                  const std::function<void()>& before_rename) {
  if (path.empty())
    return false;
  std::string target = path;
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  std::optional<mode_t> mode;
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode))
      return false;
    mode = st.st_mode & 07777;
  }
  switch (replace_through_unnamed(target, contents, mode, before_rename)) {
    case Outcome::replaced:
      return true;
    case Outcome::failed:
      return false;
    case Outcome::unsupported:
      break;
  }
  return replace_through_named(target, contents, mode, before_rename);
}

}  // namespace rv
