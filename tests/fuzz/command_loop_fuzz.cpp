// The command loop driven by arbitrary key sequences on the in-memory screen:
// every sequence ends (the loop quits or the keys run out), nothing crashes,
// and the settings stay within what the menu allows.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/command_loop.h"
#include "fuzz/require.h"
#include "support/test_program.h"

namespace {

using namespace rv;

using rv::fuzz::require;

// A private working directory for the files the commands save and load.
const std::filesystem::path& work_dir() {
  static const std::filesystem::path dir = [] {
    char pattern[] = "/tmp/rv_fuzz_loop_XXXXXX";
    require(::mkdtemp(pattern) != nullptr);
    require(::chdir(pattern) == 0);
    return std::filesystem::path(pattern);
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rv::testing;
  const std::filesystem::path& dir = work_dir();
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    std::filesystem::remove_all(entry.path());
  std::ofstream(dir / "LETTER.DOC", std::ios::binary) << "Dear reader,\r\n\tthree lines\r\nend\r\n";

  TestProgram t;
  t.p.settings = default_settings();
  t.p.video_mode = 3;
  t.p.doc_path = (dir / "LETTER.DOC").string();
  for (size_t i = 0; i < size; ++i) {
    // Typed names stay inside the working directory.
    t.keys.key(data[i] == '/' ? '_' : data[i]);
  }
  try {
    command_loop(t.p);
  } catch (const InputEnded&) {
  }

  // Every field within what a settings file may hold, so that a saved
  // settings line reads back whole.
  for (const SettingsField& f : kSettingsFields)
    require(f.range.holds(f.get(t.p.settings)));
  require(kTextModeRange.holds(t.p.video_mode));
  return 0;
}
