/*
 * Pure arithmetic over PrintSettings. It derives the page's columns, lines and margins, maps a
 * number-location code to its place, and recomputes the body lines after a change of form length,
 * spacing or numbering. Every body count passes through body_count, so it stays between 1 and the
 * int16_t maximum.
 */
#include "model/page_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rv {
namespace {

// A body length computed from the form, kept at least 1 (a page without body
// lines would never consume the document) and within the field.
int16_t body_count(long lines) {
  return static_cast<int16_t>(std::clamp<long>(lines, 1, std::numeric_limits<int16_t>::max()));
}

}  // namespace

// Code 6 gives row kBottom and column (6-1)%3 = 2, the right; on pass 1 it becomes the left. Codes
// 2 and 5 stay centred on both passes.
NumberPlace number_place(int location, int pass_index) {
  if (location < 1 || location > 6)
    return {};
  NumberPlace place;
  place.row = location <= 3 ? NumberRow::kTop : NumberRow::kBottom;
  const int column = (location - 1) % 3;
  place.column = column == 0   ? NumberColumn::kLeft
                 : column == 1 ? NumberColumn::kCentre
                               : NumberColumn::kRight;
  if (pass_index == 1 && place.column != NumberColumn::kCentre)
    place.column = place.column == NumberColumn::kLeft ? NumberColumn::kRight : NumberColumn::kLeft;
  return place;
}

int page_columns(const PrintSettings& s) {
  // At 12 characters per inch on a form 8.5 wide, this gives 102 columns.
  return static_cast<int>(chars_per_inch(s) * s.form_width);
}

int page_lines(const PrintSettings& s) {
  return static_cast<int>(s.lines_per_inch * s.form_length);
}

int body_length(const PrintSettings& s) {
  return std::max<int>(s.body_lines, 1);
}

int free_lines(const PrintSettings& s) {
  // At 6 lines per inch on an 11-inch form, with numbering on and a 60-line body: 66 - 2 - 60 = 4.
  return static_cast<int>(s.lines_per_inch * s.form_length -
                          static_cast<double>(kPageNumberLines) * s.page_numbering -
                          body_length(s));
}

int widest_margin(const PrintSettings& s) {
  return std::min(page_columns(s) - s.chars_per_line - s.gutter_margin,
                  static_cast<int>(settings_field(&PrintSettings::left_margin).range.high));
}

int widest_gutter(const PrintSettings& s) {
  return std::min(page_columns(s) - s.chars_per_line,
                  static_cast<int>(settings_field(&PrintSettings::gutter_margin).range.high));
}

int16_t centred_margin(const PrintSettings& s) {
  // Computed in inches, truncated toward zero and kept in the range of the
  // field (settings files can hold any values).
  const double margin =
      (chars_per_inch(s) * s.form_width - s.chars_per_line - s.gutter_margin) / 2.0;
  constexpr double kLow = std::numeric_limits<int16_t>::min();
  constexpr double kHigh = std::numeric_limits<int16_t>::max();
  // A NaN margin has no meaningful clamp or integer cast, so it gives 0.
  if (std::isnan(margin))
    return 0;
  return static_cast<int16_t>(std::trunc(std::clamp(margin, kLow, kHigh)));
}

void centre_line(PrintSettings& s) {
  // A double_sided value of 1 leaves the margin at 0, because the gutter places the line.
  s.left_margin = s.double_sided == 1 ? 0 : centred_margin(s);
}

int16_t body_lines_after(BodyChange change, const PrintSettings& old, const PrintSettings& s) {
  // The lines of the form outside the body before the change. Zero means the body filled the whole
  // form.
  const long old_spare = page_lines(old) - old.body_lines;
  const long new_page_lines = page_lines(s);
  if (change == BodyChange::kLength) {
    // With a 66-line form and 6 spare lines, a new 72-line form keeps 6 spare and gives 66. A new
    // 5-line form gives 5 - 6 < 1, so the whole form becomes the body.
    if (old_spare == 0 || new_page_lines - old_spare < 1)
      return body_count(new_page_lines);
    return body_count(new_page_lines - old_spare);
  }
  // The spare lines keep their height in inches, rounded up from a fraction
  // above 0.499.
  const double inches = static_cast<double>(old_spare) / old.lines_per_inch;
  const double lines = s.lines_per_inch * inches;
  long spare = static_cast<long>(std::trunc(lines));
  if (lines - spare > 0.499)
    ++spare;
  if (spare < kPageNumberLines && s.page_numbering == 1)
    spare = kPageNumberLines;
  return body_count(new_page_lines - spare);
}

std::optional<int16_t> body_lines_for_numbering(const PrintSettings& s, bool numbering_on) {
  const int spare = page_lines(s) - s.body_lines;
  // On a 66-line form with a body of 65 (1 spare), turning numbering on gives 64. With exactly 2
  // spare, turning it off gives the body back those 2 lines.
  if (spare < kPageNumberLines && numbering_on)
    return body_count(page_lines(s) - kPageNumberLines);
  if (spare == kPageNumberLines && !numbering_on)
    return body_count(s.body_lines + kPageNumberLines);
  return std::nullopt;
}

}  // namespace rv
