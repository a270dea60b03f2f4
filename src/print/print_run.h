// The print run: the leader page, one pass (single sided) or two (odd pages,
// the turn-over, even pages), the pages cut from the document and framed by
// the page layout, the pages of the range (PrintContext::pages) printed and
// the others read past; the attendant is told of every page and asked before
// every step whether to go on.
#pragma once

#include <optional>
#include <string>

#include "model/print_context.h"

namespace rv {

// Which pages a run prints: every page, or the odd or the even ones alone. A
// double-sided run prints its odd pages in the first pass and its even ones
// in the second, so the odd pages are its first pass (after the leader page)
// and the even pages its second, each printed as a job of its own (a spooler
// prints a double-sided document as two jobs); a single-sided run prints
// those pages of its one pass.
enum class PageSet { kAll, kOdd, kEven };

// True when the set holds page `page_number`.
bool in_page_set(PageSet set, int page_number);

// Prints the pages `pages` of the range `p.pages` of the document
// `doc_path` with the current settings; the printer must be set up already. Ends every pass and the
// run with a job end, and tells the attendant how the run ended. A document that cannot be opened
// or read stops the run. True when every page of the set was printed; false when the document could
// not be read or the attendant stopped the print.
bool print_document(PrintContext& p, PageSet pages = PageSet::kAll);

// Whether the document ends before the first page of the range `pages`:
// reads past the pages before it as a pass does, and gives the document's
// page count when it has fewer pages than that. Nothing when the page is
// there, or when the document cannot be read (the print run then says so).
// Sends nothing and draws nothing.
std::optional<int> pages_short_of_range(PrintContext& p);

// Why such a range prints nothing, in words: "the document ends at page 4,
// before page 50".
std::string short_of_range_words(int document_pages, const PageRange& range);

}  // namespace rv
