// What the program needs of the user's display: text modes, showing the
// in-memory frame, and the bell.
#pragma once

#include "platform/frame.h"

namespace rv {

class Display {
 public:
  virtual ~Display() = default;
  // Switches to text mode 3 (colour), 2 (black and white) or 7 (monochrome);
  // returns false when this display cannot show that mode.
  virtual bool set_mode(int mode) = 0;
  // Returns the display to the state it had when the program started.
  virtual void restore() = 0;
  // Shows the frame, redrawing only what changed since the last call.
  virtual void present(const Frame& frame) = 0;
  // Sounds the bell once.
  virtual void bell() = 0;
  // True when there is a terminal that another program can be given.
  virtual bool can_hand_over() const = 0;
  // Gives the terminal to another program: the full screen ends, the terminal
  // modes are those of the program's start, and the first `keep_rows` rows of
  // `frame` stay shown above where that program begins to write.
  virtual void hand_over(const Frame& frame, int keep_rows) = 0;
  // Takes the terminal back once that program has ended; the next present()
  // draws the whole frame.
  virtual void take_back() = 0;
};

// A display with no terminal behind it (standard output is not a terminal):
// the frame lives in memory only, no text mode can be set, the bell is
// silent, and there is no terminal to hand to another program.
class HeadlessDisplay : public Display {
 public:
  bool set_mode(int) override { return false; }
  void restore() override {}
  void present(const Frame&) override {}
  void bell() override {}
  bool can_hand_over() const override { return false; }
  void hand_over(const Frame&, int) override {}
  void take_back() override {}
};

}  // namespace rv
