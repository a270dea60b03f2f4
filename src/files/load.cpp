/*
 * Settles the settings at start from the settings file, the configuration and the defaults, then
 * checks that the document opens. Each failure shows a message, sets message_pending and clears
 * the path.
 */
#include "files/load.h"

#include <fstream>

#include "files/names.h"
#include "files/settings_file.h"
#include "screen/console.h"

namespace rv {
void load_start_files(Program& p) {
  if (!p.settings_path.empty()) {
    std::ifstream in;
    if (open_for_reading(in, p.settings_path)) {
      int count = read_settings_values(in, p.settings, nullptr);
      // With no configuration underneath, the fields beyond the count of values read are filled.
      if (!p.config_loaded)
        fill_unread_settings(p.settings, count);
    } else if (p.config_loaded) {
      p.con.show_message(20, 16, colors::kFailure, "Setting file NOT found. Using Config Settings.",
                         Bell::kBefore);
      p.message_pending = true;
      p.settings_path.clear();
    } else {
      p.con.show_message(20, 16, colors::kFailure,
                         "Setting file NOT found. Using program settings.", Bell::kBefore);
      apply_default_settings(p.settings);
      p.message_pending = true;
      p.settings_path.clear();
    }
  } else if (!p.config_loaded) {
    // Neither file supplies settings on this path.
    apply_default_settings(p.settings);
  }

  if (!p.doc_path.empty()) {
    std::ifstream in;
    if (!open_for_reading(in, p.doc_path)) {
      p.con.show_message(18, 10, colors::kFailure,
                         "The Document file was NOT found, please reenter the filename.",
                         Bell::kBefore);
      p.message_pending = true;
      p.doc_path.clear();
    }
  }
}

}  // namespace rv
