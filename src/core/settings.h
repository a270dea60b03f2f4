// The print settings record and its built-in defaults.
#pragma once

#include <cstdint>

namespace rv {

// The fourteen print settings, in the order both settings files store them.
struct PrintSettings {
  int16_t printer_port = 0;            // 0-3: LPT1-LPT4
  double form_length = 0.0;            // inches
  double form_width = 0.0;             // inches
  int16_t lines_per_inch = 0;          // 6 or 8
  int16_t body_lines = 0;              // document lines per page
  int16_t vertical_justification = 0;  // 0 centre, 1 top, 2 bottom
  int16_t gutter_margin = 0;           // columns; left on odd pages, right on even
  int16_t left_margin = 0;             // columns; 0 when double sided
  int16_t chars_per_line = 0;          // characters per printed line
  int16_t font_style = 0;              // 0-4 draft, 5-9 NLQ at 10/12/15/17/20 cpi
  int16_t page_numbering = 0;          // 1 = print page numbers
  int16_t number_location = 0;         // 0 none, 1-3 top L/C/R, 4-6 bottom L/C/R
  int16_t double_sided = 0;            // 1 = two passes, odd pages first
  int16_t leader_page = 0;             // 1 = leader page before a double-sided run
  bool operator==(const PrintSettings&) const = default;
};

// Sets all fourteen fields to the built-in defaults; touches nothing else.
void apply_default_settings(PrintSettings& settings);

// The built-in defaults as a record.
PrintSettings default_settings();

}  // namespace rv
