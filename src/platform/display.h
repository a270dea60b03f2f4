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

// A display with no terminal behind it: the frame lives in memory only.
// It accepts the modes it is given (none by default, as when standard output
// is not a terminal) and counts bells. Tests may let it hand over as if it
// had a terminal; it then notes the screen it handed over with.
class HeadlessDisplay : public Display {
 public:
  HeadlessDisplay() = default;
  explicit HeadlessDisplay(std::set<int> accepted) : accepted_(std::move(accepted)) {}
  // Lets other programs be started as if there were a terminal.
  void allow_hand_over() { hands_over_ = true; }
  bool set_mode(int mode) override {
    if (!accepted_.count(mode))
      return false;
    mode_ = mode;
    return true;
  }
  void restore() override { restored_ = true; }
  void present(const Frame&) override { ++presents_; }
  void bell() override { ++bells_; }
  bool can_hand_over() const override { return hands_over_; }
  void hand_over(const Frame& frame, int keep_rows) override {
    ++hand_overs_;
    handed_over_ = frame;
    kept_rows_ = keep_rows;
  }
  void take_back() override { ++take_backs_; }

  int mode() const { return mode_; }
  int bells() const { return bells_; }
  int presents() const { return presents_; }
  bool restored() const { return restored_; }
  int hand_overs() const { return hand_overs_; }
  int take_backs() const { return take_backs_; }
  int kept_rows() const { return kept_rows_; }
  const Frame& handed_over() const { return handed_over_; }

 private:
  std::set<int> accepted_;
  int mode_ = 0;
  int bells_ = 0;
  int presents_ = 0;
  bool restored_ = false;
  bool hands_over_ = false;
  int hand_overs_ = 0;
  int take_backs_ = 0;
  int kept_rows_ = 0;
  Frame handed_over_;
};

}  // namespace rv
