// build/rectover: prints plain text documents on ESC/P dot-matrix printers,
// double-sided on printers that print one side only.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>

#include "core/startup.h"
#include "platform/printer_ports.h"
#include "platform/signals.h"
#include "platform/stdin_keyboard.h"
#include "platform/terminal_display.h"
#include "platform/terminal_keyboard.h"

namespace {

// Runs the program on the user's terminal, or on the in-memory screen alone
// with keys from standard input when standard output is not a terminal.
// An ending signal is noted in `signal`; main turns it into the exit status.
int run(const std::vector<std::string>& args, int& signal) {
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
    display = std::make_unique<rv::HeadlessDisplay>();
    keys = std::make_unique<rv::StdinKeyboard>();
  }
  rv::Console con(*keys, *display);
  // The print run asks for keys between lines; look at the keyboard and
  // refresh the screen only this often.
  con.set_poll_interval(std::chrono::milliseconds(40));

  rv::SystemEnvironment env;
  rv::SystemPrinterPorts ports(env);
  con.set_before_wait([&] { ports.flush_all(); });
  rv::Program program(con, ports, env);
  try {
    return rv::run_program(program, args, std::cout);
  } catch (const rv::InputEnded& e) {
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
  rv::install_signal_handlers();
  int signal = 0;
  int status = run(std::vector<std::string>(argv + 1, argv + argc), signal);
  // Everything is put back. An ending signal gives the exit status 128 +
  // signal (130 for Ctrl-C), also when it came too late to be acted on.
  if (signal == 0)
    signal = rv::pending_end_signal();
  if (signal != 0)
    return 128 + signal;
  return status;
}
