/*
 * Switches a terminal on standard input to unechoed, key-at-a-time mode while the object lives and
 * puts the saved settings back afterwards; key_ready only throws on a pending end signal.
 */
#include "platform/stdin_keyboard.h"

#include <unistd.h>

#include "platform/signals.h"

namespace rv {

StdinKeyboard::StdinKeyboard()
    : FdKeyboard(STDIN_FILENO, "standard input ended while a key was needed") {
  if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &saved_) != 0)
    return;
  termios keys = saved_;
  keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);  // ISIG stays: Ctrl-C interrupts
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  // Armed before tcsetattr, so a crash right after the change still restores the terminal.
  restore_slot_ = arm_terminal_restore(STDIN_FILENO, saved_, {});
  tty_changed_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &keys) == 0;
}

StdinKeyboard::~StdinKeyboard() {
  if (tty_changed_)
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  disarm_terminal_restore(restore_slot_);
}

bool StdinKeyboard::key_ready() {
  check_interrupt();
  return false;
}

}  // namespace rv
