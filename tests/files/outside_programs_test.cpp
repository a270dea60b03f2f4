#include "files/outside_programs.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/menu.h"
#include "model/settings.h"
#include "screen/settings_panel.h"
#include "support/temp_dir.h"
#include "support/test_program.h"
#include "terminal/key_decoder.h"

namespace rv {
namespace {

// Stand-ins for the viewer and the shell: each writes what it was given to
// the file named by OUT, one item a line, and ends with a failure status of
// its own (which still counts as having run).
constexpr char kViewerStandIn[] = "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >\"$OUT\"\nexit 3\n";
constexpr char kShellStandIn[] =
    "#!/bin/sh\nprintf '%s\\n' \"$#\" \"${PROMPT-unset}\" >\"$OUT\"\nexit 3\n";

// The main menu with the defaults in colour, a display that can hand the
// terminal over, and stand-in programs in a bin directory that is the PATH.
struct OutsideFixture {
  testing::TempDir tmp;
  testing::TestProgram t;
  std::string bin = tmp.mkdir("bin");

  OutsideFixture() {
    t.display.allow_hand_over();
    t.display.set_mode(3);
    t.p.video_mode = 2;  // a shell that returns sets this mode again
    apply_default_settings(t.p.settings);
    t.p.settings.chars_per_line = 70;
    draw_main_menu(t.p);
    show_settings_panel(t.p);
    t.env.set("PATH", bin);
    t.env.set("OUT", tmp.path("out"));
  }
  // What the stand-in wrote.
  std::string out() const { return tmp.read("out"); }
  // The viewer (v) or the shell (s) as the menu runs them: the menu comes
  // back after a program that ran.
  void alt(char letter) { find_alt_command(alt_letter_scan_code(letter))->run(t.p); }
  // Row 25 with `text` at `col` and blanks elsewhere.
  static std::string status(int col, const std::string& text) {
    std::string row(80, ' ');
    row.replace(col - 1, text.size(), text);
    return row;
  }
  // True when the whole menu with the current values is on the screen.
  bool menu_shown() const {
    return testing::row_text(t.con, 1).find("RectoVER Main Menu") != std::string::npos &&
           testing::text_at(t.con, 8, 32, 35) == "  70";
  }
};

TEST(ViewDocumentTest, TheViewerGetsThePathAsOneArgumentAndTheMenuComesBack) {
  struct Case {
    const char* name;
    const char* pager;  // nullptr: unset
    const char* program;
    std::string doc;  // relative to the test directory
    std::vector<std::string> args;
  };
  const std::string odd = "my letter; 'it's' \"$HOME\" *.DOC";
  const Case cases[] = {
      {"less, with blanks, quotes and ; in the name", nullptr, "less", odd, {odd}},
      {"PAGER with options", "view -R  -S", "view", "A.DOC", {"-R", "-S", "A.DOC"}},
      {"empty PAGER", "", "less", "A.DOC", {"A.DOC"}},
      {"a name that looks like an option", nullptr, "less", "-n.DOC", {"./-n.DOC"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OutsideFixture f;
    testing::CurrentDirectory cwd(f.tmp.path());
    f.tmp.write_program("bin/" + std::string(c.program), kViewerStandIn);
    if (c.pager != nullptr)
      f.t.env.set("PAGER", c.pager);
    f.tmp.write(c.doc, "text\n");
    f.t.p.doc_path = c.doc;
    f.t.con.clear_screen();

    f.alt('v');

    std::string expected = std::to_string(c.args.size()) + "\n";
    for (const std::string& a : c.args)
      expected += a + "\n";
    EXPECT_EQ(f.out(), expected);
    EXPECT_EQ(f.t.display.hand_overs(), 1);
    EXPECT_EQ(f.t.display.kept_rows(), 0);
    EXPECT_EQ(f.t.display.take_backs(), 1);
    EXPECT_TRUE(f.menu_shown());
    EXPECT_EQ(f.t.display.mode(), 3);  // the viewer leaves the mode alone
    EXPECT_EQ(f.t.display.bells(), 0);
  }
}

TEST(ViewDocumentTest, WithoutADocumentNothingStarts) {
  OutsideFixture f;
  f.tmp.write_program("bin/less", kViewerStandIn);
  f.alt('v');
  EXPECT_EQ(testing::row_text(f.t.con, 25),
            OutsideFixture::status(27, " There is no file to VIEW. "));
  EXPECT_EQ(testing::cell(f.t.con, 25, 27).attr, make_attr(4, 15));
  EXPECT_EQ(f.t.display.bells(), 1);
  EXPECT_EQ(f.t.display.hand_overs(), 0);
  EXPECT_EQ(f.out(), "<missing>");
}

TEST(OutsideProgramsTest, AProgramThatCannotStartIsNamedOnTheStatusLine) {
  const std::string viewer_end = " ERROR loading VIEW...Sorry. ";
  const std::string shell_end = " ERROR Shelling out to DOS...Sorry. ";
  struct Case {
    const char* name;
    bool shell;
    std::function<void(OutsideFixture&)> setup;
    std::string reason;
  };
  const Case cases[] = {
      {"no viewer on PATH", false, [](OutsideFixture&) {}, " Program Not Found. "},
      {"no shell there", true,
       [](OutsideFixture& f) { f.t.env.set("COMSPEC", f.tmp.path("bin/nosuchshell")); },
       " Program Not Found. "},
      {"viewer, no terminal", false,
       [](OutsideFixture& f) {
         f.tmp.write_program("bin/less", kViewerStandIn);
         f.t.display = testing::FakeDisplay({2, 3, 7});
       },
       " No Terminal to Hand Over. "},
      {"shell, no terminal", true,
       [](OutsideFixture& f) {
         f.t.env.set("COMSPEC", f.tmp.write_program("bin/sh", kShellStandIn));
         f.t.display = testing::FakeDisplay({2, 3, 7});
       },
       " No Terminal to Hand Over. "},
      {"viewer that is no program", false,
       [](OutsideFixture& f) { f.tmp.write_program("bin/less", "just some text\n"); },
       " Bad Exec File.     "},
      {"viewer that may not be run", false,
       [](OutsideFixture& f) { f.tmp.write("bin/less", kViewerStandIn); }, " Bad Exec File.     "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OutsideFixture f;
    f.t.p.doc_path = f.tmp.write("A.DOC", "text\n");
    c.setup(f);
    if (c.shell)
      f.alt('s');
    else
      f.alt('v');

    const std::string text = c.reason + (c.shell ? shell_end : viewer_end);
    const int col = c.shell ? 12 : 16;
    EXPECT_EQ(testing::row_text(f.t.con, 25), OutsideFixture::status(col, text));
    EXPECT_EQ(testing::cell(f.t.con, 25, col).attr, make_attr(4, 15));
    EXPECT_EQ(f.t.display.bells(), 1);
    EXPECT_EQ(f.out(), "<missing>");
    if (c.shell) {  // no menu: the reminder lines stay for Z to clear
      EXPECT_EQ(testing::text_at(f.t.con, 1, 10, 57),
                " Remeber to enter EXIT to return to RectoVER... ");
      EXPECT_FALSE(f.menu_shown());
    } else {
      EXPECT_TRUE(f.menu_shown());
    }
  }
}

TEST(RunCommandShellTest, TheShellGetsTheReminderInItsPromptAndTheMenuComesBack) {
  const std::string reminder = "Type EXIT to return to RectoVER.$_$_";
  struct Case {
    const char* name;
    std::optional<std::string> prompt;
    bool through_shell_variable;  // COMSPEC unset, SHELL names the shell
  };
  const Case cases[] = {
      {"user prompt", "$p$g", false},
      {"no user prompt", std::nullopt, false},
      {"SHELL when COMSPEC is unset", "$p$g", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OutsideFixture f;
    std::string shell = f.tmp.write_program("bin/myshell", kShellStandIn);
    f.t.env.set(c.through_shell_variable ? "SHELL" : "COMSPEC", shell);
    if (c.prompt)
      f.t.env.set("PROMPT", *c.prompt);

    f.alt('s');
    f.alt('s');  // a second run gets the reminder once too

    EXPECT_EQ(f.out(), "0\n" + reminder + c.prompt.value_or("") + "\n");
    EXPECT_EQ(f.t.env.get("PROMPT"), c.prompt);  // ours is left as it was
    // The terminal was handed over below the two reminder lines.
    EXPECT_EQ(f.t.display.hand_overs(), 2);
    EXPECT_EQ(f.t.display.kept_rows(), 2);
    const Frame& shown = f.t.display.handed_over();
    std::string top;
    for (int col = 10; col <= 57; ++col)
      top += static_cast<char>(shown.cells[0][col - 1].ch);
    EXPECT_EQ(top, " Remeber to enter EXIT to return to RectoVER... ");
    EXPECT_EQ(shown.cells[1][9].attr, make_attr(4, 7));
    EXPECT_EQ(shown.cells[5][0].ch, ' ');  // the rest of the screen cleared
    // Afterwards the mode is set again and the whole menu drawn.
    EXPECT_EQ(f.t.display.take_backs(), 2);
    EXPECT_EQ(f.t.display.mode(), 2);
    EXPECT_TRUE(f.menu_shown());
    EXPECT_EQ(f.t.display.bells(), 0);
  }
}

}  // namespace
}  // namespace rv
