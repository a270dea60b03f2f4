#include "platform/signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace rv {
namespace {

// The handlers and their flags are process-wide: each test runs in a child.

[[noreturn]] void interrupt_while_a_child_runs() {
  install_signal_handlers();
  {
    ChildSignalsGuard guard;
    ::raise(SIGINT);  // the user's Ctrl-C in the shell started from here
    ::raise(SIGQUIT);
  }
  bool ignored = pending_end_signal() == 0;
  ::raise(SIGINT);  // and once the shell has ended, Ctrl-C is ours again
  std::_Exit(ignored && pending_end_signal() == SIGINT ? 0 : 1);
}

TEST(SignalsDeathTest, CtrlCGoesToTheChildWhileItRuns) {
  EXPECT_EXIT(interrupt_while_a_child_runs(), testing::ExitedWithCode(0), "");
}

[[noreturn]] void twice_without_acting() {
  install_signal_handlers();
  ::raise(SIGINT);
  ::raise(SIGINT);  // nobody looked at the first: the second ends the program
  std::_Exit(0);
}

TEST(SignalsDeathTest, ASecondCtrlCEndsAProgramThatDidNotLook) {
  EXPECT_EXIT(twice_without_acting(), testing::KilledBySignal(SIGINT), "");
}

// Goes deeper until the stack runs out; the use of `frame` after the call
// keeps each level on the stack.
int overflow(int depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  if (depth > 0)
    return overflow(depth - 1) + frame[0];
  return frame[0];
}

TEST(SignalsTest, AStackOverflowStillPutsTheTerminalBack) {
  // A pipe stands in for the terminal: the reset bytes reach it when the
  // crash handler can run.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    install_signal_handlers();
    termios settings{};
    arm_terminal_restore(fds[1], settings, "\x1b[?1049l");
    volatile int depth = 1 << 30;
    std::_Exit(overflow(depth));
  }
  ::close(fds[1]);
  std::string got;
  char buf[64];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
    got.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  EXPECT_EQ(got, "\x1b[?1049l");
}

}  // namespace
}  // namespace rv
