// The command loop: the settings panel, one key at the selection prompt, the
// command of that key from the menu's command table (app/menu.h), and again,
// until the user quits.
#pragma once

#include "model/program.h"

namespace rv {

// Runs menu commands until the user quits. Returns only through the quit rule.
void command_loop(Program& p);

}  // namespace rv
