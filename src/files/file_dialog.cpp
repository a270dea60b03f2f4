#include "files/file_dialog.h"

#include <fstream>

#include "dialogs/scan.h"
#include "files/names.h"
#include "files/settings_file.h"
#include "screen/console.h"
#include "screen/patterns.h"
#include "screen/settings_panel.h"
#include "text/cp437.h"

namespace rv {
namespace {

// The MLL question after a document has been found; Y runs the scan.
void ask_mll(Program& p) {
  Console& con = p.con;
  con.clear_message_area();
  con.write_at(16, 34, "File was Found.");
  con.write_at(17, 8, "Would you like to run MLL and have RectoVER use the values? (Y/N)");
  if (read_choice(con, 18, "YN", Leaving::kRefused).index == 0)
    scan_document(p);
  else
    con.clear_message_area();
}

}  // namespace

void ask_file_name(Program& p, FileKind kind) {
  Console& con = p.con;
  const bool document = kind == FileKind::kDocument;
  for (;;) {
    con.set_colors(colors::kNotice);
    con.write_at(17, 10,
                 document ? "Enter the name for the ASCII DOC File to read."
                          : "Enter the name of the Settings File to read");
    con.write_at(18, 15, "(Drive names and paths ARE permitted.)");
    // The field reaches to the frame; a name longer than that scrolls in it.
    con.open_field({19, 17, 19, kMessageArea.right});

    std::string typed;
    con.read_line(typed, kNameCapacity);
    if (typed.empty()) {
      con.clear_message_area();
      return;
    }
    // From here on the name is in file-system form.
    std::string name = cp437_to_utf8(typed);
    add_default_extension(name, document ? kDocumentExtension : kSettingsExtension);
    std::string found = find_file(p.env, name, kind);
    if (!found.empty())
      name = found;

    std::ifstream in;
    if (!open_for_reading(in, name)) {
      // The name tried, then blanks to the frame, so no tail of a longer
      // name tried before stays; a name too long for the row shows its end.
      constexpr int kWidth = kMessageArea.right - 10 + 1;
      std::string shown = panel_file_name(name, kWidth);
      shown.resize(kWidth, ' ');
      con.set_colors(colors::kNotice);
      con.write_at(21, 10, shown);
      con.write_at(22, 10, "Was NOT found, please try again or hit ENTER to abort");
      continue;
    }
    if (!document) {
      p.settings_path = name;
      read_settings_file(in, p.settings);
      return;
    }
    p.doc_path = name;
    in.close();
    ask_mll(p);
    return;
  }
}

}  // namespace rv
