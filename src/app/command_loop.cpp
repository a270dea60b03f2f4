#include "app/command_loop.h"

#include "dialogs/font_style.h"
#include "dialogs/line_layout.h"
#include "dialogs/page_numbers.h"
#include "dialogs/paper.h"
#include "dialogs/port_sides.h"
#include "files/file_dialog.h"
#include "files/outside_programs.h"
#include "files/save_dialogs.h"
#include "print/print_command.h"
#include "screen/console.h"
#include "screen/main_menu.h"
#include "screen/patterns.h"

namespace rv {
namespace {

// Reads the key at the selection prompt and gives its command code: an
// upper-case letter, kRefusedKey, or kAlreadyRun after Alt-V or Alt-S.
int read_command(Program& p) {
  Console& con = p.con;
  int key = con.get_raw_key();
  if (key != 0)
    return upcase_key(key);
  switch (con.get_raw_key()) {
    case kScanAltV:
      con.clear_status_line();
      view_document(p);
      return kAlreadyRun;
    case kScanAltS:
      // The status line is left as it is.
      run_command_shell(p);
      return kAlreadyRun;
    default:
      return kRefusedKey;
  }
}

// The quit question when no settings file is named; true to quit.
bool confirm_quit(Program& p) {
  Console& con = p.con;
  if (!p.settings_path.empty())
    return true;
  con.show_message(18, 22, colors::kEmphasis, "RectoVER settings are NOT saved yet!", Bell::before);
  con.write_at(19, 22, "Are you SURE you want to quit? (Y/N)");
  con.write_at(21, 16, "Hit Enter or Esc to Abort and Return to RectoVER.");
  if (read_choice(con, 23, "YN").index == 0)
    return true;
  con.clear_message_area();  // N, Enter or Esc
  return false;
}

// Runs the command of one code; true when the user has chosen to quit.
bool run_command(Program& p, int code) {
  switch (code) {
    case 'R':
      ask_file_name(p, FileKind::document);
      return false;
    case 'D':
      ask_file_name(p, FileKind::settings);
      return false;
    case 'L':
      ask_form_length(p);
      return false;
    case 'W':
      ask_form_width(p);
      return false;
    case 'I':
      ask_lines_per_inch(p);
      return false;
    case 'B':
      ask_body_lines(p);
      return false;
    case 'C':
      ask_chars_per_line(p);
      return false;
    case 'H':
      ask_left_margin(p);
      return false;
    case 'G':
      ask_gutter_margin(p);
      return false;
    case 'O':
      ask_printer_port(p);
      return false;
    case 'F':
      ask_font_style(p);
      return false;
    case 'N':
      ask_page_numbering(p);
      return false;
    case 'X':
      ask_number_location(p);
      return false;
    case 'V':
      ask_vertical_justification(p);
      return false;
    case 'M':
      ask_sides(p);
      return false;
    case 'P':
      confirm_print(p);
      return false;
    case 'S':
      save_settings_dialog(p);
      return false;
    case 'U':
      save_configuration(p);
      return false;
    case 'Z':
      draw_main_menu(p);
      return false;
    case 'Q':
      return confirm_quit(p);

    default:  // A, E, J, K, T, Y and kAlreadyRun: nothing to run
      return false;
  }
}

}  // namespace

void command_loop(Program& p) {
  Console& con = p.con;
  for (;;) {
    show_settings_panel(p);
    int code;
    for (;;) {
      con.open_field(kSelectionField);
      con.set_question(con.screen_words({kMessageArea, kStatusLine, kSelectionPrompt}));
      code = read_command(p);
      if (code == kAlreadyRun)
        break;
      con.echo_key(code);
      if (code != kRefusedKey)
        break;
    }
    if (p.message_pending) {
      con.clear_message_area();
      p.message_pending = false;
    }
    if (code != kAlreadyRun)
      con.clear_status_line();
    if (run_command(p, code))
      return;
  }
}

}  // namespace rv
