// What the program needs of the user's display: text modes, showing the
// in-memory frame, and the bell.
#pragma once

#include <string>
#include <string_view>

#include "terminal/frame.h"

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

  // False when there is no terminal to show the screen on at all (the frame
  // lives in memory only): then there is no display to ask about either.
  virtual bool has_screen() const { return true; }
  // Why this display cannot show the screen (no TERM, a type terminfo does
  // not know, a terminal without cursor addressing), with the cure, in one
  // line; empty when it can. May start the display to find out.
  virtual std::string fault() { return {}; }
  // False while the screen cannot be seen (a window too small for it): a key
  // pressed then is not acted on.
  virtual bool takes_keys() const { return true; }
  // True when the screen is not shown but the keys come from someone at a
  // terminal, who needs each key wait's question in words (ask).
  virtual bool asks_questions() const { return false; }
  // Writes the question of a key wait as one line (UTF-8) where the user
  // types.
  virtual void ask(std::string_view /*question*/) {}
};

// A display with no terminal behind it (standard output is not a terminal):
// the frame lives in memory only, no text mode can be set, the bell is
// silent, and there is no terminal to hand to another program. When the keys
// come from a terminal, each key wait's question is written there as a line.
class HeadlessDisplay : public Display {
 public:
  // `question_fd`: where questions go (a terminal), or -1 for nowhere. With
  // `owned` the descriptor is closed with the display.
  explicit HeadlessDisplay(int question_fd = -1, bool owned = false)
      : question_fd_(question_fd), owned_(owned) {}
  ~HeadlessDisplay() override;
  HeadlessDisplay(const HeadlessDisplay&) = delete;
  HeadlessDisplay& operator=(const HeadlessDisplay&) = delete;

  bool set_mode(int) override { return false; }
  void restore() override {}
  void present(const Frame&) override {}
  void bell() override {}
  bool can_hand_over() const override { return false; }
  void hand_over(const Frame&, int) override {}
  void take_back() override {}
  bool has_screen() const override { return false; }
  bool asks_questions() const override { return question_fd_ >= 0; }
  // "rectover: QUESTION" and a line end on the question descriptor.
  void ask(std::string_view question) override;

 private:
  int question_fd_;
  bool owned_;
};

// The descriptor the questions of a run without a screen go to when the keys
// come from a terminal: standard error when it is a terminal, else the
// controlling terminal (opened; `owned` is then set); -1 when there is none.
int question_terminal(bool& owned);

}  // namespace rv
