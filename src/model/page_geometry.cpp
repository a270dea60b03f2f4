#include "model/page_geometry.h"

#include <algorithm>

namespace rv {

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
  return static_cast<int>(chars_per_inch(s) * s.form_width);
}

int page_lines(const PrintSettings& s) {
  return static_cast<int>(s.lines_per_inch * s.form_length);
}

int body_length(const PrintSettings& s) {
  return std::max<int>(s.body_lines, 1);
}

int free_lines(const PrintSettings& s) {
  return static_cast<int>(s.lines_per_inch * s.form_length -
                          static_cast<double>(kPageNumberLines) * s.page_numbering -
                          body_length(s));
}

}  // namespace rv
