/*
 * Draws the character style dialog in the message area and stores the digit typed as font_style.
 * ask_font_style follows the choice with check_page_width, which may call pick_font_style again
 * while the line still does not fit. The digit's place in "0123456789" is the style, so row 18
 * offers 0-4 draft and row 19 offers 5-9 near letter quality.
 */
#include "dialogs/font_style.h"

#include <cstdio>
#include <string>

#include "dialogs/geometry.h"
#include "screen/console.h"
#include "screen/patterns.h"

namespace rv {
namespace {

constexpr int kInputRow = 21;

// One line of the five pitches, numbered from `first`.
std::string format_styles(int first) {
  char buf[96];
  std::snprintf(buf, sizeof buf,
                "%1d-Pica  %1d-Elite  %1d-Fifteen  %1d-Cond. Pica  %1d-Cond. Elite", first,
                first + 1, first + 2, first + 3, first + 4);
  return buf;
}

}  // namespace

bool pick_font_style(Program& p) {
  Console& con = p.con;
  con.set_colors(colors::kHeading);
  con.write_at(17, 12, "Select the Character Style for the Document to be Printed");
  con.write_at(18, 6, "Draft Mode ");
  con.write_at(19, 6, "NLQ-LQ Mode");
  con.set_colors(colors::kChoices);
  con.write_at(18, 19, format_styles(0));
  con.write_at(19, 19, format_styles(5));
  con.write_at(20, 18, "(10 CPI) (12 CPI)  (15 CPI)     (17 CPI)      (20 CPI)");

  Choice style = read_choice(con, kInputRow, "0123456789");
  if (!style)
    return false;
  echo_choice(con, kInputRow, style.key);
  p.settings.font_style = static_cast<int16_t>(style.index);
  return true;
}

void ask_font_style(Program& p) {
  if (pick_font_style(p))
    check_page_width(p);
  // The message area is blanked whether or not a style was chosen.
  p.con.clear_message_area();
}

}  // namespace rv
