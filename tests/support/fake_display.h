// A display for tests: the frame lives in memory only; it accepts the text
// modes it is given, counts bells and presents, and can keep every frame it
// is shown. It may let other programs start as if it had a terminal, and
// then notes the screen it handed over with. It can play a run without a
// screen, a terminal that cannot show the screen, a window too small, and
// keys typed where the screen is not shown (keeping the questions asked).
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/display.h"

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
  bool can_hand_over() const override { return hands_over_; }
  void hand_over(const Frame& frame, int keep_rows) override {
    ++hand_overs_;
    handed_over_ = frame;
    kept_rows_ = keep_rows;
  }
  void take_back() override { ++take_backs_; }
  bool has_screen() const override { return screen; }
  std::string fault() override { return fault_text; }
  bool takes_keys() const override { return !too_small; }
  bool asks_questions() const override { return asking; }
  void ask(std::string_view question) override { questions.emplace_back(question); }

  // The modes set_mode accepts from now on.
  void accept(std::set<int> modes) { accepted_ = std::move(modes); }
  // Lets other programs be started as if there were a terminal.
  void allow_hand_over() { hands_over_ = true; }
  int mode() const { return mode_; }
  int bells() const { return bells_; }
  int presents() const { return presents_; }
  bool restored() const { return restored_; }
  int hand_overs() const { return hand_overs_; }
  int take_backs() const { return take_backs_; }
  int kept_rows() const { return kept_rows_; }
  const Frame& handed_over() const { return handed_over_; }

  bool keep_frames = false;            // when set, present() keeps each frame in `frames`
  std::vector<Frame> frames;           // the frames shown, in order
  std::function<void()> on_bell;       // runs at every bell
  bool screen = true;                  // false: no terminal at all (has_screen)
  std::string fault_text;              // why the terminal cannot show the screen
  bool too_small = false;              // keys are dropped while set
  bool asking = false;                 // questions are written (asks_questions)
  std::vector<std::string> questions;  // each question asked, in order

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

}  // namespace rv::testing
