// A display for tests: the frame lives in memory only; it accepts the text
// modes it is given, counts bells and presents, and can keep every frame it
// is shown.
#pragma once

#include <functional>
#include <set>
#include <vector>

#include "platform/display.h"

namespace rv::testing {

class FakeDisplay : public Display {
 public:
  FakeDisplay() = default;
  explicit FakeDisplay(std::set<int> accepted) : accepted_(std::move(accepted)) {}

  bool set_mode(int mode) override {
    if (!accepted_.count(mode))
      return false;
    mode_ = mode;
    return true;
  }
  void restore() override { restored_ = true; }
  void present(const Frame& frame) override {
    ++presents_;
    if (keep_frames)
      frames.push_back(frame);
  }
  void bell() override {
    ++bells_;
    if (on_bell)
      on_bell();
  }

  // The modes set_mode accepts from now on.
  void accept(std::set<int> modes) { accepted_ = std::move(modes); }
  int mode() const { return mode_; }
  int bells() const { return bells_; }
  int presents() const { return presents_; }
  bool restored() const { return restored_; }

  bool keep_frames = false;       // when set, present() keeps each frame in `frames`
  std::vector<Frame> frames;      // the frames shown, in order
  std::function<void()> on_bell;  // runs at every bell

 private:
  std::set<int> accepted_;
  int mode_ = 0;
  int bells_ = 0;
  int presents_ = 0;
  bool restored_ = false;
};

}  // namespace rv::testing
