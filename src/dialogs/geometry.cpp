#include "dialogs/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "dialogs/font_style.h"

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

}  // namespace

int chars_per_inch(const PrintSettings& s) {
  static constexpr int kPitch[10] = {10, 12, 15, 17, 20, 10, 12, 15, 17, 20};
  if (s.font_style < 0 || s.font_style > 9)
    return 10;
  return kPitch[s.font_style];
}

int page_columns(const PrintSettings& s) {
  return static_cast<int>(chars_per_inch(s) * s.form_width);
}

int page_lines(const PrintSettings& s) {
  return static_cast<int>(s.lines_per_inch * s.form_length);
}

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
                           Bell::before);
      break;
    }
    p.con.status_message(9, " Page width too small for character size, Select another Size. ",
                         Bell::before);
    asked = true;
    if (!pick_font_style(p))
      break;
  }
  if (asked)
    p.con.clear_message_area();
}

}  // namespace rv
