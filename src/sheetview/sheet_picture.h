// A printed page on the text screen: its outline to scale, where its text
// stands and how dense it is in the block and shade characters of code page
// 437, the gutter band and the page number.
#pragma once

#include <cstdint>
#include <vector>

#include "escp/page.h"
#include "model/page_geometry.h"
#include "model/settings.h"
#include "screen/screen.h"

namespace rv {

// Where the sides of a sheet stand: side by side in rows 1 to 23, the same
// scale for both, a character cell taken as twice as tall as it is wide.
struct SheetLayout {
  int rows = 0;  // inside each outline
  int cols = 0;
  std::vector<Area> outlines;  // the outline of each side, left to right
};

// The layout of `sides` (1 or 2) pages of paper `width` by `height` points.
SheetLayout lay_out_sheet(double width, double height, int sides);

// The inside of an outline.
constexpr Area inside_of(const Area& outline) {
  return Area{outline.top + 1, outline.left + 1, outline.bottom - 1, outline.right - 1};
}

// The ink of a page on `rows` by `cols` cells, row by row: for each cell a
// code page 437 byte, a blank where nothing is printed, else a shade (light,
// medium, dark) or the full block by how much of the cell the glyphs cover.
std::vector<uint8_t> page_ink(const preview::Page& page, int rows, int cols);

// What a page shows besides its ink, from the settings of the run.
struct PageMarks {
  double gutter_from = 0;               // the gutter band across the page, in points;
  double gutter_to = 0;                 // none when it is empty
  NumberRow number = NumberRow::kNone;  // the line of the page number
};

// The marks of a page printed on the front of its sheet (the first pass) or
// on its back; the leader page has none.
PageMarks page_marks(const PrintSettings& s, bool back, bool leader);

// Draws a page inside an outline: the paper, the gutter band, the ink, and
// the page number written out where it stands. A null page is blank paper.
void draw_page(Screen& screen,
               const Area& inside,
               const preview::Page* page,
               const PageMarks& marks);

}  // namespace rv
