// The program's state: everything it remembers from one command to a later
// one, and the services it reaches the outside world through. A value that
// serves one operation only is that operation's local, not a field here. One
// Program exists per run; every operation takes it by reference. What a print
// reads (the settings, the document, the ports, the printer's attendant) is
// its PrintContext, so the print run takes the Program as it stands.
#pragma once

#include <cstdint>
#include <string>

#include "model/print_context.h"
#include "model/settings.h"

namespace rv {

// The services the program reaches the outside world through besides those
// of a print. They live in their own rooms; the program names them here and
// holds them by reference, and an operation includes the header of each
// service it uses.
class Console;
class Environment;

// The most characters a typed file name may have.
constexpr size_t kNameCapacity = 64;

struct Program : PrintContext {
  Program(Console& console,
          PrinterPorts& printer_ports,
          Environment& environment,
          PrintAttendant& print_attendant);

  int16_t video_mode = 0;      // 3 colour, 2 black and white, 7 monochrome
  std::string settings_path;   // the settings file; empty: none named
  std::string config_path;     // where the configuration file was found; empty: nowhere
  std::string stdin_document;  // what opens the copy of standard input (document "-"); empty: none
  bool print_now = false;      // /p was given: print at once without asking
  bool config_loaded = false;  // the configuration file was opened at start
  bool message_pending = false;  // a start-up message waits to be cleared

  Console& con;
  Environment& env;
};

}  // namespace rv
