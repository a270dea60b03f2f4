// The main menu: the fixed screen with its frame, key letters and labels, and
// the settings panel that shows the current values beside the labels.
#pragma once

#include <string>

#include "model/program.h"

namespace rv {

// Clears the screen and draws everything of the main menu that never changes;
// the values are left to show_settings_panel.
void draw_main_menu(Program& p);

// Writes the two file names and the fourteen settings beside their labels.
// Leaves the colours at 0, 12.
void show_settings_panel(Program& p);

// Where the file-name values start, and the last column they may use (the
// frame stands in column 80).
constexpr int kNameValueColumn = 33;
constexpr int kNameValueLastColumn = 79;

// A file name (file-system form) as shown in the panel, in code page 437: in
// full when it fits in `width` columns, else "..." and its last part.
std::string panel_file_name(const std::string& name, size_t width);

}  // namespace rv
