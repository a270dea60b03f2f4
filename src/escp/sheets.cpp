/*
 * Indexes a stream's pages on a first reading, interprets one page again from its checkpoint, and
 * pairs front and back passes into sheets. The sink fills pages and starts in step, one entry per
 * page, so one index serves both.
 */
#include "escp/sheets.h"

#include <algorithm>

#include "model/leader_page.h"

namespace rv::preview {
namespace {

// A page is read again in pieces of this size: most pages fit in one.
constexpr size_t kPageReadPiece = 16 * 1024;

}  // namespace

bool is_leader_page(const Page& page) {
  if (page.glyphs.empty())
    return false;
  double top = page.glyphs.front().y;
  for (const Glyph& g : page.glyphs)
    top = std::min(top, g.y);
  // The smallest y is the topmost line, and only that line is compared with the leader page's
  // first line.
  return line_text(page, top) == kLeaderPage[0];
}

PageSink PageIndex::sink() {
  return [this](Page&& page, const Checkpoint& began) {
    pages.push_back(
        PageEntry{page.pass, page.number == 1 && page.pass % 2 == 0 && is_leader_page(page)});
    starts.push_back(began);
    return true;
  };
}

std::optional<Page> page_at(double paper_width, const Checkpoint& began, const StreamReader& read) {
  EscpInterpreter in(paper_width, began);
  std::optional<Page> found;
  PageSink sink = [&](Page&& page, const Checkpoint&) {
    found = std::move(page);
    // Returning false stops the interpreter at the first finished page, which ends the loop.
    return false;
  };
  std::vector<uint8_t> buffer(kPageReadPiece);
  for (uint64_t offset = began.offset; !found;) {
    size_t n = read(offset, buffer.data(), buffer.size());
    // At the stream's end, finish hands over a page in progress; found stays empty when nothing
    // was printed on it.
    if (n == 0) {
      in.finish(sink);
      break;
    }
    in.feed(buffer.data(), n, sink);
    offset += n;
  }
  return found;
}

std::vector<Sheet> pair_sheets(const std::vector<PageEntry>& pages) {
  std::vector<Sheet> sheets;
  size_t i = 0;
  while (i < pages.size()) {
    // The pages of the front pass and of the back pass that follows it.
    int front_pass = pages[i].pass - pages[i].pass % 2;
    std::vector<int> fronts, backs;
    for (; i < pages.size() && pages[i].pass == front_pass; ++i)
      fronts.push_back(static_cast<int>(i));
    for (; i < pages.size() && pages[i].pass == front_pass + 1; ++i)
      backs.push_back(static_cast<int>(i));
    size_t first = 0;
    if (!fronts.empty() && pages[fronts[0]].leader) {
      sheets.push_back(Sheet{fronts[0], -1});
      first = 1;
    }
    // Four fronts led by a leader and two backs give the leader's sheet, then three sheets, the
    // last with a blank back.
    size_t count = std::max(fronts.size() - first, backs.size());
    for (size_t k = 0; k < count; ++k) {
      Sheet s;
      if (first + k < fronts.size())
        s.front = fronts[first + k];
      if (k < backs.size())
        s.back = backs[k];
      sheets.push_back(s);
    }
  }
  return sheets;
}

}  // namespace rv::preview
