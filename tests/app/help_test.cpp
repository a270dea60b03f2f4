#include "app/help.h"

#include <gtest/gtest.h>

#include "support/map_environment.h"

namespace rv {
namespace {

// Every port a file, so that the text depends on nothing outside the test.
const testing::MapEnvironment kEnv({{"RECTOVER_LPT1", "/spool/1"},
                                    {"RECTOVER_LPT2", "/spool/2"},
                                    {"RECTOVER_LPT3", "/spool/3"},
                                    {"RECTOVER_LPT4", "/spool/4"}});

std::optional<PathInfo> nothing_there(const std::string&) {
  return std::nullopt;
}

// The part of `text` from the line `first` to the next empty line.
std::string section(const std::string& text, const std::string& first) {
  size_t start = text.find("\n" + first + "\n");
  if (start == std::string::npos)
    return "";
  size_t end = text.find("\n\n", start + 1);
  return text.substr(start + 1, end - start);
}

TEST(HelpTextTest, ListsEachPrintQueueWithTheValueThatPrintsThroughIt) {
  std::string text = help_text(kEnv, "/", {}, {"dotmatrix", "office/duplex"}, nothing_there);
  EXPECT_EQ(
      section(text,
              "Print queues now, each with the setting that prints LPT1 through it (LPT2-LPT4"),
      "Print queues now, each with the setting that prints LPT1 through it (LPT2-LPT4\n"
      "alike); a raw queue passes the bytes on unchanged:\n"
      "  dotmatrix      RECTOVER_LPT1='|lp -d dotmatrix -o raw'\n"
      "  office/duplex  RECTOVER_LPT1='|lp -d office/duplex -o raw'\n");
  // After the ports, before the closing line.
  EXPECT_LT(text.find("  LPT4  file: /spool/4\n"), text.find("Print queues now"));
  EXPECT_NE(text.find("\n\nThe menu keys, the files and more: man rectover\n"), std::string::npos);

  // No queues (no lpstat, or none set up): the help as it always was.
  std::string plain = help_text(kEnv, "/", {}, {}, nothing_there);
  EXPECT_EQ(plain.find("Print queues"), std::string::npos);
  EXPECT_NE(plain.find("  LPT4  file: /spool/4\n\nThe menu keys"), std::string::npos);
}

// Which configuration file this start reads, or where U would save one; a
// relative path from the current directory.
TEST(HelpTextTest, NamesTheConfigurationFileOfThisStart) {
  const std::string found = help_text(
      kEnv, "/work",
      {"/home/ann/.config/rectover/rectover.cfg", "/home/ann/.config/rectover/rectover.cfg"}, {},
      nothing_there);
  EXPECT_EQ(section(found, "Configuration file now:"),
            "Configuration file now:\n  /home/ann/.config/rectover/rectover.cfg\n");
  const std::string none =
      help_text(kEnv, "/work", {"", "/home/ann/.config/rectover/RectoVER.CFG"}, {}, nothing_there);
  EXPECT_EQ(section(none, "Configuration file now:"),
            "Configuration file now:\n  none found; U in the menu saves one as\n"
            "  /home/ann/.config/rectover/RectoVER.CFG\n");
  const std::string here =
      help_text(kEnv, "/work", {"RECTOVER.CFG", "RECTOVER.CFG"}, {}, nothing_there);
  EXPECT_EQ(section(here, "Configuration file now:"),
            "Configuration file now:\n  /work/RECTOVER.CFG\n");
  // Before the printer ports.
  EXPECT_LT(none.find("Configuration file now:"), none.find("Printer ports now:"));
}

}  // namespace
}  // namespace rv
