/*
 * Keeps the in-memory grid and draws into it: text goes through move_to and write, which clip to
 * the grid, and boxes and blanked areas are built from them. write, clear_screen and restore_frame
 * count in changes_, which the key wait compares to tell whether the screen changed; put_char, the
 * echo path, does not. screen_words and frame_text read the grid back as UTF-8 for the key wait's
 * question.
 */
#include "screen/screen.h"

#include <algorithm>

#include "text/cp437.h"

namespace rv {

void Screen::move_to(int row, int col) {
  frame_.cursor_row = row;
  frame_.cursor_col = col;
}

void Screen::write(std::string_view text) {
  ++changes_;
  int row = frame_.cursor_row;
  int col = frame_.cursor_col;
  // A row outside the grid writes nothing, and cells left of column 1 are skipped, but the
  // position still moves on by the full text length.
  if (row >= 1 && row <= kScreenRows) {
    auto& cells = frame_.cells[row - 1];
    for (char c : text) {
      if (col > kScreenCols)
        break;
      if (col >= 1)
        cells[col - 1] = Cell{static_cast<uint8_t>(c), attr_};
      ++col;
    }
  }
  // Capped one past the last column, so text cut at column 80 leaves the position at 81.
  frame_.cursor_col =
      std::min<int>(frame_.cursor_col + static_cast<int>(text.size()), kScreenCols + 1);
}

void Screen::write_at(int row, int col, std::string_view text) {
  move_to(row, col);
  write(text);
}

void Screen::clear_screen() {
  ++changes_;
  for (auto& row : frame_.cells)
    row.fill(Cell{' ', attr_});
  move_to(1, 1);
}

void Screen::restore_frame(const Frame& kept) {
  ++changes_;
  frame_ = kept;
}

void Screen::cursor_on() {
  frame_.cursor_visible = true;
}

void Screen::cursor_off() {
  frame_.cursor_visible = false;
}

void Screen::set_colors(Colors colors) {
  attr_ = make_attr(colors);
}

void Screen::draw_box(Colors colors, const Area& corners, const char glyphs[6]) {
  // glyphs: top-left, horizontal, top-right, vertical, bottom-left, bottom-right
  const int top = corners.top, left = corners.left, bottom = corners.bottom, right = corners.right;
  // The caller's attribute is put back at the end, so only the box takes the given colours.
  uint8_t saved = attr_;
  set_colors(colors);
  auto edge = [&](int row, char first, char last) {
    move_to(row, left);
    write(std::string_view(&first, 1));
    for (int col = left + 1; col <= right - 1; ++col)
      write(std::string_view(&glyphs[1], 1));
    move_to(row, right);
    write(std::string_view(&last, 1));
  };
  // With corners {4, 8, 6, 46}, rows 4 and 6 get corners at columns 8 and 46 and lines from 9 to
  // 45, and row 5 gets only its two sides.
  edge(top, glyphs[0], glyphs[2]);
  for (int row = top + 1; row <= bottom - 1; ++row) {
    write_at(row, left, std::string_view(&glyphs[3], 1));
    write_at(row, right, std::string_view(&glyphs[3], 1));
  }
  edge(bottom, glyphs[4], glyphs[5]);
  attr_ = saved;
}

void Screen::draw_double_box(Colors colors, const Area& corners) {
  static const char kGlyphs[6] = {cp::kDoubleTopLeft,    cp::kDoubleHorizontal,
                                  cp::kDoubleTopRight,   cp::kDoubleVertical,
                                  cp::kDoubleBottomLeft, cp::kDoubleBottomRight};
  draw_box(colors, corners, kGlyphs);
}

void Screen::draw_single_box(Colors colors, const Area& corners) {
  static const char kGlyphs[6] = {cp::kSingleTopLeft,    cp::kSingleHorizontal,
                                  cp::kSingleTopRight,   cp::kSingleVertical,
                                  cp::kSingleBottomLeft, cp::kSingleBottomRight};
  draw_box(colors, corners, kGlyphs);
}

void Screen::blank_area(const Area& area) {
  set_colors(colors::kNormal);
  // When right lies left of left the string is empty, so each row is only positioned and nothing
  // is written.
  const std::string blanks(std::max(area.right - area.left + 1, 0), ' ');
  for (int row = area.top; row <= area.bottom; ++row)
    write_at(row, area.left, blanks);
}

void Screen::open_field(const Area& field) {
  blank_area(field);
  move_to(field.top, field.left);
}

void Screen::blank_with_cursor_off(const Area& area) {
  cursor_off();
  blank_area(area);
  cursor_on();
}

void Screen::clear_message_area() {
  blank_with_cursor_off(kMessageArea);
}

void Screen::clear_status_line() {
  blank_with_cursor_off(kStatusLine);
}

void Screen::put_char(uint8_t ch) {
  int row = frame_.cursor_row;
  int col = frame_.cursor_col;
  if (row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenCols)
    frame_.cells[row - 1][col - 1].ch = ch;
  // The last row has no next row: there the column is held at the last one, so each further
  // character overwrites that cell.
  if (++col > kScreenCols && row < kScreenRows) {
    col = 1;
    ++row;
  }
  frame_.cursor_row = row;
  frame_.cursor_col = std::min(col, kScreenCols);
}

std::string Screen::screen_words(std::initializer_list<Area> areas) const {
  std::string words;
  for (const Area& area : areas) {
    for (int row = area.top; row <= area.bottom; ++row) {
      std::string text = frame_text(frame_, row, area.left, area.right);
      // Starts true on every row, so the first word of a new row is joined to the words before it
      // by one blank.
      bool blank = true;  // the last character kept, or the start
      for (char c : text) {
        if (c == ' ') {
          blank = true;
          continue;
        }
        if (blank && !words.empty())
          words += ' ';
        blank = false;
        words += c;
      }
    }
  }
  return words;
}

std::string frame_text(const Frame& frame, int row, int first, int last) {
  std::string bytes;
  // Row and columns are 1-based and must lie inside the grid.
  for (int col = first; col <= last; ++col)
    bytes += static_cast<char>(frame.cells[row - 1][col - 1].ch);
  return glyphs_to_utf8(bytes);
}

}  // namespace rv
