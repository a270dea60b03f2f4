/*
 * Rebuilds one printed line as text by taking the glyphs at a height, ordering them left to right
 * and padding the gaps with blanks.
 */
#include "escp/page.h"

#include <algorithm>
#include <cmath>

#include "text/cp437.h"

namespace rv::preview {

std::string line_text(const Page& page, double y) {
  std::vector<const Glyph*> row;
  for (const Glyph& g : page.glyphs) {
    if (std::abs(g.y - y) < 0.01)
      row.push_back(&g);
  }
  std::stable_sort(row.begin(), row.end(),
                   [](const Glyph* a, const Glyph* b) { return a->x < b->x; });
  std::string text;
  double end = 0;  // right edge of the last cell written
  for (const Glyph* g : row) {
    // A glyph at 21.6 after a cell ending at 7.2, 7.2 wide, gets two blanks; an overprint gives
    // none.
    long blanks = std::lround((g->x - end) / g->width);
    text.append(blanks > 0 ? blanks : 0, ' ');
    append_utf8(text, g->code);
    end = std::max(end, g->x + g->width);
  }
  return text;
}

}  // namespace rv::preview
