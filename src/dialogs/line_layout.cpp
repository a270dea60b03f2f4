/*
 * Three dialogs each draw a prompt showing the allowed range, read a bounded integer into
 * p.settings and clear the message area. The upper bound comes from a geometry helper
 * (page_columns, widest_margin, widest_gutter) before anything is drawn, so the range shown and
 * the limit given to read_number are the same number. Characters per line and the gutter run
 * check_page_width after storing; the left margin is stored as typed. The left margin and gutter
 * exclude each other by double_sided: each dialog stops with a status message in the other mode.
 */
#include "dialogs/line_layout.h"

#include "dialogs/geometry.h"
#include "screen/console.h"
#include "screen/patterns.h"

namespace rv {

void ask_chars_per_line(Program& p) {
  Console& con = p.con;
  const int most = page_columns(p.settings);
  const std::string range = format_number("(From 1 to %3d)", most);
  draw_dialog(con, {
                       {17, 11, colors::kHeading,
                        "Enter the number of characters you wish to print per line."},
                       {18, 33, colors::kChoices, range},
                   });
  // When read_number returns no value, chars_per_line is unchanged and check_page_width is
  // skipped, but the message area is still cleared.
  if (auto chars = read_number(con, 20, Reading::kInteger, {1, static_cast<double>(most)})) {
    p.settings.chars_per_line = static_cast<int16_t>(*chars);
    check_page_width(p);
  }
  con.clear_message_area();
}

void ask_left_margin(Program& p) {
  Console& con = p.con;
  const PrintSettings& s = p.settings;
  // Double sided returns before anything is drawn, so the status message is the only output and
  // left_margin keeps its value.
  if (s.double_sided == 1) {
    con.status_message(11, " The gutter margin should be used for Double Sided Pages. ",
                       Bell::kBefore);
    return;
  }
  const int most = widest_margin(s);
  const std::string range = format_number("You can change the margin from 0 to %2d.", most);
  draw_dialog(con, {
                       {17, 9, colors::kHeading,
                        "RectoVER automaticly centers print lines using the line length."},
                       {18, 20, colors::kChoices, range},
                   });
  // No check_page_width follows here, unlike the other two dialogs, so the margin typed stays as
  // it is.
  if (auto margin = read_number(con, 20, Reading::kInteger, {0, static_cast<double>(most)}))
    p.settings.left_margin = static_cast<int16_t>(*margin);
  con.clear_message_area();
}

void ask_gutter_margin(Program& p) {
  Console& con = p.con;
  const PrintSettings& s = p.settings;
  // Single sided returns at once, leaving gutter_margin as it was.
  if (s.double_sided == 0) {
    con.status_message(10, " There is NO gutter margin when printing Single sided pages. ",
                       Bell::kBefore);
    return;
  }
  const int most = widest_gutter(s);
  const std::string range = format_number("You can change the gutter from 0 to %2d.", most);
  draw_dialog(con, {
                       {16, 5, colors::kHeading,
                        "RectoVER uses the gutter margin to offset the print on the page for"},
                       {17, 5, colors::kHeading,
                        "such things as hole punching.  For Odd Pages the gutter is on the left,"},
                       {18, 5, colors::kHeading,
                        "and on EVEN pages, the gutter is on the right.  Changing the gutter"},
                       {19, 5, colors::kHeading,
                        "WILL change the LEFT MARGIN - you may need to reduce character size."},
                       {20, 20, colors::kChoices, range},
                   });
  if (auto gutter = read_number(con, 22, Reading::kInteger, {0, static_cast<double>(most)})) {
    p.settings.gutter_margin = static_cast<int16_t>(*gutter);
    check_page_width(p);
  }
  con.clear_message_area();
}

}  // namespace rv
