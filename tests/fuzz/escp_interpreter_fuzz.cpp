// The preview's stream interpreter on arbitrary printer streams, whole and in
// arbitrary pieces: the same pages begin at the same places either way, each
// within the stream and after the one before. A page's memory stays bounded,
// also when the stream is printed over itself many times (each time after a
// CR): no place of a page holds the same glyph twice, nor more than
// kMostGlyphsPerPlace glyphs.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "escp/escp.h"
#include "fuzz/require.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2)
    return 0;
  const double width = 2.0 + data[0] % 116 / 10.0;
  const size_t piece = 1 + data[1] % 64;
  data += 2;
  size -= 2;
  const std::vector<uint64_t> whole = page_starts(data, size, width, size > 0 ? size : 1);
  require(page_starts(data, size, width, piece) == whole);
  for (size_t i = 0; i < whole.size(); ++i)
    require(whole[i] <= size && (i == 0 || whole[i] >= whole[i - 1]));

  // The stream printed over itself: sixteen times, a CR between.
  std::vector<uint8_t> over;
  for (int i = 0; i < 16; ++i) {
    over.insert(over.end(), data, data + size);
    over.push_back('\r');
  }
  page_starts(over.data(), over.size(), width, over.size());
  return 0;
}
