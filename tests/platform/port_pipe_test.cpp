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

TEST(PipePortTest, CommandThatFailsIsAnErrorReportedOnce) {
  struct Case {
    const char* what;
    const char* command;
  } cases[] = {
      {"ends with a failure status", "cat > /dev/null; exit 3"},
      {"cannot be found", "/nonexistent/rectover-printer-command"},
      {"is killed", "cat > /dev/null; kill -9 $$"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PipePort port(c.command, quick());
    port.send_run(bytes("page"), 4);
    port.end_job();
    EXPECT_EQ(port.status(), kStatusIoError);
    EXPECT_EQ(port.status(), kStatusReady);  // the job is over; the next starts afresh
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
