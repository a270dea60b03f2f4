// Double-sided runs seen as sheets: the pages of a first pass beside those of
// the pass printed on their backs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "escp/escp.h"
#include "escp/page.h"

namespace rv::preview {

// A page of the stream as the pairing needs it.
struct PageEntry {
  int pass = 0;
  bool leader = false;  // the leader page of a double-sided run
};

// One sheet: indexes into the pages, -1 for a blank side.
struct Sheet {
  int front = -1;
  int back = -1;
};

// The page opens with the first line of the leader page.
bool is_leader_page(const Page& page);

// What a first reading of a stream keeps of each page for its sheets: the
// pairing's entry, and where the page began so that it can be interpreted
// again alone. A few dozen bytes a page, whatever the page holds.
struct PageIndex {
  std::vector<PageEntry> pages;
  std::vector<Checkpoint> starts;

  // A sink for EscpInterpreter that notes every page here.
  PageSink sink();
};

// Reads bytes of a stream from an offset into a buffer; gives how many, 0 at
// the end of the stream.
using StreamReader = std::function<size_t(uint64_t offset, uint8_t* buffer, size_t size)>;

// The page that begins at `began`, interpreted again from the stream on
// paper `paper_width` inches wide; nothing when the stream ends before the
// page does (it changed since it was indexed).
std::optional<Page> page_at(double paper_width, const Checkpoint& began, const StreamReader& read);

// Pairs the pages (in stream order) of pass 0 with those of pass 1, pass 2
// with pass 3 and so on, in order: the k-th front page gets the k-th back
// page. A leader page at the start of a front pass stands on a sheet of its
// own; the longer pass of a pair gets sheets with one blank side.
std::vector<Sheet> pair_sheets(const std::vector<PageEntry>& pages);

}  // namespace rv::preview
