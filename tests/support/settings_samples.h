// Settings records for tests.
#pragma once

#include "model/settings.h"

namespace rv::testing {

// Settings unlike the defaults in every field, with doubles that need all six
// decimals.
inline PrintSettings odd_settings() {
  PrintSettings s;
  s.printer_port = 3;
  s.form_length = 14.123456;
  s.form_width = 2.000001;
  s.lines_per_inch = 8;
  s.body_lines = 101;
  s.vertical_justification = 2;
  s.gutter_margin = 7;
  s.left_margin = -20;
  s.chars_per_line = 132;
  s.font_style = 9;
  s.page_numbering = 1;
  s.number_location = 6;
  s.double_sided = 1;
  s.leader_page = 0;
  return s;
}

}  // namespace rv::testing
