#include "platform/signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>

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

}  // namespace
}  // namespace rv
