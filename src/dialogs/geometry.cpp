#include "dialogs/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "dialogs/font_style.h"
#include "screen/console.h"

namespace rv {
namespace {

// A margin computed in inches, truncated toward zero and kept in the range of
// the field (settings files can hold any values).
int16_t truncate_margin(double margin) {
  constexpr double kLow = std::numeric_limits<int16_t>::min();
  constexpr double kHigh = std::numeric_limits<int16_t>::max();
  if (std::isnan(margin))
    return 0;
  return static_cast<int16_t>(std::trunc(std::clamp(margin, kLow, kHigh)));
}

// A body length computed from the form, kept at least 1 (a page without body
// lines would never consume the document) and within the field.
int16_t body_count(long lines) {
  return static_cast<int16_t>(std::clamp<long>(lines, 1, std::numeric_limits<int16_t>::max()));
}

}  // namespace

void check_page_width(Program& p) {
  PrintSettings& s = p.settings;
  // A style chosen in the dialog is tested again, until the line fits or the
  // user leaves the dialog; a loop, so that any number of keys is one level.
  bool asked = false;
  for (;;) {
    p.con.clear_status_line();
    if (s.double_sided == 1) {
      s.left_margin = 0;
      break;
    }
    s.left_margin = truncate_margin(
        (chars_per_inch(s) * s.form_width - s.chars_per_line - s.gutter_margin) / 2.0);
    if (s.left_margin >= 0) {
      p.con.status_message(12, " Horizontal Margin has been adjusted for centered lines. ",
                           Bell::kBefore);
      break;
    }
    p.con.status_message(9, " Page width too small for character size, Select another Size. ",
                         Bell::kBefore);
    asked = true;
    if (!pick_font_style(p))
      break;
  }
  if (asked)
    p.con.clear_message_area();
}

void adjust_body_lines(Program& p,
                       BodyChange change,
                       int old_body_lines,
                       int old_lines_per_inch,
                       double old_form_length) {
  PrintSettings& s = p.settings;
  PrintSettings old = s;
  old.lines_per_inch = static_cast<int16_t>(old_lines_per_inch);
  old.form_length = old_form_length;
  const long old_spare = page_lines(old) - old_body_lines;
  const long new_page_lines = page_lines(s);
  if (change == BodyChange::kLength) {
    if (old_spare == 0 || new_page_lines - old_spare < 1)
      s.body_lines = body_count(new_page_lines);
    else
      s.body_lines = body_count(new_page_lines - old_spare);
  } else {
    // The spare lines keep their height in inches, rounded up from a fraction
    // above 0.499.
    const double inches = static_cast<double>(old_spare) / old_lines_per_inch;
    const double lines = s.lines_per_inch * inches;
    long spare = static_cast<long>(std::trunc(lines));
    if (lines - spare > 0.499)
      ++spare;
    if (spare < kPageNumberLines && s.page_numbering == 1)
      spare = kPageNumberLines;
    s.body_lines = body_count(new_page_lines - spare);
  }
  p.con.status_message(17, " Lines per page has been adjusted automaticly. ", Bell::kAfter);
}

void adjust_for_page_numbers(Program& p, bool numbering_on) {
  PrintSettings& s = p.settings;
  const int spare = page_lines(s) - s.body_lines;
  if (spare < kPageNumberLines && numbering_on) {
    s.body_lines = body_count(page_lines(s) - kPageNumberLines);
    p.con.status_message(13, " Lines per page has been reduced by 2 for page number. ",
                         Bell::kNone);
  } else if (spare == kPageNumberLines && !numbering_on) {
    s.body_lines = body_count(s.body_lines + kPageNumberLines);
    p.con.status_message(10, " Lines per page has been increased by 2 for no page numbers. ",
                         Bell::kNone);
  }
}

}  // namespace rv
