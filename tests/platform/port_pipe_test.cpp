#include <gtest/gtest.h>

#include <chrono>

#include "platform/port_targets.h"
#include "platform/port_test_util.h"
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
