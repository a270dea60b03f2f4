#include "print/printer.h"
#include "ports/printer_port.h"
#include "screen/console.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace rv {
namespace {

constexpr char kPrinterError[] = " Printer ERROR, Check Printer then hit any key to Continue. ";

// A block of line ends, so that runs of them go out in one step.
constexpr size_t kBlockLines = 64;
constexpr std::array<uint8_t, 2 * kBlockLines> kLineEnds = [] {
  std::array<uint8_t, 2 * kBlockLines> a{};
  for (size_t i = 0; i < a.size(); i += 2) {
    a[i] = 13;
    a[i + 1] = 10;
  }
  return a;
}();

// What a status with an error says, as words.
std::string_view status_words(uint8_t status) {
  if (status & kStatusOutOfPaper)
    return "out of paper";
  if (status & kStatusTimeout)
    return "no answer (time-out)";
  return "I/O error";
}

// The printer error message on the status line: bell, message, one key (the
// whole of it: a function key leaves no scan code behind), then the status
// line is blanked again. The question of the wait names the port, where it
// sends its bytes and what went wrong, for a user who cannot see the screen
// and for the reason given when the keys run out.
void wait_out_printer_error(Program& p, uint8_t status) {
  Console& con = p.con;
  con.status_message(10, kPrinterError, Bell::kBefore);
  const int port = p.settings.printer_port;
  con.set_question(con.screen_words({kStatusLine}) + " -- LPT" + std::to_string(port + 1) + " (" +
                   p.ports.describe(port) + "): " + std::string(status_words(status)));
  con.read_key();
  con.clear_status_line();
}

// The send loop of one byte, entered with the status just read before it.
void send_after_status(Program& p, PrinterPort& port, uint8_t byte, uint8_t status) {
  for (;;) {
    if (status & kStatusErrorMask) {
      wait_out_printer_error(p, status);
      status = port.status();
      continue;
    }
    if (!(port.send(byte) & kStatusErrorMask))
      return;
    status = port.status();
  }
}

// A job end or part end, then the error message and a key for as long as
// the port reports an error that shows only then.
void end_and_wait(Program& p, void (PrinterPort::*end)()) {
  PrinterPort& port = p.ports.port(p.settings.printer_port);
  (port.*end)();
  for (uint8_t status; (status = port.status()) & kStatusErrorMask;)
    wait_out_printer_error(p, status);
}

}  // namespace

void printer_send(Program& p, uint8_t byte) {
  PrinterPort& port = p.ports.port(p.settings.printer_port);
  send_after_status(p, port, byte, port.status());
}

void printer_send_after_stop(Program& p, PrinterPort& port, const uint8_t* data, size_t count) {
  while (count > 0) {
    // The run stopped at this byte: carry on exactly where printer_send would
    // be, after a status read that showed an error (the message comes next)
    // or after a send that failed (read the status again).
    uint8_t status = port.run_stopped_at_status() ? kStatusIoError : port.status();
    send_after_status(p, port, *data, status);
    ++data;
    --count;
    size_t taken = port.send_run(data, count);
    data += taken;
    count -= taken;
  }
}

void printer_end_job(Program& p) {
  end_and_wait(p, &PrinterPort::end_job);
}

void printer_end_part(Program& p) {
  end_and_wait(p, &PrinterPort::end_part);
}

void printer_send_text(Program& p, std::string_view text) {
  printer_send_bytes(p, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void printer_send_line(Program& p, std::string_view text) {
  printer_send_text(p, text);
  printer_send_bytes(p, kLineEnds.data(), 2);
}

void printer_blank_lines(Program& p, int count) {
  while (count > 0) {
    int n = std::min<int>(count, kBlockLines);
    printer_send_bytes(p, kLineEnds.data(), 2 * n);
    count -= n;
  }
}

}  // namespace rv
