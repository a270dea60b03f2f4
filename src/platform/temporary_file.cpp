/*
 * Opens a read-write temporary file with no name, made unnamed with O_TMPFILE where possible.
 */
#include "platform/temporary_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace rv {

int open_unlinked_file() {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
  if (ec)
    dir = "/tmp";
  int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0)
    return fd;
  // Else mkostemp fills in the six X's with a fresh name, which is unlinked at once, so the file
  // still goes with its last descriptor.
  std::string name = (dir / "rectover-XXXXXX").string();
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0)
    ::unlink(name.c_str());
  return fd;
}

}  // namespace rv
