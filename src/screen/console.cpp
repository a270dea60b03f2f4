#include "screen/console.h"

#include <algorithm>

#include "text/cp437.h"

namespace rv {

Console::Console(Keyboard& keys, Display& display) : keys_(keys), display_(display) {}

void Console::move_to(int row, int col) {
  frame_.cursor_row = row;
  frame_.cursor_col = col;
}

void Console::write(std::string_view text) {
  asked_ = false;
  int row = frame_.cursor_row;
  int col = frame_.cursor_col;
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
  frame_.cursor_col =
      std::min<int>(frame_.cursor_col + static_cast<int>(text.size()), kScreenCols + 1);
}

void Console::write_at(int row, int col, std::string_view text) {
  move_to(row, col);
  write(text);
}

void Console::clear_screen() {
  asked_ = false;
  for (auto& row : frame_.cells)
    row.fill(Cell{' ', attr_});
  move_to(1, 1);
}

void Console::cursor_on() {
  frame_.cursor_visible = true;
}

void Console::cursor_off() {
  frame_.cursor_visible = false;
}

void Console::set_colors(Colors colors) {
  attr_ = make_attr(colors);
}

void Console::draw_box(Colors colors, const Area& corners, const char glyphs[6]) {
  // glyphs: top-left, horizontal, top-right, vertical, bottom-left, bottom-right
  const int top = corners.top, left = corners.left, bottom = corners.bottom, right = corners.right;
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
  edge(top, glyphs[0], glyphs[2]);
  for (int row = top + 1; row <= bottom - 1; ++row) {
    write_at(row, left, std::string_view(&glyphs[3], 1));
    write_at(row, right, std::string_view(&glyphs[3], 1));
  }
  edge(bottom, glyphs[4], glyphs[5]);
  attr_ = saved;
}

void Console::draw_double_box(Colors colors, const Area& corners) {
  static const char kGlyphs[6] = {cp::kDoubleTopLeft,    cp::kDoubleHorizontal,
                                  cp::kDoubleTopRight,   cp::kDoubleVertical,
                                  cp::kDoubleBottomLeft, cp::kDoubleBottomRight};
  draw_box(colors, corners, kGlyphs);
}

void Console::draw_single_box(Colors colors, const Area& corners) {
  static const char kGlyphs[6] = {cp::kSingleTopLeft,    cp::kSingleHorizontal,
                                  cp::kSingleTopRight,   cp::kSingleVertical,
                                  cp::kSingleBottomLeft, cp::kSingleBottomRight};
  draw_box(colors, corners, kGlyphs);
}

void Console::blank_area(const Area& area) {
  set_colors(colors::kNormal);
  const std::string blanks(std::max(area.right - area.left + 1, 0), ' ');
  for (int row = area.top; row <= area.bottom; ++row)
    write_at(row, area.left, blanks);
}

void Console::open_field(const Area& field) {
  blank_area(field);
  move_to(field.top, field.left);
}

void Console::blank_with_cursor_off(const Area& area) {
  cursor_off();
  blank_area(area);
  cursor_on();
}

void Console::clear_message_area() {
  blank_with_cursor_off(kMessageArea);
}

void Console::clear_status_line() {
  blank_with_cursor_off(kStatusLine);
}

void Console::show_message(int row, int col, Colors colors, std::string_view text, Bell bell) {
  set_colors(colors);
  if (bell == Bell::before || bell == Bell::before_and_after)
    beep();
  write_at(row, col, text);
  if (bell == Bell::after || bell == Bell::before_and_after)
    beep();
}

void Console::status_message(int col, std::string_view text, Bell bell) {
  show_message(kStatusRow, col, colors::kStatus, text, bell);
}

int Console::get_raw_key() {
  if (before_wait_)
    before_wait_();
  refresh();
  if (scan_pending_) {
    scan_pending_ = false;
    return keys_.read_byte();
  }
  if (!asked_ && display_.asks_questions()) {
    display_.ask(question());
    asked_ = true;
  }
  int key;
  try {
    key = next_key_byte();
  } catch (InputEnded& e) {
    if (e.question.empty())
      e.question = question();
    throw;
  }
  question_.clear();
  scan_pending_ = key == 0;
  return key;
}

int Console::next_key_byte() {
  for (;;) {
    int key = keys_.read_byte();
    if (display_.takes_keys())
      return key;
    drop_key(key);
  }
}

void Console::drop_key(int first_byte) {
  if (first_byte == 0)
    keys_.read_byte();  // the scan code goes with it
  beep();
}

void Console::set_question(std::string question) {
  question_ = std::move(question);
  asked_ = false;
}

std::string Console::question() const {
  if (!question_.empty())
    return question_;
  std::string words = screen_words({kMessageArea, kStatusLine});
  return words.empty() ? "waiting for a key" : words;
}

std::string Console::screen_words(std::initializer_list<Area> areas) const {
  std::string words;
  for (const Area& area : areas) {
    for (int row = area.top; row <= area.bottom; ++row) {
      std::string text = text_at(row, area.left, area.right);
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

int Console::read_key() {
  int key = get_raw_key();
  if (key != 0)
    return key;
  get_raw_key();
  return 7;
}

bool Console::key_ready() {
  if (poll_interval_.count() > 0) {
    // Looking at the clock on every call would cost more than the print
    // cycle that asks; look every 32 calls, and poll once per interval.
    if (poll_calls_++ % kLookEvery != 0)
      return false;
    auto now = clock_();
    if (now < next_poll_)
      return false;
    next_poll_ = now + poll_interval_;
    refresh();
  }
  while (keys_.key_ready()) {
    if (display_.takes_keys())
      return true;
    drop_key(keys_.read_byte());
  }
  return false;
}

void Console::put_console_char(uint8_t ch) {
  int row = frame_.cursor_row;
  int col = frame_.cursor_col;
  if (row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenCols)
    frame_.cells[row - 1][col - 1].ch = ch;
  if (++col > kScreenCols && row < kScreenRows) {
    col = 1;
    ++row;
  }
  frame_.cursor_row = row;
  frame_.cursor_col = std::min(col, kScreenCols);
}

void Console::echo_key(int ch) {
  if (ch == 7) {
    beep();
    return;
  }
  put_console_char(static_cast<uint8_t>(ch));
}

void Console::beep() {
  ++bells_;
  display_.bell();
}

void Console::read_line(std::string& line, size_t capacity) {
  line.clear();
  // The field runs from the cursor to the message area's last column (the
  // frame stands after it). A line too long for it shows its end, with the
  // cursor on the field's last cell.
  const int row = frame_.cursor_row;
  const int first = frame_.cursor_col;
  const int last = std::max(first, kMessageArea.right);
  const size_t room = static_cast<size_t>(last - first);  // characters before the last cell
  auto show_end = [&] {
    frame_.cursor_row = row;
    frame_.cursor_col = first;
    for (size_t i = line.size() - std::min(line.size(), room); i < line.size(); ++i)
      put_console_char(static_cast<uint8_t>(line[i]));
    const int cursor = frame_.cursor_col;
    while (frame_.cursor_row == row && frame_.cursor_col < last)
      put_console_char(' ');
    put_console_char(' ');
    frame_.cursor_row = row;
    frame_.cursor_col = cursor;
  };
  auto erase_one = [&] {
    const bool scrolled = line.size() > room;
    line.pop_back();
    if (scrolled) {
      show_end();
      return;
    }
    if (frame_.cursor_col > 1)
      --frame_.cursor_col;
    put_console_char(' ');
    --frame_.cursor_col;
  };
  for (;;) {
    int key = get_raw_key();
    if (key == 0) {  // special keys have no meaning in a typed line
      get_raw_key();
      continue;
    }
    if (key == kKeyEnter)
      return;
    if (key == kKeyBackspace || key == kKeyDelete) {
      if (!line.empty())
        erase_one();
      continue;
    }
    if (key == kKeyEsc) {  // leaves as Enter alone does: what was typed goes
      while (!line.empty())
        erase_one();
      return;
    }
    if (key == kKeyUnshowable) {  // a character no line can hold
      beep();
      continue;
    }
    if (key < 32)
      continue;
    if (line.size() >= capacity) {
      beep();
      continue;
    }
    line += static_cast<char>(key);
    if (line.size() > room)
      show_end();
    else
      put_console_char(static_cast<uint8_t>(key));
  }
}

bool Console::set_screen_mode(int mode) {
  return display_.set_mode(mode);
}

void Console::restore_screen_mode() {
  refresh();
  display_.restore();
}

void Console::refresh() {
  display_.present(frame_);
}

std::string frame_text(const Frame& frame, int row, int first, int last) {
  std::string bytes;
  for (int col = first; col <= last; ++col)
    bytes += static_cast<char>(frame.cells[row - 1][col - 1].ch);
  return glyphs_to_utf8(bytes);
}

std::string Console::text_at(int row, int first, int last) const {
  return frame_text(frame_, row, first, last);
}

std::string Console::row_text(int row) const {
  return text_at(row, 1, kScreenCols);
}

std::string Console::screen_text() const {
  std::string out;
  for (int row = 1; row <= kScreenRows; ++row) {
    if (row > 1)
      out += '\n';
    out += row_text(row);
  }
  return out;
}

std::string Console::row_colors(int row) const {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (int col = 1; col <= kScreenCols; ++col) {
    uint8_t a = cell(row, col).attr;
    out += kHex[attr_background(a) + (attr_blinks(a) ? 8 : 0)];
    out += kHex[attr_foreground(a)];
  }
  return out;
}

int upcase_key(int key) {
  if (key >= 'a' && key <= 'z')
    return key - 32;
  if (key >= 'A' && key <= 'Z')
    return key;
  return 7;
}

}  // namespace rv
