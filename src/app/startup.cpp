#include "app/startup.h"

#include "app/command_loop.h"
#include "app/menu.h"
#include "app/standard_input.h"
#include "files/load.h"
#include "files/names.h"
#include "files/settings_file.h"
#include "platform/environment.h"
#include "dialogs/print_command.h"
#include "screen/console.h"
#include "screen/opening.h"
#include "screen/settings_panel.h"
#include "text/utf8_decoder.h"

namespace rv {
namespace {

// Completes a command-line name with its default extension and replaces it by
// the path where it was found; a name found nowhere stays as typed.
void locate_name(Program& p, std::string& name, FileKind kind) {
  add_default_extension(name,
                        kind == FileKind::kDocument ? kDocumentExtension : kSettingsExtension);
  std::string found = find_file(p.env, name, kind);
  if (!found.empty())
    name = found;
}

}  // namespace

bool is_print_switch(const std::string& arg) {
  return arg == "/p" || arg == "/P";
}

int run_program(Program& p, const CommandLine& command_line, std::ostream& out, std::ostream& err) {
  Console& con = p.con;
  const std::vector<std::string>& args = command_line.args;

  // The pages to print, for this run.
  p.pages = command_line.pages;

  // Documents in UTF-8: one conversion for the whole run.
  if (command_line.utf8 || p.env.get("RECTOVER_UTF8") == "1")
    p.utf8_decoder = std::make_unique<Utf8Decoder>();

  // 1. The configuration file.
  bool config_opened = read_config_file(p);

  // 2. The display question when there is no configuration. Without a
  // terminal there is no display to ask about: colour, and the run goes on.
  // A terminal that cannot show the screen ends the run, configuration or
  // not, with the cause and the cure on standard error.
  if (!con.has_screen()) {
    if (!config_opened)
      p.video_mode = 3;
  } else {
    if (!config_opened)
      p.video_mode = static_cast<int16_t>(choose_screen_mode(con));
    std::string fault = con.display_fault();
    if (fault.empty() && p.video_mode == 0)
      fault = "the display shows neither text mode 3 nor 7";
    if (!fault.empty()) {
      out << "This computer does not support a required video mode\n";
      err << "rectover: " << fault << "\n";
      return 1;
    }
  }

  // 3. A third argument can only be the switch.
  if (args.size() >= 3 && is_print_switch(args[2]))
    p.print_now = true;
  // 4. The second is the switch or the settings file.
  if (args.size() >= 2) {
    if (is_print_switch(args[1])) {
      p.print_now = true;
    } else {
      p.settings_path = args[1];
      locate_name(p, p.settings_path, FileKind::kSettings);
    }
  }
  // 5. The first is always the document: "-" is standard input, copied
  // before the program started.
  if (!args.empty() && args[0] == kStandardInputName && !p.stdin_document.empty()) {
    p.doc_path = p.stdin_document;
  } else if (!args.empty()) {
    p.doc_path = args[0];
    locate_name(p, p.doc_path, FileKind::kDocument);
  }

  // 6. The opening screen when started without arguments.
  if (args.empty())
    show_opening_screen(con);

  // 7. The main menu, without the values yet.
  draw_main_menu(p);

  // 8. The settings in force, and whether the named files open.
  const std::string settings_named = p.settings_path, doc_named = p.doc_path;
  load_start_files(p);

  // 9. With /p: the settings panel, then the Print command once instead of
  // the command loop. A print that did not go through is the run's failure;
  // its reason is on the status line, which the end of the program takes
  // away, so it goes to standard error as well. A settings file or a
  // document that did not open is named there instead: with settings
  // nobody asked for, nothing is printed.
  std::vector<std::string> failures;
  if (p.print_now) {
    show_settings_panel(p);
    const bool settings_lost = !settings_named.empty() && p.settings_path.empty();
    const bool doc_lost = !doc_named.empty() && p.doc_path.empty();
    if (settings_lost)
      failures.push_back(settings_named + ": settings file " +
                         std::string(why_unreadable(settings_named)));
    if (doc_lost)
      failures.push_back(doc_named + ": document " + std::string(why_unreadable(doc_named)));
    if (!settings_lost && !confirm_print(p) && !doc_lost) {
      std::string message = con.screen_words({kStatusLine});
      failures.push_back(message.empty() ? "the print was stopped before the end" : message);
    }
  } else {
    // 10. The command loop until the user quits.
    command_loop(p);
  }

  // 11. Back to the display of the program's start.
  con.restore_screen_mode();
  for (const std::string& failure : failures)
    err << "rectover: " << failure << "\n";
  return failures.empty() ? 0 : 1;
}

}  // namespace rv
