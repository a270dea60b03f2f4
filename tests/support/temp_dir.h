// Real files for tests: a fresh temporary directory that is removed at the
// end, and a guard that makes a directory current and restores the old one.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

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
