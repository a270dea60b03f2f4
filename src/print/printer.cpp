#include "print/printer.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "ports/printer_port.h"
#include "print/attendant.h"

namespace rv {
namespace {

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

// The send loop of one byte, entered with the status just read before it.
// The attendant sees to every error before the port is asked again.
void send_after_status(PrintContext& p, PrinterPort& port, uint8_t byte, uint8_t status) {
  for (;;) {
    if (status & kStatusErrorMask) {
      p.attendant.printer_error(p.settings.printer_port, status);
      status = port.status();
      continue;
    }
    if (!(port.send(byte) & kStatusErrorMask))
      return;
    status = port.status();
  }
}

// A job end or part end, then the attendant for as long as the port reports
// an error that shows only then.
void end_and_wait(PrintContext& p, void (PrinterPort::*end)()) {
  PrinterPort& port = p.ports.port(p.settings.printer_port);
  (port.*end)();
  for (uint8_t status; (status = port.status()) & kStatusErrorMask;)
    p.attendant.printer_error(p.settings.printer_port, status);
}

}  // namespace

void printer_send(PrintContext& p, uint8_t byte) {
  PrinterPort& port = p.ports.port(p.settings.printer_port);
  send_after_status(p, port, byte, port.status());
}

void printer_send_after_stop(PrintContext& p,
                             PrinterPort& port,
                             const uint8_t* data,
                             size_t count) {
  while (count > 0) {
    // The run stopped at this byte: carry on exactly where printer_send would
    // be, after a status read that showed an error (the attendant comes next)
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

void printer_end_job(PrintContext& p) {
  end_and_wait(p, &PrinterPort::end_job);
}

void printer_end_part(PrintContext& p) {
  end_and_wait(p, &PrinterPort::end_part);
}

void printer_send_text(PrintContext& p, std::string_view text) {
  printer_send_bytes(p, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void printer_send_line(PrintContext& p, std::string_view text) {
  printer_send_text(p, text);
  printer_send_bytes(p, kLineEnds.data(), 2);
}

void printer_blank_lines(PrintContext& p, int count) {
  while (count > 0) {
    int n = std::min<int>(count, kBlockLines);
    printer_send_bytes(p, kLineEnds.data(), 2 * n);
    count -= n;
  }
}

}  // namespace rv
