#include "terminal/terminal_look.h"

#include <array>
#include <string_view>

#include "terminal/frame.h"
#include "text/cp437.h"

namespace rv {
namespace {

// Plain ASCII look-alikes of every code page 437 byte; the box-drawing range
// 0xB3-0xDA is done by its arms below.
constexpr std::string_view kAsciiLow = " @@v***o#o#mfdd*><|!PS_|^v><L-^v";  // 0x00-0x1F
constexpr std::string_view kAsciiHigh =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--%%!<>"  // 0x80-0xAF
    "###"                                               // 0xB0-0xB2
    "????????????????????????????????????????"          // 0xB3-0xDA (boxes)
    "#####"                                             // 0xDB-0xDF
    "aBGpSsutFTOd8fen=+><()/~o..vn2# ";                 // 0xE0-0xFF
static_assert(kAsciiLow.size() == 0x20);
static_assert(kAsciiHigh.size() == 0x80);

// The arms of the box-drawing characters 0xB3-0xDA: up 1, down 2, left 4,
// right 8 (single and double lines alike).
constexpr std::array<uint8_t, 40> kBoxArms = {
    3,  7,  7,  7,  6,  6,  7,  3,  6,  5,  5,  5,  6,       // 0xB3-0xBF
    9,  13, 14, 11, 12, 15, 11, 11, 9,  10, 13, 14, 11, 12,  // 0xC0-0xCD
    15, 13, 13, 14, 14, 9,  9,  10, 10, 15, 15, 5,  10,      // 0xCE-0xDA
};

// The line-drawing key of a box character, by its arms.
char box_line_drawing(uint8_t arms) {
  switch (arms) {
    case 3:
      return 'x';
    case 12:
      return 'q';
    case 10:
      return 'l';
    case 6:
      return 'k';
    case 9:
      return 'm';
    case 5:
      return 'j';
    case 11:
      return 't';
    case 7:
      return 'u';
    case 14:
      return 'w';
    case 13:
      return 'v';
    default:
      return 'n';
  }
}

// The line-drawing key of the other bytes the set has a likeness of; 0: none.
char symbol_line_drawing(uint8_t ch) {
  switch (ch) {
    case 0x04:
      return '`';  // diamond
    case 0x07:
    case 0xF9:
    case 0xFA:
    case 0xFE:
      return '~';  // bullet
    case 0x10:
    case 0x1A:
      return '+';  // arrow right
    case 0x11:
    case 0x1B:
      return ',';  // arrow left
    case 0x18:
    case 0x1E:
      return '-';  // arrow up
    case 0x19:
    case 0x1F:
      return '.';  // arrow down
    case 0x9C:
      return '}';  // pound sign
    case 0xB0:
    case 0xB1:
    case 0xB2:
      return 'a';  // shade
    case 0xDB:
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF:
      return '0';  // block
    case 0xE3:
      return '{';  // pi
    case 0xF1:
      return 'g';  // plus-minus
    case 0xF2:
      return 'z';  // greater or equal
    case 0xF3:
      return 'y';  // less or equal
    case 0xF8:
      return 'f';  // degree
    default:
      return 0;
  }
}

// PC colour numbers (blue 1, red 4, brown 6) to curses numbers (red 1, blue 4, yellow 3).
constexpr std::array<int, 8> kPcToCurses = {0, 4, 2, 6, 1, 5, 3, 7};

// Bright-white text on dark backgrounds, black on light ones (curses numbers).
int contrasting(int bg) {
  bool light = bg == 2 || bg == 3 || bg == 6 || bg == 7;
  return light ? 0 : 15;
}

}  // namespace

Glyph cell_glyph(uint8_t ch, bool unicode_ok, bool line_drawing_ok) {
  if (ch >= 0x20 && ch < 0x7F)
    return {GlyphKind::kAscii, ch};
  if (unicode_ok)
    return {GlyphKind::kUnicode, cp437_glyph(ch)};
  bool box = ch >= 0xB3 && ch <= 0xDA;
  uint8_t arms = box ? kBoxArms[ch - 0xB3] : 0;
  if (line_drawing_ok) {
    char key = box ? box_line_drawing(arms) : symbol_line_drawing(ch);
    if (key != 0)
      return {GlyphKind::kLineDrawing, static_cast<char32_t>(key)};
  }
  if (box)
    return {GlyphKind::kAscii, static_cast<char32_t>(arms == 3 ? '|' : arms == 12 ? '-' : '+')};
  if (ch < 0x20)
    return {GlyphKind::kAscii, static_cast<char32_t>(kAsciiLow[ch])};
  if (ch == 0x7F)
    return {GlyphKind::kAscii, '^'};
  return {GlyphKind::kAscii, static_cast<char32_t>(kAsciiHigh[ch - 0x80])};
}

CellLook cell_look(uint8_t attr, int mode, int colors) {
  int fg = attr_foreground(attr);
  int bg = attr_background(attr);
  CellLook look;
  look.blink = attr_blinks(attr);
  if (colors < 8 || (mode != 2 && mode != 3)) {
    // Monochrome: intensity by bold, any background by reverse video.
    look.bold = fg >= 8;
    look.reverse = bg != 0;
    return look;
  }
  if (mode == 2) {
    // Four greys: black 0, dark grey 8, light grey 7, white 15. Text on black
    // is light grey, or white when bright; on a coloured background white on
    // dark grey (with 8 colours, black on light grey, as on white).
    if (bg == 0) {
      look.bg = 0;
      look.fg = fg >= 8 ? 15 : 7;
    } else if (bg == 7 || colors < 16) {
      look.bg = 7;
      look.fg = 0;
    } else {
      look.bg = 8;
      look.fg = 15;
    }
  } else {
    look.bg = kPcToCurses[bg];
    look.fg = kPcToCurses[fg & 7] + (fg & 8);
    if (look.fg == look.bg)
      look.fg = contrasting(look.bg);
  }
  if (colors < 16 && look.fg >= 8) {
    look.fg -= 8;
    look.bold = true;
  }
  return look;
}

}  // namespace rv
