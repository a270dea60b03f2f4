/*
 * Tests how screen cells map to terminal output. cell_glyph picks how a code page 437 byte is
 * drawn, given whether Unicode is allowed and whether a line-drawing set is available. cell_look
 * turns an attribute byte built by make_attr(bg, fg) into foreground, background, bold, blink and
 * reverse for a display mode and a terminal colour count. The tests use mode 3 for colour, 2 for
 * grey shades and 7 for monochrome. The PrintTo overloads let gtest show Glyph and CellLook values
 * in failure messages.
 */
#include "terminal/terminal_look.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

#include "terminal/frame.h"

namespace rv {

// How gtest shows the looks in a failure.
void PrintTo(const Glyph& g, std::ostream* os) {
  *os << "{" << static_cast<int>(g.kind) << ", " << static_cast<uint32_t>(g.code) << "}";
}

// Only the flags that are set get printed, so a plain look reads just as its two colours.
void PrintTo(const CellLook& l, std::ostream* os) {
  *os << "{fg " << l.fg << ", bg " << l.bg << (l.bold ? ", bold" : "") << (l.blink ? ", blink" : "")
      << (l.reverse ? ", reverse" : "") << "}";
}

namespace {

// With Unicode, each byte gets its own glyph. With line drawing, box characters become the set's
// letters (0xC9 to 'l') and accented letters become plain ASCII (0x82 to 'e'). In pure ASCII,
// corners and joints become '+', shades '#' and lines '-' or '|'. Bytes 0 and 0xFF show as a space
// without Unicode.
TEST(TerminalLookTest, GlyphsForEachKindOfTerminal) {
  struct Case {
    uint8_t ch;
    Glyph unicode, line_drawing, ascii;
  };
  using K = GlyphKind;
  const Case cases[] = {
      {'A', {K::kAscii, 'A'}, {K::kAscii, 'A'}, {K::kAscii, 'A'}},
      {0x00, {K::kUnicode, U' '}, {K::kAscii, ' '}, {K::kAscii, ' '}},
      {0xC9, {K::kUnicode, U'╔'}, {K::kLineDrawing, 'l'}, {K::kAscii, '+'}},
      {0xBB, {K::kUnicode, U'╗'}, {K::kLineDrawing, 'k'}, {K::kAscii, '+'}},
      {0xC8, {K::kUnicode, U'╚'}, {K::kLineDrawing, 'm'}, {K::kAscii, '+'}},
      {0xBC, {K::kUnicode, U'╝'}, {K::kLineDrawing, 'j'}, {K::kAscii, '+'}},
      {0xCD, {K::kUnicode, U'═'}, {K::kLineDrawing, 'q'}, {K::kAscii, '-'}},
      {0xB3, {K::kUnicode, U'│'}, {K::kLineDrawing, 'x'}, {K::kAscii, '|'}},
      {0xC3, {K::kUnicode, U'├'}, {K::kLineDrawing, 't'}, {K::kAscii, '+'}},
      {0xB4, {K::kUnicode, U'┤'}, {K::kLineDrawing, 'u'}, {K::kAscii, '+'}},
      {0xC2, {K::kUnicode, U'┬'}, {K::kLineDrawing, 'w'}, {K::kAscii, '+'}},
      {0xCA, {K::kUnicode, U'╩'}, {K::kLineDrawing, 'v'}, {K::kAscii, '+'}},
      {0xD8, {K::kUnicode, U'╪'}, {K::kLineDrawing, 'n'}, {K::kAscii, '+'}},
      {0xB1, {K::kUnicode, U'▒'}, {K::kLineDrawing, 'a'}, {K::kAscii, '#'}},
      {0xDB, {K::kUnicode, U'█'}, {K::kLineDrawing, '0'}, {K::kAscii, '#'}},
      {0xF8, {K::kUnicode, U'°'}, {K::kLineDrawing, 'f'}, {K::kAscii, 'o'}},
      {0x82, {K::kUnicode, U'é'}, {K::kAscii, 'e'}, {K::kAscii, 'e'}},
      {0x9A, {K::kUnicode, U'Ü'}, {K::kAscii, 'U'}, {K::kAscii, 'U'}},
      {0xE1, {K::kUnicode, U'ß'}, {K::kAscii, 'B'}, {K::kAscii, 'B'}},
      {0x10, {K::kUnicode, U'►'}, {K::kLineDrawing, '+'}, {K::kAscii, '>'}},
      {0x7F, {K::kUnicode, U'⌂'}, {K::kAscii, '^'}, {K::kAscii, '^'}},
      {0xFF, {K::kUnicode, 0xA0}, {K::kAscii, ' '}, {K::kAscii, ' '}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ch));
    // The Unicode case passes true for both flags, so a Unicode terminal's result takes priority
    // over line drawing.
    EXPECT_EQ(cell_glyph(c.ch, true, true), c.unicode);
    EXPECT_EQ(cell_glyph(c.ch, false, true), c.line_drawing);
    EXPECT_EQ(cell_glyph(c.ch, false, false), c.ascii);
  }
}

// Across all 256 bytes, a terminal without Unicode must get a printable ASCII code from 0x20 to
// 0x7E, with or without line drawing.
TEST(TerminalLookTest, NoByteFallsBackToNothingOrAControlCharacter) {
  for (int b = 0; b < 256; ++b) {
    for (bool line_drawing : {false, true}) {
      Glyph g = cell_glyph(static_cast<uint8_t>(b), false, line_drawing);
      EXPECT_TRUE(g.code >= 0x20 && g.code < 0x7F) << b << " gives " << static_cast<int>(g.code);
    }
  }
}

// In CellLook the order is fg, bg, then bold, blink, reverse. Attribute colours swap red and blue
// against the terminal's: background 1 gives 4, and foreground 14 gives 11. Background 12 drops
// its bright bit and shows 4's colour, red 1. On 8 colours, foreground 14 becomes 3 plus bold. A
// foreground of 16 + 15 sets blink.
TEST(TerminalLookTest, ColourModeUsesTheSixteenColours) {
  struct Case {
    int bg, fg, colors;
    CellLook want;
  };
  const Case cases[] = {
      {0, 7, 16, {7, 0, false, false, false}},    // white on black
      {1, 14, 16, {11, 4, false, false, false}},  // yellow on blue
      {4, 15, 16, {15, 1, false, false, false}},  // status line: bright white on red
      {12, 1, 16, {4, 1, false, false, false}},   // background 12 shows red
      {6, 3, 16, {6, 3, false, false, false}},    // cyan on brown
      {1, 14, 8, {3, 4, true, false, false}},     // bright by bold on 8 colours
      {0, 8, 8, {0, 0, true, false, false}},      // dark grey: bold black
      {0, 16 + 15, 16, {15, 0, false, true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bg << "," << c.fg << " colors " << c.colors);
    EXPECT_EQ(cell_look(make_attr(c.bg, c.fg), 3, c.colors), c.want);
  }
}

// Shade of a look on a terminal of `colors` colours: 0-15 as the colour's
// number, bold making a colour bright.
int fg_shade(const CellLook& l) {
  // For example, fg 3 with bold gives shade 11, comparable with a 16-colour background.
  return l.fg + (l.bold ? 8 : 0);
}

// For every attribute and colour count, the text's shade must differ from its background, and
// blink must follow attr_blinks.
TEST(TerminalLookTest, TextNeverTakesTheShadeOfItsBackground) {
  for (int colors : {8, 16, 256}) {
    for (int a = 0; a < 256; ++a) {
      auto attr = static_cast<uint8_t>(a);
      SCOPED_TRACE(testing::Message() << "attr " << a << " colors " << colors);
      CellLook colour = cell_look(attr, 3, colors);
      EXPECT_NE(fg_shade(colour), colour.bg);
      EXPECT_EQ(colour.blink, attr_blinks(attr));

      // Shades of grey only, at least two steps apart (black, dark grey,
      // light grey, white).
      CellLook grey = cell_look(attr, 2, colors);
      // Ranks black, dark grey, light grey and white as levels 0 to 3. Any other colour gives -9
      // and fails the assertions below, so grey mode may use only these four.
      auto level = [](int c) { return c == 0 ? 0 : c == 8 ? 1 : c == 7 ? 2 : c == 15 ? 3 : -9; };
      int fg = level(fg_shade(grey));
      int bg = level(grey.bg);
      ASSERT_GE(fg, 0);
      ASSERT_GE(bg, 0);
      EXPECT_GE(std::abs(fg - bg), 2);
      EXPECT_EQ(grey.blink, attr_blinks(attr));
    }
  }
}

// Bright text 12 becomes white 15, while dim text 3 becomes light grey 7. Background 3 becomes
// dark grey 8 on 16 colours, but light grey 7 on 8 colours, which have no dark grey.
TEST(TerminalLookTest, GreyModeKeepsBrightTextBrighter) {
  EXPECT_EQ(cell_look(make_attr(0, 15), 2, 16).fg, 15);
  EXPECT_EQ(cell_look(make_attr(0, 12), 2, 16).fg, 15);
  EXPECT_EQ(cell_look(make_attr(0, 3), 2, 16).fg, 7);
  EXPECT_EQ(cell_look(make_attr(3, 15), 2, 16).bg, 8);  // a coloured background stays dark
  EXPECT_EQ(cell_look(make_attr(3, 15), 2, 8).bg, 7);   // no dark grey: light grey
}

// The expected look keeps CellLook's default fg and bg. Bold marks a bright foreground (8 or
// more), reverse marks any non-zero background, and blink is copied. With 0 colours, colour mode 3
// must give the same result.
TEST(TerminalLookTest, MonochromeUsesOnlyBoldAndReverse) {
  for (int colors : {0, 8, 256}) {
    for (int a = 0; a < 256; ++a) {
      auto attr = static_cast<uint8_t>(a);
      CellLook want;
      want.bold = attr_foreground(attr) >= 8;
      want.reverse = attr_background(attr) != 0;
      want.blink = attr_blinks(attr);
      EXPECT_EQ(cell_look(attr, 7, colors), want) << a;
      if (colors == 0) {  // no colours at all: every mode looks monochrome
        EXPECT_EQ(cell_look(attr, 3, colors), want) << a;
      }
    }
  }
}

}  // namespace
}  // namespace rv
