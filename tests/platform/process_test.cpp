#include "platform/process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>

#include "support/temp_dir.h"

namespace rv {
namespace {

constexpr char kProgram[] = "#!/bin/sh\nexit 0\n";

TEST(FindProgramTest, SearchesThePathAsAShellDoes) {
  testing::TempDir tmp;
  testing::CurrentDirectory cwd(tmp.path());
  tmp.mkdir("a");
  tmp.mkdir("b");
  tmp.mkdir("c/view");            // a directory of the name
  tmp.write("a/view", kProgram);  // a file that may not be run
  tmp.write_program("b/view", kProgram);
  tmp.write_program("here", kProgram);
  tmp.write("text", "no program");
  const std::string a = tmp.path("a"), b = tmp.path("b"), c = tmp.path("c");

  struct Case {
    const char* name;
    std::string program;
    std::string search;
    std::string path;
    int error;
  };
  const Case cases[] = {
      {"passes over what cannot run", "view", c + ":" + a + ":" + b + "/", b + "/view", 0},
      {"nothing that can run", "view", c + ":" + a, "", EACCES},
      {"nowhere", "nosuch", a + ":" + b, "", ENOENT},
      {"an empty entry is the current directory", "here", a + "::" + b, "./here", 0},
      {"a name with a slash is not searched", "./here", b, "./here", 0},
      {"a slash name that is missing", b + "/nosuch", b, "", ENOENT},
      {"a slash name that may not run", "./text", b, "", EACCES},
      {"no name", "", b, "", ENOENT},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    FoundProgram found = find_program(k.program, k.search);
    EXPECT_EQ(found.path, k.path);
    EXPECT_EQ(found.error, k.error);
  }
}

TEST(RunInForegroundTest, TheChildGetsItsArgumentsEnvironmentAndCtrlC) {
  testing::TempDir tmp;
  // The child's ignored signals, as the kernel reports them, then its
  // arguments and one variable.
  const std::string program =
      tmp.write_program("child",
                        "#!/bin/sh\n"
                        "while read -r key value; do\n"
                        "  [ \"$key\" = SigIgn: ] && printf '%s\\n' \"$value\" >\"$OUT\"\n"
                        "done </proc/$$/status\n"
                        "printf '%s\\n' \"$@\" \"$ONLY\" >>\"$OUT\"\n"
                        "exit 5\n");
  const std::vector<std::string> env = {"OUT=" + tmp.path("out"), "ONLY=this"};

  // Ignored here while it waits, but the child's own.
  ::signal(SIGPIPE, SIG_IGN);
  int error = run_in_foreground(program, {"child", "one arg", "two"}, env);
  ::signal(SIGPIPE, SIG_DFL);
  EXPECT_EQ(error, 0);  // it ran; its own status does not count

  std::string out = tmp.read("out");
  size_t line = out.find('\n');
  ASSERT_NE(line, std::string::npos) << out;
  unsigned long ignored = std::stoul(out.substr(0, line), nullptr, 16);
  for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTSTP})
    EXPECT_EQ(ignored & (1ul << (sig - 1)), 0u) << "signal " << sig << " ignored in the child";
  EXPECT_EQ(out.substr(line + 1), "one arg\ntwo\nthis\n");

  // And this program has its Ctrl-C back.
  struct sigaction now {};
  ::sigaction(SIGINT, nullptr, &now);
  EXPECT_NE(now.sa_handler, SIG_IGN);
}

TEST(RunInForegroundTest, GivesTheReasonAProgramCannotStart) {
  testing::TempDir tmp;
  EXPECT_EQ(run_in_foreground(tmp.write_program("garbage", "not a program\n"), {"garbage"}, {}),
            ENOEXEC);
  EXPECT_EQ(run_in_foreground(tmp.path("missing"), {"missing"}, {}), ENOENT);
}

}  // namespace
}  // namespace rv
