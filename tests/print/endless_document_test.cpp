// A document too long to read to its end (a huge sparse file) or with a line
// that never ends must not hold the program: the scan and the print run give
// way to an ending signal.
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "dialogs/scan.h"
#include "dialogs/screen_attendant.h"
#include "model/settings.h"
#include "platform/signals.h"
#include "ports/printer_port.h"
#include "print/print_run.h"
#include "screen/console.h"
#include "support/fake_display.h"
#include "support/map_environment.h"
#include "support/scripted_keyboard.h"
#include "support/temp_dir.h"

namespace rv {
namespace {

// A printer that takes everything and keeps only the count.
class SinkPort : public PrinterPort {
 public:
  uint8_t initialise() override { return kStatusReady; }
  uint8_t status() override { return kStatusReady; }
  uint8_t send(uint8_t) override {
    ++taken;
    return kStatusReady;
  }
  size_t take_run(const uint8_t*, size_t count) override {
    taken += count;
    return count;
  }
  void end_job() override {}
  size_t taken = 0;
};

class SinkPorts : public PrinterPorts {
 public:
  PrinterPort& find_port(int) override { return sink; }
  void flush_all() override {}
  std::string describe(int) override { return "memory"; }
  SinkPort sink;
};

// A file of `size` bytes that starts with `head` and is a hole after it.
std::string sparse_file(const testing::TempDir& dir, const std::string& head, off_t size) {
  std::string path = dir.write("ENDLESS.DOC", head);
  if (::truncate(path.c_str(), size) != 0)
    std::abort();
  return path;
}

// Runs `operation` on `doc` in this (child) process with SIGTERM arriving
// 100 ms later; ends with 128 + the signal when the operation gave way, and
// dies of SIGALRM when it still runs after five seconds.
[[noreturn]] void run_until_terminated(const std::string& doc,
                                       bool double_sided,
                                       const std::function<void(Program&)>& operation) {
  install_signal_handlers();
  testing::ScriptedKeyboard keys;
  testing::FakeDisplay display({3});
  Console con(keys, display);
  SinkPorts ports;
  testing::MapEnvironment env;
  ScreenAttendant attendant(con, ports);
  Program p(con, ports, env, attendant);
  apply_default_settings(p.settings);
  p.settings.double_sided = static_cast<int16_t>(double_sided);
  p.settings.leader_page = 0;
  p.doc_path = doc;

  sigevent ev{};
  ev.sigev_notify = SIGEV_SIGNAL;
  ev.sigev_signo = SIGTERM;
  timer_t timer;
  itimerspec when{};
  when.it_value.tv_nsec = 100 * 1000 * 1000;
  if (::timer_create(CLOCK_MONOTONIC, &ev, &timer) != 0 ||
      ::timer_settime(timer, 0, &when, nullptr) != 0)
    std::_Exit(2);
  ::alarm(5);
  try {
    operation(p);
  } catch (const Interrupted& e) {
    std::_Exit(e.status());
  }
  std::_Exit(3);  // the operation came to an end: the document was not endless
}

TEST(EndlessDocumentDeathTest, ScanAndPrintGiveWayToAnEndingSignal) {
  testing::TempDir dir;
  const off_t kTerabyte = off_t{1} << 40;
  struct Case {
    const char* name;
    std::string head;  // the bytes before the hole
    bool double_sided;
    std::function<void(Program&)> operation;
  };
  const auto print = [](Program& p) { print_document(p); };
  const Case cases[] = {
      {"scan", "short line\r\n", false, scan_document},
      {"print of a line that never ends", "the line starts", false, print},
      {"reading past an even page that never ends", "page one\f", true, print},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        run_until_terminated(sparse_file(dir, c.head, kTerabyte), c.double_sided, c.operation),
        ::testing::ExitedWithCode(128 + SIGTERM), "");
  }
}

// Prints pages 2-3 of `doc` double sided in this (child) process; ends with
// 0 when the print came to its end having printed, and dies of SIGALRM when
// it still runs after five seconds.
[[noreturn]] void print_pages_2_to_3(const std::string& doc) {
  ::alarm(5);
  testing::ScriptedKeyboard keys;
  keys.key(' ').hold(1 << 30);  // the turn-over
  testing::FakeDisplay display({3});
  Console con(keys, display);
  SinkPorts ports;
  testing::MapEnvironment env;
  ScreenAttendant attendant(con, ports);
  Program p(con, ports, env, attendant);
  apply_default_settings(p.settings);
  p.settings.double_sided = 1;
  p.settings.leader_page = 0;
  p.doc_path = doc;
  p.pages = PageRange{2, 3};
  std::_Exit(print_document(p) && ports.sink.taken > 0 ? 0 : 1);
}

// A pass ends after the last page of the range that it prints: the rest of
// an endless document is never read, and the print comes to its end.
TEST(EndlessDocumentDeathTest, ARangeEndsEachPassAfterItsLastPage) {
  testing::TempDir dir;
  const off_t kTerabyte = off_t{1} << 40;
  EXPECT_EXIT(print_pages_2_to_3(sparse_file(dir, "one\ftwo\fthree\ffour\f", kTerabyte)),
              ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace rv
