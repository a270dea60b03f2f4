#include "files/save_dialogs.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/menu.h"
#include "files/settings_file.h"
#include "model/settings.h"
#include "screen/settings_panel.h"
#include "support/private_mounts.h"
#include "support/temp_dir.h"
#include "support/test_program.h"
#include "terminal/key_decoder.h"
#include "text/cp437.h"

namespace rv {
namespace {

const std::string kDefaults = "0 11.000000 8.500000 6 66 0 0 0 80 0 0 0 0 1";
const std::string kBlankArea = "│" + std::string(78, ' ') + "│";
const std::string kQuestion = " File ALREADY exists !!  Do You want to OVERWRITE It? (Y/N) ";

// The main menu with the defaults in a fresh current directory, and the
// screen at every key wait.
struct SaveFixture {
  testing::TempDir tmp;
  testing::CurrentDirectory cwd{tmp.path()};
  testing::TestProgram t;
  std::vector<Frame> screens;

  SaveFixture() {
    apply_default_settings(t.p.settings);
    t.p.video_mode = 3;
    draw_main_menu(t.p);
    t.con.set_before_wait([this] { screens.push_back(t.con.frame()); });
  }
  // Columns first..last of a row as it was at key wait `wait`.
  std::string seen(size_t wait, int row, int first, int last) const {
    std::string bytes;
    for (int col = first; col <= last; ++col)
      bytes += static_cast<char>(screens.at(wait).cells[row - 1][col - 1].ch);
    return glyphs_to_utf8(bytes);
  }
  // The status line with `text` centred on it, as a failure is shown.
  static std::string centred(const std::string& text) {
    std::string row(80, ' ');
    row.replace(1 + (78 - text.size()) / 2, text.size(), text);
    return row;
  }
};

TEST(SaveSettingsDialogTest, WritesTheSettingsUnderTheTypedName) {
  SaveFixture f;
  f.t.keys.type("myset\r");
  save_settings_dialog(f.t.p);

  EXPECT_EQ(f.tmp.read("myset.DPS"), kDefaults);  // 44 bytes, no line end
  EXPECT_EQ(f.t.p.settings_path, "myset.DPS");
  // The prompt as the name was typed, then a clean message area.
  EXPECT_EQ(f.seen(0, 18, 5, 75),
            "Enter the file name to save the settings. Just hit ENTER to Abort.     ");
  EXPECT_EQ(f.seen(0, 19, 15, 52), "(Drive names and paths ARE permitted.)");
  EXPECT_EQ(f.screens[0].cursor_row, 20);
  EXPECT_EQ(f.screens[0].cursor_col, 17);
  for (int row = 16; row <= 23; ++row)
    EXPECT_EQ(testing::row_text(f.t.con, row), kBlankArea) << row;
  EXPECT_EQ(f.t.display.bells(), 0);
  show_settings_panel(f.t.p);
  EXPECT_EQ(testing::text_at(f.t.con, 3, 33, 41), "myset.DPS");
}

TEST(SaveSettingsDialogTest, AnExistingFileIsReplacedOnlyAfterY) {
  SaveFixture f;
  f.tmp.write("OLD.DPS", "old");
  f.t.p.settings.chars_per_line = 70;
  // N (after keys that are ignored without a sound), then the same name and Y.
  f.t.keys.type("OLD\r").type("x").special(72).type("n").type("OLD\r").type("Y");
  std::vector<std::string> old_file;  // OLD.DPS at each key wait
  f.t.con.set_before_wait([&] {
    f.screens.push_back(f.t.con.frame());
    old_file.push_back(f.tmp.read("OLD.DPS"));
  });
  save_settings_dialog(f.t.p);

  // Key waits: the name (4), x, the cursor key (2), n, the name again (4), Y.
  ASSERT_EQ(f.screens.size(), 13u);
  const size_t asked = 4;
  EXPECT_EQ(f.seen(asked, 21, 10, 69), kQuestion);
  EXPECT_EQ(f.screens[asked].cells[20][9].attr, make_attr(colors::kWarning));
  EXPECT_EQ(f.screens[asked].cursor_row, 22);
  EXPECT_EQ(f.screens[asked].cursor_col, 40);
  // After n: the question and the typed name gone, the n left, the prompt again.
  const size_t again = asked + 4;
  EXPECT_EQ(f.seen(again, 21, 10, 73), std::string(64, ' '));
  EXPECT_EQ(f.seen(again, 20, 17, 74), std::string(58, ' '));
  EXPECT_EQ(f.seen(again, 22, 40, 40), "n");
  EXPECT_EQ(f.seen(again, 18, 5, 10), "Enter ");
  EXPECT_EQ(old_file[again], "old");  // nothing written for N

  // Y: replaced, two bells for each question and nothing else said.
  PrintSettings expected = default_settings();
  expected.chars_per_line = 70;
  EXPECT_EQ(f.tmp.read("OLD.DPS"), format_settings_line(expected));
  EXPECT_EQ(f.t.p.settings_path, "OLD.DPS");
  EXPECT_EQ(f.t.display.bells(), 4);
  EXPECT_EQ(testing::row_text(f.t.con, 21), kBlankArea);
  EXPECT_EQ(testing::row_text(f.t.con, 25), std::string(80, ' '));
}

TEST(SaveSettingsDialogTest, AnEmptyLineOrEscForgetsTheNameAndWritesNothing) {
  for (const char* keys : {"\r", "MINE\x1b"}) {
    SCOPED_TRACE(keys);
    SaveFixture f;
    f.t.p.settings_path = "NAMED.DPS";
    f.t.keys.type(keys);
    save_settings_dialog(f.t.p);
    EXPECT_EQ(f.t.p.settings_path, "");  // so Quit asks again
    EXPECT_TRUE(std::filesystem::is_empty(f.tmp.path()));
    EXPECT_EQ(testing::row_text(f.t.con, 18), kBlankArea);
    EXPECT_EQ(f.t.keys.remaining(), 0u);
  }
}

// Characters typed at a terminal that code page 437 cannot show ring the
// bell and are not taken: "日本x" saves x.DPS.
TEST(SaveSettingsDialogTest, AnUnshowableTypedCharacterRingsTheBell) {
  SaveFixture f;
  KeyDecoder decoder;
  decoder.feed(
      "\xE6\x97\xA5\xE6\x9C\xAC"
      "x\r",
      KeyDecoder::Time{0});
  while (decoder.ready())
    f.t.keys.key(decoder.take());
  std::vector<int> bells_seen;  // the bells at each key wait
  f.t.con.set_before_wait([&] { bells_seen.push_back(f.t.display.bells()); });
  save_settings_dialog(f.t.p);
  EXPECT_EQ(bells_seen, (std::vector<int>{0, 1, 2, 2}));
  EXPECT_EQ(f.t.p.settings_path, "x.DPS");
  EXPECT_EQ(f.tmp.read("x.DPS"), kDefaults);
}

// What stands under a name, as lstat sees it, and where a link leads.
std::string entry_kind(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0)
    return "missing";
  if (S_ISLNK(st.st_mode))
    return "link to " + std::filesystem::read_symlink(path).string();
  if (S_ISFIFO(st.st_mode))
    return "FIFO";
  if (S_ISCHR(st.st_mode))
    return "device";
  if (S_ISSOCK(st.st_mode))
    return "socket";
  if (S_ISDIR(st.st_mode))
    return "directory";
  return "file";
}

// A socket bound to `path`, left there when the descriptor is closed.
void make_socket(const std::string& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << path;
  ::close(fd);
}

// S and U on names that are no regular file, nor a link to one: each is
// refused with the failure on the status line, without the question, and
// is left as it stood (a link stays a link to what it named).
TEST(SaveFailureTest, WhatIsNoRegularFileIsRefusedUntouched) {
  SaveFixture f;
  f.tmp.fifo("pipe.DPS");
  make_socket(f.tmp.path("sock"));
  // A device node of our own (as root), so that nothing of the machine's is
  // at stake; else a socket stands in for it.
  const bool device = ::mknod(f.tmp.path("null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
  std::filesystem::create_symlink(device ? "null" : "sock", f.tmp.path("dev.DPS"));
  f.tmp.mkdir("DIR.DPS");
  f.tmp.mkdir("sub");
  std::filesystem::create_symlink("sub", f.tmp.path("DIRLINK.DPS"));
  struct Case {
    const char* typed;  // to S; U is given the same name as its file
    const char* shown;
  };
  const Case cases[] = {
      {"pipe", "pipe.DPS"},       {"dev", "dev.DPS"}, {"DIR", "DIR.DPS"},
      {"DIRLINK", "DIRLINK.DPS"}, {"sub/", "sub/"},   {"none/", "none/"},
  };
  std::map<std::string, std::string> before;
  for (const auto& e : std::filesystem::directory_iterator(f.tmp.path()))
    before[e.path().filename().string()] = entry_kind(e.path().string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    f.t.con.clear_status_line();
    const int bells = f.t.display.bells();
    f.t.p.settings_path = "NAMED.DPS";
    f.t.keys.type(std::string(c.typed) + "\r");
    save_settings_dialog(f.t.p);
    EXPECT_EQ(f.t.display.bells(), bells + 1);  // the failure's bell alone: no question
    EXPECT_EQ(testing::row_text(f.t.con, 25),
              SaveFixture::centred(" ERROR saving " + std::string(c.shown) + "...Sorry. "));
    EXPECT_EQ(f.t.p.settings_path, "");

    f.t.con.clear_status_line();
    f.t.p.config_path = c.shown;
    save_configuration(f.t.p);
    EXPECT_EQ(testing::row_text(f.t.con, 25),
              SaveFixture::centred(" ERROR saving " + std::string(c.shown) + "...Sorry. "));
  }
  std::map<std::string, std::string> after;
  for (const auto& e : std::filesystem::directory_iterator(f.tmp.path()))
    after[e.path().filename().string()] = entry_kind(e.path().string());
  EXPECT_EQ(after, before);
  EXPECT_TRUE(std::filesystem::is_empty(f.tmp.path("sub")));
}

// Any entry of the name is asked about, even one that cannot be read (a
// file without permissions, a dangling link). After Y a link is followed:
// the file it leads to is replaced, or made when it is missing, and the
// link stays.
TEST(SaveSettingsDialogTest, AnyEntryIsAskedAboutAndALinkIsFollowed) {
  SaveFixture f;
  const std::string saved = format_settings_line(default_settings());
  f.tmp.write("LOCKED.DPS", "locked");
  std::filesystem::permissions(f.tmp.path("LOCKED.DPS"), std::filesystem::perms::none);
  f.tmp.mkdir("real");
  f.tmp.write("real/OLD.DPS", "old");
  std::filesystem::create_symlink("real/OLD.DPS", f.tmp.path("LINK.DPS"));
  std::filesystem::create_symlink("real/NEW.DPS", f.tmp.path("DANGLING.DPS"));
  std::filesystem::create_symlink("DANGLING.DPS", f.tmp.path("CHAIN.DPS"));
  struct Case {
    const char* typed;
    const char* written;  // where the settings land
  };
  for (const Case& c : {Case{"LOCKED", "LOCKED.DPS"}, Case{"LINK", "real/OLD.DPS"},
                        Case{"CHAIN", "real/NEW.DPS"}}) {
    SCOPED_TRACE(c.typed);
    f.screens.clear();
    f.t.keys.type(std::string(c.typed) + "\r").type("y");
    save_settings_dialog(f.t.p);
    ASSERT_FALSE(f.screens.empty());
    EXPECT_EQ(f.seen(f.screens.size() - 1, 21, 10, 69), kQuestion);
    EXPECT_EQ(f.t.p.settings_path, std::string(c.typed) + ".DPS");
    std::filesystem::permissions(f.tmp.path(c.written), std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(f.tmp.read(c.written), saved);
  }
  EXPECT_EQ(entry_kind(f.tmp.path("LINK.DPS")), "link to real/OLD.DPS");
  EXPECT_EQ(entry_kind(f.tmp.path("DANGLING.DPS")), "link to real/NEW.DPS");
  EXPECT_EQ(entry_kind(f.tmp.path("CHAIN.DPS")), "link to DANGLING.DPS");
  EXPECT_EQ(entry_kind(f.tmp.path("real/NEW.DPS")), "file");
}

// U writes where the configuration was found at start; with none found, in
// the user's configuration directory (made, private to the user, with the
// directories above it), or here when no home directory is known. The
// status line says so, and where the file went.
TEST(SaveConfigurationTest, WritesWhereTheConfigurationWasFound) {
  struct Case {
    const char* name;
    bool found_at_start;
    bool home;
    std::string written;  // relative to the test's directory
  };
  const Case cases[] = {
      {"found at start", true, true, "etc/rectover.cfg"},
      {"none found", false, true, "home/.config/rectover/RectoVER.CFG"},
      {"none found, no home directory", false, false, "RectoVER.CFG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveFixture f;
    std::string elsewhere = f.tmp.mkdir("etc") + "/rectover.cfg";
    if (c.found_at_start) {
      f.tmp.write("etc/rectover.cfg", "old");
      f.t.p.config_path = elsewhere;
    }
    if (c.home)
      f.t.env.set("HOME", f.tmp.path("home"));
    save_configuration(f.t.p);
    f.t.p.settings.form_length = 12;  // U twice: the second replaces the first
    f.t.p.video_mode = 7;
    save_configuration(f.t.p);

    PrintSettings expected = default_settings();
    expected.form_length = 12;
    EXPECT_EQ(f.tmp.read(c.written), format_config_line(expected, 7));
    for (const char* other :
         {"etc/rectover.cfg", "home/.config/rectover/RectoVER.CFG", "RectoVER.CFG"}) {
      if (other != c.written) {
        EXPECT_NE(f.tmp.read(other), format_config_line(expected, 7)) << other;
      }
    }
    if (c.home && !c.found_at_start) {
      for (const char* dir : {"home", "home/.config", "home/.config/rectover"}) {
        EXPECT_EQ(std::filesystem::status(f.tmp.path(dir)).permissions(),
                  std::filesystem::perms::owner_all)
            << dir;
      }
    }
    // The whole line, a path too long for it keeping its end after "...".
    std::string where = f.tmp.path(c.written);
    if (where.size() > 47)
      where = "..." + where.substr(where.size() - 44);
    EXPECT_EQ(testing::row_text(f.t.con, 25),
              f.centred(" CURRENT Configuration saved. " + where + " "));
    EXPECT_EQ(testing::cell(f.t.con, 25, 25).attr, make_attr(colors::kStatus));
    EXPECT_EQ(f.t.display.bells(), 2);
  }
}

TEST(SaveConfigurationTest, TheFirstSaveWritesTheDefaultsAndTheMode) {
  SaveFixture f;
  save_configuration(f.t.p);
  EXPECT_EQ(f.tmp.read("RectoVER.CFG"), kDefaults + " 3");
}

// Saves into `dir` where writing fails: a settings file over an old one, and
// the configuration over an old one. Both old files stay whole, the failure
// names the file on the status line, and the settings file name is emptied.
// Gives what went wrong, empty when nothing did.
std::string check_failed_saves(const std::string& dir, const std::string& shown_dir) {
  std::string wrong;
  auto expect = [&](bool ok, const std::string& what) {
    if (!ok)
      wrong += what + "; ";
  };
  const auto entries = std::distance(std::filesystem::directory_iterator(dir), {});
  testing::TestProgram t;
  apply_default_settings(t.p.settings);
  t.p.settings_path = "NAMED.DPS";
  t.keys.type(shown_dir + "/OLD\r").type("y");
  save_settings_dialog(t.p);
  auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  expect(read(dir + "/OLD.DPS") == "old settings", "the old settings file changed");
  expect(t.p.settings_path.empty(), "settings_path kept '" + t.p.settings_path + "'");
  expect(testing::row_text(t.con, 25) ==
             SaveFixture::centred(" ERROR saving " + shown_dir + "/OLD.DPS...Sorry. "),
         "status line '" + testing::row_text(t.con, 25) + "'");
  expect(testing::text_at(t.con, 18, 2, 79) == std::string(78, ' '), "the prompt stayed");
  expect(t.display.bells() == 3, "bells " + std::to_string(t.display.bells()));

  t.p.config_path = dir + "/RECTOVER.CFG";
  t.con.clear_status_line();
  save_configuration(t.p);
  expect(read(dir + "/RECTOVER.CFG") == "old configuration", "the old configuration changed");
  const std::string text = " ERROR saving " + t.p.config_path + "...Sorry. ";
  expect(testing::row_text(t.con, 25) == SaveFixture::centred(text),
         "configuration status line '" + testing::row_text(t.con, 25) + "'");
  expect(testing::cell(t.con, 25, 2 + (78 - static_cast<int>(text.size())) / 2).attr ==
             make_attr(colors::kStatus),
         "status colours");
  expect(std::distance(std::filesystem::directory_iterator(dir), {}) == entries,
         "something new was left in the directory");
  return wrong;
}

TEST(SaveFailureTest, ADirectoryInTheWayIsNamedAndForgotten) {
  SaveFixture f;
  f.tmp.mkdir("MINE.DPS");
  f.t.p.settings_path = "NAMED.DPS";
  f.t.keys.type("MINE\r");
  save_settings_dialog(f.t.p);
  EXPECT_EQ(f.t.p.settings_path, "");
  EXPECT_EQ(testing::row_text(f.t.con, 25),
            SaveFixture::centred(" ERROR saving MINE.DPS...Sorry. "));
  EXPECT_EQ(f.t.display.bells(), 1);
  EXPECT_TRUE(std::filesystem::is_directory(f.tmp.path("MINE.DPS")));
}

TEST(SaveFailureTest, AReadOnlyDirectoryAndAFullFileSystemLeaveTheOldFiles) {
  SaveFixture f;
  for (const char* kind : {"read-only", "full"}) {
    SCOPED_TRACE(kind);
    const std::string name = kind;
    const std::string dir = f.tmp.mkdir(name);
    std::optional<std::string> wrong = testing::with_private_mounts([&]() -> std::string {
      bool full = name == "full";
      if (full && !testing::mount_small_tmpfs(dir, 16))
        return "cannot mount a tmpfs";
      std::ofstream(dir + "/OLD.DPS") << "old settings";
      std::ofstream(dir + "/RECTOVER.CFG") << "old configuration";
      if (full) {
        // Fill it to the last block.
        std::ofstream filler(dir + "/filler", std::ios::binary);
        std::string block(1024, 'x');
        for (int i = 0; i < 64 && filler.write(block.data(), block.size()).flush(); ++i) {
        }
      } else if (!testing::make_read_only(dir)) {
        return "cannot make the directory read-only";
      }
      return check_failed_saves(dir, name);
    });
    if (!wrong)
      GTEST_SKIP() << "no mount namespace can be made here: the " << kind << " case is not tested";
    EXPECT_EQ(*wrong, "");
  }
}

}  // namespace
}  // namespace rv
