#include "files/save_dialogs.h"

#include <sys/stat.h>

#include <filesystem>
#include <string_view>

#include "files/names.h"
#include "files/settings_file.h"
#include "platform/file_replacement.h"
#include "screen/console.h"
#include "screen/patterns.h"
#include "screen/settings_panel.h"
#include "text/cp437.h"

namespace rv {

void say_not_saved(Console& con, const std::string& path) {
  constexpr std::string_view kBefore = " ERROR saving ";
  constexpr std::string_view kAfter = "...Sorry. ";
  const int width = kStatusLine.right - kStatusLine.left + 1;
  std::string text(kBefore);
  text += panel_file_name(path, width - kBefore.size() - kAfter.size());
  text += kAfter;
  con.status_message(text, Bell::kBefore);
}

bool confirm_overwrite(Console& con) {
  con.show_message(21, 10, colors::kWarning,
                   " File ALREADY exists !!  Do You want to OVERWRITE It? (Y/N) ",
                   Bell::kBeforeAndAfter);
  ChoiceRules rules;
  rules.leaving = Leaving::kRefused;
  rules.others = OtherKeys::kIgnored;
  Choice answer = read_choice(con, 22, "YN", rules);
  echo_choice(con, 22, answer.key);  // stays until the message area is cleared
  if (answer.index == 0)
    return true;
  con.blank_area(Area{21, 10, 21, 10 + 64 - 1});
  return false;
}

void save_settings_dialog(Program& p) {
  Console& con = p.con;
  for (;;) {
    con.set_colors(colors::kNotice);
    con.write_at(18, 5, "Enter the file name to save the settings. Just hit ENTER to Abort.     ");
    con.write_at(19, 15, "(Drive names and paths ARE permitted.)");
    con.set_colors(colors::kNormal);
    con.move_to(20, 17);
    std::string typed;
    con.read_line(typed, kNameCapacity);
    p.settings_path = cp437_to_utf8(typed);
    if (p.settings_path.empty()) {
      con.clear_message_area();
      return;
    }
    // Used as typed, relative to the current directory: no search. A name
    // ending in '/' names a directory and gets no extension: it is refused.
    if (p.settings_path.back() != '/')
      add_default_extension(p.settings_path, kSettingsExtension);
    // Any entry of that name, readable or not, a link or not, is asked
    // about; one that cannot be replaced is refused untouched, unasked.
    struct stat st;
    const bool exists = ::lstat(p.settings_path.c_str(), &st) == 0;
    int error = 0;
    const bool replaceable = !replacement_target(p.settings_path, error).empty();
    if (exists && replaceable && !confirm_overwrite(con)) {
      con.blank_area(Area{20, 17, 20, 17 + 58 - 1});  // the name typed
      continue;
    }
    const bool written =
        replaceable && replace_file(p.settings_path, format_settings_line(p.settings));
    con.clear_message_area();
    if (!written) {
      say_not_saved(con, p.settings_path);
      p.settings_path.clear();  // nothing is saved under that name
    }
    return;
  }
}

void save_configuration(Program& p) {
  const std::string path = config_file_for_saving(p);
  // None was found at start: the user's configuration directory is made
  // when it is not there yet.
  const bool made = !p.config_path.empty() || make_directories_for(path);
  if (!made || !replace_file(path, format_config_line(p.settings, p.video_mode))) {
    say_not_saved(p.con, path);
    return;
  }
  // The words, then where the file went, in full (a long path keeps its end).
  constexpr std::string_view kSaved = " CURRENT Configuration saved. ";
  std::error_code ec;
  std::filesystem::path where = std::filesystem::absolute(path, ec);
  const size_t room = kStatusLine.right - kStatusLine.left + 1 - kSaved.size() - 1;
  p.con.status_message(
      std::string(kSaved) + panel_file_name(ec ? path : where.string(), room) + " ", Bell::kBefore);
}

}  // namespace rv
