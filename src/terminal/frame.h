// The 25x80 grid of code page 437 cells that the program draws into and the
// terminal renderer shows. Plain memory, no behaviour.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

namespace rv {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;

// A colour pair: background 0-7 (a larger number shows as its low three
// bits), then foreground 0-15 (16-31: the same, blinking).
struct Colors {
  int background;
  int foreground;
  bool operator==(const Colors&) const = default;
};

// Colour attribute of a cell, laid out as on a PC text screen:
// bits 0-3 foreground 0-15, bits 4-6 background 0-7, bit 7 blink.
constexpr uint8_t make_attr(int background, int foreground) {
  return static_cast<uint8_t>(((background & 7) << 4) | (foreground & 15) |
                              ((foreground & 16) ? 0x80 : 0));
}
// The attribute of a colour pair.
constexpr uint8_t make_attr(Colors colors) {
  return make_attr(colors.background, colors.foreground);
}
constexpr int attr_foreground(uint8_t attr) {
  return attr & 15;
}
constexpr int attr_background(uint8_t attr) {
  return (attr >> 4) & 7;
}
constexpr bool attr_blinks(uint8_t attr) {
  return (attr & 0x80) != 0;
}

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = make_attr(0, 7);
  bool operator==(const Cell&) const = default;
};
// Cells have no padding, so rows of them compare as bytes.
static_assert(std::has_unique_object_representations_v<Cell>);

struct Frame {
  std::array<std::array<Cell, kScreenCols>, kScreenRows> cells{};  // [row-1][col-1]
  int cursor_row = 1;                                              // 1-based
  int cursor_col = 1;                                              // 1-based
  bool cursor_visible = true;
};

}  // namespace rv
