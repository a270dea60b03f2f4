// The main menu: its one command table, which the menu's drawing and the
// command loop both read, and the drawing of everything on the menu that
// never changes (the values are the settings panel's).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "model/program.h"

namespace rv {

// The key of a menu command: a letter (upper case), alone or with Alt.
struct MenuKey {
  char letter;
  bool alt = false;
  bool operator==(const MenuKey&) const = default;
};

// One command of the main menu. It is drawn where `row` says (0: not in the
// menu's columns) with its key letter at `key_column` and its label from
// `label_column`, and named in the help row when it has a `hint`. `run`
// gives true when the user has chosen to quit. An Alt command runs as soon
// as its key is read, without an echo, before the loop clears the message
// area; a letter is echoed first and runs after the status line is cleared.
struct MenuCommand {
  MenuKey key;
  int row;
  int key_column;
  int label_column;
  std::string_view label;
  std::string_view hint;
  bool (*run)(Program&);
};

// Every command of the main menu, in the order the help row names them.
std::span<const MenuCommand> menu_commands();

// The command of a key; nullptr when the key has none. A letter without a
// command (E, J, K, T, Y) is still a key the menu takes: it only redraws the
// panel.
const MenuCommand* find_menu_command(MenuKey key);

// The Alt command of a special key's scan code; nullptr when it has none.
const MenuCommand* find_alt_command(int scan_code);

// "Alt-V" or "P": a key as the help row writes it.
std::string key_name(MenuKey key);

// Clears the screen and draws everything of the main menu that never changes:
// the frame, the key letters with their labels, the help row and the
// selection prompt. The values are left to show_settings_panel.
void draw_main_menu(Program& p);

}  // namespace rv
