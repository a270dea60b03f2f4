#include "dialogs/geometry.h"

namespace rv {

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

}  // namespace rv
