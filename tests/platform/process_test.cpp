/*
 * Tests the process helpers against small shell scripts written into a temporary directory.
 * find_program resolves a name against a colon-separated search string and gives an errno value
 * when nothing runnable is found. run_in_foreground starts a program with the given arguments and
 * environment and reports only a start error. run_for_output returns standard output only on a
 * clean exit within a byte limit and a time limit. run_fed streams a descriptor into a program's
 * input and keeps a bounded amount of its error output.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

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
  // Directories and files without run permission are passed over: if only such entries match, the
  // answer is EACCES, and if nothing matches, ENOENT. A trailing slash on an entry is not doubled,
  // an empty entry stands for the current directory, and a name containing a slash is checked as
  // given.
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
  // The child writes to OUT, and ONLY shows that the given environment reached it.
  const std::vector<std::string> env = {"OUT=" + tmp.path("out"), "ONLY=this"};

  // Ignored here while it waits, but the child's own.
  ::signal(SIGPIPE, SIG_IGN);
  // SIGPIPE is ignored around the call, so the check below proves that the child does not inherit
  // that disposition.
  int error = run_in_foreground(program, {"child", "one arg", "two"}, env);
  ::signal(SIGPIPE, SIG_DFL);
  EXPECT_EQ(error, 0);  // it ran; its own status does not count

  std::string out = tmp.read("out");
  size_t line = out.find('\n');
  ASSERT_NE(line, std::string::npos) << out;
  // SigIgn is a hexadecimal mask with bit sig-1 set for each ignored signal; for example, SIGINT
  // (2) is bit 1.
  unsigned long ignored = std::stoul(out.substr(0, line), nullptr, 16);
  for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTSTP})
    EXPECT_EQ(ignored & (1ul << (sig - 1)), 0u) << "signal " << sig << " ignored in the child";
  EXPECT_EQ(out.substr(line + 1), "one arg\ntwo\nthis\n");

  // And this program has its Ctrl-C back.
  struct sigaction now {};
  ::sigaction(SIGINT, nullptr, &now);
  // After the call, SIGINT must no longer be ignored in this process.
  EXPECT_NE(now.sa_handler, SIG_IGN);
}

TEST(RunInForegroundTest, GivesTheReasonAProgramCannotStart) {
  testing::TempDir tmp;
  // A file without an interpreter line fails to start with ENOEXEC, and a missing file with
  // ENOENT.
  EXPECT_EQ(run_in_foreground(tmp.write_program("garbage", "not a program\n"), {"garbage"}, {}),
            ENOEXEC);
  EXPECT_EQ(run_in_foreground(tmp.path("missing"), {"missing"}, {}), ENOENT);
}

// The scripts run tools such as head, tr and cat, so they are given a search path.
constexpr char kSearch[] = "PATH=/bin:/usr/bin";

TEST(RunForOutputTest, GivesWhatAProgramWroteOnlyWhenItEndedWell) {
  testing::TempDir tmp;
  struct Case {
    const char* name;
    const char* script;
    size_t max_bytes;
    std::optional<std::string> out;
  };
  // Exactly max_bytes of output is accepted, and one byte more gives nullopt. A nonzero exit or a
  // signal gives nullopt even after output. Input is empty, so cat ends at once, and standard
  // error is not part of the result.
  const Case cases[] = {
      {"its output, whole", "printf 'a\\nb\\n'", 100, "a\nb\n"},
      {"its arguments and environment", "printf '%s|' \"$@\" \"$ONLY\"", 100, "one arg|two|this|"},
      {"an empty input, its errors elsewhere", "cat; echo lost >&2; echo done", 100, "done\n"},
      {"more than a pipe holds", "head -c 300000 /dev/zero | tr '\\0' x", 300000,
       std::string(300000, 'x')},
      {"more than it may write", "head -c 300001 /dev/zero", 300000, std::nullopt},
      {"a failure, whatever it wrote", "echo partial; exit 3", 100, std::nullopt},
      {"ended by a signal", "echo partial; kill -TERM $$", 100, std::nullopt},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::string program =
        tmp.write_program("program", std::string("#!/bin/sh\n") + k.script + "\n");
    EXPECT_EQ(run_for_output(program, {"program", "one arg", "two"}, {kSearch, "ONLY=this"},
                             std::chrono::seconds(20), k.max_bytes),
              k.out);
  }
  EXPECT_EQ(run_for_output(tmp.path("missing"), {"missing"}, {}, std::chrono::seconds(20), 100),
            std::nullopt);
}

TEST(RunFedTest, FeedsTheWholeFileThroughAPipeAndKeepsWhatTheProgramSaid) {
  testing::TempDir tmp;
  // More than a pipe holds, so feeding and reading must take turns.
  const std::string input(1 << 20, 'x');
  const int fd = ::open(tmp.write("input", input).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // The descriptor is moved to byte 5, yet wc still counts 1048576 bytes, so run_fed feeds from
  // the start of the file.
  ASSERT_EQ(::lseek(fd, 5, SEEK_SET), 5);  // read from its first byte all the same
  struct Case {
    const char* name;
    const char* script;
    bool fed;
    int status;
    std::string errors;
  };
  // The last argument of run_fed, 64, caps the kept error output, so a megabyte sent there keeps
  // 64 bytes. fed is false when the program stops reading early, and status is its exit code.
  const Case cases[] = {
      {"all of it, its output elsewhere", "wc -c >&2; echo out; exit 3", true, 3, "1048576\n"},
      {"more errors than are kept", "cat >&2", true, 0, std::string(64, 'x')},
      {"a program that stops reading", "head -c 10 >/dev/null; echo stopped >&2", false, 0,
       "stopped\n"},
      {"its arguments and environment", "cat >/dev/null; printf '%s|' \"$1\" \"$ONLY\" >&2", true,
       0, "one arg|this|"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::string program =
        tmp.write_program("program", std::string("#!/bin/sh\n") + k.script + "\n");
    const FedRun run = run_fed(program, {"program", "one arg"}, {kSearch, "ONLY=this"}, fd, 64);
    EXPECT_EQ(run.start_error, 0);
    EXPECT_EQ(run.fed, k.fed);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, k.status);
    EXPECT_EQ(run.errors, k.errors);
  }
  EXPECT_EQ(run_fed(tmp.path("missing"), {"missing"}, {}, fd).start_error, ENOENT);
  ::close(fd);
}

// True once process `pid` is gone or a zombie (killed, waiting for its parent).
bool gone(const std::string& pid) {
  // Polls 200 times, 10 ms apart; a stat file that cannot be read means the process is gone.
  for (int i = 0; i < 200; ++i) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line))
      return true;
    // The state letter follows the last closing parenthesis, since the command name inside the
    // parentheses may itself contain one; Z marks a zombie.
    size_t paren = line.rfind(')');
    if (paren != std::string::npos && line.compare(paren, 4, ") Z ") == 0)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(RunForOutputTest, AProgramThatRunsTooLongIsKilledWithWhatItStarted) {
  testing::TempDir tmp;
  // It starts a long sleep and writes its id: once with its output still
  // open, once after closing it.
  for (const char* before : {"", "exec >&-; "}) {
    SCOPED_TRACE(*before ? "output closed" : "output open");
    // With the output open, the background sleep keeps it open; with the output closed, output
    // ends early while the script still waits. In both cases, the 300 ms limit must end the run.
    std::string program =
        tmp.write_program("program", std::string("#!/bin/sh\necho early\n") + before +
                                         "sleep 30 & echo $! >\"$OUT\"; wait\n");
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run_for_output(program, {"program"}, {kSearch, "OUT=" + tmp.path("sleep")},
                             std::chrono::milliseconds(300), 100),
              std::nullopt);
    // A generous bound: what is checked is that the wait ends, not how fast.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    std::string sleeper = tmp.read("sleep");
    ASSERT_NE(sleeper, "<missing>");
    // The background sleep must be ended too, not left running after the script.
    EXPECT_TRUE(gone(sleeper.substr(0, sleeper.find('\n')))) << "sleep " << sleeper;
  }
}

}  // namespace
}  // namespace rv
