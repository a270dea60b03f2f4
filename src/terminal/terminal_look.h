// How a cell of the in-memory screen looks on a terminal: which glyph and
// which colours and attributes. Pure functions; the terminal display asks
// them once per cell it redraws.
#pragma once

#include <cstdint>

namespace rv {

enum class GlyphKind {
  kUnicode,      // code is a Unicode code point
  kLineDrawing,  // code is the key of a character of the terminal's line-drawing set ('q' ─)
  kAscii,        // code is a plain ASCII look-alike
};

struct Glyph {
  GlyphKind kind;
  char32_t code;
  bool operator==(const Glyph&) const = default;
};

// The glyph for a code page 437 byte: its Unicode glyph when the terminal can
// show it (`unicode_ok`); else, for lines, blocks and a few symbols, the
// terminal's line-drawing character when it has that set; else ASCII.
Glyph cell_glyph(uint8_t ch, bool unicode_ok, bool line_drawing_ok);

// Colours and attributes of one cell as curses takes them. Colours are curses
// numbers (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan,
// 7 white, plus 8 for the bright ones), -1 for the terminal's own colours.
struct CellLook {
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const CellLook&) const = default;
};

// How a colour attribute shows in text mode 3 (colour), 2 (shades of grey)
// or 7 (monochrome: no colours, only bold and reverse) on a terminal with
// `colors` colours (16 or more: bright colours of their own; 8: bright by
// bold; fewer: monochrome whatever the mode). Text never takes the shade of
// its background.
CellLook cell_look(uint8_t attr, int mode, int colors);

}  // namespace rv
