// Keys from standard input, for runs whose standard output is not a terminal
// (or whose standard input is not one). Decoded as the terminal's keys are;
// when a key is needed after standard input has ended, InputEnded. The keys
// are a script for the program's waits: none is ever reported as ready, so
// no pause check between printed lines takes the answer to a later question.
#pragma once

#include <termios.h>

#include "terminal/fd_keyboard.h"

namespace rv {

class StdinKeyboard : public FdKeyboard {
 public:
  // Reads standard input. When it is a terminal, puts it into key-at-a-time
  // mode without echo (Ctrl-C still interrupts) until destruction, and again
  // whenever the program is continued after a stop.
  StdinKeyboard();
  // Puts a terminal on standard input back as it was.
  ~StdinKeyboard() override;
  // Never a key: keys are read only where the program waits for one. Throws
  // Interrupted when a signal asked the program to end; sets the key mode
  // again after a stop.
  bool key_ready() override;
  StdinKeyboard(const StdinKeyboard&) = delete;
  StdinKeyboard& operator=(const StdinKeyboard&) = delete;

 protected:
  void on_continue() override;

 private:
  bool tty_changed_ = false;
  termios saved_{};
  termios keys_{};
  int restore_slot_ = -1;
};

}  // namespace rv
