#include "dialogs/font_style.h"

#include <cstdio>
#include <string>

#include "dialogs/geometry.h"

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

  for (;;) {
    con.set_colors(colors::kNormal);
    con.move_to(kInputRow, kInputColumn);
    int key = con.read_key();
    if (key == 13 || key == 27)
      return false;
    if (key >= '0' && key <= '9') {
      con.echo_key(key);
      p.settings.font_style = static_cast<int16_t>(key - '0');
      return true;
    }
    con.beep();
  }
}

void ask_font_style(Program& p) {
  if (pick_font_style(p))
    check_page_width(p);
  p.con.clear_message_area();
}

}  // namespace rv
