#include "terminal/stdin_keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

namespace rv {
namespace {

// These tests replace standard input, so they run in a child process that
// ends with status 0 when all went as expected.

[[noreturn]] void read_keys_from_a_pipe() {
  int fds[2];
  if (::pipe(fds) != 0 || ::dup2(fds[0], STDIN_FILENO) < 0)
    std::_Exit(2);
  (void)!::write(fds[1], "N\n", 2);
  ::close(fds[1]);
  StdinKeyboard keys;
  // A key waits, yet none is reported ready: the script's keys are for waits.
  bool ok = keys.read_byte() == 'N' && !keys.key_ready() && keys.read_byte() == 13;
  try {
    keys.read_byte();
    ok = false;
  } catch (const InputEnded& e) {
    ok = ok && std::strcmp(e.what(), "standard input ended while a key was needed") == 0;
  }
  std::_Exit(ok ? 0 : 1);
}

[[noreturn]] void read_keys_from_a_terminal() {
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
    std::_Exit(2);
  int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  if (slave < 0 || ::dup2(slave, STDIN_FILENO) < 0)
    std::_Exit(2);
  termios before{};
  ::tcgetattr(STDIN_FILENO, &before);
  bool ok = (before.c_lflag & ICANON) && (before.c_lflag & ECHO);
  {
    StdinKeyboard keys;
    termios during{};
    ::tcgetattr(STDIN_FILENO, &during);
    ok = ok && !(during.c_lflag & ICANON) && !(during.c_lflag & ECHO) && (during.c_lflag & ISIG);
    (void)!::write(master, "y", 1);  // a key without Enter
    ok = ok && keys.read_byte() == 'y';
  }
  termios after{};
  ::tcgetattr(STDIN_FILENO, &after);
  ok = ok && after.c_lflag == before.c_lflag && after.c_iflag == before.c_iflag &&
       std::memcmp(after.c_cc, before.c_cc, sizeof after.c_cc) == 0;
  std::_Exit(ok ? 0 : 1);
}

TEST(StdinKeyboardDeathTest, ReadsAPipeOnlyWhenWaitingAndEndsWithInputEnded) {
  EXPECT_EXIT(read_keys_from_a_pipe(), testing::ExitedWithCode(0), "");
}

TEST(StdinKeyboardDeathTest, TakesATerminalKeyByKeyAndGivesItBack) {
  EXPECT_EXIT(read_keys_from_a_terminal(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace rv
