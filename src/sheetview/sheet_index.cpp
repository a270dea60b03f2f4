/*
 * Reads the run's byte stream once through the reader, in 256 KiB pieces, into an ESC/P
 * interpreter whose pages go into a page index. It then gives each page its document number, pairs
 * the pages into sheets and lists the printed sides in sheet order. side_of searches that list,
 * and page() interprets one page again from its recorded start using the same reader, so the
 * reader must keep giving the same bytes for the index's lifetime.
 */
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

SheetIndex::SheetIndex(const preview::StreamReader& read,
                       double paper_width,
                       const std::vector<int>& numbers)
    : read_(read), width_inches_(paper_width) {
  preview::EscpInterpreter in(paper_width);
  preview::PageSink note = index_.sink();
  // Wraps the index's sink so that the size of the first page is kept before that page enters the
  // index, while the index is still empty.
  preview::PageSink sink = [&](preview::Page&& page, const preview::Checkpoint& began) {
    if (index_.pages.empty()) {
      paper_width_ = page.width;
      paper_height_ = page.height;
    }
    return note(std::move(page), began);
  };
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[kReadPiece]);
  uint64_t offset = 0;
  // A read of 0 bytes, at the end or on a read failure, ends the loop.
  while (size_t n = read_(offset, buffer.get(), kReadPiece)) {
    in.feed(buffer.get(), n, sink);
    offset += n;
  }
  // Hands over a page still open at the end of the stream.
  in.finish(sink);

  // The document's number of each page of the stream, in stream order.
  std::vector<int> number_of(index_.pages.size(), 0);
  const auto printed =
      static_cast<size_t>(std::count_if(index_.pages.begin(), index_.pages.end(),
                                        [](const preview::PageEntry& e) { return !e.leader; }));
  // The run's numbers are used only when they match the non-leader pages one for one; with 10 such
  // pages and 9 numbers, the pages are counted from 1 instead.
  const bool told = numbers.size() == printed;
  for (size_t page = 0, k = 0; page < index_.pages.size(); ++page) {
    if (!index_.pages[page].leader && told)
      number_of[page] = numbers[k++];
  }

  sheets_ = preview::pair_sheets(index_.pages);
  int counted = 0;
  for (size_t s = 0; s < sheets_.size(); ++s) {
    for (bool back : {false, true}) {
      const int page = back ? sheets_[s].back : sheets_[s].front;
      if (page < 0)
        continue;
      const bool leader = index_.pages[page].leader;
      // Without the run's numbers, the sides get 1, 2, 3… in sheet order, front before back; the
      // leader is always 0.
      const int number = leader ? 0 : told ? number_of[static_cast<size_t>(page)] : ++counted;
      // The largest number seen, not how many pages there are.
      page_count_ = std::max(page_count_, number);
      sides_.push_back(Side{static_cast<int>(s), back, page, number, leader});
    }
  }
}

const Side* SheetIndex::side_of(int sheet, bool back) const {
  // The binary search relies on sides_ being sorted by sheet, which holds because the constructor
  // appends them sheet by sheet.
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
