#include "app/command_loop.h"

#include "app/menu.h"
#include "screen/console.h"
#include "screen/settings_panel.h"

namespace rv {
namespace {

// The code of a key the menu does not take (its echo rings the bell).
constexpr int kRefusedKey = 7;

}  // namespace

void command_loop(Program& p) {
  Console& con = p.con;
  for (;;) {
    show_settings_panel(p);
    const MenuCommand* command = nullptr;
    bool quit = false;
    bool ran = false;  // an Alt command has run as soon as its key was read
    for (;;) {
      con.open_field(kSelectionField);
      con.set_question(con.screen_words({kMessageArea, kStatusLine, kSelectionPrompt}));
      int key = con.get_raw_key();
      if (key == 0) {
        command = find_alt_command(con.get_raw_key());
        if (command != nullptr) {
          quit = command->run(p);
          ran = true;
          break;
        }
        con.echo_key(kRefusedKey);
        continue;
      }
      const int code = upcase_key(key);
      con.echo_key(code);
      if (code != kRefusedKey) {
        command = find_menu_command({static_cast<char>(code)});
        break;
      }
    }
    if (p.message_pending) {
      con.clear_message_area();
      p.message_pending = false;
    }
    if (!ran) {
      con.clear_status_line();
      quit = command != nullptr && command->run(p);
    }
    if (quit)
      return;
  }
}

}  // namespace rv
