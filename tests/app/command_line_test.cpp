/*
 * Tests parse_command_line: options are taken out wherever they stand in argv, a "--" ends the
 * options so every later word is a position, a word with one dash is a name, an unknown option
 * gives an error naming it, and --pages takes one range. Each table case is parsed on its own and
 * every result field is compared.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

// help and version default to false, so a case names them only when an option sets them.
TEST(CommandLineTest, OptionsAreTakenOutBeforeThePositions) {
  struct Case {
    std::vector<std::string> argv;
    std::vector<std::string> args;
    bool utf8;
    bool help = false;
    bool version = false;
  };
  // Example: {"REPORT","--utf8","MINE","/p"} keeps the three names in order and sets utf8.
  const Case cases[] = {
      {{}, {}, false},
      {{"REPORT", "MINE", "/p"}, {"REPORT", "MINE", "/p"}, false},
      {{"--utf8", "REPORT", "/p"}, {"REPORT", "/p"}, true},
      {{"REPORT", "--utf8", "MINE", "/p"}, {"REPORT", "MINE", "/p"}, true},
      {{"--", "--x"}, {"--x"}, false},  // -- ends the options
      {{"--utf8", "--", "--utf8", "--"}, {"--utf8", "--"}, true},
      {{"-x", "/p"}, {"-x", "/p"}, false},  // one dash is a name
      {{"REPORT", "--help"}, {"REPORT"}, false, true, false},
      {{"--version", "--utf8"}, {}, true, false, true},
      {{"--", "--help", "--version"}, {"--help", "--version"}, false},
  };
  for (const Case& c : cases) {
    CommandLine cl = parse_command_line(c.argv);
    EXPECT_EQ(cl.args, c.args);
    EXPECT_EQ(cl.utf8, c.utf8);
    EXPECT_EQ(cl.help, c.help);
    EXPECT_EQ(cl.version, c.version);
    // Every case here, the empty argv included, must parse without an error.
    EXPECT_EQ(cl.error, "");
  }
}

TEST(CommandLineTest, AnUnknownOptionIsNamed) {
  // The error quotes the whole word as typed, so a close spelling or a flag with "=1" is refused
  // rather than read as the flag.
  EXPECT_EQ(parse_command_line({"REPORT", "--utf-8", "/p"}).error, "unknown option '--utf-8'");
  EXPECT_EQ(parse_command_line({"--utf8=1"}).error, "unknown option '--utf8=1'");
  EXPECT_EQ(parse_command_line({"--help", "--bogus"}).error, "unknown option '--bogus'");
}

TEST(CommandLineTest, PagesTakeOneRangeAndRefuseAnythingElse) {
  struct Case {
    std::vector<std::string> argv;
    PageRange pages;
    std::vector<std::string> args;
  };
  // When --pages is given twice the last one counts: "--pages=3" then "--pages=7-" gives 7 to
  // kNoEnd, and "-12" starts at page 1.
  const Case cases[] = {
      {{"REPORT", "/p"}, PageRange{}, {"REPORT", "/p"}},
      {{"--pages=7-12", "REPORT", "/p"}, PageRange{7, 12}, {"REPORT", "/p"}},
      {{"REPORT", "--pages=-12", "/p"}, PageRange{1, 12}, {"REPORT", "/p"}},
      {{"--pages=3", "REPORT", "--pages=7-"}, PageRange{7, PageRange::kNoEnd}, {"REPORT"}},
      {{"--", "--pages=3"}, PageRange{}, {"--pages=3"}},  // a name after --
  };
  for (const Case& c : cases) {
    CommandLine cl = parse_command_line(c.argv);
    EXPECT_EQ(cl.error, "");
    EXPECT_EQ(cl.pages, c.pages);
    EXPECT_EQ(cl.args, c.args);
  }
  // A missing value, a reversed range and page 0 all get the same message, which quotes the word.
  for (const char* bad : {"--pages=x", "--pages=", "--pages", "--pages=12-7", "--pages=0"}) {
    EXPECT_EQ(parse_command_line({"REPORT", bad, "/p"}).error,
              "'" + std::string(bad) + "': the pages are a range such as 7-12, 7, 7- or -12");
  }
  // A longer word that begins with "--pages" is an unknown option, not a value for --pages.
  EXPECT_EQ(parse_command_line({"--pagesx=1"}).error, "unknown option '--pagesx=1'");
}

}  // namespace
}  // namespace rv
