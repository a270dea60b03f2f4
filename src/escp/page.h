// What a printer puts on paper, as the preview models it: pages of glyphs at
// their places, in points (1/72 inch) from the top left corner of the form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rv::preview {

// One printed character.
struct Glyph {
  double x = 0;              // left edge of its cell
  double y = 0;              // top of its line (where the print head stood)
  double width = 0;          // the cell: 7.2 at 10 characters per inch
  char32_t code = 0;         // the Unicode character drawn
  bool near_letter = false;  // near letter quality, else draft
  bool italic = false;       // from the italic character table
};

// One sheet side as it left the printer.
struct Page {
  double width = 0;  // paper width
  // The form length in force when the page ended, or down to its lowest line
  // when a shorter form was set below it.
  double height = 0;
  int pass = 0;               // the pass it belongs to, from 0
  int number = 0;             // its place in the pass, from 1
  std::vector<Glyph> glyphs;  // in the order they were printed
};

// What one pass printed.
struct PassStats {
  int pages = 0;
  int lines = 0;     // lines that carry at least one glyph
  long skipped = 0;  // control codes and escape sequences not drawn
};

// The text of the line whose top is at `y` (within a hundredth of a point):
// its glyphs from left to right in UTF-8, a blank for every empty cell before
// each of them; an overprinted cell shows every glyph printed on it.
std::string line_text(const Page& page, double y);

}  // namespace rv::preview
