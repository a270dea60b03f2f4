// Files replaced whole or not at all: the new contents are written apart,
// beside the file they replace, and put in its place only once complete. The
// saves of rectover and every output of rectover-preview are written so.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>

namespace rv {

// Why a file cannot be replaced, besides what errno says: the name, or the
// file a link leads to, is there and is no regular file (a directory, FIFO,
// device or socket), or the name ends in '/'.
constexpr int kNotRegularFile = -1;

// The text of a replacement error: strerror's, or "not a regular file".
std::string replacement_error_text(int error);

// The file that replacing `path` writes: `path` itself, or when it is a
// symbolic link the file its links lead to, which need not exist (a dangling
// link makes its target). Empty, with `error` set, for a name ending in '/',
// a target that exists and is no regular file, or a name that cannot be
// looked at (a loop of links, a missing permission).
std::string replacement_target(const std::string& path, int& error);

// How the new file reaches the disk before it takes the old one's place.
enum class Flush {
  kToDisk,    // flushed first, so that the old file stays whole even if the system stops
  kBySystem,  // whenever the system writes it (outputs that can be made again)
};

// One replacement: open() makes the new file, the caller writes it through
// fd(), commit() puts it in place. Until then, and when anything fails, the
// old file stays as it was. The new file has no name while it is written
// (where the file system allows; else a name beside the target that is
// removed on failure), so a process killed meanwhile leaves nothing behind.
class FileReplacement {
 public:
  FileReplacement() = default;
  // Drops a new file that was not committed.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Makes the new file for `path` in the directory of its target (see
  // replacement_target). False, with error() set, when it cannot.
  bool open(const std::string& path);
  // Where the new contents go; open until commit() or discard().
  int fd() const { return fd_; }
  // The file being replaced (or made).
  const std::string& target() const { return target_; }

  // Gives the new file the owner, group and permission bits of the file it
  // replaces (as far as the user may set them), flushes it as `flush` says,
  // and renames it over the target. `before_rename` (for tests) runs when it
  // is complete, just before. False, with error() set, when anything failed;
  // the new file is gone then.
  bool commit(Flush flush, const std::function<void()>& before_rename = {});
  // Drops the new file; the target stays as it was.
  void discard();

  // Why open() or commit() failed: an errno value or kNotRegularFile.
  int error() const { return error_; }

 private:
  bool fail(int error);

  std::string target_;
  int fd_ = -1;
  std::string named_;  // the new file's name while it has one
  std::optional<struct stat> old_;
  int error_ = 0;
};

}  // namespace rv
