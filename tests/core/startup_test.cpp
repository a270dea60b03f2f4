#include "core/startup.h"

#include <gtest/gtest.h>

#include <sstream>

#include "print/print_helpers.h"
#include "support/test_program.h"

namespace rv {
namespace {

TEST(StartupTest, NoTextModeEndsWithTheVideoModeLine) {
  ScriptedKeyboard keys;
  HeadlessDisplay display;  // takes no mode, as with no terminal
  Console con(keys, display);
  MemoryPorts ports;
  MapEnvironment env;
  Program p(con, ports, env);
  std::ostringstream out;
  EXPECT_EQ(run_program(p, {"REPORT", "/p"}, out), 0);
  EXPECT_EQ(out.str(), "This computer does not support a required video mode\n");
  EXPECT_FALSE(p.print_now);  // nothing after the display question ran
  EXPECT_FALSE(display.restored());
}

TEST(StartupTest, PrintSwitchMatchesOnlyTheWholeArgument) {
  const std::pair<const char*, bool> cases[] = {{"/p", true}, {"/P", true},   {"/p ", false},
                                                {"p", false}, {"//p", false}, {"/pp", false}};
  for (auto [arg, want] : cases)
    EXPECT_EQ(is_print_switch(arg), want) << arg;
}

TEST(StartupTest, PrintSwitchPrintsOnceWithoutAsking) {
  testing::TempDir dir;
  testing::TestProgram t;
  t.p.settings = default_settings();
  t.keys.key('n');  // colour monitor
  std::ostringstream out;
  EXPECT_EQ(run_program(t.p, {dir.write("report.txt", "hello\r\n"), "/P"}, out), 0);
  // Defaults: 66 body lines on a 66-line form, no margin, no page numbers.
  EXPECT_EQ(t.printed(), testing::kSetup11 + "hello\r\n" + testing::blanks(65));
  EXPECT_EQ(t.ports.ports[0].job_ends.size(), 1u);
  EXPECT_EQ(t.keys.remaining(), 0u);
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(t.display.restored());
}

}  // namespace
}  // namespace rv
