// The program's state: everything it remembers from one command to a later
// one, and the services it reaches the outside world through. A value that
// serves one operation only is that operation's local, not a field here. One
// Program exists per run; every operation takes it by reference.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/page_range.h"
#include "model/settings.h"

namespace rv {

// The services the program reaches the outside world through. They live in
// their own rooms; the program names them here and holds them by reference,
// and an operation includes the header of each service it uses.
class Console;
class PrinterPorts;
class Environment;
class Utf8Decoder;

// The most characters a typed file name may have.
constexpr size_t kNameCapacity = 64;

struct Program {
  Program(Console& console, PrinterPorts& printer_ports, Environment& environment);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  PrintSettings settings;      // all zero until the start-up loading
  int16_t video_mode = 0;      // 3 colour, 2 black and white, 7 monochrome
  std::string doc_path;        // the document; empty: none selected
  std::string settings_path;   // the settings file; empty: none named
  std::string config_path;     // where the configuration file was found; empty: nowhere
  std::string stdin_document;  // what opens the copy of standard input (document "-"); empty: none
  bool print_now = false;      // /p was given: print at once without asking
  bool config_loaded = false;  // the configuration file was opened at start
  bool message_pending = false;  // a start-up message waits to be cleared
  // The pages P and /p print: every page unless --pages or the A command
  // gave a range. Kept for the run only, never in a file.
  PageRange pages;
  // Set when documents are UTF-8 (--utf8, RECTOVER_UTF8=1): the print run
  // and the MLL scan read them through it, in code page 437.
  std::unique_ptr<Utf8Decoder> utf8_decoder;

  Console& con;
  PrinterPorts& ports;
  Environment& env;
};

}  // namespace rv
