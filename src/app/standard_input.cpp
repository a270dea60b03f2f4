#include "app/standard_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/temp_file.h"

namespace rv {
namespace {

// Opens `path` onto standard input; false when it cannot be opened.
bool reopen_standard_input(const char* path, int flags) {
  const int fd = ::open(path, flags | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return false;
  const bool moved = ::dup2(fd, STDIN_FILENO) == STDIN_FILENO;
  ::close(fd);
  return moved;
}

}  // namespace

std::string take_standard_input(std::string& error) {
  if (::fcntl(STDIN_FILENO, F_GETFD) < 0) {
    error = "standard input is closed";
    return {};
  }
  const int copy = copy_to_unlinked_file(STDIN_FILENO, "rectover-stdin");
  if (copy < 0) {
    error = std::string("cannot keep standard input in a temporary file: ") + std::strerror(errno);
    return {};
  }
  // The copy again, read-only and without close-on-exec: a name that opens
  // it for this program and for the viewer it starts.
  const std::string writable = "/dev/fd/" + std::to_string(copy);
  const int reading = ::open(writable.c_str(), O_RDONLY);
  const int open_error = errno;
  ::close(copy);
  if (reading < 0) {
    error = std::string("cannot read standard input again: ") + std::strerror(open_error);
    return {};
  }
  // Where /dev/null cannot be opened either, standard input stays the pipe,
  // which has ended: no key comes from it all the same.
  if (!reopen_standard_input("/dev/tty", O_RDWR))
    reopen_standard_input("/dev/null", O_RDONLY);
  return "/dev/fd/" + std::to_string(reading);
}

}  // namespace rv
