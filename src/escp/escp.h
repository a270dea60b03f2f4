// The ESC/P interpreter of the preview: printer bytes in, finished pages out.
// It follows a 9-pin printer through the commands this program's print runs
// send and the control codes plain documents hold; every other control code
// or escape sequence is read past (with its parameters where their count is
// known) and counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "escp/page.h"

namespace rv::preview {

// The printer's state between two bytes. Horizontal places are in 1/120 inch
// from the left edge of the paper, vertical ones in 1/216 inch below the top
// of form.
struct PrinterState {
  int x = 0;
  int y = 0;
  int line_spacing = 36;   // ESC 2: 1/6 inch; ESC 0: 1/8 inch
  int form_length = 2376;  // 11 inches until ESC C
  char pitch = 'P';        // 'P' 10, 'M' 12, 'g' 15 characters per inch
  bool condensed = false;  // SI: pica at 17.14, elite at 20 per inch
  bool near_letter = false;
  bool graphics_table = true;   // ESC t 1: code page 437 above 127
  bool upper_printable = true;  // ESC 6: 128-159 print; ESC 7: control codes
  bool line_inked = false;      // a glyph stands on the current line
  int pass = 0;
  int pages_in_pass = 0;
  int setup_step = 0;  // commands of the set-up sequence seen in a row
};

// Where a page begins in the stream: enough to interpret it again alone.
struct Checkpoint {
  uint64_t offset = 0;  // of the page's first byte
  PrinterState state;   // the state before it
};

// The most glyphs one place of a page keeps. A place printed over and over
// (a document whose lines end in CR alone prints them all on one line) holds
// each glyph once, and of different glyphs the first few: a page's memory is
// bounded by its places, not by what the stream sends.
constexpr int kMostGlyphsPerPlace = 4;

// Receives each finished page and where it began; returns false to stop the
// interpreter.
using PageSink = std::function<bool(Page&& page, const Checkpoint& began)>;

class EscpInterpreter {
 public:
  // An interpreter at the start of a stream, for paper `paper_width` inches
  // wide (positive).
  explicit EscpInterpreter(double paper_width);
  // An interpreter that goes on from a checkpoint an earlier one gave.
  EscpInterpreter(double paper_width, const Checkpoint& from);

  // Interprets the next bytes of the stream, handing every page that ends to
  // `sink`; returns how many bytes it used, all of them unless the sink said
  // stop.
  size_t feed(const uint8_t* data, size_t count, const PageSink& sink);

  // The end of the stream: hands over the page in progress when anything is
  // printed on it. Returns false when the stream ended inside an escape
  // sequence.
  bool finish(const PageSink& sink);

  // The name of the escape sequence the stream ended inside, e.g. "ESC C".
  std::string unfinished_command() const;

  // The passes so far: a new one begins where the set-up sequence comes again
  // after the pass has printed something.
  const std::vector<PassStats>& passes() const { return passes_; }

 private:
  void text_byte(uint8_t b);
  void escape_byte(uint8_t b);
  void run_escape();
  void print(char32_t code, bool italic);
  bool new_at_place(const Glyph& glyph);
  void line_feed();
  void end_page(uint64_t next_offset);
  void skipped();
  void setup_step(int step_done);
  int cell_width() const;

  int paper_width_;  // 1/120 inch
  PrinterState s_;
  Checkpoint page_start_;
  uint64_t offset_ = 0;  // of the byte being interpreted
  Page page_;
  int page_bottom_ = 0;  // below the lowest line printed on the page
  std::vector<PassStats> passes_;
  const PageSink* sink_ = nullptr;
  bool stop_ = false;

  // The glyphs printed at each place of the line in progress (by x), as
  // indexes into page_.glyphs. A place belongs to the line in progress only
  // while its `line` is line_, which changes with the line and the page; the
  // head only moves down a page, so a line left is never printed on again.
  struct Place {
    uint64_t line = 0;
    int count = 0;
    uint32_t glyphs[kMostGlyphsPerPlace] = {};
  };
  std::vector<Place> places_;
  uint64_t line_ = 1;
  int line_y_ = -1;

  // The escape sequence being read: ESC, its command byte, its parameters.
  enum class Reading { kText, kCommand, kParameters, kData, kUntilNul };
  Reading reading_ = Reading::kText;
  uint8_t command_ = 0;
  uint8_t params_[4] = {};
  int have_ = 0;       // parameters read
  int need_ = 0;       // parameters the command takes
  uint64_t data_ = 0;  // data bytes still to read past
};

}  // namespace rv::preview
