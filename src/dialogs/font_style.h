// The character style dialog (menu letter F): draft or near letter quality at
// one of five pitches.
#pragma once

#include "model/program.h"

namespace rv {

// Asks for the character style in the message area; a digit 0-9 sets
// font_style and re-centres the line (check_page_width), Enter or Esc leave
// it. Blanks the message area when it ends.
void ask_font_style(Program& p);

// The choice itself: draws the dialog over the message area and reads keys
// until a digit (echoed, stored in font_style; gives true) or Enter or Esc
// (gives false). Runs no rule and leaves the message area as it is.
bool pick_font_style(Program& p);

}  // namespace rv
