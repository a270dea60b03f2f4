/*
 * Reads keys from standard input and passes any window resize that wakes the wait to the terminal
 * display.
 */
#include "terminal/terminal_keyboard.h"

#include <unistd.h>

#include "terminal/terminal_display.h"

namespace rv {

TerminalKeyboard::TerminalKeyboard(TerminalDisplay& display)
    : FdKeyboard(STDIN_FILENO, "the terminal was closed while a key was needed") {
  // The hook holds a reference to `display`, so the display must outlive this keyboard.
  set_resize_hook([&display] { display.on_resize(); });
}

}  // namespace rv
