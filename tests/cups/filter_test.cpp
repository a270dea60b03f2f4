// rectover-cups as the spooler runs it: built/rectover-cups against
// build/rectover /p byte for byte, through cupsfilter with a private
// cups-files.conf, cupstestppd on the PPD, bad options, a cancelled job.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace rv {
namespace {

std::string from_env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// build/rectover-cups, beside the tests.
std::string filter_program() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "rectover-cups").string();
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Ran {
  int status = -1;  // the exit status; 128 + the signal when killed
  std::string out;
  std::string err;
};

// Runs a program in `dir` with `input` on standard input, the environment
// cleared of the variables that would lead rectover to a configuration file
// and `env` added.
Ran run(const testing::TempDir& dir,
        const std::vector<std::string>& argv,
        const std::vector<std::string>& env = {},
        const std::string& input = "") {
  const std::string in = dir.write("stdin.txt", input);
  const std::string out = dir.path("stdout.bin"), err = dir.path("stderr.txt");
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.path().c_str()) != 0)
      std::_Exit(126);
    for (const char* name :
         {"RECTOVER", "XDG_CONFIG_HOME", "RECTOVER_UTF8", "PPD", "RECTOVER_SETTINGS_DIR", "TERM"})
      ::unsetenv(name);
    ::setenv("HOME", dir.path().c_str(), 1);
    for (const std::string& entry : env) {
      const size_t eq = entry.find('=');
      ::setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
    }
    ::dup2(::open(in.c_str(), O_RDONLY), 0);
    ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    std::vector<char*> args;
    for (const std::string& a : argv)
      args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    std::_Exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  Ran ran;
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  ran.out = read_file(out);
  ran.err = read_file(err);
  return ran;
}

// The filter run directly as the spooler runs it, settings files from `dir`.
Ran filter(const testing::TempDir& dir,
           const std::string& options,
           const std::string& doc,
           const std::vector<std::string>& env = {}) {
  std::vector<std::string> all = env;
  all.push_back("RECTOVER_SETTINGS_DIR=" + dir.path());
  return run(dir, {filter_program(), "7", "user", "title", "1", options, doc}, all);
}

// What `rectover [--pages=RANGE] DOC [SETTINGS] /p` sends to the printer; a
// blank answers the turn-over.
std::string rectover_prints(const testing::TempDir& dir,
                            const std::string& doc,
                            const std::string& settings,
                            const std::string& range,
                            const std::vector<std::string>& more_options = {}) {
  std::vector<std::string> argv = {from_env("RECTOVER_BIN")};
  argv.insert(argv.end(), more_options.begin(), more_options.end());
  if (!range.empty())
    argv.push_back("--pages=" + range);
  argv.push_back(doc);
  if (!settings.empty())
    argv.push_back(dir.path(settings));
  argv.push_back("/p");
  const std::string printed = dir.path("printed.bin");
  std::vector<std::string> env;
  for (int port = 1; port <= 4; ++port)
    env.push_back("RECTOVER_LPT" + std::to_string(port) + "=" + printed);
  const Ran ran = run(dir, argv, env, " ");
  EXPECT_EQ(ran.status, 0) << ran.err;
  return read_file(printed);
}

// A document of eleven pages: form feeds, tabs, a line longer than any
// setting's, lines that fill a page, a last page without a line end.
std::string sample_document() {
  std::string doc;
  for (int page = 1; page <= 11; ++page) {
    doc += "Page " + std::to_string(page) + "\tof the sample\n";
    for (int line = 0; line < page * 9; ++line)
      doc += "line " + std::to_string(line) + (line % 7 == 0 ? std::string(150, 'x') : "") + "\n";
    if (page < 11)
      doc += '\f';
  }
  return doc + "the end";
}

struct SettingsCase {
  const char* name;  // the settings file; empty: none
  const char* line;
  bool two_sided;
};

const SettingsCase kSettings[] = {
    {"", "", false},
    {"NLQ12.DPS", "0 11 8.5 8 80 2 0 0 64 6 1 5 0 0", false},
    {"LEADER.DPS", "2 11 8.5 6 60 0 4 0 70 1 1 3 1 1", true},
    {"GUTTER.DPS", "0 12 8.5 6 66 1 6 0 60 5 1 4 1 0", true},
};

// The filter's bytes equal rectover /p's for the same settings and pages: a
// single-sided setting whole, a double-sided one as two jobs (page-set=odd,
// then page-set=even) that together are rectover's one run, and page-set=all
// the first of them.
TEST(CupsFilterTest, PrintsWhatRectoverPrintsForEverySettingPageSetAndRange) {
  testing::TempDir dir;
  const std::string doc = dir.write("sample.txt", sample_document());
  for (const SettingsCase& settings : kSettings) {
    if (*settings.name)
      dir.write(settings.name, settings.line);
    for (const char* range : {"", "2-3", "4-", "-5"}) {
      SCOPED_TRACE(std::string(settings.name) + " pages " + range);
      std::string options = *settings.name ? std::string("rectover-settings=") + settings.name : "";
      if (*range)
        options += std::string(" page-ranges=") + range;
      const std::string expected = rectover_prints(dir, doc, settings.name, range);
      ASSERT_FALSE(expected.empty());
      const Ran all = filter(dir, options + " page-set=all", doc);
      EXPECT_EQ(all.status, 0) << all.err;
      if (!settings.two_sided) {
        EXPECT_EQ(all.out, expected);
        continue;
      }
      const Ran odd = filter(dir, options + " page-set=odd", doc);
      const Ran even = filter(dir, options + " page-set=even", doc);
      EXPECT_EQ(odd.status, 0) << odd.err;
      EXPECT_EQ(even.status, 0) << even.err;
      EXPECT_EQ(odd.out + even.out, expected);
      EXPECT_EQ(all.out, odd.out);
      EXPECT_NE(all.err.find("INFO: Odd pages printed: turn the stack over and send the job again "
                             "with page-set=even\n"),
                std::string::npos)
          << all.err;
    }
  }
}

// One PAGE: line per page printed, with its page number, for accounting.
TEST(CupsFilterTest, TellsEveryPagePrinted) {
  testing::TempDir dir;
  const std::string doc = dir.write("three.txt", "one\ftwo\fthree\ffour\ffive\n");
  const Ran range = filter(dir, "page-ranges=2-4", doc);
  EXPECT_EQ(range.status, 0);
  EXPECT_EQ(range.err, "PAGE: 2 1\nPAGE: 3 1\nPAGE: 4 1\nINFO: Printed\n");
  // Single sided, page-set picks pages of the one pass.
  const Ran even = filter(dir, "page-set=even", doc);
  EXPECT_EQ(even.status, 0);
  EXPECT_EQ(even.err, "PAGE: 2 1\nPAGE: 4 1\nINFO: Printed\n");
}

// COPIES: the job that many times over, each with its own set-up.
TEST(CupsFilterTest, PrintsEveryCopyWhole) {
  testing::TempDir dir;
  const std::string doc = dir.write("two.txt", "one\ftwo\n");
  const std::string one = filter(dir, "", doc).out;
  const Ran three = run(dir, {filter_program(), "7", "user", "title", "3", "", doc});
  EXPECT_EQ(three.status, 0);
  EXPECT_EQ(three.out, one + one + one);
}

// A UTF-8 job (by its document format or rectover-utf8) prints as
// rectover --utf8 does; read as bytes, it prints otherwise.
TEST(CupsFilterTest, ReadsAUtf8JobAsRectoverUtf8Does) {
  testing::TempDir dir;
  const std::string doc = dir.write("utf8.txt", "caf\xc3\xa9 na\xc3\xafve \xe2\x82\xac 5\n");
  const std::string expected = rectover_prints(dir, doc, "", "", {"--utf8"});
  for (const char* options :
       {"document-format=text/plain;charset=utf-8", "document-format='text/plain; charset=UTF-8'",
        "rectover-utf8=true"}) {
    SCOPED_TRACE(options);
    EXPECT_EQ(filter(dir, options, doc, {"LC_ALL=C.UTF-8"}).out, expected);
  }
  EXPECT_NE(filter(dir, "document-format=text/plain", doc, {"LC_ALL=C.UTF-8"}).out, expected);
}

// The document from standard input when no file is named.
TEST(CupsFilterTest, ReadsStandardInputWithoutAFile) {
  testing::TempDir dir;
  const std::string text = sample_document();
  const std::string doc = dir.write("sample.txt", text);
  const Ran ran = run(dir, {filter_program(), "7", "user", "title", "1", ""}, {}, text);
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out, rectover_prints(dir, doc, "", ""));
}

// A job that cannot be printed as asked: exit 1, an ERROR: line, and not a
// byte to the printer.
TEST(CupsFilterTest, RefusesBadOptionsWithAnErrorAndNothingPrinted) {
  testing::TempDir dir;
  const std::string doc = dir.write("doc.txt", "one\ftwo\n");
  dir.write("GOOD.DPS", "0 11 8.5 6 66 0 0 0 80 0 0 0 0 0");
  testing::TempDir elsewhere;
  const std::string outside = elsewhere.write("OUTSIDE.DPS", "0 11 8.5 6 66 0 0 0 80 0 0 0 0 0");
  const std::string upward =
      "../" + std::filesystem::path(elsewhere.path()).filename().string() + "/OUTSIDE.DPS";
  dir.mkdir("FOLDER.DPS");
  const struct {
    std::string options;
    std::string doc;
    std::string error;
  } kCases[] = {
      {"PageSize=Legal", doc, "ERROR: Unsupported PageSize \"Legal\"\n"},
      {"cpi=13", doc, "ERROR: Unsupported cpi \"13\"\n"},
      {"lpi=7", doc, "ERROR: Unsupported lpi \"7\"\n"},
      {"RectoverPageNumbers=Middle", doc, "ERROR: Unsupported RectoverPageNumbers \"Middle\"\n"},
      {"page-set=both", doc, "ERROR: Unsupported page-set \"both\"\n"},
      {"page-ranges=1-3,5", doc, "ERROR: Unsupported page-ranges \"1-3,5\"\n"},
      {"rectover-settings=MISSING", doc,
       "ERROR: Settings file \"MISSING\" not found in " + dir.path() + "\n"},
      {"rectover-settings=FOLDER", doc,
       "ERROR: Settings file \"FOLDER\" cannot be read in " + dir.path() + "\n"},
      // A job names no file outside the settings directory.
      {"rectover-settings=" + upward, doc,
       "ERROR: Settings file \"" + upward + "\" not found in " + dir.path() + "\n"},
      {"rectover-settings=" + outside, doc,
       "ERROR: Settings file \"" + outside + "\" not found in " + dir.path() + "\n"},
      {"rectover-settings=GOOD PageSize=FanFoldUS cpi=20 RectoverQuality=NLQ", dir.path("none.txt"),
       "ERROR: Document \"" + dir.path("none.txt") + "\" not found\n"},
      {"page-ranges=3-", doc,
       "ERROR: Nothing printed: the document ends at page 2, before page 3\n"},
      {"PageSize=A4 cpi=10 RectoverGutter=0 rectover-settings=WIDE", doc,
       "ERROR: A line of 132 characters does not fit a 8.26772 in form at 10 characters per "
       "inch\n"},
  };
  dir.write("WIDE.DPS", "0 11 13.5 6 66 0 0 0 132 0 0 0 0 0");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.options);
    const Ran ran = filter(dir, c.options, c.doc);
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, c.error);
    EXPECT_EQ(ran.out, "");
  }
}

// A cancelled job (SIGTERM) ends the page under way with a form feed and
// the filter ends.
TEST(CupsFilterTest, ACancelledJobEndsItsPageWithAFormFeed) {
  testing::TempDir dir;
  std::string text;
  for (int line = 0; line < 200000; ++line)
    text += "line " + std::to_string(line) + " of a long document\n";
  const std::string doc = dir.write("long.txt", text);
  int stream[2];
  ASSERT_EQ(::pipe(stream), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(stream[1], 1);
    ::close(stream[0]);
    ::close(stream[1]);
    const std::string bin = filter_program();
    ::execl(bin.c_str(), bin.c_str(), "7", "user", "title", "1", "", doc.c_str(),
            static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  ::close(stream[1]);
  std::string printed;
  char block[4096];
  ssize_t n;
  // The filter waits on a full pipe, mid-document; then it is cancelled.
  while (printed.size() < 8192 && (n = ::read(stream[0], block, sizeof block)) > 0)
    printed.append(block, static_cast<size_t>(n));
  ::kill(pid, SIGTERM);
  while ((n = ::read(stream[0], block, sizeof block)) > 0)
    printed.append(block, static_cast<size_t>(n));
  ::close(stream[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_LT(printed.size(), text.size() / 2);
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed.back(), '\f');
  EXPECT_EQ(printed.substr(printed.size() - 2), "\n\f");  // mid-page, not a whole one
}

// The filter directory of a private spooler set-up: cupsfilter finds the
// filter there through a cups-files.conf of the test's own.
struct PrivateSpooler {
  explicit PrivateSpooler(const testing::TempDir& dir) {
    dir.mkdir("serverbin/filter");
    std::filesystem::create_symlink(filter_program(), dir.path("serverbin/filter/rectover-cups"));
    conf = dir.write("cups-files.conf", "ServerBin " + dir.path("serverbin") + "\n");
  }
  std::string conf;
};

// Through the spooler's own filter machinery: cupsfilter with the PPD and a
// job's options prints what rectover /p prints with the settings those
// options make; without options, the PPD's defaults.
TEST(CupsFilterTest, ThroughCupsfilterPrintsWhatTheOptionsMake) {
  testing::TempDir dir;
  const PrivateSpooler spooler(dir);
  const std::string doc = dir.write("sample.txt", sample_document());
  std::string ppd = read_file(std::string(RECTOVER_PPD));
  const std::string twelve =
      dir.write("twelve.ppd", ppd.replace(ppd.find("*Defaultcpi: 10"), 15, "*Defaultcpi: 12"));
  const struct {
    std::vector<std::string> options;
    std::string ppd;
    std::string settings;  // the settings those options make
    std::string range;
  } kCases[] = {
      {{}, std::string(RECTOVER_PPD), "0 11 8.5 6 66 0 0 0 80 0 0 0 0 0", ""},
      // 8 per inch keeps the body's height (88 lines), 12 per inch centres
      // the line again (a margin of 11), and the number takes two lines.
      {{"lpi=8", "cpi=12", "RectoverPageNumbers=BottomCenter"},
       std::string(RECTOVER_PPD),
       "0 11 8.5 8 86 0 0 11 80 1 1 5 0 0",
       ""},
      // A4: the whole longer form is body; the narrower one centres again.
      {{"PageSize=A4", "RectoverQuality=NLQ", "RectoverJustify=Top", "page-ranges=3-5"},
       std::string(RECTOVER_PPD),
       "0 11.692913 8.267717 6 70 1 0 1 80 5 0 0 0 0",
       "3-5"},
      {{"PageSize=FanFoldUS"}, std::string(RECTOVER_PPD), "0 11 13.5 6 66 0 0 27 80 0 0 0 0 0", ""},
      {{}, twelve, "0 11 8.5 6 66 0 0 11 80 1 0 0 0 0", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.settings);
    std::vector<std::string> argv = {"cupsfilter", "-e",  "-c", spooler.conf,
                                     "-p",         c.ppd, "-m", "printer/dotmatrix"};
    for (const std::string& option : c.options) {
      argv.push_back("-o");
      argv.push_back(option);
    }
    argv.push_back(doc);
    const Ran ran = run(dir, argv);
    EXPECT_EQ(ran.status, 0) << ran.err;
    dir.write("MADE.DPS", c.settings);
    EXPECT_EQ(ran.out, rectover_prints(dir, doc, "MADE.DPS", c.range));
  }
}

// cupstestppd passes the PPD, its filter where the PPD says.
TEST(CupsFilterTest, ThePpdPassesCupstestppd) {
  testing::TempDir dir;
  dir.mkdir("root/usr/lib/cups/filter");
  std::filesystem::create_symlink(filter_program(),
                                  dir.path("root/usr/lib/cups/filter/rectover-cups"));
  const Ran ran = run(dir, {"cupstestppd", "-R", dir.path("root"), std::string(RECTOVER_PPD)});
  EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
  EXPECT_NE(ran.out.find(": PASS"), std::string::npos) << ran.out;
}

}  // namespace
}  // namespace rv
