// The console: the screen together with the keys, the bell, the key wait's
// question, the poll clock of the print run and the line editor. Every
// operation that talks with the user goes through it; what it draws is the
// Screen's.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "screen/screen.h"
#include "terminal/display.h"
#include "terminal/keyboard.h"

namespace rv {

// The clock key_ready's poll interval is measured on.
using Clock = std::function<std::chrono::steady_clock::time_point()>;

// When a message sounds the bell: not at all, before its text, after it, or
// both.
enum class Bell { kNone, kBefore, kAfter, kBeforeAndAfter };

class Console : public Screen {
 public:
  Console(Keyboard& keys, Display& display);

  // --- Messages ------------------------------------------------------------
  // Writes a message at (row, col) in the given colours, with the bell where
  // asked; the colours stay those of the message.
  void show_message(int row, int col, Colors colors, std::string_view text, Bell bell);
  // A status-line message: show_message on row 25 in the status colours.
  void status_message(int col, std::string_view text, Bell bell);
  // The same, centred on the status line (a text wider than the line is cut
  // to it).
  void status_message(std::string_view text, Bell bell);
  // Waits for a key and gives one byte: a character code, or 0 for a special
  // key, whose scan code the next call gives at once. While the display
  // cannot show the screen (a window too small), each key is dropped with the
  // bell and the wait goes on. Where the screen is not shown but someone
  // types the keys, the wait's question is written as a line first (once,
  // until the screen changes other than by an echo); when the keys have run
  // out, the InputEnded thrown carries the question.
  int get_raw_key();
  // Waits for a key; a special key gives 7 and leaves nothing behind.
  int read_key();
  // True when a key press is waiting; never waits. Polls the keyboard at most
  // once per poll interval (see set_poll_interval) and answers false between.
  bool key_ready();
  // How many key_ready() calls from now would answer false without a look at
  // the clock or the keyboard (0 when the next one looks). A loop that asks
  // key_ready() once per step may do that many more steps and then count
  // them with skip_key_checks(), as if it had asked each time.
  int quiet_key_checks() const {
    return poll_interval_.count() > 0
               ? static_cast<int>((kLookEvery - poll_calls_ % kLookEvery) % kLookEvery)
               : 0;
  }
  void skip_key_checks(int count) { poll_calls_ += static_cast<unsigned>(count); }
  // True when no key can come any more (Keyboard::input_ended): a wait for
  // a key would end the run. Never waits.
  bool keys_ended() { return keys_.input_ended(); }
  // Console output of one character at the cursor (Screen::put_char); 7
  // sounds the bell instead.
  void echo_key(int ch);
  // Sounds the bell.
  void beep();
  // Reads a typed line at the cursor into `line` (code page 437, no line end):
  // echo as console output, Backspace erases, Enter ends. Esc ends it too,
  // with what was typed erased: an empty line, so that the caller leaves as
  // after Enter alone. A character that would make the line longer than
  // `capacity`, or that code page 437 cannot show, is refused with the bell.
  // The echo stays between the cursor's column and column 79: a longer line
  // shows its end there, and all of it is kept.
  void read_line(std::string& line, size_t capacity);
  // --- The question of a key wait ----------------------------------------
  // What the next key wait asks, in words (UTF-8); without it a wait asks
  // what the message area and the status line say.
  void set_question(std::string question);

  // Switches to text mode 2, 3 or 7; returns false when the display can't.
  bool set_screen_mode(int mode);
  // True when there is a terminal to show the screen on (see Display).
  bool has_screen() const { return display_.has_screen(); }
  // Why the display cannot show the screen; empty when it can.
  std::string display_fault() { return display_.fault(); }
  // Returns the display to the mode of the program's start.
  void restore_screen_mode();
  // True when another program can be given the terminal (there is one, and
  // the keys come from it).
  bool can_hand_over() const { return display_.can_hand_over(); }
  // Gives the terminal to another program; the first `keep_rows` rows of the
  // screen stay shown above what it writes.
  void hand_over(int keep_rows) { display_.hand_over(frame(), keep_rows); }
  // Takes the terminal back after that program; the next refresh shows the
  // whole screen.
  void take_back() { display_.take_back(); }

  // --- Plumbing ------------------------------------------------------------
  // Shows the screen on the display now (only changed cells are redrawn).
  void refresh();
  // How often key_ready() really looks at the keyboard and refreshes the
  // display; zero (the default) means every call.
  void set_poll_interval(std::chrono::milliseconds interval) { poll_interval_ = interval; }
  // The clock the poll interval is measured on (the steady clock unless
  // set; tests give their own).
  void set_clock(Clock clock) { clock_ = std::move(clock); }
  // Runs `hook` every time before the program waits for a key (the printer
  // ports use it to push out what they have gathered).
  void set_before_wait(std::function<void()> hook) { before_wait_ = std::move(hook); }

 private:
  // The question of the wait about to begin.
  std::string question() const;
  // One key byte from the keyboard, dropping whole keys (with the bell)
  // while the display takes none.
  int next_key_byte();
  // Drops the key that begins with `first_byte`, with the bell.
  void drop_key(int first_byte);

  Keyboard& keys_;
  Display& display_;
  std::chrono::milliseconds poll_interval_{0};
  std::chrono::steady_clock::time_point next_poll_{};
  Clock clock_ = [] { return std::chrono::steady_clock::now(); };
  // key_ready() looks at the clock once in this many calls.
  static constexpr unsigned kLookEvery = 32;
  unsigned poll_calls_ = 0;
  std::function<void()> before_wait_;
  std::string question_;       // set_question's, until the wait that asks it
  bool asked_ = false;         // the question has been asked...
  unsigned asked_at_ = 0;      // ... when the screen had changed this often
  bool scan_pending_ = false;  // the last byte given was 0: the scan code is next
};

// The upper-case letter for a letter key; 7 for any other key.
int upcase_key(int key);

}  // namespace rv
