// The screen and the bell count at every key wait of a Console, so a test
// sees what the user saw when each key was read. A test may also act at a
// given wait, before that key is taken.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "screen/console.h"
#include "support/fake_display.h"
#include "support/screen_text.h"

namespace rv::testing {

class KeyWaits {
 public:
  KeyWaits(Console& con, const FakeDisplay& display) : con_(con) {
    con.set_before_wait([this, &display] {
      size_t n = screens.size();
      if (n < at_wait.size() && at_wait[n])
        at_wait[n]();
      screens.push_back(con_.frame());
      bells.push_back(display.bells());
    });
  }

  std::vector<Frame> screens;  // the screen at each key wait
  std::vector<int> bells;      // the bells rung before each key wait
  std::vector<std::function<void()>> at_wait;

  // Columns first..last of a row as UTF-8 glyphs, as seen at wait `wait`.
  std::string text(size_t wait, int row, int first = 1, int last = kScreenCols) const {
    return frame_text(screens.at(wait), row, first, last);
  }
  uint8_t attr(size_t wait, int row, int col) const {
    return screens.at(wait).cells[row - 1][col - 1].attr;
  }
  // The cursor at wait `wait`, as row * 100 + column (reads as "2140").
  int cursor(size_t wait) const {
    return screens.at(wait).cursor_row * 100 + screens.at(wait).cursor_col;
  }
  size_t count() const { return screens.size(); }
  size_t last() const { return screens.size() - 1; }

 private:
  Console& con_;
};

}  // namespace rv::testing
