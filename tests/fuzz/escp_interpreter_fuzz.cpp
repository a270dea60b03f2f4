// The preview's stream interpreter on arbitrary printer streams, whole and in
// arbitrary pieces: the same pages begin at the same places either way, each
// within the stream and after the one before. A page's memory stays bounded,
// also when the stream is printed over itself many times (each time after a
// CR): no place of a page holds the same glyph twice, nor more than
// kMostGlyphsPerPlace glyphs. The sheet view finds every page of its sides
// again from where it began, and draws it within its cells.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "escp/escp.h"
#include "fuzz/require.h"
#include "model/settings.h"
#include "screen/screen.h"
#include "sheetview/sheet_index.h"
#include "sheetview/sheet_picture.h"

namespace {

using rv::fuzz::require;

// No place of the page holds one glyph twice or more than the most it keeps.
void require_bounded(const rv::preview::Page& page) {
  std::map<std::pair<double, double>, std::vector<const rv::preview::Glyph*>> places;
  for (const rv::preview::Glyph& g : page.glyphs) {
    auto& there = places[{g.x, g.y}];
    for (const rv::preview::Glyph* other : there)
      require(other->code != g.code || other->width != g.width ||
              other->near_letter != g.near_letter || other->italic != g.italic);
    there.push_back(&g);
    require(there.size() <= static_cast<size_t>(rv::preview::kMostGlyphsPerPlace));
  }
}

// Where each page began, with the stream fed in pieces of `piece` bytes.
std::vector<uint64_t> page_starts(const uint8_t* data, size_t size, double width, size_t piece) {
  rv::preview::EscpInterpreter interpreter(width);
  std::vector<uint64_t> starts;
  auto sink = [&](rv::preview::Page&& page, const rv::preview::Checkpoint& began) {
    require_bounded(page);
    starts.push_back(began.offset);
    return true;
  };
  for (size_t at = 0; at < size; at += piece)
    require(interpreter.feed(data + at, std::min(piece, size - at), sink) ==
            std::min(piece, size - at));
  interpreter.finish(sink);
  return starts;
}

// The sheet view over the stream: every side it finds is found again from
// where its page began, and drawn on the screen at a size from the input,
// each cell a blank, a shade or the full block.
void view_sheets(const uint8_t* data, size_t size, double width, int rows, int cols) {
  const rv::preview::StreamReader read = [&](uint64_t offset, uint8_t* buffer, size_t most) {
    const size_t n = offset < size ? std::min<size_t>(most, size - offset) : 0;
    std::copy(data + offset, data + offset + n, buffer);
    return n;
  };
  const rv::SheetIndex index(read, width);
  rv::PrintSettings settings;
  rv::apply_default_settings(settings);
  settings.form_width = width;
  settings.gutter_margin = static_cast<int16_t>(rows);
  settings.page_numbering = 1;
  settings.number_location = static_cast<int16_t>(cols % 7);
  rv::Screen screen;
  for (const rv::Side& side : index.sides()) {
    const std::optional<rv::preview::Page> page = index.page(side);
    require(page.has_value());
    for (uint8_t cell : rv::page_ink(*page, rows, cols))
      require(cell == ' ' || cell == 0xB0 || cell == 0xB1 || cell == 0xB2 || cell == 0xDB);
    rv::draw_page(screen, rv::Area{2, 2, 1 + rows, 1 + cols}, &*page,
                  rv::page_marks(settings, side.back, side.leader));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2)
    return 0;
  const double width = 2.0 + data[0] % 116 / 10.0;
  const size_t piece = 1 + data[1] % 64;
  const int rows = 1 + data[0] % 21, cols = 1 + data[1] % 37;  // the sheet view's cells
  data += 2;
  size -= 2;
  const std::vector<uint64_t> whole = page_starts(data, size, width, size > 0 ? size : 1);
  require(page_starts(data, size, width, piece) == whole);
  for (size_t i = 0; i < whole.size(); ++i)
    require(whole[i] <= size && (i == 0 || whole[i] >= whole[i - 1]));

  view_sheets(data, size, width, rows, cols);

  // The stream printed over itself: sixteen times, a CR between.
  std::vector<uint8_t> over;
  for (int i = 0; i < 16; ++i) {
    over.insert(over.end(), data, data + size);
    over.push_back('\r');
  }
  page_starts(over.data(), over.size(), width, over.size());
  return 0;
}
