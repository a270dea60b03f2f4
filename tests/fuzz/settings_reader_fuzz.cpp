// The settings and configuration reader on arbitrary text: it stores only
// values its fields may hold, leaves the rest alone, and reads back what the
// writer makes of the result.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "files/settings_file.h"
#include "fuzz/require.h"

namespace {

using rv::fuzz::require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rv;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  const PrintSettings before = default_settings();
  PrintSettings s = before;
  int16_t mode = 3;
  const int stored = read_settings_values(in, s, &mode);
  require(stored >= 0 && stored <= kConfigValues);
  for (int i = 0; i < static_cast<int>(kSettingsFields.size()); ++i) {
    const SettingsField& f = kSettingsFields[i];
    require(f.range.holds(f.get(s)));
    if (i >= stored)
      require(f.get(s) == f.get(before));
  }
  require(kTextModeRange.holds(mode));
  if (stored < kConfigValues)
    require(mode == 3);

  // Every value is in range, so the written line reads back whole, and
  // writing what was read gives the same line.
  const std::string line = format_config_line(s, mode);
  std::istringstream again(line);
  PrintSettings s2 = before;
  int16_t mode2 = 3;
  require(read_settings_values(again, s2, &mode2) == kConfigValues);
  require(format_config_line(s2, mode2) == line);
  return 0;
}
