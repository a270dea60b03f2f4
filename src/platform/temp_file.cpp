/*
 * Makes nameless files in the temporary directory and can fill one from a descriptor.
 * make_unlinked_file prefers O_TMPFILE and falls back to mkostemp with an immediate unlink.
 * copy_to_unlinked_file builds on it: it copies in 256 KiB chunks, retries on EINTR, and rewinds
 * the copy so the caller reads it from its first byte.
 */
#include "platform/temp_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace rv {
namespace {

// Closes a descriptor, keeping the errno that made the caller give up.
int fail_closing(int fd) {
  // close may change errno, so the saved value is put back for the caller to report.
  const int error = errno;
  ::close(fd);
  errno = error;
  return -1;
}

}  // namespace

int make_unlinked_file(const char* stem) {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
  if (ec)
    dir = "/tmp";
  int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0)
    return fd;
  std::string name = (dir / (std::string(stem) + "-XXXXXX")).string();
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0)
    ::unlink(name.c_str());
  return fd;
}

int copy_to_unlinked_file(int from, const char* stem) {
  const int copy = make_unlinked_file(stem);
  if (copy < 0)
    return -1;
  constexpr size_t kChunk = 256 * 1024;
  const std::unique_ptr<char[]> buffer(new char[kChunk]);
  for (;;) {
    ssize_t n = ::read(from, buffer.get(), kChunk);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return fail_closing(copy);
    if (n == 0)
      break;
    // A short write is resumed from done until the whole chunk is written.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(copy, buffer.get() + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR)
        continue;
      if (w < 0)
        return fail_closing(copy);
      done += w;
    }
  }
  if (::lseek(copy, 0, SEEK_SET) != 0)
    return fail_closing(copy);
  return copy;
}

}  // namespace rv
