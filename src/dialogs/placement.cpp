/*
 * Two choice dialogs that write placement settings. ask_sides keeps the margins in step with the
 * mode: single sided zeroes the gutter and re-centres through check_page_width, and double sided
 * zeroes left_margin. This matches the refusals in the line layout dialogs.
 * ask_vertical_justification stores the key's index as its code.
 */
#include "dialogs/placement.h"

#include "dialogs/geometry.h"
#include "screen/console.h"
#include "screen/patterns.h"

namespace rv {

void ask_sides(Program& p) {
  Console& con = p.con;
  PrintSettings& s = p.settings;
  draw_dialog(
      con, {
               {17, 15, colors::kHeading, "Choose between Single Sided printing and Double Sided"},
               {18, 17, colors::kNotice, "Double sided does odd pages first, Then YOU turn"},
               {19, 16, colors::kNotice, "the paper over and then the even pages are printed."},
               {21, 22, colors::kChoices, "S - Single Sided    D - Double Sided"},
           });
  Choice sides = read_choice(con, 22, "SD");
  if (sides.index == 0) {
    s.double_sided = 0;
    s.gutter_margin = 0;
    check_page_width(p);
  } else if (sides.index == 1) {
    s.double_sided = 1;
    s.left_margin = 0;
    con.status_message(6, " The Horizontal Margin is set to Zero.  Use The Gutter for Margins. ",
                       Bell::kBefore);
  }
  // The echo covers both keys; with no choice, nothing is echoed or changed.
  if (sides)
    echo_choice(con, 22, sides.key);
  con.clear_message_area();
}

void ask_vertical_justification(Program& p) {
  Console& con = p.con;
  draw_dialog(
      con, {
               {17, 6, colors::kHeading,
                "Please select the style of Vertical Justification for the Print File."},
               {19, 14, colors::kChoices, "C - CENTERED (Top & Bottom Margins are equal)"},
               {20, 14, colors::kChoices, "T - TOP      (All printing will be at top of page)"},
               {21, 14, colors::kChoices, "B - BOTTOM   (All printing will be at bottom of page)"},
           });
  // The codes in the order of the keys: 0 centred, 1 top, 2 bottom.
  Choice place = read_choice(con, 22, "CTB");
  if (place) {
    echo_choice(con, 22, place.key);
    // Reordering the "CTB" key string would change the meaning of the stored codes.
    p.settings.vertical_justification = static_cast<int16_t>(place.index);
  }
  con.clear_message_area();
}

}  // namespace rv
