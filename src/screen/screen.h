// The screen: the in-memory 25x80 grid of code page 437 cells with their
// colours, the text position, boxes and the areas of the screen vocabulary.
// Every screen of the program draws into it; the display shows its frame.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "screen/vocabulary.h"
#include "terminal/frame.h"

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

class Screen {
 public:
  // --- Text on the grid ----------------------------------------------------
  // Moves the text position (and the cursor) to a 1-based row and column.
  void move_to(int row, int col);
  // Writes code page 437 text at the text position in the current colours and
  // advances the position; text beyond column 80 is cut off.
  void write(std::string_view text);
  // move_to, then write.
  void write_at(int row, int col, std::string_view text);
  // Fills the whole screen with blanks in the current colours.
  void clear_screen();
  // Puts back a whole screen kept from frame(), the cursor as it was.
  void restore_frame(const Frame& kept);
  // Shows or hides the cursor.
  void cursor_on();
  void cursor_off();
  // Console output of one character at the cursor, keeping the colours the
  // cell already has; the cursor moves on, to the next row after column 80.
  // Not a change of the screen for the question of a key wait (an echo).
  void put_char(uint8_t ch);

  // --- Colours, boxes and areas ---------------------------------------------
  // Sets the colour pair for positioned text (see screen/vocabulary.h).
  void set_colors(Colors colors);
  // The attribute positioned text takes now.
  int current_attr() const { return attr_; }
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

  // --- Reading the grid ------------------------------------------------------
  // The grid itself, as the display shows it.
  const Frame& frame() const { return frame_; }
  // The words of some areas of the screen: each row without its outer
  // blanks and with runs of blanks made one, the rows that are not blank
  // joined by a blank, as UTF-8.
  std::string screen_words(std::initializer_list<Area> areas) const;
  // Counts every change of the screen but console output: a key wait asks
  // its question again only after the screen has changed.
  unsigned changes() const { return changes_; }

 private:
  void draw_box(Colors colors, const Area& corners, const char glyphs[6]);
  void blank_with_cursor_off(const Area& area);

  Frame frame_;
  uint8_t attr_ = make_attr(colors::kNormal);
  unsigned changes_ = 0;
};

// Columns first..last of one row of a frame as UTF-8 glyphs.
std::string frame_text(const Frame& frame, int row, int first, int last);

}  // namespace rv
