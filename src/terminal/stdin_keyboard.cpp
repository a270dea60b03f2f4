#include "terminal/stdin_keyboard.h"

#include <unistd.h>

#include "platform/signals.h"

namespace rv {

StdinKeyboard::StdinKeyboard()
    : FdKeyboard(STDIN_FILENO, "standard input ended while a key was needed") {
  if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &saved_) != 0)
    return;
  // Key at a time, without echo; ISIG stays, so Ctrl-C interrupts and Ctrl-Z
  // stops. Ctrl-S, Ctrl-Q, Ctrl-V and Ctrl-O are keys, as on the display.
  keys_ = saved_;
  keys_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  keys_.c_iflag &= ~static_cast<tcflag_t>(IXON);
  keys_.c_cc[VMIN] = 1;
  keys_.c_cc[VTIME] = 0;
  restore_slot_ = arm_terminal_restore(STDIN_FILENO, saved_, {});
  tty_changed_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &keys_) == 0;
}

void StdinKeyboard::on_continue() {
  // The shell puts its own mode back while the program is stopped.
  if (tty_changed_)
    ::tcsetattr(STDIN_FILENO, TCSANOW, &keys_);
}

StdinKeyboard::~StdinKeyboard() {
  if (tty_changed_)
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  disarm_terminal_restore(restore_slot_);
}

bool StdinKeyboard::key_ready() {
  check_interrupt();
  if (take_continue())
    on_continue();
  return false;
}

}  // namespace rv
