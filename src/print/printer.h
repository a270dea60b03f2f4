// Every byte for the printer goes through here: one byte at a time with a
// status check before it, the printer's attendant told of every error the
// printer reports (and the byte tried again once it has seen to it), and a
// re-send of a byte whose sending failed.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/print_context.h"
#include "ports/printer_port.h"

namespace rv {

// Sends one byte to the port `printer_port`; returns once the printer took it
// without an error, after giving the attendant every error the printer
// reports (PrintAttendant::printer_error, which may throw to give up).
void printer_send(PrintContext& p, uint8_t byte);

// The rest of a printer_send_bytes after the port stopped taking a run: goes
// on exactly as printer_send would for each byte.
void printer_send_after_stop(PrintContext& p, PrinterPort& port, const uint8_t* data, size_t count);

// Sends bytes in order with exactly the effect of printer_send on each, but
// hands error-free stretches to the port in one step; bytes that fit the
// port's free room are copied there inline.
inline void printer_send_bytes(PrintContext& p, const uint8_t* data, size_t count) {
  PrinterPort& port = p.ports.port(p.settings.printer_port);
  size_t taken = port.send_run(data, count);
  if (taken < count)
    printer_send_after_stop(p, port, data + taken, count - taken);
}

// printer_send_bytes over the bytes of a text.
void printer_send_text(PrintContext& p, std::string_view text);

// A block of blanks, so that a run of them goes out in one step.
inline constexpr std::array<uint8_t, 256> kBlankBlock = [] {
  std::array<uint8_t, 256> a{};
  a.fill(' ');
  return a;
}();

// Sends `count` blanks (32); a count of 0 or less sends nothing.
inline void printer_send_spaces(PrintContext& p, int count) {
  while (count > 0) {
    int n = std::min<int>(count, kBlankBlock.size());
    printer_send_bytes(p, kBlankBlock.data(), n);
    count -= n;
  }
}

// Sends the bytes of a text, then CR LF.
void printer_send_line(PrintContext& p, std::string_view text);

// Sends CR LF `count` times; a count of 0 or less sends nothing.
void printer_blank_lines(PrintContext& p, int count);

// Ends the printer job, so that everything sent reaches the printer. When the
// port then reports an error (a spooler command that failed, a connection
// that broke before the printer had it all), the attendant is given it until
// the job has gone through.
void printer_end_job(PrintContext& p);

// Ends a part of the job that must be on paper before the program waits for
// the user (PrinterPort::end_part), and gives the attendant an error as
// printer_end_job does.
void printer_end_part(PrintContext& p);

}  // namespace rv
