/*
 * Two linked dialogs set page_numbering and number_location together, then let
 * adjust_for_page_numbers rework the body for the change. Y hands over to ask_number_location,
 * which adjusts and clears the message area itself, so ask_page_numbering returns without clearing
 * again.
 */
#include "dialogs/page_numbers.h"

#include "dialogs/geometry.h"
#include "screen/console.h"
#include "screen/patterns.h"

namespace rv {

void ask_page_numbering(Program& p) {
  Console& con = p.con;
  PrintSettings& s = p.settings;
  draw_dialog(con, {
                       {17, 2, colors::kHeading,
                        "Select whether or not the File it to be printed with calculated Page "
                        "Numbers"},
                       {19, 6, colors::kChoices,
                        "Y - YES (Print Page Numbers)   N - NO (Don't Print them - not needed)"},
                   });
  Choice answer = read_choice(con, 21, "YN");
  // Index 0 is Y and 1 is N, by the order of "YN"; a result that is neither changes no setting.
  if (answer.index == 0) {
    s.page_numbering = 1;
    con.clear_message_area();
    ask_number_location(p);
    return;
  }
  if (answer.index == 1) {
    s.page_numbering = 0;
    // Location 0 is what ask_number_location stores for its 0 key, so both ways of switching
    // numbering off leave the same settings.
    s.number_location = 0;
    adjust_for_page_numbers(p, false);
    echo_choice(con, 21, answer.key);
  }
  con.clear_message_area();
}

void ask_number_location(Program& p) {
  Console& con = p.con;
  PrintSettings& s = p.settings;
  draw_dialog(
      con,
      {
          {17, 9, colors::kHeading,
           "Select the Location of where you want the page numbers printed."},
          {18, 10, colors::kHeading,
           "If printing DOUBLE sided, your selection will be for ODD pages"},
          {19, 17, colors::kHeading, "and it will be the Opposite for the EVEN pages."},
          {21, 12, colors::kChoices, "Top of Page -----   1 - Left    2 - Centered    3 - Right"},
          {22, 12, colors::kChoices, "Bottom of Page --   4 - Left    5 - Centered    6 - Right"},
      });
  // 0, not offered on the screen, switches numbering off.
  if (Choice place = read_choice(con, 23, "0123456")) {
    const bool on = place.index != 0;
    s.page_numbering = on ? 1 : 0;
    // The index equals the digit because the key string begins at '0': key 4 gives index 4, bottom
    // left.
    s.number_location = static_cast<int16_t>(place.index);
    adjust_for_page_numbers(p, on);
  }
  con.clear_message_area();
}

}  // namespace rv
