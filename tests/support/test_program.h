// A Program wired to fakes: scripted keys, a headless display, memory printer
// ports and a private environment. Tests script keys, run an operation and
// read the screen and the ports.
#pragma once

#include <functional>
#include <ostream>

#include "core/program.h"
#include "files/settings_file.h"

namespace rv {
// GoogleTest shows a settings record as its settings-file line.
inline void PrintTo(const PrintSettings& s, std::ostream* out) {
  *out << format_settings_line(s);
}
}  // namespace rv

namespace rv::testing {

// A headless display that also runs a test's hook at every bell, so a test
// sees what the screen showed when the bell rang.
class WatchedDisplay : public HeadlessDisplay {
 public:
  using HeadlessDisplay::HeadlessDisplay;
  std::function<void()> at_bell;
  void bell() override {
    HeadlessDisplay::bell();
    if (at_bell)
      at_bell();
  }
};

struct TestProgram {
  ScriptedKeyboard keys;
  WatchedDisplay display{{2, 3, 7}};
  Console con{keys, display};
  MemoryPorts ports;
  MapEnvironment env;
  Program p{con, ports, env};

  // The bytes the printer on LPT1 (or another port) received, as a string.
  std::string printed(int port = 0) const {
    const auto& b = ports.ports[port].bytes;
    return std::string(b.begin(), b.end());
  }
};

}  // namespace rv::testing
