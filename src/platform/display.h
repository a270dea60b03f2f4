// What the program needs of the user's display: text modes, showing the
// in-memory frame, and the bell.
#pragma once

#include <set>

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

// A display with no terminal behind it: the frame lives in memory only.
// It accepts the modes it is given (none by default, as when standard output
// is not a terminal) and counts bells.
class HeadlessDisplay : public Display {
 public:
  HeadlessDisplay() = default;
  explicit HeadlessDisplay(std::set<int> accepted) : accepted_(std::move(accepted)) {}
  bool set_mode(int mode) override {
    if (!accepted_.count(mode))
      return false;
    mode_ = mode;
    return true;
  }
  void restore() override { restored_ = true; }
  void present(const Frame&) override { ++presents_; }
  void bell() override { ++bells_; }

  int mode() const { return mode_; }
  int bells() const { return bells_; }
  int presents() const { return presents_; }
  bool restored() const { return restored_; }

 private:
  std::set<int> accepted_;
  int mode_ = 0;
  int bells_ = 0;
  int presents_ = 0;
  bool restored_ = false;
};

}  // namespace rv
