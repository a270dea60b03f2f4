// The parallel printer ports LPT1-LPT4 as the program sees them: three
// operations that each give the printer's status byte, plus job ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace rv {

// Status byte bits.
constexpr uint8_t kStatusTimeout = 0x01;
constexpr uint8_t kStatusIoError = 0x08;
constexpr uint8_t kStatusSelected = 0x10;
constexpr uint8_t kStatusOutOfPaper = 0x20;
constexpr uint8_t kStatusAcknowledge = 0x40;
constexpr uint8_t kStatusNotBusy = 0x80;
constexpr uint8_t kStatusErrorMask = 0x29;  // time-out, I/O error, out of paper
constexpr uint8_t kStatusReady = 0x90;      // not busy, selected

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Resets the printer (the initialise signal); gives the status.
  virtual uint8_t initialise() = 0;
  // Reports the printer's state without sending anything.
  virtual uint8_t status() = 0;
  // Hands one byte to the printer, waiting while it is busy up to the port's
  // time-out; the status tells whether the byte was taken.
  virtual uint8_t send(uint8_t byte) = 0;
  // Sends bytes in order, each exactly as status() then send() would, and
  // stops at the first byte whose status or send shows an error bit; returns
  // how many bytes were taken. The default does just that, byte by byte;
  // buffered targets override it with a block copy.
  virtual size_t send_run(const uint8_t* data, size_t count);
  // After a send_run that took fewer bytes than asked: true when the status
  // read before the next byte showed the error, false when the port could not
  // take that byte. Overrides that read no status leave it false.
  bool run_stopped_at_status() const { return run_stopped_at_status_; }
  // Ends the job: every byte sent so far reaches the target (a pipe is closed
  // and its command waited for, a socket closed). The next byte starts a new
  // job. Errors of the target show in the next status read.
  virtual void end_job() = 0;
  // Pushes out bytes gathered in memory without ending the job (called before
  // the program waits for a key, so the paper follows the screen).
  virtual void flush() {}
  // True when the port's bytes go into the file at `path` (the same file,
  // however named), so that printing that file would read its own output.
  virtual bool writes_into(const std::string& /*path*/) const { return false; }

 protected:
  bool run_stopped_at_status_ = false;
};

// The four ports, LPT1 to LPT4 by index 0 to 3.
class PrinterPorts {
 public:
  virtual ~PrinterPorts() = default;
  // The port of that index (0-3). Any other index gives a port that reports
  // an I/O error and takes nothing.
  virtual PrinterPort& port(int index) = 0;
  // flush() on every port that has been used.
  virtual void flush_all() = 0;
  // Where the port of that index sends its bytes, in one line.
  virtual std::string describe(int index) = 0;
};

// The port behind an index outside 0-3: an I/O error that takes nothing.
class DeadPort : public PrinterPort {
 public:
  uint8_t initialise() override { return kStatusIoError; }
  uint8_t status() override { return kStatusIoError; }
  uint8_t send(uint8_t) override { return kStatusIoError; }
  void end_job() override {}
};

}  // namespace rv
