#include "screen/console.h"

#include <algorithm>

#include "screen/screen.h"
#include "text/cp437.h"

namespace rv {

Console::Console(Keyboard& keys, Display& display) : keys_(keys), display_(display) {}

void Console::show_message(int row, int col, Colors colors, std::string_view text, Bell bell) {
  set_colors(colors);
  if (bell == Bell::kBefore || bell == Bell::kBeforeAndAfter)
    beep();
  write_at(row, col, text);
  if (bell == Bell::kAfter || bell == Bell::kBeforeAndAfter)
    beep();
}

void Console::status_message(int col, std::string_view text, Bell bell) {
  show_message(kStatusRow, col, colors::kStatus, text, bell);
}

void Console::status_message(std::string_view text, Bell bell) {
  constexpr int kWidth = kStatusLine.right - kStatusLine.left + 1;
  text = text.substr(0, kWidth);
  status_message(kStatusLine.left + (kWidth - static_cast<int>(text.size())) / 2, text, bell);
}

int Console::get_raw_key() {
  if (before_wait_)
    before_wait_();
  refresh();
  if (scan_pending_) {
    scan_pending_ = false;
    return keys_.read_byte();
  }
  if (!(asked_ && asked_at_ == changes()) && display_.asks_questions()) {
    display_.ask(question());
    asked_ = true;
    asked_at_ = changes();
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

void Console::echo_key(int ch) {
  if (ch == 7) {
    beep();
    return;
  }
  put_char(static_cast<uint8_t>(ch));
}

void Console::beep() {
  display_.bell();
}

void Console::read_line(std::string& line, size_t capacity) {
  line.clear();
  // The field runs from the cursor to the message area's last column (the
  // frame stands after it). A line too long for it shows its end, with the
  // cursor on the field's last cell.
  const int row = frame().cursor_row;
  const int first = frame().cursor_col;
  const int last = std::max(first, kMessageArea.right);
  const size_t room = static_cast<size_t>(last - first);  // characters before the last cell
  auto show_end = [&] {
    move_to(row, first);
    for (size_t i = line.size() - std::min(line.size(), room); i < line.size(); ++i)
      put_char(static_cast<uint8_t>(line[i]));
    const int cursor = frame().cursor_col;
    while (frame().cursor_row == row && frame().cursor_col < last)
      put_char(' ');
    put_char(' ');
    move_to(row, cursor);
  };
  auto erase_one = [&] {
    const bool scrolled = line.size() > room;
    line.pop_back();
    if (scrolled) {
      show_end();
      return;
    }
    if (frame().cursor_col > 1)
      move_to(frame().cursor_row, frame().cursor_col - 1);
    put_char(' ');
    move_to(frame().cursor_row, frame().cursor_col - 1);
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
      put_char(static_cast<uint8_t>(key));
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
  display_.present(frame());
}

int upcase_key(int key) {
  if (key >= 'a' && key <= 'z')
    return key - 32;
  if (key >= 'A' && key <= 'Z')
    return key;
  return 7;
}

}  // namespace rv
