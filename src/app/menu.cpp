#include "app/menu.h"

#include <array>
#include <string>

#include "dialogs/font_style.h"
#include "dialogs/line_layout.h"
#include "dialogs/page_numbers.h"
#include "dialogs/pages.h"
#include "dialogs/paper.h"
#include "dialogs/placement.h"
#include "dialogs/printer_port.h"
#include "files/file_dialog.h"
#include "files/outside_programs.h"
#include "files/save_dialogs.h"
#include "dialogs/print_command.h"
#include "screen/console.h"
#include "screen/patterns.h"
#include "screen/settings_panel.h"
#include "sheetview/sheet_view.h"
#include "terminal/key_decoder.h"

namespace rv {
namespace {

// A command that goes back to the menu when it has run.
template <auto command>
bool then_menu(Program& p) {
  command(p);
  return false;
}

// The quit question when no settings file is named; true to quit.
bool confirm_quit(Program& p) {
  Console& con = p.con;
  if (!p.settings_path.empty())
    return true;
  con.show_message(18, 22, colors::kEmphasis, "RectoVER settings are NOT saved yet!",
                   Bell::kBefore);
  con.write_at(19, 22, "Are you SURE you want to quit? (Y/N)");
  con.write_at(21, 16, "Hit Enter or Esc to Abort and Return to RectoVER.");
  if (read_choice(con, 23, "YN").index == 0)
    return true;
  con.clear_message_area();  // N, Enter or Esc
  return false;
}

// The whole menu again, with the values.
void redraw_menu(Program& p) {
  draw_main_menu(p);
  show_settings_panel(p);
}

// The viewer and the shell; the menu comes back when the program ran. The
// loop clears the status line before the viewer, not before the shell.
bool view(Program& p) {
  p.con.clear_status_line();
  if (view_document(p))
    redraw_menu(p);
  return false;
}

bool shell(Program& p) {
  if (run_command_shell(p))
    redraw_menu(p);
  return false;
}

// The settings with their key letters: the file names (key in column 4,
// label from column 5), the left column (key in column 4, label in column 6)
// and the right column (key in column 42, label in column 45); then the
// commands named in the help row only.
constexpr std::array kCommands = std::to_array<MenuCommand>({
    {{'R'},
     2,
     4,
     5,
     " Input Document File Name : ",
     {},
     [](Program& p) {
       ask_file_name(p, FileKind::kDocument);
       return false;
     }},
    {{'D'},
     3,
     4,
     5,
     " Settings File Name.......: ",
     {},
     [](Program& p) {
       ask_file_name(p, FileKind::kSettings);
       return false;
     }},
    {{'L'}, 4, 4, 6, "Form Length in Inches....", {}, then_menu<ask_form_length>},
    {{'W'}, 5, 4, 6, "Form Width in Inches.....", {}, then_menu<ask_form_width>},
    {{'I'}, 6, 4, 6, "Lines Per Inch...........", {}, then_menu<ask_lines_per_inch>},
    {{'B'}, 7, 4, 6, "Body Lines Per Page......", {}, then_menu<ask_body_lines>},
    {{'C'}, 8, 4, 6, "Characters Per Line......", {}, then_menu<ask_chars_per_line>},
    {{'H'}, 9, 4, 6, "Horiz. (Left) Margin.....", {}, then_menu<ask_left_margin>},
    {{'G'}, 10, 4, 6, "Gutter Margin............", {}, then_menu<ask_gutter_margin>},
    {{'O'}, 4, 42, 45, "Output Printer Port......", {}, then_menu<ask_printer_port>},
    {{'F'}, 5, 42, 45, "Printer Font & Size......", {}, then_menu<ask_font_style>},
    {{'N'}, 6, 42, 45, "Page Numbering...........", {}, then_menu<ask_page_numbering>},
    {{'X'}, 7, 42, 45, "Pg. Number Location......", {}, then_menu<ask_number_location>},
    {{'V'}, 8, 42, 45, "Vertical Justification...", {}, then_menu<ask_vertical_justification>},
    {{'M'}, 9, 42, 45, "Multi-Pass Printing......", {}, then_menu<ask_sides>},
    {{'U'}, 10, 42, 45, "Save Current Configuration", {}, then_menu<save_configuration>},
    {{'Z'}, 11, 42, 45, " > ReDisplay Main Menu < ", {}, then_menu<draw_main_menu>},
    // The settings panel shows its row, with the range, while a range is set.
    {{'A'}, 0, 0, 0, {}, {}, then_menu<ask_page_range>},
    {{'V', true}, 0, 0, 0, {}, "View", view},
    {{'S', true}, 0, 0, 0, {}, "Shell", shell},
    {{'P'}, 0, 0, 0, {}, "Print", then_menu<confirm_print>},
    // The sheets before printing: the help row has no room left to name it.
    {{'P', true}, 0, 0, 0, {}, {}, then_menu<show_sheets>},
    {{'S'}, 0, 0, 0, {}, "Save Settings", then_menu<save_settings_dialog>},
    {{'Q'}, 0, 0, 0, {}, "Quit", confirm_quit},
});

// The help row: "Pick Letter or:" and each named command, "KEY - HINT",
// joined by colons.
std::string help_row() {
  std::string row = "Pick Letter or";
  for (const MenuCommand& c : kCommands) {
    if (!c.hint.empty())
      row += ":" + key_name(c.key) + " - " + std::string(c.hint);
  }
  return row;
}

}  // namespace

std::span<const MenuCommand> menu_commands() {
  return kCommands;
}

const MenuCommand* find_menu_command(MenuKey key) {
  for (const MenuCommand& c : kCommands) {
    if (c.key == key)
      return &c;
  }
  return nullptr;
}

const MenuCommand* find_alt_command(int scan_code) {
  for (const MenuCommand& c : kCommands) {
    if (c.key.alt && alt_letter_scan_code(c.key.letter) == scan_code)
      return &c;
  }
  return nullptr;
}

std::string key_name(MenuKey key) {
  return (key.alt ? "Alt-" : "") + std::string(1, key.letter);
}

void draw_main_menu(Program& p) {
  Console& con = p.con;
  con.set_colors(colors::kNormal);
  con.clear_screen();
  con.draw_single_box(colors::kFrame, kMainFrame);

  con.set_colors(colors::kFrame);
  con.write_at(kTitleRow, 29, std::string_view(&cp::kTeeRight, 1));
  con.write_at(kTitleRow, 50, std::string_view(&cp::kTeeLeft, 1));
  con.write_at(kDividerRow, kMainFrame.left, std::string_view(&cp::kTeeLeft, 1));
  con.write_at(kDividerRow, kMainFrame.right, std::string_view(&cp::kTeeRight, 1));
  for (int k = 1; k <= 33; ++k) {
    con.write_at(kDividerRow, kMainFrame.left + k, std::string_view(&cp::kSingleHorizontal, 1));
    con.write_at(kDividerRow, kMainFrame.right - k, std::string_view(&cp::kSingleHorizontal, 1));
  }
  con.write_at(kDividerRow, 33, std::string_view(&cp::kTeeRight, 1));
  con.write_at(kDividerRow, 48, std::string_view(&cp::kTeeLeft, 1));

  con.set_colors(colors::kFrameTitle);
  con.write_at(kTitleRow, 30, " RectoVER Main Menu ");
  con.write_at(kDividerRow, 34, " Message Area ");

  for (const MenuCommand& c : kCommands) {
    if (c.row == 0)
      continue;
    con.set_colors(colors::kEmphasis);
    con.write_at(c.row, c.key_column, std::string_view(&c.key.letter, 1));
    con.set_colors(colors::kNormal);
    con.write_at(c.row, c.label_column, c.label);
  }

  con.set_colors(colors::kNotice);
  con.write_at(kHelpRow, 2, help_row());
  con.set_colors(colors::kEmphasis);
  con.write_at(kSelectionPrompt.top, kSelectionPrompt.left, "Your Selection \xC4\xC4\xAF");
}

}  // namespace rv
