#include "sheetview/sheet_index.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "escp/escp.h"

namespace rv {
namespace {

// The stream is read in pieces of this size.
constexpr size_t kReadPiece = 256 * 1024;

}  // namespace

SheetIndex::SheetIndex(const preview::StreamReader& read, double paper_width)
    : read_(read), width_inches_(paper_width) {
  preview::EscpInterpreter in(paper_width);
  preview::PageSink note = index_.sink();
  preview::PageSink sink = [&](preview::Page&& page, const preview::Checkpoint& began) {
    if (index_.pages.empty()) {
      paper_width_ = page.width;
      paper_height_ = page.height;
    }
    return note(std::move(page), began);
  };
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[kReadPiece]);
  uint64_t offset = 0;
  while (size_t n = read_(offset, buffer.get(), kReadPiece)) {
    in.feed(buffer.get(), n, sink);
    offset += n;
  }
  in.finish(sink);

  sheets_ = preview::pair_sheets(index_.pages);
  for (size_t s = 0; s < sheets_.size(); ++s) {
    for (bool back : {false, true}) {
      const int page = back ? sheets_[s].back : sheets_[s].front;
      if (page < 0)
        continue;
      const bool leader = index_.pages[page].leader;
      sides_.push_back(Side{static_cast<int>(s), back, page, leader ? 0 : ++page_count_});
    }
  }
}

const Side* SheetIndex::side_of(int sheet, bool back) const {
  auto it = std::lower_bound(sides_.begin(), sides_.end(), sheet,
                             [](const Side& side, int s) { return side.sheet < s; });
  for (; it != sides_.end() && it->sheet == sheet; ++it) {
    if (it->back == back)
      return &*it;
  }
  return nullptr;
}

std::optional<preview::Page> SheetIndex::page(const Side& side) const {
  return preview::page_at(width_inches_, index_.starts[side.page], read_);
}

}  // namespace rv
