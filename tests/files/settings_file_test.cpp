#include "files/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>
#include <vector>

#include "support/settings_samples.h"
#include "support/temp_dir.h"
#include "support/test_program.h"

namespace rv {
namespace {

using testing::CurrentDirectory;
using testing::odd_settings;
using testing::TempDir;
using testing::TestProgram;

PrintSettings read_path(const std::string& path) {
  std::ifstream in(path);
  PrintSettings s;
  read_settings_file(in, s);
  return s;
}

TEST(SettingsFileTest, FilesReadBackWhatWasWritten) {
  TempDir tmp;
  for (const PrintSettings& s : {default_settings(), odd_settings()}) {
    ASSERT_TRUE(replace_file(tmp.path("A.DPS"), format_settings_line(s)));
    EXPECT_EQ(read_path(tmp.path("A.DPS")), s);
  }
  // Fourteen lines read as one; a configuration line gives its first fourteen.
  std::string lines = format_settings_line(odd_settings());
  std::replace(lines.begin(), lines.end(), ' ', '\n');
  EXPECT_EQ(read_path(tmp.write("LINES.DPS", lines + "\r\n")), odd_settings());
  EXPECT_EQ(read_path(tmp.write("X.CFG", format_config_line(odd_settings(), 7))), odd_settings());
}

// The configuration file: work/ is the current directory, bin/ is on PATH.
class ConfigFileTest : public ::testing::Test {
 protected:
  ConfigFileTest() : work_(tmp_.mkdir("work")), cwd_(work_) {
    tmp_.mkdir("bin");
    t_.env.set("PATH", tmp_.path("bin"));
  }
  TempDir tmp_;
  std::string work_;
  CurrentDirectory cwd_;
  TestProgram t_;
};

TEST_F(ConfigFileTest, NoneFoundChangesNothing) {
  EXPECT_FALSE(read_config_file(t_.p));
  EXPECT_FALSE(t_.p.config_loaded);
  EXPECT_EQ(t_.p.config_path, "");
  EXPECT_EQ(t_.p.settings, PrintSettings{});
  EXPECT_EQ(t_.p.video_mode, 0);
  EXPECT_EQ(t_.display.mode(), 0);
  EXPECT_EQ(config_file_for_saving(t_.p), "RectoVER.CFG");
}

TEST_F(ConfigFileTest, OneThatIsNoRegularFileIsNotRead) {
  tmp_.fifo("work/RECTOVER.CFG", format_config_line(odd_settings(), 7) + "\n");
  EXPECT_FALSE(read_config_file(t_.p));
  EXPECT_FALSE(t_.p.config_loaded);
  EXPECT_EQ(t_.p.settings, PrintSettings{});
  EXPECT_EQ(t_.display.mode(), 0);
}

TEST_F(ConfigFileTest, FoundOnlyThroughPathInAnyCaseAndSavedBackThere) {
  std::string found = tmp_.write("bin/rectover.cfg", format_config_line(odd_settings(), 7));
  EXPECT_TRUE(read_config_file(t_.p));
  EXPECT_TRUE(t_.p.config_loaded);
  EXPECT_EQ(t_.p.config_path, found);
  EXPECT_EQ(t_.p.settings, odd_settings());
  EXPECT_EQ(t_.p.video_mode, 7);
  EXPECT_EQ(t_.display.mode(), 7);
  // A later save goes to the same file, not to the current directory.
  EXPECT_EQ(config_file_for_saving(t_.p), found);
  ASSERT_TRUE(
      replace_file(config_file_for_saving(t_.p), format_config_line(default_settings(), 3)));
  EXPECT_EQ(tmp_.read("bin/rectover.cfg"), "0 11.000000 8.500000 6 66 0 0 0 80 0 0 0 0 1 3");
  EXPECT_FALSE(std::filesystem::exists(work_ + "/RectoVER.CFG"));
}

TEST_F(ConfigFileTest, SavedInTheCurrentDirectoryAndFoundThereFirstNextTime) {
  tmp_.write("bin/RECTOVER.CFG", format_config_line(odd_settings(), 7));
  TestProgram first;  // a run that found none
  ASSERT_TRUE(
      replace_file(config_file_for_saving(first.p), format_config_line(default_settings(), 2)));
  EXPECT_TRUE(read_config_file(t_.p));
  EXPECT_EQ(t_.p.config_path, work_ + "/RectoVER.CFG");
  EXPECT_EQ(t_.p.settings, default_settings());
  EXPECT_EQ(t_.display.mode(), 2);
}

TEST_F(ConfigFileTest, FieldsItDoesNotSupplyTakeUsableValues) {
  struct Case {
    const char* text;
    PrintSettings want;
    int mode;
  };
  const Case cases[] = {
      // Only the fields whose zero is unusable get their defaults.
      {"", {0, 11, 8.5, 6, 66, 0, 0, 0, 80, 0, 0, 0, 0, 0}, 3},
      {"2 12", {2, 12, 8.5, 6, 66, 0, 0, 0, 80, 0, 0, 0, 0, 0}, 3},
      // A line length of 0 stops the reading: the field takes its default.
      {"2 12 9 8 20 1 0 0 0 x", {2, 12, 9, 8, 20, 1, 0, 0, 80, 0, 0, 0, 0, 0}, 3},
      {"2 12 9 8 20 1 0 0 40 0 0 0 0 1 5", {2, 12, 9, 8, 20, 1, 0, 0, 40, 0, 0, 0, 0, 1}, 3},
      {"2 12 9 8 20 1 0 0 40 0 0 0 0 1 2", {2, 12, 9, 8, 20, 1, 0, 0, 40, 0, 0, 0, 0, 1}, 2},
  };
  for (const Case& c : cases) {
    TestProgram t;
    tmp_.write("work/RECTOVER.CFG", c.text);
    EXPECT_TRUE(read_config_file(t.p)) << c.text;
    EXPECT_TRUE(t.p.config_loaded);
    EXPECT_EQ(t.p.settings, c.want) << c.text;
    EXPECT_EQ(t.p.video_mode, c.mode) << c.text;
    EXPECT_EQ(t.display.mode(), c.mode) << c.text;
  }
}

TEST(ReplaceFileTest, WritesWholeFilesAndKeepsPermissions) {
  TempDir tmp;
  std::string path = tmp.path("S.DPS");
  ASSERT_TRUE(replace_file(path, "first"));
  EXPECT_EQ(tmp.read("S.DPS"), "first");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(replace_file(path, "second, longer"));
  ASSERT_TRUE(replace_file(path, "3"));
  EXPECT_EQ(tmp.read("S.DPS"), "3");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // A link is followed: the file it names gets the new contents.
  std::filesystem::create_symlink(path, tmp.path("LINK.DPS"));
  ASSERT_TRUE(replace_file(tmp.path("LINK.DPS"), "via link"));
  EXPECT_TRUE(std::filesystem::is_symlink(tmp.path("LINK.DPS")));
  EXPECT_EQ(tmp.read("S.DPS"), "via link");
  // Nothing is left beside the files.
  size_t entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(tmp.path()))
    ++entries;
  EXPECT_EQ(entries, 2u);
}

// Root replacing another user's file leaves it theirs, with its group and
// permission bits, so its owner can still read it.
TEST(ReplaceFileTest, KeepsTheOwnerAndGroupOfAnotherUsersFile) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "only root can give a file to another user";
  TempDir tmp;
  const std::string path = tmp.write("TEAM.DPS", "theirs");
  ASSERT_EQ(::chown(path.c_str(), 4321, 8765), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(replace_file(path, "ours"));
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 8765u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(tmp.read("TEAM.DPS"), "ours");
}

TEST(ReplaceFileTest, AFailedSaveLeavesWhatStoodThere) {
  TempDir tmp;
  tmp.mkdir("D.DPS");
  tmp.write("D.DPS/inside", "kept");
  EXPECT_FALSE(replace_file(tmp.path("D.DPS"), "x"));
  EXPECT_EQ(tmp.read("D.DPS/inside"), "kept");
  EXPECT_FALSE(replace_file(tmp.path("nodir/S.DPS"), "x"));
  EXPECT_FALSE(replace_file("", "x"));
  size_t entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(tmp.path()))
    ++entries;
  EXPECT_EQ(entries, 1u);
}

// Between writing the new file and putting it in place: the process killed,
// or the file replaced by a directory. The old file (or the directory) stays,
// and nothing new is left beside it.
TEST(ReplaceFileTest, AnInterruptedSaveLeavesTheOldFileAndNothingElse) {
  TempDir tmp;
  const std::string path = tmp.write("S.DPS", "old settings");

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    replace_file(path, "new settings", [] { ::raise(SIGKILL); });
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  EXPECT_EQ(tmp.read("S.DPS"), "old settings");

  EXPECT_FALSE(replace_file(path, "new settings", [&] {
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
  }));
  EXPECT_TRUE(std::filesystem::is_directory(path));

  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(tmp.path()))
    names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"S.DPS"});
}

}  // namespace
}  // namespace rv
