// build/rectover: prints plain text documents on ESC/P dot-matrix printers,
// double-sided on printers that print one side only.
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "core/startup.h"
#include "platform/printer_ports.h"

namespace {

// Keys from standard input, byte by byte, for runs without a terminal.
class StdinKeyboard : public rv::Keyboard {
 public:
  int read_byte() override {
    unsigned char b;
    if (::read(0, &b, 1) != 1)
      throw rv::InputEnded("standard input ended while a key was needed");
    return b;
  }
  bool key_ready() override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
  StdinKeyboard keys;
  rv::HeadlessDisplay display;
  rv::Console con(keys, display);
  rv::SystemEnvironment env;
  rv::SystemPrinterPorts ports(env);
  con.set_before_wait([&] { ports.flush_all(); });
  rv::Program program(con, ports, env);
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return rv::run_program(program, args, std::cout);
  } catch (const rv::InputEnded& e) {
    std::cerr << "rectover: " << e.what() << "\n";
    return 1;
  }
}
