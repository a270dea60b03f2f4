#include "files/load.h"

#include <fstream>

#include "files/names.h"
#include "files/settings_file.h"

namespace rv {
namespace {

// A red-on-black message in the message area, the bell first.
void show_failure(Console& con, int row, int col, std::string_view text) {
  con.set_colors(0, 4);
  con.move_to(row, col);
  con.beep();
  con.write(text);
}

}  // namespace

void load_start_files(Program& p) {
  if (!p.settings_path.empty()) {
    std::ifstream in;
    if (open_for_reading(in, p.settings_path)) {
      int count = read_settings_values(in, p.settings, nullptr);
      if (!p.config_loaded)
        fill_unread_settings(p.settings, count);
    } else if (p.config_loaded) {
      show_failure(p.con, 20, 16, "Setting file NOT found. Using Config Settings.");
      p.message_pending = true;
      p.settings_path.clear();
    } else {
      show_failure(p.con, 20, 16, "Setting file NOT found. Using program settings.");
      apply_default_settings(p.settings);
      p.message_pending = true;
      p.settings_path.clear();
    }
  } else if (!p.config_loaded) {
    apply_default_settings(p.settings);
  }

  if (!p.doc_path.empty()) {
    std::ifstream in;
    if (!open_for_reading(in, p.doc_path)) {
      show_failure(p.con, 18, 10, "The Document file was NOT found, please reenter the filename.");
      p.message_pending = true;
      p.doc_path.clear();
    }
  }
}

}  // namespace rv
