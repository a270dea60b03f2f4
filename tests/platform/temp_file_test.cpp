#include "platform/temp_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace rv {
namespace {

// TMPDIR for the life of a test.
struct TemporaryDirectory {
  explicit TemporaryDirectory(const std::string& dir) { ::setenv("TMPDIR", dir.c_str(), 1); }
  ~TemporaryDirectory() { ::unsetenv("TMPDIR"); }
};

// A pipe is copied whole (more than one read's worth, written while it is
// read) into a file that has no name in the temporary directory, read from
// its first byte, and read again from there by another opening.
TEST(TempFileTest, APipeIsCopiedWholeIntoAFileWithoutAName) {
  testing::TempDir dir;
  TemporaryDirectory tmp(dir.path());
  std::string text;
  for (int i = 0; text.size() < 700 * 1024; ++i)
    text += "line " + std::to_string(i) + "\r\n";
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::thread writer([&] {
    for (size_t done = 0; done < text.size();) {
      ssize_t n = ::write(fds[1], text.data() + done, std::min<size_t>(4096, text.size() - done));
      ASSERT_GT(n, 0);
      done += static_cast<size_t>(n);
    }
    ::close(fds[1]);
  });
  const int copy = copy_to_unlinked_file(fds[0], "rv-test");
  writer.join();
  ::close(fds[0]);
  ASSERT_GE(copy, 0);
  struct stat st;
  ASSERT_EQ(::fstat(copy, &st), 0);
  EXPECT_EQ(st.st_nlink, 0u);
  EXPECT_EQ(static_cast<size_t>(st.st_size), text.size());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  std::string read(text.size() + 1, '\0');
  EXPECT_EQ(::read(copy, read.data(), read.size()), static_cast<ssize_t>(text.size()));
  read.resize(text.size());
  EXPECT_EQ(read, text);
  const int again = ::open(("/dev/fd/" + std::to_string(copy)).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(again, 0);
  char first[4] = {};
  EXPECT_EQ(::read(again, first, 4), 4);
  EXPECT_EQ(std::string(first, 4), "line");
  ::close(again);
  ::close(copy);
}

TEST(TempFileTest, WhatCannotBeReadOrKeptLeavesNothing) {
  testing::TempDir dir;
  {
    TemporaryDirectory tmp(dir.path());
    EXPECT_EQ(copy_to_unlinked_file(-1, "rv-test"), -1);  // nothing to read
    EXPECT_EQ(errno, EBADF);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
  {
    TemporaryDirectory tmp(dir.path("missing"));  // /tmp instead
    const int fd = make_unlinked_file("rv-test");
    EXPECT_GE(fd, 0);
    ::close(fd);
  }
}

}  // namespace
}  // namespace rv
