#include "screen/settings_panel.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include "model/page_geometry.h"
#include "screen/console.h"
#include "text/cp437.h"

namespace rv {
namespace {

// The text of a coded value, or nothing when the code is outside its table.
std::string_view coded_text(int code, std::initializer_list<std::string_view> names) {
  if (code < 0 || code >= static_cast<int>(names.size()))
    return {};
  return names.begin()[code];
}

// The value fields of the two columns: each reaches to the next fixed text
// (the right column's key letters, the frame). A value is written over its
// whole field, so nothing of a wider value before it stays.
constexpr Area kLeftValues{4, 32, 10, 41};
constexpr Area kRightValues{4, 71, 9, 79};

void write_value(Console& con, const Area& column, int row, std::string_view text) {
  std::string field(text.substr(0, column.right - column.left + 1));
  field.resize(column.right - column.left + 1, ' ');
  con.write_at(row, column.left, field);
}

// A file name in its field; `mark` follows it, and the name is shortened to
// leave room for it.
void write_file_name(Console& con, int row, const std::string& name, std::string_view mark = {}) {
  const size_t width = kNameValueLastColumn - kNameValueColumn + 1;
  std::string tail;
  if (!mark.empty())
    tail = (name.empty() ? "" : " ") + std::string(mark);
  std::string shown = panel_file_name(name, width - tail.size()) + tail;
  con.write_at(row, kNameValueColumn, std::string(width, ' '));
  con.write_at(row, kNameValueColumn, shown);
}

}  // namespace

std::string panel_file_name(const std::string& name, size_t width) {
  std::string shown = utf8_to_cp437(name);
  if (shown.size() <= width)
    return shown;
  constexpr std::string_view kEllipsis = "...";
  return std::string(kEllipsis) + shown.substr(shown.size() - (width - kEllipsis.size()));
}

void show_settings_panel(Program& p) {
  Console& con = p.con;
  const PrintSettings& s = p.settings;
  con.cursor_off();
  // The range of pages to print, on the menu's free row while one is set:
  // its key letter and label as the left column has them, the value in the
  // left column's value column, to the frame.
  con.blank_area(kPagesLine);
  if (!p.pages.all()) {
    con.set_colors(colors::kEmphasis);
    con.write_at(kPagesLine.top, 4, "A");
    con.set_colors(colors::kNormal);
    con.write_at(kPagesLine.top, 7, "Pages to print..........");
    con.set_colors(colors::kPanelValue);
    con.write_at(kPagesLine.top, kLeftValues.left, p.pages.text());
  }
  con.set_colors(colors::kPanelValue);

  const bool from_stdin = !p.doc_path.empty() && p.doc_path == p.stdin_document;
  write_file_name(con, 2, from_stdin ? std::string(kStandardInputShown) : p.doc_path,
                  p.utf8_decoder ? "[UTF-8]" : "");
  write_file_name(con, 3, p.settings_path);

  char buf[64];
  auto number = [&](int row, const char* format, auto value) {
    std::snprintf(buf, sizeof buf, format, value);
    write_value(con, kLeftValues, row, buf);
  };
  number(4, "%5.2f ", s.form_length);
  number(5, "%5.2f ", s.form_width);
  number(6, "%4d", s.lines_per_inch);
  number(7, "%4d", s.body_lines);
  number(8, "%4d", s.chars_per_line);
  number(9, "%4d", s.left_margin);
  number(10, "%4d", s.gutter_margin);

  // A code outside its table shows as a blank field.
  auto coded = [&](int row, std::string_view text) { write_value(con, kRightValues, row, text); };
  coded(4, coded_text(s.printer_port, {"LPT1", "LPT2", "LPT3", "LPT4"}));
  const std::optional<FontStyle> font = decode_font_style(s.font_style);
  coded(5, font ? font->name : std::string_view());
  coded(6, s.page_numbering != 0 ? "YES" : "NO ");
  coded(7, coded_text(s.number_location,
                      {"N/A   ", "TOPLFT", "TOPCEN", "TOPRIT", "BOTLFT", "BOTCEN", "BOTRIT"}));
  coded(8, coded_text(s.vertical_justification, {"CENTER", "TOP   ", "BOTTOM"}));
  coded(9, s.double_sided != 0 ? "DOUBLE" : "SINGLE");

  con.cursor_on();
}

}  // namespace rv
