// Builders for expected printer byte strings, shared by the printing tests. The builders spell out
// the bytes by hand; none of them calls the code under test.
#pragma once

#include <cstdio>
#include <string>

#include "model/settings.h"
#include "support/temp_dir.h"

namespace rv::testing {

// The set-up sequence for 6 lines per inch, an 11-inch form and draft 10 per
// inch, as bytes.
inline const std::string kSetup11 =
    std::string("\x1b\x32\x1b\x43\x42\x1b\x74\x01\x1b\x36\x1b\x78\x00\x1b\x50\x12", 16);

inline std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += s;
  return out;
}

// n blanks (none for n <= 0).
inline std::string sp(int n) {
  return std::string(n > 0 ? n : 0, ' ');
}

// n empty lines, CR LF each.
inline std::string blanks(int n) {
  return repeat("\r\n", n);
}

// One printed line: indentation, text, CR LF.
inline std::string line(int indent, const std::string& text) {
  return sp(indent) + text + "\r\n";
}

// The text of document line i.
inline std::string text_of(int i) {
  return "line " + std::to_string(i);
}

// Document lines first..last, each ended by CR LF.
inline std::string doc_lines(int first, int last) {
  std::string out;
  for (int i = first; i <= last; ++i)
    out += text_of(i) + "\r\n";
  return out;
}

// The printed form of document lines first..last.
inline std::string printed_lines(int indent, int first, int last) {
  std::string out;
  for (int i = first; i <= last; ++i)
    out += line(indent, text_of(i));
  return out;
}

// A page-number line: `lead` blanks, then the number right-aligned in three.
inline std::string number_line(int lead, int page) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%3d", page);
  return line(lead, digits);
}

// The settings of the worked example: 11 x 8.5 inches, 6 lines per inch, 60
// body lines, page numbers bottom right, centred, 10 per inch, 65 characters,
// single sided with a left margin of 10.
inline PrintSettings worked_example() {
  PrintSettings s = default_settings();
  s.body_lines = 60;
  s.page_numbering = 1;
  s.number_location = 6;
  s.vertical_justification = 0;
  s.font_style = 0;
  s.chars_per_line = 65;
  s.left_margin = 10;
  s.leader_page = 0;
  return s;
}

// The same, double sided with a gutter of 4.
inline PrintSettings worked_example_double() {
  PrintSettings s = worked_example();
  s.double_sided = 1;
  s.left_margin = 0;
  s.gutter_margin = 4;
  return s;
}

}  // namespace rv::testing
