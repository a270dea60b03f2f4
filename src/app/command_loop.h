// The command loop: the settings panel, one key at the selection prompt, the
// command of that key, and again, until the user quits.
#pragma once

#include "model/program.h"

namespace rv {

// Runs menu commands until the user quits. Returns only through the quit rule.
void command_loop(Program& p);

// The command code of a key that is not accepted, and of a command (Alt-V,
// Alt-S) that the loop has already run when it reads the key.
constexpr int kRefusedKey = 7;
constexpr int kAlreadyRun = 255;

// Scan codes of the two special keys the menu takes.
constexpr int kScanAltV = 47;
constexpr int kScanAltS = 31;

}  // namespace rv
