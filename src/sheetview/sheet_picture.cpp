#include "sheetview/sheet_picture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace rv {
namespace {

// The rows the outlines may take, and the columns between two sides.
constexpr int kTopRow = 1;
constexpr int kBottomRow = 23;
constexpr int kSideGap = 2;

// A character cell is about twice as tall as it is wide.
constexpr double kCellAspect = 2.0;

// How tall the ink of a glyph is: the nine pins of the head, 1/72 inch apart.
constexpr double kInkHeight = 9.0;

// The shades by the part of a cell the glyphs cover.
constexpr uint8_t kLightShade = 0xB0;
constexpr uint8_t kMediumShade = 0xB1;
constexpr uint8_t kDarkShade = 0xB2;
constexpr uint8_t kFullBlock = 0xDB;

uint8_t shade(double covered) {
  if (covered <= 0)
    return ' ';
  if (covered < 0.2)
    return kLightShade;
  if (covered < 0.4)
    return kMediumShade;
  if (covered < 0.6)
    return kDarkShade;
  return kFullBlock;
}

// The cell of a place on the page, kept inside the grid.
int cell_of(double place, double extent, int cells) {
  const double at = std::floor(place / extent * cells);
  return static_cast<int>(std::clamp(at, 0.0, static_cast<double>(cells - 1)));
}

// The page number as printed: the digits of the page's first line (number
// at the top) or last line (at the bottom), with the middle of its first
// digit, where the ink of that digit is counted. Empty when that line holds anything but digits.
struct PrintedNumber {
  std::string digits;
  double x = 0;
  double y = 0;
};

PrintedNumber printed_number(const preview::Page& page, NumberRow row) {
  PrintedNumber found;
  if (row == NumberRow::kNone || page.glyphs.empty())
    return found;
  double y = page.glyphs.front().y;
  for (const preview::Glyph& g : page.glyphs)
    y = row == NumberRow::kTop ? std::min(y, g.y) : std::max(y, g.y);
  std::vector<const preview::Glyph*> line;
  for (const preview::Glyph& g : page.glyphs) {
    if (std::abs(g.y - y) < 0.01)
      line.push_back(&g);
  }
  std::stable_sort(line.begin(), line.end(),
                   [](const preview::Glyph* a, const preview::Glyph* b) { return a->x < b->x; });
  for (const preview::Glyph* g : line) {
    if (g->code < U'0' || g->code > U'9')
      return {};
    found.digits += static_cast<char>(g->code);
  }
  found.x = line.front()->x + line.front()->width / 2;
  found.y = y;
  return found;
}

}  // namespace

SheetLayout lay_out_sheet(double width, double height, int sides) {
  SheetLayout layout;
  sides = std::clamp(sides, 1, 2);
  const int most_rows = kBottomRow - kTopRow - 1;
  const int most_cols = (kScreenCols - (sides - 1) * kSideGap) / sides - 2;
  const double across = std::max(width, 1.0), down = std::max(height, 1.0);
  // Rows per point down; the columns per point across follow from the cell.
  const double scale = std::min(most_rows / down, most_cols / (kCellAspect * across));
  layout.rows = std::clamp(static_cast<int>(std::lround(down * scale)), 1, most_rows);
  layout.cols =
      std::clamp(static_cast<int>(std::lround(kCellAspect * across * scale)), 1, most_cols);
  const int total = sides * (layout.cols + 2) + (sides - 1) * kSideGap;
  const int left = 1 + (kScreenCols - total) / 2;
  const int top = kTopRow + (most_rows - layout.rows) / 2;
  for (int k = 0; k < sides; ++k) {
    const int from = left + k * (layout.cols + 2 + kSideGap);
    layout.outlines.push_back(Area{top, from, top + layout.rows + 1, from + layout.cols + 1});
  }
  return layout;
}

std::vector<uint8_t> page_ink(const preview::Page& page, int rows, int cols) {
  std::vector<uint8_t> cells(static_cast<size_t>(std::max(rows, 0) * std::max(cols, 0)), ' ');
  if (cells.empty() || !(page.width > 0) || !(page.height > 0))
    return cells;
  std::vector<double> covered(cells.size(), 0.0);
  for (const preview::Glyph& g : page.glyphs) {
    const int col = cell_of(g.x + g.width / 2, page.width, cols);
    const int row = cell_of(g.y + kInkHeight / 2, page.height, rows);
    covered[static_cast<size_t>(row * cols + col)] += g.width * kInkHeight;
  }
  const double cell_area = page.width / cols * (page.height / rows);
  for (size_t i = 0; i < cells.size(); ++i)
    cells[i] = shade(covered[i] / cell_area);
  return cells;
}

PageMarks page_marks(const PrintSettings& s, bool back, bool leader) {
  PageMarks marks;
  if (leader)
    return marks;
  const double cell = 72.0 / chars_per_inch(s);
  const double gutter = std::max<int>(s.gutter_margin, 0) * cell;
  if (gutter > 0) {
    // The first pass indents by the gutter from the left edge; the second
    // ends its lines the gutter short of the last column.
    const double right = page_columns(s) * cell;
    marks.gutter_from = back ? right - gutter : 0;
    marks.gutter_to = back ? right : gutter;
  }
  const NumberRow row = number_place(s.number_location, back ? 1 : 0).row;
  if (row == NumberRow::kTop || (row == NumberRow::kBottom && s.page_numbering == 1))
    marks.number = row;
  return marks;
}

void draw_page(Screen& screen,
               const Area& inside,
               const preview::Page* page,
               const PageMarks& marks) {
  const int rows = inside.bottom - inside.top + 1;
  const int cols = inside.right - inside.left + 1;
  if (rows <= 0 || cols <= 0)
    return;
  screen.blank_area(inside);
  if (page == nullptr)
    return;
  // The gutter band: the columns it covers the most of, at least one.
  int band_first = cols, band_last = -1;
  if (marks.gutter_to > marks.gutter_from && page->width > 0) {
    const double cell = page->width / cols;
    band_first = static_cast<int>(std::lround(marks.gutter_from / cell));
    band_last = static_cast<int>(std::lround(marks.gutter_to / cell)) - 1;
    if (band_last < band_first)
      band_first = band_last =
          cell_of((marks.gutter_from + marks.gutter_to) / 2, page->width, cols);
    band_first = std::clamp(band_first, 0, cols - 1);
    band_last = std::clamp(band_last, 0, cols - 1);
  }
  // The paper, the band and the ink over both.
  const std::vector<uint8_t> ink = page_ink(*page, rows, cols);
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < cols; ++col) {
      const bool band = col >= band_first && col <= band_last;
      const char ch = static_cast<char>(ink[static_cast<size_t>(row * cols + col)]);
      if (!band && ch == ' ')
        continue;
      screen.set_colors(band ? colors::kGutter : colors::kNormal);
      screen.write_at(inside.top + row, inside.left + col, std::string_view(&ch, 1));
    }
  }
  // The page number, written out: a few cells of ink would not tell it.
  const PrintedNumber number = printed_number(*page, marks.number);
  if (!number.digits.empty()) {
    const int width = std::min(static_cast<int>(number.digits.size()), cols);
    const int col = std::min(cell_of(number.x, page->width, cols), cols - width);
    const int row = cell_of(number.y + kInkHeight / 2, page->height, rows);
    screen.set_colors(colors::kSheetNumber);
    screen.write_at(inside.top + row, inside.left + col, number.digits.substr(0, width));
  }
  screen.set_colors(colors::kNormal);
}

}  // namespace rv
