// build/rectover: prints plain text documents on ESC/P dot-matrix printers,
// double-sided on printers that print one side only.
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/help.h"
#include "app/standard_input.h"
#include "app/startup.h"
#include "dialogs/screen_attendant.h"
#include "files/settings_file.h"
#include "platform/environment.h"
#include "platform/signals.h"
#include "ports/print_queues.h"
#include "ports/printer_port.h"
#include "ports/printer_ports.h"
#include "screen/console.h"
#include "terminal/stdin_keyboard.h"
#include "terminal/terminal_display.h"
#include "terminal/terminal_keyboard.h"

namespace {

// Runs the program on the user's terminal, or on the in-memory screen alone
// with keys from standard input when standard output is not a terminal.
// An ending signal is noted in `signal`; main turns it into the exit status.
int run(const rv::CommandLine& command_line, const std::string& stdin_document, int& signal) {
  std::unique_ptr<rv::Display> display;
  std::unique_ptr<rv::FdKeyboard> keys;
  if (::isatty(STDOUT_FILENO)) {
    bool keys_from_terminal = ::isatty(STDIN_FILENO);
    auto terminal = std::make_unique<rv::TerminalDisplay>(keys_from_terminal);
    if (keys_from_terminal) {
      keys = std::make_unique<rv::TerminalKeyboard>(*terminal);
    } else {  // keys from a file or a pipe, shown on the terminal
      keys = std::make_unique<rv::StdinKeyboard>();
      keys->set_resize_hook([t = terminal.get()] { t->on_resize(); });
    }
    display = std::move(terminal);
  } else {
    // Keys typed at a terminal that does not show the screen: each wait's
    // question goes there as a line, so that nobody waits unawares.
    int question_fd = -1;
    bool owned = false;
    if (::isatty(STDIN_FILENO))
      question_fd = rv::question_terminal(owned);
    display = std::make_unique<rv::HeadlessDisplay>(question_fd, owned);
    keys = std::make_unique<rv::StdinKeyboard>();
  }
  rv::Console con(*keys, *display);
  // The print run asks for keys between lines; look at the keyboard and
  // refresh the screen only this often.
  con.set_poll_interval(std::chrono::milliseconds(40));

  rv::SystemEnvironment env;
  rv::SystemPrinterPorts ports(env);
  con.set_before_wait([&] { ports.flush_all(); });
  rv::ScreenAttendant attendant(con, ports);
  rv::Program program(con, ports, env, attendant);
  program.stdin_document = stdin_document;
  try {
    return rv::run_program(program, command_line, std::cout, std::cerr);
  } catch (const rv::InputEnded& e) {
    // What the key was wanted for (a printer error names its cause), then
    // that none came.
    display->restore();
    if (!e.question.empty())
      std::cerr << "rectover: " << e.question << "\n";
    std::cerr << "rectover: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {  // no conversion for UTF-8 documents
    display->restore();
    std::cerr << "rectover: " << e.what() << "\n";
    return 1;
  } catch (const rv::Interrupted& e) {
    display->restore();
    signal = e.signal;
    return e.status();
  }
}

}  // namespace

int main(int argc, char** argv) {
  rv::CommandLine command_line = rv::parse_command_line({argv + 1, argv + argc});
  if (!command_line.error.empty()) {
    std::cerr << "rectover: " << command_line.error << "\n";
    return 2;
  }
  // --help and --version write their text and end, whatever else was given,
  // without a look at the terminal.
  if (command_line.help || command_line.version) {
    rv::SystemEnvironment env;
    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).string();
    rv::ConfigPlace config;
    config.read = rv::find_config_file(env);
    config.saved = rv::config_file_for_saving(config.read, env);
    std::cout << (command_line.help ? rv::help_text(env, cwd, config, rv::system_print_queues(env))
                                    : rv::version_text())
              << std::flush;
    if (!std::cout) {
      std::cerr << "rectover: cannot write to standard output\n";
      return 1;
    }
    return 0;
  }
  // The user's character type, set once for the whole run: iconv
  // transliterates UTF-8 documents by it, with or without a terminal, and
  // curses draws by it. Only the character type: numbers keep their C form in
  // files and on the screen.
  std::setlocale(LC_CTYPE, "");
  // The document "-": standard input, read to its end before anything is
  // shown, and the keys from the terminal from then on.
  std::string stdin_document;
  if (!command_line.args.empty() && command_line.args[0] == rv::kStandardInputName) {
    std::string error;
    stdin_document = rv::take_standard_input(error);
    if (stdin_document.empty()) {
      std::cerr << "rectover: " << error << "\n";
      return 1;
    }
  }
  rv::install_signal_handlers();
  int signal = 0;
  int status = run(command_line, stdin_document, signal);
  // Everything is put back. An ending signal gives the exit status 128 +
  // signal (130 for Ctrl-C), also when it came too late to be acted on.
  if (signal == 0)
    signal = rv::pending_end_signal();
  if (signal != 0)
    return 128 + signal;
  return status;
}
