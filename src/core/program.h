// The program's state: everything it remembers between commands, and the
// services it reaches the outside world through. One Program exists per run;
// every operation takes it by reference.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/settings.h"
#include "platform/environment.h"
#include "platform/printer_port.h"
#include "platform/utf8_decoder.h"
#include "screen/console.h"

namespace rv {

// Capacities of the name buffers, in characters. Names are held in strings;
// these bound what is typed.
constexpr size_t kNameCapacity = 64;  // a typed file name

struct Program {
  Program(Console& console, PrinterPorts& printer_ports, Environment& environment)
      : con(console), ports(printer_ports), env(environment) {}

  PrintSettings settings;        // all zero until the start-up loading
  int16_t video_mode = 0;        // 3 colour, 2 black and white, 7 monochrome
  std::string doc_path;          // the document; empty: none selected
  std::string settings_path;     // the settings file; empty: none named
  std::string config_path;       // where the configuration file was found; empty: nowhere
  std::string scratch_line;      // shared formatting buffer
  std::string input_line;        // the name typed in the file name dialog
  std::string arg_buffer;        // a command-line argument being compared with /p
  bool print_now = false;        // /p was given: print at once without asking
  bool config_loaded = false;    // the configuration file was opened at start
  bool message_pending = false;  // a start-up message waits to be cleared
  // Set when documents are UTF-8 (--utf8, RECTOVER_UTF8=1): the print run
  // and the MLL scan read them through it, in code page 437.
  std::unique_ptr<Utf8Decoder> utf8_decoder;

  Console& con;
  PrinterPorts& ports;
  Environment& env;
};

}  // namespace rv
