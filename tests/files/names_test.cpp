#include "files/names.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>

#include "support/temp_dir.h"
#include "support/test_program.h"

namespace rv {
namespace {

using testing::CurrentDirectory;
using testing::TempDir;
using testing::TestProgram;

// work/ is the current directory; set/ and bin/ are for RECTOVER and PATH.
class FindFileTest : public ::testing::Test {
 protected:
  FindFileTest() : work_(tmp_.mkdir("work")), cwd_(work_) {
    tmp_.mkdir("set");
    tmp_.mkdir("bin");
    tmp_.mkdir("work/rel");
    tmp_.write("work/LETTER.DOC", "here");
    tmp_.write("set/LETTER.DOC", "set");
    tmp_.write("set/Mine.Dps", "");
    tmp_.write("bin/LETTER.DOC", "bin");
    tmp_.write("bin/ONLY.CFG", "");
    tmp_.write("work/rel/REL.DOC", "");
    tmp_.write("up.doc", "");
    tmp_.write("work/report.doc", "");
    tmp_.write("work/REPORT.DOC", "");
  }

  std::string find(const std::string& name,
                   std::optional<std::string> rectover,
                   std::optional<std::string> path) {
    TestProgram t;
    if (rectover)
      t.env.set("RECTOVER", *rectover);
    if (path)
      t.env.set("PATH", *path);
    return find_file(t.env, name, FileKind::kDocument);
  }

  TempDir tmp_;
  std::string work_;
  CurrentDirectory cwd_;
};

TEST_F(FindFileTest, SearchesCurrentDirectoryThenRectoverThenPath) {
  const std::string set = tmp_.path("set"), bin = tmp_.path("bin");
  struct Case {
    const char* name;
    std::optional<std::string> rectover, path;
    std::string want;
  };
  const Case cases[] = {
      // The name itself wins and is joined to the current directory.
      {"LETTER.DOC", set, bin, work_ + "/LETTER.DOC"},
      // The typed case does not exist: the entry's own spelling is given.
      {"letter.DOC", set, bin, work_ + "/LETTER.DOC"},
      {"../up.doc", set, bin, work_ + "/../up.doc"},  // joined, not simplified
      {"rel/rel.doc", {}, {}, work_ + "/rel/REL.DOC"},
      // An exact entry beats one that differs in case; among case-blind
      // matches the first in byte order is taken.
      {"report.doc", {}, {}, work_ + "/report.doc"},
      {"Report.Doc", {}, {}, work_ + "/REPORT.DOC"},
      // Not in the current directory: RECTOVER, in its order, runs of ':'
      // counting as one, no doubled '/' after an entry ending in one.
      {"MINE.DPS", "::" + bin + ":::" + set + ":", {}, set + "/Mine.Dps"},
      {"mine.dps", set + "/", bin, set + "/Mine.Dps"},
      // Then PATH, also when RECTOVER is unset or finds nothing.
      {"ONLY.CFG", {}, "/nonexistent:" + bin, bin + "/ONLY.CFG"},
      {"only.cfg", set, bin, bin + "/ONLY.CFG"},
      // A relative entry gives a relative result, as composed.
      {"REL.DOC", "rel", {}, "rel/REL.DOC"},
      // Found nowhere, or a name from the root that is not where it points.
      {"NOSUCH.DOC", set, bin, ""},
      {"/nonexistent/LETTER.DOC", set, bin, ""},
      {"", set, bin, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(find(c.name, c.rectover, c.path), c.want) << c.name;
}

// The user's configuration directory, from XDG_CONFIG_HOME or HOME.
TEST(UserConfigDirectoryTest, FromXdgConfigHomeElseHome) {
  struct Case {
    std::optional<std::string> xdg, home;
    std::string want;
  };
  const Case cases[] = {
      {"/x/conf", "/home/ann", "/x/conf/rectover"},
      {"/x/conf/", "/home/ann", "/x/conf/rectover"},
      {{}, "/home/ann", "/home/ann/.config/rectover"},
      {"", "/home/ann/", "/home/ann/.config/rectover"},
      {"relative/conf", "/home/ann", "/home/ann/.config/rectover"},  // not absolute: passed over
      {{}, {}, ""},
      {{}, "", ""},
      {{}, "relative", ""},
  };
  for (const Case& c : cases) {
    testing::MapEnvironment env;
    if (c.xdg)
      env.set("XDG_CONFIG_HOME", *c.xdg);
    if (c.home)
      env.set("HOME", *c.home);
    EXPECT_EQ(user_config_directory(env), c.want)
        << c.xdg.value_or("(unset)") << " " << c.home.value_or("(unset)");
  }
}

// Settings and configuration files are looked for in the user's directory
// too, after RECTOVER and before PATH; documents are not.
TEST_F(FindFileTest, SettingsFilesAlsoInTheUsersDirectoryBetweenRectoverAndPath) {
  const std::string set = tmp_.path("set"), bin = tmp_.path("bin");
  const std::string user = tmp_.mkdir("home/.config/rectover");
  tmp_.mkdir("xdg/rectover");
  tmp_.write("home/.config/rectover/MINE.DPS", "");
  tmp_.write("home/.config/rectover/rectover.cfg", "");
  tmp_.write("home/.config/rectover/OWN.DOC", "");
  tmp_.write("bin/RECTOVER.CFG", "");
  tmp_.write("xdg/rectover/XDG.DPS", "");
  struct Case {
    const char* name;
    FileKind kind;
    std::optional<std::string> rectover, xdg;
    std::string want;
  };
  const Case cases[] = {
      {"mine.dps", FileKind::kSettings, set, {}, set + "/Mine.Dps"},  // RECTOVER first
      {"MINE.DPS", FileKind::kSettings, {}, {}, user + "/MINE.DPS"},
      {"RECTOVER.CFG", FileKind::kSettings, set, {}, user + "/rectover.cfg"},  // before PATH
      {"OWN.DOC", FileKind::kDocument, set, {}, ""},  // no document from there
      {"XDG.DPS", FileKind::kSettings, {}, tmp_.path("xdg"), tmp_.path("xdg/rectover/XDG.DPS")},
      {"MINE.DPS", FileKind::kSettings, {}, tmp_.path("xdg"), ""},  // HOME's is passed over
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::MapEnvironment env;
    env.set("HOME", tmp_.path("home"));
    env.set("PATH", bin);
    if (c.rectover)
      env.set("RECTOVER", *c.rectover);
    if (c.xdg)
      env.set("XDG_CONFIG_HOME", *c.xdg);
    EXPECT_EQ(find_file(env, c.name, c.kind), c.want);
  }
}

TEST_F(FindFileTest, NamesFromTheRootAndAtTheRootDirectory) {
  EXPECT_EQ(find(work_ + "/letter.doc", {}, {}), work_ + "/LETTER.DOC");
  CurrentDirectory root("/");
  EXPECT_EQ(find("tmp", {}, {}), "/tmp");  // no doubled '/' after the root
}

TEST(OpenForReadingTest, OnlyRegularFilesOpen) {
  TempDir tmp;
  const std::string fifo = tmp.fifo("PIPE.DOC");
  const std::string file = tmp.write("f", "x");
  // A socket in the directory.
  int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string socket_path = tmp.path("SOCKET.DOC");
  ASSERT_LT(socket_path.size(), sizeof addr.sun_path);
  std::strcpy(addr.sun_path, socket_path.c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  std::filesystem::create_symlink(fifo, tmp.path("LINK.DOC"));
  std::filesystem::create_symlink(file, tmp.path("GOOD.DOC"));
  struct Case {
    std::string path;
    bool opens;
  };
  const Case cases[] = {
      {file, true},         {tmp.path("GOOD.DOC"), true},  // a link to a regular file
      {"", false},          {tmp.path("missing"), false},  {tmp.path(), false},  // a directory
      {fifo, false},        {tmp.path("LINK.DOC"), false}, {socket_path, false},
      {"/dev/null", false}, {"/dev/zero", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::ifstream in;
    EXPECT_EQ(open_for_reading(in, c.path), c.opens);
  }
  ::close(sock);
}

}  // namespace
}  // namespace rv
