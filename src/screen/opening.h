// The screens before the main menu: the display question and the opening
// screen.
#pragma once

#include "screen/console.h"

namespace rv {

// Picks the text mode: colour when the display takes mode 3 (asking whether
// the monitor is monochrome or black and white, Y gives 2, N gives 3), else
// 7 when it takes that, else 0.
int choose_screen_mode(Console& con);

// The framed title screen; returns after one key press (a special key is
// consumed whole).
void show_opening_screen(Console& con);

}  // namespace rv
