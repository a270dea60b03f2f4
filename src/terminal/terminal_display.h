// The in-memory screen shown on the user's terminal through curses. Curses
// starts with the first mode switch (or the first showing) and ends with
// restore().
#pragma once

#include <termios.h>

#include <array>
#include <string>

#include "terminal/display.h"
#include "terminal/terminal_look.h"

struct screen;

namespace rv {

class TerminalDisplay : public Display {
 public:
  // `keys_from_terminal`: the keyboard is the same terminal, so a program
  // started from here can be given the terminal.
  explicit TerminalDisplay(bool keys_from_terminal) : keys_from_terminal_(keys_from_terminal) {}
  // Puts the terminal back if restore() has not.
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  // Mode 7 works on any terminal curses can drive; 3 and 2 need 8 colours.
  bool set_mode(int mode) override;
  // Ends curses and leaves the terminal as it was before the program.
  void restore() override;
  // Redraws the cells changed since the last call, then the cursor; does
  // nothing when nothing changed. A window under 80x25 gets one line asking
  // for a larger one instead.
  void present(const Frame& frame) override;
  // Sounds the terminal's bell.
  void bell() override;
  // Takes a pending window resize and shows the last frame at the new size.
  void on_resize();
  // Only with the keyboard on the same terminal, and curses usable there.
  bool can_hand_over() const override;
  // TERM unset, a type terminfo does not know, or no cursor addressing.
  std::string fault() override;
  // Not while the window is too small to show the screen.
  bool takes_keys() const override { return !too_small_; }
  // Ends curses, sets the modes of the program's start, clears the screen and
  // writes the kept rows in their colours.
  void hand_over(const Frame& frame, int keep_rows) override;
  // Gives the terminal back to this program's process group when the other
  // program left it to another, and sets the start modes again; curses
  // starts again at the next present().
  void take_back() override;

 private:
  // Starts curses once; false when the terminal cannot be driven (fault_
  // says why).
  bool start();
  // Notes why the terminal cannot be driven and puts its modes back; false.
  bool fail(const std::string& cause);
  // Shows `frame`, redrawing only what differs from what is shown.
  void show(const Frame& frame);
  void draw_cell(int row, int col, const Cell& cell);
  short pair_for(int fg, int bg);
  void set_cursor_visible(bool visible);
  // The first `rows` rows of `frame` as terminal bytes outside curses.
  std::string plain_rows(const Frame& frame, int rows) const;

  screen* screen_ = nullptr;
  bool failed_ = false;
  std::string fault_;
  int mode_ = 0;
  int colors_ = 0;  // 16, 8, or 0 for no colours
  std::array<Glyph, 256> glyphs_{};
  std::array<short, 16 * 16> pairs_{};  // curses pair of each fg/bg; 0: not made yet
  short next_pair_ = 1;
  Frame last_;   // the frame last given to present()
  Frame shown_;  // what the terminal shows, when shown_valid_
  bool shown_valid_ = false;
  bool too_small_ = false;
  int cursor_state_ = -1;  // last curs_set value
  bool keys_from_terminal_ = false;
  termios saved_{};  // the terminal modes of the program's start
  bool have_saved_ = false;
  int restore_slot_ = -1;
  int foreground_group_ = -1;  // the terminal's foreground group at hand_over
};

}  // namespace rv
