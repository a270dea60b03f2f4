// The settings panel: the current values beside the main menu's labels (the
// menu itself is app/menu.h's, drawn from its command table).
#pragma once

#include <string>
#include <string_view>

#include "model/program.h"

namespace rv {

// Writes the two file names and the fourteen settings beside their labels,
// and on the menu's free row the range of pages to print while one is set
// (the row is blank otherwise).
// Leaves the panel's value colours (colors::kPanelValue) set.
void show_settings_panel(Program& p);

// How the panel names the document read from standard input.
constexpr std::string_view kStandardInputShown = "(standard input)";

// Where the file-name values start, and the last column they may use (the
// frame stands in column 80).
constexpr int kNameValueColumn = 33;
constexpr int kNameValueLastColumn = 79;

// A file name (file-system form) as shown in the panel, in code page 437: in
// full when it fits in `width` columns, else "..." and its last part.
std::string panel_file_name(const std::string& name, size_t width);

}  // namespace rv
