#include "platform/file_replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace rv {
namespace {

constexpr int kMostLinks = 40;  // as the kernel follows at most

// The directory part of a path with its slash ("" for a bare name).
std::string directory_of(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// What a symbolic link holds; empty with errno set when it cannot be read.
std::string read_link(const std::string& path) {
  std::vector<char> buffer(256);
  for (;;) {
    ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0)
      return {};
    if (static_cast<size_t>(n) < buffer.size())
      return std::string(buffer.data(), static_cast<size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

// A free name beside `target`, made by `make` (which gives false and sets
// errno as open or link do); empty when none could be made.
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

}  // namespace

std::string replacement_error_text(int error) {
  return error == kNotRegularFile ? "not a regular file" : std::strerror(error);
}

std::string replacement_target(const std::string& path, int& error) {
  if (path.empty()) {
    error = ENOENT;
    return {};
  }
  std::string at = path;
  for (int links = 0;; ++links) {
    if (at.back() == '/') {  // a directory by its name, whatever stands there
      error = kNotRegularFile;
      return {};
    }
    struct stat st;
    if (::lstat(at.c_str(), &st) != 0) {
      if (errno == ENOENT)
        return at;  // made anew
      error = errno;
      return {};
    }
    if (S_ISREG(st.st_mode))
      return at;
    if (!S_ISLNK(st.st_mode)) {
      error = S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
      return {};
    }
    if (links == kMostLinks) {
      error = ELOOP;
      return {};
    }
    std::string next = read_link(at);
    if (next.empty()) {
      error = errno != 0 ? errno : ENOENT;
      return {};
    }
    at = next.front() == '/' ? next : directory_of(at) + next;
  }
}

FileReplacement::~FileReplacement() {
  discard();
}

bool FileReplacement::fail(int error) {
  discard();
  error_ = error;
  return false;
}

bool FileReplacement::open(const std::string& path) {
  discard();
  error_ = 0;
  target_ = replacement_target(path, error_);
  if (target_.empty())
    return false;
  struct stat st;
  old_.reset();
  if (::stat(target_.c_str(), &st) == 0)
    old_ = st;
  // Without a name, named later through /proc; a file system (or a system
  // without /proc) that cannot gets a named file beside the target.
  std::string dir = directory_of(target_);
  if (::access("/proc/self/fd", X_OK) == 0) {
    fd_ = ::open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ >= 0)
      return true;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
      return fail(errno);
  }
  named_ = free_name_beside(target_, [&](const std::string& name) {
    fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return fd_ >= 0;
  });
  if (named_.empty())
    return fail(errno);
  return true;
}

bool FileReplacement::commit(Flush flush, const std::function<void()>& before_rename) {
  if (fd_ < 0)
    return fail(error_ != 0 ? error_ : EBADF);
  if (old_) {
    // The old file's owner and group where we may give them (root may; a user
    // may give a group of their own), then its permission bits, which a
    // change of owner would clear.
    if ((old_->st_uid != ::geteuid() || old_->st_gid != ::getegid()) &&
        ::fchown(fd_, old_->st_uid, old_->st_gid) != 0)
      (void)!::fchown(fd_, static_cast<uid_t>(-1), old_->st_gid);
    if (::fchmod(fd_, old_->st_mode & 07777) != 0)
      return fail(errno);
  }
  if (flush == Flush::kToDisk && ::fsync(fd_) != 0)
    return fail(errno);
  if (before_rename)
    before_rename();
  if (named_.empty()) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    named_ = free_name_beside(target_, [&](const std::string& name) {
      return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    });
    if (named_.empty())
      return fail(errno);
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0)
    return fail(errno);
  if (::rename(named_.c_str(), target_.c_str()) != 0)
    return fail(errno);
  named_.clear();
  return true;
}

void FileReplacement::discard() {
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
  if (!named_.empty())
    ::unlink(named_.c_str());
  named_.clear();
}

}  // namespace rv
