#include "core/startup.h"

#include <gtest/gtest.h>

#include <sstream>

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
  const std::pair<const char*, bool> cases[] = {
      {"/p", true}, {"/P", true}, {"/p ", false}, {"p", false}, {"//p", false}, {"/pp", false}};
  for (auto [arg, want] : cases)
    EXPECT_EQ(is_print_switch(arg), want) << arg;
}

}  // namespace
}  // namespace rv
