#include "print/layout.h"

#include <algorithm>
#include <charconv>

#include "model/page_geometry.h"
#include "print/printer.h"
#include "text/control_bytes.h"

namespace rv {
namespace {

// Blanks between the indentation and the page number.
int number_offset(const PrintSettings& s, int pass_index) {
  switch (number_place(s.number_location, pass_index).column) {
    case NumberColumn::kCentre:
      return s.chars_per_line / 2 - 1;
    case NumberColumn::kRight:
      return s.chars_per_line - 3;
    case NumberColumn::kLeft:
      break;
  }
  return 0;
}

// Blank lines above the body: by the justification, from the free lines.
int lines_above_body(const PrintSettings& s) {
  int fill = std::max(free_lines(s), 0);
  switch (s.vertical_justification) {
    case 1:  // top: the body starts at the top of the form
      return 0;
    case 2:  // bottom: all free lines above
      return fill;
    default:  // centre: half above, the rest below through the form feed
      return fill / 2;
  }
}

// The lines a page sends: the blank lines above, the number lines printed
// (a bottom number only when numbering is on) and the body.
int lines_of_page(const PrintContext& p) {
  const PrintSettings& s = p.settings;
  const bool bottom_number = s.page_numbering == 1 && number_at_bottom(p);
  return lines_above_body(s) + (number_at_top(p) ? kPageNumberLines : 0) + body_length(s) +
         (bottom_number ? kPageNumberLines : 0);
}

}  // namespace

int indentation(const PrintSettings& s, int pass_index) {
  int count = pass_index == 0 ? s.gutter_margin + s.left_margin
                              : page_columns(s) - s.chars_per_line - s.gutter_margin;
  return std::max(count, 0);
}

void printer_indent(PrintContext& p, int pass_index) {
  printer_send_spaces(p, indentation(p.settings, pass_index));
}

bool number_at_top(const PrintContext& p) {
  return number_place(p.settings.number_location).row == NumberRow::kTop;
}

bool number_at_bottom(const PrintContext& p) {
  return number_place(p.settings.number_location).row == NumberRow::kBottom;
}

std::string page_number_text(int page_number) {
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, page_number).ptr;
  std::string text(digits, end);
  if (text.size() < 3)
    text.insert(0, 3 - text.size(), ' ');
  return text;
}

void print_page_number(PrintContext& p, int page_number, int pass_index) {
  if (number_at_bottom(p))
    printer_blank_lines(p, 1);
  printer_indent(p, pass_index);
  printer_send_spaces(p, number_offset(p.settings, pass_index));
  printer_send_line(p, page_number_text(page_number));
  if (number_at_top(p))
    printer_blank_lines(p, 1);
}

void print_page_top(PrintContext& p, int page_number, int pass_index) {
  printer_blank_lines(p, lines_above_body(p.settings));
  if (number_at_top(p))
    print_page_number(p, page_number, pass_index);
}

void print_page_end(PrintContext& p, int page_number, int pass_index) {
  const PrintSettings& s = p.settings;
  const bool bottom_number = s.page_numbering == 1 && number_at_bottom(p);
  if (bottom_number)
    print_page_number(p, page_number, pass_index);
  // When the page's lines fill whole forms the printer stands at a top of
  // form already, and a form feed would waste a sheet.
  int form = page_lines(s);
  if (form <= 0 || lines_of_page(p) % form != 0)
    printer_send(p, kFormFeed);
}

int forms_per_page(const PrintContext& p) {
  int form = page_lines(p.settings);
  if (form <= 0)
    return 1;
  return std::max(1, (lines_of_page(p) + form - 1) / form);
}

}  // namespace rv
