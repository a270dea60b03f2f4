/*
 * Two questions in a row: the printer port, then whether a leader page is printed. Leaving the
 * port question returns before the second is drawn, so both settings stay.
 */
#include "dialogs/printer_port.h"

#include "screen/console.h"
#include "screen/patterns.h"

namespace rv {

void ask_printer_port(Program& p) {
  Console& con = p.con;
  draw_dialog(con, {
                       {17, 10, colors::kHeading,
                        "Enter the number of the Printer Port to use.  Hit ESC to Abort."},
                       {19, 20, colors::kChoices, "1 - LPT1    2 - LPT2    3 - LPT3    4 - LPT4"},
                   });
  Choice port = read_choice(con, 21, "1234");
  if (!port) {
    con.clear_message_area();
    return;
  }
  echo_choice(con, 21, port.key);
  // The port is stored from 0, so key 1 stores 0 (LPT1).
  p.settings.printer_port = static_cast<int16_t>(port.index);
  con.clear_message_area();

  draw_dialog(
      con,
      {
          {17, 20, colors::kHeading, "Would you like the Leader Page Printed?"},
          {18, 11, colors::kHeading, "Your response should be:  YES if you have a PULL Tractor."},
          {19, 11, colors::kHeading, "                          NO  if you have a PUSH Tractor."},
          {21, 32, colors::kChoices, "1 - YES    2 - NO"},
      });
  Choice leader = read_choice(con, 22, "12", Leaving::kRefused);
  echo_choice(con, 22, leader.key);
  // Key 1 (index 0) stores 1, and key 2 stores 0.
  p.settings.leader_page = leader.index == 0 ? 1 : 0;
  con.clear_message_area();
}

}  // namespace rv
