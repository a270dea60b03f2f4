#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/signals.h"
#include "ports/port_pipe.h"
#include "ports/port_test_util.h"
#include "support/temp_dir.h"

namespace rv {
namespace {

using namespace std::chrono_literals;
using rv::testing::bytes;
using rv::testing::pattern_text;
using rv::testing::read_all;
using rv::testing::same_bytes;
using rv::testing::TempDir;

PortTimings quick() {
  PortTimings t;
  t.write_timeout = 200ms;
  return t;
}

// Sends all bytes the way printer_send does: a failed byte is sent again
// after the status reads clean (here without a key in between). Gives the
// number of error statuses seen.
int send_all(PrinterPort& port, const std::string& data, int max_errors = 100) {
  int errors = 0;
  size_t at = 0;
  while (at < data.size()) {
    at += port.send_run(bytes(data) + at, data.size() - at);
    while (at < data.size() && (port.status() & kStatusErrorMask)) {
      if (++errors > max_errors)
        return errors;
    }
  }
  return errors;
}

TEST(PipePortTest, EachJobIsOneRunOfTheCommandAndEndsWhenItHasFinished) {
  TempDir dir;
  std::string out = dir.path("out");
  PipePort port("cat >> '" + out + "' && echo '|end' >> '" + out + "'", quick());
  std::string big = pattern_text(300000);  // more than the pipe holds
  EXPECT_EQ(send_all(port, big), 0);
  port.end_job();
  EXPECT_EQ(port.status(), kStatusReady);
  EXPECT_TRUE(same_bytes(read_all(out), big + "|end\n"));  // the command had finished

  port.send_run(bytes("job two"), 7);
  port.end_job();
  EXPECT_TRUE(same_bytes(read_all(out), big + "|end\njob two|end\n"));
}

// Prints one job as printer_send and printer_end_job do: every error status
// is a key press, and `on_error` runs at each one with its number (from 1).
// Gives the number of errors.
template <typename OnError>
int print_job(PrinterPort& port, const std::string& job, OnError on_error) {
  int errors = 0;
  auto wait_out = [&] {
    while ((port.status() & kStatusErrorMask) && errors < 50)
      on_error(++errors);
  };
  size_t at = 0;
  while (at < job.size() && errors < 50) {
    at += port.send_run(bytes(job) + at, job.size() - at);
    if (at < job.size())
      wait_out();
  }
  port.end_job();
  wait_out();
  return errors;
}

TEST(PipePortTest, FailedCommandRunsAgainWithTheWholeJobUntilItSucceeds) {
  // Stand-in spoolers that refuse jobs until the queue is fixed (the file
  // "ok" exists), each run noted in "runs".
  struct Case {
    const char* what;
    const char* command;
  } cases[] = {
      {"exits before reading", "test -e ok && cat >> out"},
      {"cannot be found", "test -e ok || exec /nonexistent/lp; cat >> out"},
      {"exits with 1 after reading", "cat > job; test -e ok && cat job >> out"},
      {"is killed after reading", "cat > job; test -e ok && cat job >> out || kill -9 $$"},
  };
  std::string job = pattern_text(3 << 20);  // far more than the pipe and the port hold
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    PipePort port("cd '" + dir.path() + "' && echo run >> runs && { " + c.command + "; }", quick());
    // The first error is told; at the second the command has run again and
    // refused again; then the queue is fixed and the next try goes through.
    int errors = print_job(port, job, [&](int n) {
      if (n == 2)
        dir.write("ok", "");
    });
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(dir.read("runs"), "run\nrun\nrun\n");
    EXPECT_TRUE(same_bytes(dir.read("out"), job));

    EXPECT_EQ(print_job(port, "next", [](int) {}), 0);  // the next job is on its own
    EXPECT_TRUE(same_bytes(dir.read("out"), job + "next"));
  }
}

// True when this process has no child left, running or unreaped.
bool no_children() {
  return ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

// True when every process listed in `pids` (one a line) has ended within a
// second; one that has is gone or a zombie of its new parent.
bool all_ended(const std::string& pids) {
  std::istringstream in(pids);
  for (pid_t pid; in >> pid;) {
    auto until = std::chrono::steady_clock::now() + 1s;
    for (;;) {
      std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
      std::string line;
      if (!std::getline(stat, line))
        break;
      char state = line.substr(line.rfind(')') + 2, 1)[0];
      if (state == 'Z' || state == 'X')
        break;
      if (std::chrono::steady_clock::now() > until)
        return false;
      std::this_thread::sleep_for(10ms);
    }
  }
  return true;
}

// A stand-in spooler that takes the job, then does `then`, then hangs (a
// process it started waits, its number noted in "waiting") until the queue is
// fixed ("ok" exists); each run noted in "runs".
std::string hanging_spooler(const TempDir& dir, const std::string& then = "") {
  return "cd '" + dir.path() + "' && echo run >> runs && cat > job; " + then +
         "test -e ok && cat job >> out && exit; sleep 1000 & echo $! >> waiting; wait";
}

TEST(PipePortTest, CommandThatDoesNotEndIsATimeOutAndIsEndedAtTheNextTry) {
  struct Case {
    const char* what;
    const char* then;                 // what it does once it has the job
    int fix_at;                       // the error at which the queue is fixed (0: never)
    std::chrono::milliseconds pause;  // how long the error stands before the key
    int errors;
    const char* runs;
  } cases[] = {
      {"hangs until ended", "", 2, 0ms, 2, "run\nrun\nrun\n"},
      {"hangs and ignores SIGTERM", "trap '' TERM; ", 2, 0ms, 2, "run\nrun\nrun\n"},
      // Slow, not hung: it ends while the error stands, and is not run again.
      {"ends late", "touch ok; sleep 0.5; ", 0, 700ms, 1, "run\n"},
  };
  std::string job = pattern_text(300000);  // more than the pipe holds
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    PortTimings t = quick();
    t.close_timeout = 200ms;
    PipePort port(hanging_spooler(dir, c.then), t);
    auto start = std::chrono::steady_clock::now();
    int errors = print_job(port, job, [&](int n) {
      if (n == 1) {  // the error shows once the time-out has passed
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
      }
      std::this_thread::sleep_for(c.pause);
      if (n == c.fix_at)
        dir.write("ok", "");
    });
    EXPECT_EQ(errors, c.errors);
    EXPECT_EQ(dir.read("runs"), c.runs);
    EXPECT_TRUE(same_bytes(dir.read("out"), job));  // exactly once
    EXPECT_TRUE(no_children());                     // each hung one was reaped
    EXPECT_TRUE(all_ended(dir.read("waiting")));    // with all it started
  }
}

TEST(PipePortTest, HungCommandDoesNotHoldTheWayOut) {
  TempDir dir;
  PortTimings t = quick();
  t.close_timeout = 200ms;
  auto start = std::chrono::steady_clock::now();
  {
    PipePort port(hanging_spooler(dir, "trap '' TERM; "), t);
    port.send_run(bytes("job"), 3);
    port.end_job();
    EXPECT_EQ(port.status(), kStatusSelected | kStatusTimeout);
  }  // one more try, then the command is ended
  EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
  EXPECT_TRUE(no_children());
  EXPECT_TRUE(all_ended(dir.read("waiting")));
}

// In a child process (the signal flag is process-wide): Ctrl-C comes while
// the job end waits for a command that does not end, then the program's way
// out. Exits 0 when all of it took less than a second and no child is left.
[[noreturn]] void leave_a_hung_command_after_ctrl_c() {
  install_signal_handlers();
  PortTimings t;
  t.close_timeout = 30s;
  auto* port = new PipePort("cat > /dev/null; sleep 1000", t);
  port->send_run(bytes("job"), 3);
  auto start = std::chrono::steady_clock::now();
  std::thread([] {
    std::this_thread::sleep_for(200ms);
    ::kill(::getpid(), SIGINT);
  }).detach();
  port->end_job();
  bool failed = (port->status() & kStatusErrorMask) != 0;
  delete port;
  auto took = std::chrono::steady_clock::now() - start;
  std::_Exit(failed && took < 1s && no_children() ? 0 : 1);
}

TEST(PipePortDeathTest, EndingSignalEndsTheWaitForACommand) {
  EXPECT_EXIT(leave_a_hung_command_after_ctrl_c(), ::testing::ExitedWithCode(0), "");
}

// In a child process: half a job is written, then the program is asked to
// end twice before it looks, which ends it on the spot.
[[noreturn]] void die_in_the_middle_of_a_job(const std::string& command) {
  install_signal_handlers();
  auto* port = new PipePort(command, quick());
  port->send_run(bytes("half a job"), 10);
  port->status();  // the bytes reach the command
  ::raise(SIGTERM);
  ::raise(SIGTERM);
  std::_Exit(0);
}

TEST(PipePortDeathTest, AProgramEndedOnTheSpotLeavesNoCutJobToPrint) {
  TempDir dir;
  const std::string command =
      "cat > " + dir.path("got") + "; echo whole > " + dir.path("taken_as_whole");
  EXPECT_EXIT(die_in_the_middle_of_a_job(command), ::testing::KilledBySignal(SIGTERM), "");
  // Left to itself the command would see its input end and take the job.
  std::this_thread::sleep_for(500ms);
  EXPECT_FALSE(std::ifstream(dir.path("taken_as_whole")).good());
}

TEST(PipePortTest, CommandThatStopsReadingIsAnErrorNotTheProgramsEnd) {
  TempDir dir;
  std::string out = dir.path("out");
  PipePort port("head -c 10 > '" + out + "'", quick());
  std::string big = pattern_text(1 << 20);
  size_t taken = 0;
  while (taken < big.size()) {
    size_t n = port.send_run(bytes(big) + taken, big.size() - taken);
    taken += n;
    if (n == 0)
      break;
  }
  EXPECT_LT(taken, big.size());  // EPIPE: the command is gone
  EXPECT_EQ(port.status(), kStatusIoError);
  EXPECT_TRUE(same_bytes(read_all(out), big.substr(0, 10)));
}

TEST(PipePortTest, CommandThatReadsLateCausesATimeOutAndLosesNothing) {
  TempDir dir;
  std::string out = dir.path("out");
  PipePort port("sleep 0.6; cat > '" + out + "'", quick());
  std::string big = pattern_text(1 << 20);
  size_t at = port.send_run(bytes(big), big.size());
  ASSERT_LT(at, big.size());
  EXPECT_EQ(port.status(), kStatusSelected | kStatusTimeout);
  EXPECT_LE(send_all(port, big.substr(at)), 20);  // a few more time-outs while it sleeps
  port.end_job();
  EXPECT_EQ(port.status(), kStatusReady);
  EXPECT_TRUE(same_bytes(read_all(out), big));
}

}  // namespace
}  // namespace rv
