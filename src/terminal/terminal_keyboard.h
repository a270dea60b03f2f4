// Keys from the terminal the program is shown on, while the terminal display
// holds it in key-at-a-time mode. A window resize that wakes the wait is
// handed to the display.
#pragma once

#include "terminal/fd_keyboard.h"

namespace rv {

class TerminalDisplay;

class TerminalKeyboard : public FdKeyboard {
 public:
  // Reads the terminal on standard input; resizes go to `display`.
  explicit TerminalKeyboard(TerminalDisplay& display);
};

}  // namespace rv
