// Double-sided runs seen as sheets: the pages of a first pass beside those of
// the pass printed on their backs.
#pragma once

#include <vector>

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

// Pairs the pages (in stream order) of pass 0 with those of pass 1, pass 2
// with pass 3 and so on, in order: the k-th front page gets the k-th back
// page. A leader page at the start of a front pass stands on a sheet of its
// own; the longer pass of a pair gets sheets with one blank side.
std::vector<Sheet> pair_sheets(const std::vector<PageEntry>& pages);

}  // namespace rv::preview
