/*
 * Starts printing the selected document: without a path it only shows a message; with print_now it
 * prints at once; otherwise it prints only on Y or y, and any other key beeps.
 */
#include "print/print_command.h"

#include "print/print_run.h"
#include "print/setup.h"

namespace rv {

void confirm_print(Program& p) {
  Console& con = p.con;
  if (p.doc_path.empty()) {
    con.status_message(20, " You Must select a FILE to print FIRST! ", Bell::before_and_after);
    return;
  }
  if (p.print_now) {
    printer_setup(p);
    print_document(p);
    con.clear_message_area();
    return;
  }
  con.set_colors(colors::kUrgent);
  con.write_at(17, 22, "Ready To PRINT.  Are You SURE? (Y/N) ");
  int key = con.read_key();
  if (key == 'Y' || key == 'y') {
    con.echo_key(key);
    printer_setup(p);
    print_document(p);
  } else {
    con.beep();
  }
  con.clear_message_area();
}

}  // namespace rv
