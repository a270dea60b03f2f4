#include "model/page_geometry.h"

#include <algorithm>

namespace rv {

NumberPlace number_place(int location, int pass_index) {
  if (location < 1 || location > 6)
    return {};
  NumberPlace place;
  place.row = location <= 3 ? NumberRow::top : NumberRow::bottom;
  const int column = (location - 1) % 3;
  place.column = column == 0   ? NumberColumn::left
                 : column == 1 ? NumberColumn::centre
                               : NumberColumn::right;
  if (pass_index == 1 && place.column != NumberColumn::centre)
    place.column = place.column == NumberColumn::left ? NumberColumn::right : NumberColumn::left;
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
