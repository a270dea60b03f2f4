// A Program wired to fakes: scripted keys, a display in memory, memory
// printer ports and a private environment. Tests script keys, run an
// operation and read the screen and the ports.
#pragma once

#include <ostream>
#include <string>

#include "dialogs/screen_attendant.h"
#include "files/settings_file.h"
#include "model/program.h"
#include "screen/console.h"
#include "support/fake_display.h"
#include "support/map_environment.h"
#include "support/memory_ports.h"
#include "support/screen_text.h"
#include "support/scripted_keyboard.h"
#include "text/utf8_decoder.h"

namespace rv {
// GoogleTest shows a settings record as its settings-file line.
inline void PrintTo(const PrintSettings& s, std::ostream* out) {
  *out << format_settings_line(s);
}
}  // namespace rv

namespace rv::testing {

struct TestProgram {
  ScriptedKeyboard keys;
  FakeDisplay display{{2, 3, 7}};
  Console con{keys, display};
  MemoryPorts ports;
  MapEnvironment env;
  ScreenAttendant attendant{con, ports};
  Program p{con, ports, env, attendant};

  // The bytes the printer on LPT1 (or another port) received, as a string.
  std::string printed(int port = 0) const {
    const auto& b = ports.ports[port].bytes;
    return std::string(b.begin(), b.end());
  }
};

}  // namespace rv::testing
