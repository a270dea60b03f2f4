// The screen kit: the in-memory 25x80 screen with its colours, boxes, areas,
// bell and key input. Every screen of the program draws through it; tests
// read the screen back from it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "screen/vocabulary.h"
#include "terminal/display.h"
#include "terminal/frame.h"
#include "terminal/keyboard.h"

namespace rv {

// Box-drawing characters and a few others, as code page 437 bytes.
namespace cp {
constexpr char kDoubleTopLeft = '\xC9';
constexpr char kDoubleHorizontal = '\xCD';
constexpr char kDoubleTopRight = '\xBB';
constexpr char kDoubleVertical = '\xBA';
constexpr char kDoubleBottomLeft = '\xC8';
constexpr char kDoubleBottomRight = '\xBC';
constexpr char kSingleTopLeft = '\xDA';
constexpr char kSingleHorizontal = '\xC4';
constexpr char kSingleTopRight = '\xBF';
constexpr char kSingleVertical = '\xB3';
constexpr char kSingleBottomLeft = '\xC0';
constexpr char kSingleBottomRight = '\xD9';
constexpr char kTeeLeft = '\xC3';   // ├
constexpr char kTeeRight = '\xB4';  // ┤
}  // namespace cp

// The clock key_ready's poll interval is measured on.
using Clock = std::function<std::chrono::steady_clock::time_point()>;

// When a message sounds the bell: not at all, before its text, after it, or
// both.
enum class Bell { none, before, after, before_and_after };

class Console {
 public:
  Console(Keyboard& keys, Display& display);

  // --- Screen primitives -------------------------------------------------
  // Moves the text position (and the cursor) to a 1-based row and column.
  void move_to(int row, int col);
  // Writes code page 437 text at the text position in the current colours and
  // advances the position; text beyond column 80 is cut off.
  void write(std::string_view text);
  // move_to, then write.
  void write_at(int row, int col, std::string_view text);
  // Fills the whole screen with blanks in the current colours.
  void clear_screen();
  // Shows or hides the cursor.
  void cursor_on();
  void cursor_off();

  // --- The kit -------------------------------------------------------------
  // Sets the colour pair for positioned text (see screen/vocabulary.h).
  void set_colors(Colors colors);
  // Draws a double-line frame with its corners on the area's corners, in the
  // given colours; the current colours are kept.
  void draw_double_box(Colors colors, const Area& corners);
  // The same with single lines.
  void draw_single_box(Colors colors, const Area& corners);
  // Blanks an area in normal colours and leaves those colours; the cursor is
  // not switched.
  void blank_area(const Area& area);
  // An input field: blanks it (blank_area) and puts the cursor on its first
  // cell.
  void open_field(const Area& field);
  // Blanks the message area (rows 16-23, columns 2-79) with the cursor off
  // meanwhile; leaves normal colours.
  void clear_message_area();
  // Blanks the status line (row 25, columns 2-79) likewise.
  void clear_status_line();
  // Writes a message at (row, col) in the given colours, with the bell where
  // asked; the colours stay those of the message.
  void show_message(int row, int col, Colors colors, std::string_view text, Bell bell);
  // A status-line message: show_message on row 25 in the status colours.
  void status_message(int col, std::string_view text, Bell bell);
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
  // Console output of one character at the cursor, keeping the colours the
  // cell already has; 7 sounds the bell instead.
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
  // The words of some areas of the screen: each row without its outer
  // blanks and with runs of blanks made one, the rows that are not blank
  // joined by a blank, as UTF-8.
  std::string screen_words(std::initializer_list<Area> areas) const;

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
  void hand_over(int keep_rows) { display_.hand_over(frame_, keep_rows); }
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

  // --- Reading the screen back (tests and the renderer) -----------------
  const Frame& frame() const { return frame_; }
  const Cell& cell(int row, int col) const { return frame_.cells[row - 1][col - 1]; }
  // One row as UTF-8 glyphs, all 80 columns.
  std::string row_text(int row) const;
  // Columns first..last of one row as UTF-8 glyphs.
  std::string text_at(int row, int first, int last) const;
  // The whole screen, rows joined by '\n'.
  std::string screen_text() const;
  // One row's colours, a hex digit pair "bf" per cell (b background 0-7 plus 8
  // when blinking, f foreground), 160 characters.
  std::string row_colors(int row) const;
  int current_attr() const { return attr_; }
  int bells() const { return bells_; }

 private:
  void put_console_char(uint8_t ch);
  // The question of the wait about to begin.
  std::string question() const;
  // One key byte from the keyboard, dropping whole keys (with the bell)
  // while the display takes none.
  int next_key_byte();
  // Drops the key that begins with `first_byte`, with the bell.
  void drop_key(int first_byte);
  void draw_box(Colors colors, const Area& corners, const char glyphs[6]);
  void blank_with_cursor_off(const Area& area);

  Keyboard& keys_;
  Display& display_;
  Frame frame_;
  uint8_t attr_ = make_attr(colors::kNormal);
  int bells_ = 0;
  std::chrono::milliseconds poll_interval_{0};
  std::chrono::steady_clock::time_point next_poll_{};
  Clock clock_ = [] { return std::chrono::steady_clock::now(); };
  // key_ready() looks at the clock once in this many calls.
  static constexpr unsigned kLookEvery = 32;
  unsigned poll_calls_ = 0;
  std::function<void()> before_wait_;
  std::string question_;       // set_question's, until the wait that asks it
  bool asked_ = false;         // the screen has not changed since the last question
  bool scan_pending_ = false;  // the last byte given was 0: the scan code is next
};

// The upper-case letter for a letter key; 7 for any other key.
int upcase_key(int key);

// Columns first..last of one row of a frame as UTF-8 glyphs.
std::string frame_text(const Frame& frame, int row, int first, int last);

}  // namespace rv
