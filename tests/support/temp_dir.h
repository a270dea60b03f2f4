// Real files for tests: a fresh temporary directory that is removed at the
// end, and a guard that makes a directory current and restores the old one.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace rv::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rv_test_XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
      throw std::runtime_error("cannot create a temporary directory");
    root_ = std::filesystem::canonical(pattern).string();  // as getcwd() spells it
  }
  ~TempDir() {
    for (int fd : held_)
      ::close(fd);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The full path of a name inside the directory ("" for the directory).
  std::string path(const std::string& name = "") const {
    return name.empty() ? root_ : root_ + "/" + name;
  }
  // Creates a subdirectory (and its parents) and gives its full path.
  std::string mkdir(const std::string& name) const {
    std::filesystem::create_directories(path(name));
    return path(name);
  }
  // Writes a file with exactly these bytes and gives its full path.
  std::string write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
    return path(name);
  }
  // Creates a FIFO with `bytes` waiting in it and gives its full path. The
  // directory holds it open for reading and writing, so that opening it never
  // blocks and reading stops only once the bytes are taken (without an end),
  // also in code that wrongly takes it for a file.
  std::string fifo(const std::string& name, const std::string& bytes = "") {
    if (::mkfifo(path(name).c_str(), 0600) != 0)
      throw std::runtime_error("cannot create a FIFO");
    int fd = ::open(path(name).c_str(), O_RDWR | O_CLOEXEC);
    held_.push_back(fd);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      throw std::runtime_error("cannot fill a FIFO");
    return path(name);
  }
  // Writes a file that may be run (a stand-in program) and gives its full path.
  std::string write_program(const std::string& name, const std::string& bytes) const {
    write(name, bytes);
    std::filesystem::permissions(path(name), std::filesystem::perms::owner_all);
    return path(name);
  }
  // The whole contents of a file, or "<missing>".
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    if (!in)
      return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string root_;
  std::vector<int> held_;
};

// Makes `dir` the current directory for the guard's lifetime.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::string& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~CurrentDirectory() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
  }
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;

 private:
  std::filesystem::path old_;
};

}  // namespace rv::testing
