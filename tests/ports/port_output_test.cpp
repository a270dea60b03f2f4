#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "ports/port_output.h"
#include "ports/port_test_util.h"

namespace rv {
namespace {

using rv::testing::bytes;
using rv::testing::pattern_text;
using rv::testing::same_bytes;

// Everything that arrives at the read end of a pipe until it is closed, read
// after a pause, so that the writer fills the pipe and has to wait. SIGALRM
// is left to the writer.
std::future<std::string> slow_reader(int fd, std::chrono::milliseconds pause) {
  return std::async(std::launch::async, [fd, pause] {
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
    std::this_thread::sleep_for(pause);
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
      if (n > 0)
        got.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return got;
  });
}

void ignore(int) {}

// A reader much slower than the writer, and signals arriving while the port
// waits for it: every byte arrives in order, the job end writes everything
// out, and the descriptor stays open for the next job.
TEST(OutputPortTest, WaitsForASlowReaderThroughSignalsAndKeepsTheDescriptor) {
  for (bool blocking : {true, false}) {
    SCOPED_TRACE(blocking ? "a blocking pipe" : "a pipe that does not block");
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    UniqueFd write_end(fds[1]);  // closed on every way out: the reader ends
    if (!blocking)
      ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
    auto got = slow_reader(fds[0], std::chrono::milliseconds(300));

    // SIGALRM every 20 ms, with a handler that does nothing: each one breaks
    // off a write or a wait (EINTR) that the port must take up again.
    struct sigaction sa {
    }, old{};
    sa.sa_handler = ignore;
    sigemptyset(&sa.sa_mask);
    ASSERT_EQ(::sigaction(SIGALRM, &sa, &old), 0);
    itimerval every{{0, 20000}, {0, 20000}};
    ::setitimer(ITIMER_REAL, &every, nullptr);

    const std::string data = pattern_text(1 << 20);
    {
      OutputPort port(fds[1]);
      EXPECT_EQ(port.send_run(bytes(data), data.size()), data.size());
      port.end_job();
      EXPECT_EQ(port.status(), kStatusReady);
    }
    itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &old, nullptr);

    EXPECT_NE(::fcntl(fds[1], F_GETFD), -1) << "the port closed the descriptor";
    size_t written = 0;
    EXPECT_EQ(write_all(fds[1], bytes("|"), 1, written), 0);
    write_end.reset();
    EXPECT_TRUE(same_bytes(got.get(), data + "|"));
  }
}

// A reader that has gone: an I/O error, and the program goes on (no SIGPIPE).
TEST(OutputPortTest, AReaderThatHasGoneIsAnIoError) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  OutputPort port(fds[1]);
  port.send_run(bytes("lost"), 4);
  port.end_job();
  EXPECT_EQ(port.status() & kStatusErrorMask, kStatusIoError);
  ::close(fds[1]);
}

}  // namespace
}  // namespace rv
