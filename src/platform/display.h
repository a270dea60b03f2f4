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
};

// A display with no terminal behind it (standard output is not a terminal):
// the frame lives in memory only, no text mode can be set, the bell is silent.
class HeadlessDisplay : public Display {
 public:
  bool set_mode(int) override { return false; }
  void restore() override {}
  void present(const Frame&) override {}
  void bell() override {}
};

}  // namespace rv
