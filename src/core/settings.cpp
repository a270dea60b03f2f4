/*
 * Fills a PrintSettings record with the built-in defaults, either in place or as a new record: an
 * 8.5 by 11 inch form at 6 lines per inch, giving 66 body lines and 80 characters per line.
 */
#include "core/settings.h"

namespace rv {

void apply_default_settings(PrintSettings& s) {
  s.printer_port = 0;
  s.form_length = 11.0;
  s.form_width = 8.5;
  s.lines_per_inch = 6;
  s.body_lines = 66;
  s.vertical_justification = 0;
  s.gutter_margin = 0;
  s.left_margin = 0;
  s.chars_per_line = 80;
  s.font_style = 0;
  s.page_numbering = 0;
  s.number_location = 0;
  s.double_sided = 0;
  s.leader_page = 1;
}

PrintSettings default_settings() {
  PrintSettings s;
  apply_default_settings(s);
  return s;
}

}  // namespace rv
