// File systems that fail as real ones do (full, read-only), made for one test
// in a child process with a mount namespace of its own, so that nothing of
// the machine's changes and everything goes when the child ends.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace rv::testing {

namespace detail {

inline bool write_file(const char* path, const std::string& text) {
  int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

// Makes this process's mounts its own: as root a new mount namespace, else
// a user namespace first (where the kernel allows one) that maps us to root.
inline bool own_mounts() {
  uid_t uid = ::geteuid();
  gid_t gid = ::getegid();
  if (uid == 0) {
    if (::unshare(CLONE_NEWNS) != 0)
      return false;
  } else {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
      return false;
    write_file("/proc/self/setgroups", "deny");
    if (!write_file("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !write_file("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return false;
  }
  // Mounts made from here on must not reach the machine's namespace.
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

}  // namespace detail

// Runs `body` in a child process whose mounts are its own, so that it may
// mount (a small tmpfs, a read-only bind) freely. Gives what `body` gives
// (empty when all went well), or nothing when this machine lets no such
// child be made. `body` must report through its result, not through test
// assertions, which the parent would never see.
inline std::optional<std::string> with_private_mounts(const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0)
    return std::string("no pipe");
  pid_t pid = ::fork();
  if (pid < 0)
    return std::string("no child");
  constexpr int kCannot = 77;
  if (pid == 0) {
    ::close(fds[0]);
    if (!detail::own_mounts())
      ::_exit(kCannot);
    std::string result = body();
    (void)!::write(fds[1], result.data(), result.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string result;
  char buf[512];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
    result.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannot)
    return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "the child ended with status " + std::to_string(status) + ": " + result;
  return result;
}

// Mounts an empty tmpfs of `kib` KiB on `dir` (inside with_private_mounts).
inline bool mount_small_tmpfs(const std::string& dir, int kib) {
  std::string options = "size=" + std::to_string(kib) + "k";
  return ::mount("none", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// Makes `dir` read-only, for root too (inside with_private_mounts).
inline bool make_read_only(const std::string& dir) {
  return ::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
         ::mount(nullptr, dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

}  // namespace rv::testing
