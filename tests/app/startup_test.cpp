#include "app/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "files/settings_file.h"
#include "print/print_helpers.h"
#include "support/temp_dir.h"
#include "support/test_program.h"

namespace rv {
namespace {

using testing::CurrentDirectory;
using testing::ScriptedKeyboard;
using testing::TempDir;
using testing::TestProgram;

// The keys a start-up needs, all in one place: the answer to the display
// question when no configuration file is found, and a key for the opening
// screen when there are no arguments. Keys for later steps belong here too.
// Without /p the command loop follows: Q, and Y when no settings file is in
// force (the quit question). Gives the number of keys for the command loop.
size_t script_start_keys(ScriptedKeyboard& keys,
                         const std::vector<std::string>& args,
                         bool config_file,
                         bool settings_in_force,
                         bool turn_over) {
  if (!config_file)
    keys.type("n");  // not a monochrome monitor: colour, mode 3
  if (args.empty())
    keys.type(" ");
  if (turn_over)  // a double-sided print with /p; hidden from the pause check
    keys.type(" ").hold(1 << 30);
  bool print_now = (args.size() >= 2 && is_print_switch(args[1])) ||
                   (args.size() >= 3 && is_print_switch(args[2]));
  if (print_now)
    return 0;
  keys.type(settings_in_force ? "q" : "qy");
  return settings_in_force ? 1 : 2;
}

// The settings that MINE.DPS holds.
const PrintSettings kMine{1, 12, 9.5, 8, 90, 1, 3, 0, 70, 5, 1, 4, 1, 0};

// As a user starts the program: an empty current directory, and the
// documents and settings files in a directory listed in RECTOVER.
class StartupFilesTest : public ::testing::Test {
 protected:
  StartupFilesTest() : work_(tmp_.mkdir("work")), lib_(tmp_.mkdir("lib")), cwd_(work_) {
    tmp_.write("lib/report.doc", "A short report.\r\n");
    tmp_.write("lib/Report.txt", "The same as text.\r\n");
    tmp_.write("lib/MINE.DPS", format_settings_line(kMine));
  }

  // Runs the program on `args` with the keys it needs; false when it ended
  // with a status other than 0 or left keys unread.
  bool run(TestProgram& t,
           const std::vector<std::string>& args,
           bool config_file = false,
           bool settings_in_force = false,
           bool turn_over = false) {
    ready(t);
    const CommandLine command_line = parse_command_line(args);
    size_t loop_keys =
        script_start_keys(t.keys, command_line.args, config_file, settings_in_force, turn_over);
    // Whether a start-up message waited when the command loop took its first key.
    message_at_loop_ = false;
    t.con.set_before_wait([this, &t, loop_keys] {
      if (loop_keys > 0 && t.keys.remaining() == loop_keys)
        message_at_loop_ = t.p.message_pending;
    });
    std::ostringstream out, err;
    bool ok = run_program(t.p, command_line, out, err) == 0 && out.str().empty() &&
              err.str().empty() && t.keys.remaining() == 0;
    if (loop_keys == 0)
      message_at_loop_ = t.p.message_pending;
    return ok;
  }

  // The search path of every run here.
  void ready(TestProgram& t) const { t.env.set("RECTOVER", "/nonexistent:" + lib_); }
  // As with no terminal at all: no screen, no text mode.
  static void no_screen(TestProgram& t) {
    t.display.screen = false;
    t.display.accept({});
  }

  bool message_at_loop_ = false;

  TempDir tmp_;
  std::string work_, lib_;
  CurrentDirectory cwd_;
};

TEST_F(StartupFilesTest, DocumentAndSettingsFileFoundThroughRectover) {
  TestProgram t;
  ASSERT_TRUE(run(t, {"REPORT", "MINE"}, false, true));
  EXPECT_EQ(t.p.doc_path, lib_ + "/report.doc");
  EXPECT_EQ(t.p.settings_path, lib_ + "/MINE.DPS");
  EXPECT_EQ(t.p.settings, kMine);
  EXPECT_EQ(t.p.video_mode, 3);
  EXPECT_FALSE(t.p.print_now);
  EXPECT_FALSE(message_at_loop_);
  EXPECT_FALSE(t.p.config_loaded);
  EXPECT_TRUE(t.display.restored());
}

TEST_F(StartupFilesTest, CommandLineForms) {
  const std::string report = lib_ + "/report.doc", mine = lib_ + "/MINE.DPS";
  const PrintSettings defaults = default_settings();
  struct Form {
    std::vector<std::string> args;
    std::string doc, settings;
    bool print_now;
    PrintSettings in_force;
    bool message;  // a start-up message waits in the message area
  };
  const Form forms[] = {
      {{}, "", "", false, defaults, false},
      {{"REPORT"}, report, "", false, defaults, false},
      {{"report.TXT"}, lib_ + "/Report.txt", "", false, defaults, false},  // no .DOC added
      {{"REPORT", "/P"}, report, "", true, defaults, false},
      {{"REPORT", "MINE", "/p"}, report, mine, true, kMine, false},
      {{"REPORT", "/p", "MINE"}, report, "", true, defaults, false},  // MINE is ignored
      {{"REPORT", "/p", "/p"}, report, "", true, defaults, false},
      {{"REPORT", "mine", "EXTRA"}, report, mine, false, kMine, false},
      {{"REPORT", "OTHER"}, report, "", false, defaults, true},  // no OTHER.DPS
      {{"/p"}, "", "", false, defaults, true},                   // the document /p.DOC
  };
  for (const Form& f : forms) {
    std::string line;
    for (const auto& a : f.args)
      line += a + " ";
    SCOPED_TRACE("arguments: " + line);
    TestProgram t;
    ASSERT_TRUE(
        run(t, f.args, false, !f.settings.empty(), f.print_now && f.in_force.double_sided == 1));
    EXPECT_EQ(t.p.doc_path, f.doc);
    EXPECT_EQ(t.p.settings_path, f.settings);
    EXPECT_EQ(t.p.print_now, f.print_now);
    EXPECT_EQ(t.p.settings, f.in_force);
    EXPECT_EQ(message_at_loop_, f.message);
  }
}

TEST_F(StartupFilesTest, ConfigurationFileSkipsTheDisplayQuestion) {
  tmp_.write("work/rectover.cfg", format_config_line(kMine, 7));
  TestProgram t;
  ASSERT_TRUE(run(t, {"REPORT"}, true));
  EXPECT_TRUE(t.p.config_loaded);
  EXPECT_EQ(t.p.config_path, work_ + "/rectover.cfg");
  EXPECT_EQ(t.p.video_mode, 7);
  EXPECT_EQ(t.display.mode(), 7);
  EXPECT_EQ(t.p.settings, kMine);  // the configuration, not the defaults
  EXPECT_EQ(t.p.doc_path, lib_ + "/report.doc");
}

// A run's outcome: exit status, standard output and standard error.
struct Outcome {
  int status;
  std::string out, err;
};

bool nothing_printed(const TestProgram& t) {
  for (int port = 0; port < 4; ++port)
    if (!t.printed(port).empty())
      return false;
  return true;
}

Outcome run_to_end(TestProgram& t, const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int status = run_program(t.p, parse_command_line(args), out, err);
  return {status, out.str(), err.str()};
}

TEST_F(StartupFilesTest, WithoutAScreenThereIsNoDisplayQuestion) {
  {
    SCOPED_TRACE("/p prints with the built-in settings");
    TestProgram t;
    ready(t);
    no_screen(t);
    Outcome o = run_to_end(t, {"REPORT", "/p"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out + o.err, "");
    EXPECT_EQ(t.p.video_mode, 3);
    EXPECT_EQ(t.printed(), testing::kSetup11 + "A short report.\r\n" + testing::blanks(65));
  }
  {
    SCOPED_TRACE("a key script drives the menu; U saves mode 3");
    TestProgram t;
    ready(t);
    no_screen(t);
    t.keys.type("uq");  // the configuration names no settings file: Q quits at once
    t.keys.type("y");
    Outcome o = run_to_end(t, {"REPORT"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(t.keys.remaining(), 0u);
    EXPECT_EQ(tmp_.read("work/RectoVER.CFG"), format_config_line(default_settings(), 3));
  }
}

TEST_F(StartupFilesTest, ATerminalThatCannotShowTheScreenEndsTheRunWithItsCause) {
  const std::string cause =
      "the terminal \"dumb\" cannot show the screen; run it in a terminal such as xterm, or set "
      "TERM";
  for (bool config : {false, true}) {
    SCOPED_TRACE(config ? "with a configuration" : "without a configuration");
    if (config)
      tmp_.write("work/RECTOVER.CFG", format_config_line(kMine, 3));
    TestProgram t;
    ready(t);
    t.display.accept({});  // as the terminal: no mode can be set
    t.display.fault_text = cause;
    Outcome o = run_to_end(t, {"REPORT", "/p"});  // no key is needed
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "This computer does not support a required video mode\n");
    EXPECT_EQ(o.err, "rectover: " + cause + "\n");
    EXPECT_TRUE(nothing_printed(t));
    EXPECT_EQ(t.display.presents(), 0);  // nothing was drawn
  }
}

TEST_F(StartupFilesTest, PrintAtOnceNamesWhatItCouldNotOpenAndPrintsNothing) {
  tmp_.mkdir("lib/FOLDER.DPS");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"REPORT", "MIEN", "/p"}, "rectover: MIEN.DPS: settings file not found\n"},
      {{"REPORT", "folder", "/p"},
       "rectover: " + lib_ + "/FOLDER.DPS: settings file cannot be read\n"},
      {{"NOSUCH", "/p"}, "rectover: NOSUCH.DOC: document not found\n"},
      {{"NOSUCH", "MIEN", "/p"},
       "rectover: MIEN.DPS: settings file not found\nrectover: NOSUCH.DOC: document not found\n"},
  };
  for (bool config : {false, true}) {
    if (config)
      tmp_.write("work/RECTOVER.CFG", format_config_line(kMine, 3));
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::PrintToString(c.args) + (config ? " with" : " without") +
                   " a configuration");
      TestProgram t;
      ready(t);
      if (!config)
        t.keys.type("n");  // the display question
      Outcome o = run_to_end(t, c.args);
      EXPECT_EQ(o.status, 1);
      EXPECT_EQ(o.out, "");
      EXPECT_EQ(o.err, c.err);
      EXPECT_TRUE(nothing_printed(t));
      EXPECT_EQ(t.keys.remaining(), 0u);
    }
  }
}

// --pages: the range is the run's; a range beyond the document prints
// nothing, and /p ends with the reason and status 1.
TEST_F(StartupFilesTest, PagesOfTheCommandLine) {
  tmp_.write("lib/three.doc", "one\fTWO\fthree\r\n");
  {
    TestProgram t;
    ready(t);
    no_screen(t);
    Outcome o = run_to_end(t, {"--pages=2", "THREE", "/p"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out + o.err, "");
    EXPECT_EQ(t.p.pages, (PageRange{2, 2}));
    EXPECT_EQ(t.printed(), testing::kSetup11 + "TWO\r\n" + testing::blanks(65));
  }
  {
    TestProgram t;
    ready(t);
    no_screen(t);
    Outcome o = run_to_end(t, {"THREE", "--pages=4-9", "/p"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "rectover: Nothing printed: the document ends at page 3, before page 4.\n");
    EXPECT_TRUE(nothing_printed(t));
  }
}

// "-" is the copy of standard input that main made, shown as such; a file
// of that name is not looked for. Without such a copy it is a name.
TEST_F(StartupFilesTest, TheDocumentDashIsTheCopyOfStandardInput) {
  const std::string copy = tmp_.write("copy", "piped\r\n");
  tmp_.write("lib/-.DOC", "a file of that name\r\n");
  {
    TestProgram t;
    t.p.stdin_document = copy;
    ASSERT_TRUE(run(t, {"-"}));
    EXPECT_EQ(t.p.doc_path, copy);
    EXPECT_EQ(testing::text_at(t.con, 2, 33, 49), "(standard input) ");
  }
  {
    TestProgram t;
    t.p.stdin_document = copy;
    ready(t);
    no_screen(t);
    Outcome o = run_to_end(t, {"-", "/p"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(t.printed(), testing::kSetup11 + "piped\r\n" + testing::blanks(65));
  }
  {
    TestProgram t;
    ASSERT_TRUE(run(t, {"-"}));
    EXPECT_EQ(t.p.doc_path, lib_ + "/-.DOC");
  }
}

// One configuration per user: U with none found writes it into
// XDG_CONFIG_HOME's rectover/, and a start from another directory reads it
// there, with no display question. A configuration in the current directory
// is still the one read.
TEST_F(StartupFilesTest, TheUsersConfigurationIsReadFromAnyDirectory) {
  const std::string config = tmp_.path("config");
  {
    TestProgram t;
    ready(t);
    t.env.set("XDG_CONFIG_HOME", config);
    // The display question; C, 70 characters a line; U; Q and its question.
    t.keys.type("n").type("c70\r").type("u").type("qy");
    Outcome o = run_to_end(t, {"REPORT"});
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(t.keys.remaining(), 0u);
    EXPECT_FALSE(std::filesystem::exists(work_ + "/RectoVER.CFG"));
  }
  PrintSettings saved = default_settings();
  saved.chars_per_line = 70;
  saved.left_margin = 7;  // centred again
  EXPECT_EQ(tmp_.read("config/rectover/RectoVER.CFG"), format_config_line(saved, 3));

  const std::string other = tmp_.mkdir("other");
  CurrentDirectory in_other(other);
  {
    TestProgram t;
    t.env.set("XDG_CONFIG_HOME", config);
    ASSERT_TRUE(run(t, {"REPORT"}, true));  // no display question
    EXPECT_EQ(t.p.config_path, config + "/rectover/RectoVER.CFG");
    EXPECT_EQ(t.p.settings, saved);
  }
  tmp_.write("other/RECTOVER.CFG", format_config_line(kMine, 7));
  {
    TestProgram t;
    t.env.set("XDG_CONFIG_HOME", config);
    ASSERT_TRUE(run(t, {"REPORT"}, true));
    EXPECT_EQ(t.p.config_path, other + "/RECTOVER.CFG");
    EXPECT_EQ(t.p.settings, kMine);
  }
}

TEST(StartupTest, PrintSwitchMatchesOnlyTheWholeArgument) {
  const std::pair<const char*, bool> cases[] = {{"/p", true}, {"/P", true},   {"/p ", false},
                                                {"p", false}, {"//p", false}, {"/pp", false}};
  for (auto [arg, want] : cases)
    EXPECT_EQ(is_print_switch(arg), want) << arg;
}

TEST_F(StartupFilesTest, Utf8DocumentsByOptionOrEnvironment) {
  struct Case {
    std::vector<std::string> args;
    const char* variable;  // RECTOVER_UTF8, or null for unset
    bool utf8;
  };
  const Case cases[] = {
      {{"REPORT", "/p"}, nullptr, false},      {{"--utf8", "REPORT", "/p"}, nullptr, true},
      {{"REPORT", "/p"}, "1", true},           {{"REPORT", "/p"}, "0", false},
      {{"REPORT", "--utf8", "/p"}, "0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) +
                 " RECTOVER_UTF8=" + (c.variable ? c.variable : "(unset)"));
    TestProgram t;
    if (c.variable)
      t.env.set("RECTOVER_UTF8", c.variable);
    ASSERT_TRUE(run(t, c.args));
    EXPECT_EQ(t.p.utf8_decoder != nullptr, c.utf8);
    EXPECT_EQ(t.p.doc_path, lib_ + "/report.doc");
    EXPECT_TRUE(t.p.print_now);
  }
}

TEST_F(StartupFilesTest, PrintSwitchPrintsOnceWithoutAsking) {
  TestProgram t;
  ASSERT_TRUE(run(t, {"REPORT", "/P"}));  // no key beyond the display question
  // Defaults: 66 body lines on a 66-line form, no margin, no page numbers.
  EXPECT_EQ(t.printed(), testing::kSetup11 + "A short report.\r\n" + testing::blanks(65));
  EXPECT_EQ(t.ports.ports[0].job_ends.size(), 1u);
  EXPECT_EQ(testing::text_at(t.con, 17, 2, 79), std::string(78, ' '));  // no question asked
}

}  // namespace
}  // namespace rv
