// Reading a screen back in tests: rows and columns as UTF-8 glyphs, a row's
// colours, one cell. The program itself reads its screen only as words
// (Screen::screen_words) and the display reads the frame.
#pragma once

#include <string>

#include "screen/screen.h"

namespace rv::testing {

// Columns first..last of one row as UTF-8 glyphs.
inline std::string text_at(const Screen& s, int row, int first, int last) {
  return frame_text(s.frame(), row, first, last);
}

// One row as UTF-8 glyphs, all 80 columns.
inline std::string row_text(const Screen& s, int row) {
  return text_at(s, row, 1, kScreenCols);
}

// The whole screen, rows joined by '\n'.
inline std::string screen_text(const Screen& s) {
  std::string out;
  for (int row = 1; row <= kScreenRows; ++row) {
    if (row > 1)
      out += '\n';
    out += row_text(s, row);
  }
  return out;
}

inline const Cell& cell(const Screen& s, int row, int col) {
  return s.frame().cells[row - 1][col - 1];
}

// One row's colours, a hex digit pair "bf" per cell (b background 0-7 plus 8
// when blinking, f foreground), 160 characters.
inline std::string row_colors(const Screen& s, int row) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (int col = 1; col <= kScreenCols; ++col) {
    uint8_t a = cell(s, row, col).attr;
    out += kHex[attr_background(a) + (attr_blinks(a) ? 8 : 0)];
    out += kHex[attr_foreground(a)];
  }
  return out;
}

}  // namespace rv::testing
