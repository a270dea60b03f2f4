#include "escp/escp.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "text/control_bytes.h"
#include "text/cp437.h"

namespace rv::preview {
namespace {

constexpr int kInch = 216;        // vertical units per inch
constexpr int kMaxUntilNul = 32;  // tab stops a command may list
constexpr double kPointsAcross = 72.0 / 120;
constexpr double kPointsDown = 72.0 / kInch;

// The parameter bytes that follow ESC and the command byte. Commands with a
// data block after the parameters, or with a list ended by NUL, are sized in
// run_escape and escape_byte.
int parameter_count(uint8_t command) {
  static constexpr std::string_view kOne = " !%+-/3ACIJNQRSUWabijklmpqrstwx\x19";
  static constexpr std::string_view kTwo = "$?KLYZ\\cef";
  static constexpr std::string_view kThree = "&(*:X^";
  if (command == 0)
    return 0;
  char c = static_cast<char>(command);
  if (kOne.find(c) != std::string_view::npos)
    return 1;
  if (kTwo.find(c) != std::string_view::npos)
    return 2;
  if (kThree.find(c) != std::string_view::npos)
    return 3;
  return 0;
}

// Bytes per column of a bit image in ESC * mode m.
int bytes_per_column(int mode) {
  if (mode >= 32 && mode <= 40)
    return 3;
  if (mode >= 71 && mode <= 73)
    return 6;
  return 1;
}

// The value of a parameter that the printer takes as a number or a digit.
int flag_value(uint8_t p) {
  return p >= '0' && p <= '9' ? p - '0' : p;
}

}  // namespace

EscpInterpreter::EscpInterpreter(double paper_width)
    : paper_width_(static_cast<int>(std::lround(paper_width * 120))),
      passes_(1),
      places_(static_cast<size_t>(std::max(paper_width_, 1))) {}

EscpInterpreter::EscpInterpreter(double paper_width, const Checkpoint& from)
    : EscpInterpreter(paper_width) {
  s_ = from.state;
  page_start_ = from;
  offset_ = from.offset;
  passes_.resize(s_.pass + 1);
}

size_t EscpInterpreter::feed(const uint8_t* data, size_t count, const PageSink& sink) {
  sink_ = &sink;
  stop_ = false;
  size_t i = 0;
  while (i < count && !stop_) {
    uint8_t b = data[i++];
    if (reading_ == Reading::kText)
      text_byte(b);
    else
      escape_byte(b);
    ++offset_;
  }
  sink_ = nullptr;
  return i;
}

bool EscpInterpreter::finish(const PageSink& sink) {
  sink_ = &sink;
  if (!page_.glyphs.empty())
    end_page(offset_);
  sink_ = nullptr;
  return reading_ == Reading::kText;
}

std::string EscpInterpreter::unfinished_command() const {
  if (reading_ == Reading::kCommand)
    return "ESC";
  if (command_ > 32 && command_ < 127)
    return std::string("ESC ") + static_cast<char>(command_);
  return "ESC " + std::to_string(command_);
}

int EscpInterpreter::cell_width() const {
  if (s_.pitch == 'g')
    return 8;
  if (s_.pitch == 'M')
    return s_.condensed ? 6 : 10;
  return s_.condensed ? 7 : 12;
}

void EscpInterpreter::skipped() {
  ++passes_[s_.pass].skipped;
  s_.setup_step = 0;
}

// The set-up sequence is seven commands in a row: ESC 2 or ESC 0, ESC C n,
// ESC t 1, ESC 6, ESC x q, ESC P, M or g, and SI or DC2. When it comes again
// after the pass printed something, the paper has been turned over: the page
// in progress ends and the next pass begins at the top of a form.
void EscpInterpreter::setup_step(int step_done) {
  if (step_done == 1 || step_done == s_.setup_step + 1)
    s_.setup_step = step_done;
  else
    s_.setup_step = 0;
  if (s_.setup_step < 7)
    return;
  s_.setup_step = 0;
  if (s_.pages_in_pass == 0 && page_.glyphs.empty())
    return;
  if (!page_.glyphs.empty())
    end_page(offset_ + 1);
  ++s_.pass;
  s_.pages_in_pass = 0;
  s_.x = s_.y = 0;
  s_.line_inked = false;
  passes_.emplace_back();
  page_start_ = Checkpoint{offset_ + 1, s_};
}

void EscpInterpreter::end_page(uint64_t next_offset) {
  page_.width = paper_width_ * kPointsAcross;
  // A form made shorter on the page still holds the lines printed below it.
  page_.height = std::max(s_.form_length, page_bottom_) * kPointsDown;
  page_bottom_ = 0;
  ++line_;
  page_.pass = s_.pass;
  page_.number = ++s_.pages_in_pass;
  ++passes_[s_.pass].pages;
  Checkpoint began = page_start_;
  page_start_ = Checkpoint{next_offset, s_};
  Page done = std::move(page_);
  page_ = Page{};
  if (sink_ && !(*sink_)(std::move(done), began))
    stop_ = true;
}

// Moves the paper one line on; past the end of the form the page ends.
void EscpInterpreter::line_feed() {
  s_.x = 0;
  s_.y += s_.line_spacing;
  s_.line_inked = false;
  if (s_.y >= s_.form_length) {
    s_.y = (s_.y - s_.form_length) % s_.form_length;
    end_page(offset_ + 1);
  }
}

// Prints one character cell (a blank one for code 0); a cell that does not
// fit in the line goes to the start of the next one first.
void EscpInterpreter::print(char32_t code, bool italic) {
  s_.setup_step = 0;
  int width = cell_width();
  if (s_.x > 0 && s_.x + width > paper_width_) {
    s_.x = 0;
    s_.y += s_.line_spacing;
    s_.line_inked = false;
    if (s_.y >= s_.form_length) {
      s_.y = (s_.y - s_.form_length) % s_.form_length;
      end_page(offset_);  // this byte begins the next page
    }
  }
  if (code != 0 && code != U' ' && code != 0xA0) {
    Glyph glyph{s_.x * kPointsAcross, s_.y * kPointsDown, width * kPointsAcross, code};
    glyph.near_letter = s_.near_letter;
    glyph.italic = italic;
    if (new_at_place(glyph))
      page_.glyphs.push_back(glyph);
    page_bottom_ = std::max(page_bottom_, s_.y + s_.line_spacing);
    if (!s_.line_inked) {
      s_.line_inked = true;
      ++passes_[s_.pass].lines;
    }
  }
  s_.x += width;
}

// Whether a glyph at the head's place adds to the page: not when the same
// glyph stands there already, nor when the place holds the most it keeps.
// Notes it at its place when it does.
bool EscpInterpreter::new_at_place(const Glyph& glyph) {
  if (s_.y != line_y_) {
    line_y_ = s_.y;
    ++line_;
  }
  // The head stays left of the paper's edge; min() only guards the index.
  Place& place = places_[std::min(static_cast<size_t>(s_.x), places_.size() - 1)];
  if (place.line != line_) {
    place.line = line_;
    place.count = 0;
  }
  for (int i = 0; i < place.count; ++i) {
    const Glyph& there = page_.glyphs[place.glyphs[i]];
    if (there.code == glyph.code && there.width == glyph.width &&
        there.near_letter == glyph.near_letter && there.italic == glyph.italic)
      return false;
  }
  if (place.count == kMostGlyphsPerPlace)
    return false;
  place.glyphs[place.count++] = static_cast<uint32_t>(page_.glyphs.size());
  return true;
}

void EscpInterpreter::text_byte(uint8_t b) {
  if (b >= 32 && b < 127) {
    print(b, false);
    return;
  }
  if (b >= 128) {
    if (b < 160 && !s_.upper_printable)
      skipped();
    else if (s_.graphics_table)
      print(cp437_glyph(b), false);
    else
      print(b >= 160 && b < 255 ? static_cast<char32_t>(b - 128) : 0, true);
    return;
  }
  switch (b) {
    case kBackspace:
      s_.setup_step = 0;
      s_.x = std::max(0, s_.x - cell_width());
      break;
    case kTab: {
      s_.setup_step = 0;
      int stops = 8 * cell_width();
      int next = (s_.x / stops + 1) * stops;
      if (next < paper_width_)
        s_.x = next;
      break;
    }
    case kLineFeed:
      s_.setup_step = 0;
      line_feed();
      break;
    case kFormFeed:
      s_.setup_step = 0;
      s_.x = s_.y = 0;
      s_.line_inked = false;
      end_page(offset_ + 1);
      break;
    case kCarriageReturn:
      s_.setup_step = 0;
      s_.x = 0;
      break;
    case kCondensedOn:
    case kCondensedOff:
      s_.condensed = b == kCondensedOn;
      setup_step(7);
      break;
    case kEsc:
      reading_ = Reading::kCommand;
      break;
    default:
      skipped();
      break;
  }
}

void EscpInterpreter::escape_byte(uint8_t b) {
  switch (reading_) {
    case Reading::kCommand:
      command_ = b;
      have_ = 0;
      params_[0] = params_[1] = params_[2] = 0;
      need_ = parameter_count(b);
      if (need_ == 0) {
        run_escape();
      } else {
        reading_ = Reading::kParameters;
      }
      return;
    case Reading::kParameters:
      params_[have_++] = b;
      if (command_ == 'C' && have_ == 1 && b == 0)
        need_ = 2;  // ESC C NUL n: the form length in inches
      if (have_ == need_)
        run_escape();
      return;
    case Reading::kData:
      if (--data_ == 0)
        reading_ = Reading::kText;
      return;
    case Reading::kUntilNul:
      if (b == 0 || ++have_ == kMaxUntilNul)
        reading_ = Reading::kText;
      return;
    case Reading::kText:
      return;
  }
}

// A complete escape sequence (command byte and parameters read).
void EscpInterpreter::run_escape() {
  reading_ = Reading::kText;
  const uint8_t* p = params_;
  switch (command_) {
    case '2':
    case '0':
      s_.line_spacing = command_ == '2' ? kInch / 6 : kInch / 8;
      setup_step(1);
      return;
    case 'C':
      if (need_ == 1 && p[0] <= 127) {
        s_.form_length = p[0] * s_.line_spacing;
        setup_step(2);
      } else if (need_ == 2 && p[1] >= 1 && p[1] <= 22) {
        s_.form_length = p[1] * kInch;
        s_.setup_step = 0;
      } else {
        skipped();
      }
      return;
    case 't':
      if (flag_value(p[0]) > 1) {
        skipped();
        return;
      }
      s_.graphics_table = flag_value(p[0]) == 1;
      setup_step(s_.graphics_table && p[0] == 1 ? 3 : 0);
      return;
    case '6':
    case '7':
      s_.upper_printable = command_ == '6';
      setup_step(command_ == '6' ? 4 : 0);
      return;
    case 'x':
      if (flag_value(p[0]) > 1) {
        skipped();
        return;
      }
      s_.near_letter = flag_value(p[0]) == 1;
      setup_step(5);
      return;
    case 'P':
    case 'M':
    case 'g':
      s_.pitch = static_cast<char>(command_);
      setup_step(6);
      return;
    case kCondensedOn:
      s_.condensed = true;
      s_.setup_step = 0;
      return;
    default:
      break;
  }

  // Read past everything else, with the data or list that follows.
  skipped();
  const uint64_t n = p[1] + 256u * p[2];
  switch (command_) {
    case 'K':
    case 'L':
    case 'Y':
    case 'Z':
      data_ = p[0] + 256u * p[1];
      break;
    case '*':
      data_ = n * bytes_per_column(p[0]);
      break;
    case '^':
      data_ = 2 * n;
      break;
    case '(':
      data_ = n;
      break;
    case '&':
      data_ = p[2] >= p[1] ? (p[2] - p[1] + 1) * 12u : 0;
      break;
    case 'B':
    case 'D':
    case 'b':
      have_ = 0;
      reading_ = Reading::kUntilNul;
      return;
    default:
      return;
  }
  if (data_ > 0)
    reading_ = Reading::kData;
}

}  // namespace rv::preview
