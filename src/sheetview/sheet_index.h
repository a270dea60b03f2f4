// The sheets of a print run as the view walks them: the pages found by one
// reading of the stream, paired front and back as the paper takes them, and
// each page interpreted again from where it began when it is shown. Memory
// grows by a few dozen bytes a page, never by what a page holds.
#pragma once

#include <optional>
#include <vector>

#include "escp/sheets.h"

namespace rv {

// One printed side: a page of the stream on a sheet.
struct Side {
  int sheet = 0;        // from 0
  bool back = false;    // the back of the sheet, else its front
  int page = 0;         // the page's index in the stream
  int number = 0;       // its page number in the document; 0 for none (blank)
  bool leader = false;  // the leader page
};

class SheetIndex {
 public:
  // Reads the whole stream once, on paper `paper_width` inches wide.
  // `numbers` are the document's numbers of the pages the run printed, in
  // the order it printed them (a range of pages leaves some out, 0 for a side
  // sent blank); without
  // them, or when the stream holds another count of pages, the pages are
  // numbered from 1 in the order of the sheets.
  SheetIndex(const preview::StreamReader& read,
             double paper_width,
             const std::vector<int>& numbers = {});

  const std::vector<preview::Sheet>& sheets() const { return sheets_; }
  // Every printed side in the order they are read: each sheet's front, then
  // its back; a blank side is none.
  const std::vector<Side>& sides() const { return sides_; }
  // The number of the document's last page the run printed.
  int page_count() const { return page_count_; }
  // The size of the paper the first page was printed on, in points.
  double paper_width() const { return paper_width_; }
  double paper_height() const { return paper_height_; }

  // The side on the front or the back of a sheet; nullptr for a blank one.
  const Side* side_of(int sheet, bool back) const;
  // The page of a side, interpreted again; nothing when the stream no longer
  // holds it.
  std::optional<preview::Page> page(const Side& side) const;

 private:
  preview::StreamReader read_;
  double width_inches_;
  preview::PageIndex index_;
  std::vector<preview::Sheet> sheets_;
  std::vector<Side> sides_;
  int page_count_ = 0;
  double paper_width_ = 0;
  double paper_height_ = 0;
};

}  // namespace rv
