// What a printed page looks like in the byte stream: the blank lines above
// the body, the indentation of every line (mirrored on the even pages of a
// double-sided run), the page-number lines and the closing form feed.
#pragma once

#include <string>

#include "model/page_geometry.h"
#include "model/print_context.h"

namespace rv {

// The indentation of a line: gutter + left margin in pass 0, page columns -
// chars_per_line - gutter in pass 1; none when 0 or less.
int indentation(const PrintSettings& s, int pass_index);

// Sends the indentation of a line.
void printer_indent(PrintContext& p, int pass_index);

// The page number stands above the body (`number_location` 1-3).
bool number_at_top(const PrintContext& p);

// The page number stands below the body (`number_location` 4-6).
bool number_at_bottom(const PrintContext& p);

// A page number right-aligned in three columns ("  7", "123", "1234"), as
// it is printed and shown.
std::string page_number_text(int page_number);

// Sends the two lines of a page number ("%3d" at its place, left and right
// swapped in pass 1), with the blank line on the side of the body.
void print_page_number(PrintContext& p, int page_number, int pass_index);

// Sends the block above the first body line: the justification's blank lines
// and a top page number.
void print_page_top(PrintContext& p, int page_number, int pass_index);

// The forms (sheets, when single sided) one printed page takes: one, or more
// when its lines run past the form length.
int forms_per_page(const PrintContext& p);

// Sends the block after the last body line: a bottom page number (when
// numbering is on), then a form feed unless the lines sent for the page (the
// blank lines above, the number lines, the body) fill whole forms.
void print_page_end(PrintContext& p, int page_number, int pass_index);

}  // namespace rv
