// The places a printer port's bytes can go on Linux: a printer device, a
// command's input, a raw TCP connection and a file. Each gathers bytes in
// memory and writes them in blocks, so the per-byte path costs no system call.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/printer_port.h"

namespace rv {

// How long the targets wait. Tests shorten them.
struct PortTimings {
  // A write that makes no progress this long fails with a time-out (device,
  // socket, command). Progress starts the wait again.
  std::chrono::milliseconds write_timeout{5000};
  // Socket: the longest wait for the connection and, at the end of a job,
  // for the other side to close.
  std::chrono::milliseconds close_timeout{5000};
  // Device and socket: gathered bytes are written once they are this old
  // (checked as bytes come in), so the paper keeps up with the program.
  std::chrono::milliseconds gather_limit{100};
};

// A port that gathers bytes in memory and writes them to its target in blocks.
//
// Job: opened at the first byte (a device also at initialise), ended by
// end_job. Errors: a failed open or write keeps every byte the target did not
// take and latches an error status. The first status read after the failure
// reports it; each later status read tries the target again (opening it,
// writing the kept bytes in order, finishing an interrupted job end) and
// reports the outcome. While an error is latched the port takes no bytes, so
// a byte whose send failed is sent again by the caller exactly once.
class BufferedPort : public PrinterPort {
 public:
  ~BufferedPort() override = default;
  BufferedPort(const BufferedPort&) = delete;
  BufferedPort& operator=(const BufferedPort&) = delete;

  uint8_t initialise() override;
  uint8_t status() override;
  uint8_t send(uint8_t byte) override;
  size_t send_run(const uint8_t* data, size_t count) override;
  void end_job() override;
  void flush() override;

  // Bytes gathered and not yet written (tests).
  size_t gathered() const { return end_ - start_; }

 protected:
  // What a target operation did: status 0 when it went well, else a status
  // byte with error bits; lost when the target is gone and must be opened
  // again (the target has already closed itself); kept_open when a job end
  // could not finish but the target stays open for another try.
  struct Outcome {
    uint8_t status = 0;
    bool lost = false;
    bool kept_open = false;
  };

  // `capacity`: bytes gathered before a write. `timed`: gathered bytes leave
  // after timings.gather_limit.
  BufferedPort(size_t capacity, bool timed, const PortTimings& timings);

  // Opens the target for a job; on failure leaves it closed.
  virtual Outcome open_target() = 0;
  // Writes bytes; `written` says how many the target took, also on failure.
  virtual Outcome write_target(const uint8_t* data, size_t count, size_t& written) = 0;
  // Ends the job on the open target and closes it (closed afterwards unless
  // the outcome says kept_open).
  virtual Outcome close_target() = 0;
  // Looks at an open target that reported an error (a device reads its
  // driver's status); 0 when it seems fine.
  virtual Outcome check_target() { return {}; }
  // The initialise signal on the open target, after every gathered byte has
  // been written. Only called when opens_at_initialise_ is set.
  virtual Outcome reset_target() { return {}; }
  // After a lost outcome: bytes the target had taken but the far end never
  // received, in order; they go out again before the kept bytes.
  virtual std::vector<uint8_t> take_unreceived() { return {}; }
  // Best effort at destruction: ends an open job. Subclass destructors call it.
  void finish();

  const PortTimings timings_;
  uint8_t ok_status_ = kStatusReady;  // status of a healthy target
  bool opens_at_initialise_ = false;  // initialise opens the target and resets it

 private:
  uint8_t send_slow(uint8_t byte);
  bool make_room();
  bool open_job();
  bool write_out();
  void close_job();
  void recover();
  void fail(Outcome outcome);
  void put_back(const std::vector<uint8_t>& bytes);
  void healthy();
  void tick();

  std::vector<uint8_t> buf_;
  size_t capacity_;
  size_t start_ = 0;  // gathered bytes are buf_[start_, end_)
  size_t end_ = 0;
  size_t limit_ = 0;  // end_ may grow to this without a write: 0 unless open and healthy
  bool open_ = false;
  bool pending_close_ = false;  // end_job could not finish; the next recovery does
  bool reopen_ = false;         // the last failure was an open; recovery opens again
  uint8_t error_ = 0;           // latched error status, 0 when healthy
  bool fresh_ = false;          // error_ not yet reported by a status read
  bool timed_;
  long countdown_;
  std::chrono::steady_clock::time_point last_out_{};
};

// --- Device ---------------------------------------------------------------

enum class DeviceKind { kParallel, kUsb };

// The PC status byte from the parallel driver's status register (LPGETSTATUS).
uint8_t parallel_status(int reg);
// The PC status byte from the USB printer-class status byte (LPGETSTATUS).
uint8_t usb_status(int usb);
// The status byte of a failed device open or write, by errno (not EAGAIN).
uint8_t device_error_status(int err);

// The system calls of a printer device, behind an interface so tests can play
// the driver. Each returns a count or 0 on success, or -errno.
class DeviceCalls {
 public:
  virtual ~DeviceCalls() = default;
  // Opens the device for writing, without blocking; gives the descriptor.
  virtual int open(const std::string& path) = 0;
  // LPGETSTATUS into `status`.
  virtual int get_status(int fd, int& status) = 0;
  // LPRESET.
  virtual int reset(int fd) = 0;
  // write(); -EAGAIN when the printer takes nothing now.
  virtual ssize_t write(int fd, const uint8_t* data, size_t count) = 0;
  virtual void close(int fd) = 0;
  // Waits a little before the next try of a write the printer refused.
  virtual void pause(std::chrono::milliseconds wait) = 0;
  virtual std::chrono::steady_clock::time_point now() = 0;
};

// The real system calls.
class SystemDeviceCalls : public DeviceCalls {
 public:
  int open(const std::string& path) override;
  int get_status(int fd, int& status) override;
  int reset(int fd) override;
  ssize_t write(int fd, const uint8_t* data, size_t count) override;
  void close(int fd) override;
  void pause(std::chrono::milliseconds wait) override;
  std::chrono::steady_clock::time_point now() override;
};

// A printer device (/dev/lp0, /dev/usb/lp0): the status comes from the
// driver, initialise resets a parallel printer, the device is open for the
// length of a job. A device without a printer driver's status (any other
// character device) counts as ready.
class DevicePort : public BufferedPort {
 public:
  DevicePort(std::string path, DeviceKind kind, DeviceCalls& calls, const PortTimings& timings);
  ~DevicePort() override;

 protected:
  Outcome open_target() override;
  Outcome write_target(const uint8_t* data, size_t count, size_t& written) override;
  Outcome close_target() override;
  Outcome check_target() override;
  Outcome reset_target() override;

 private:
  // Reads the driver's status into ok_status_; the error part as an outcome.
  Outcome read_status();
  Outcome give_up(int err);

  std::string path_;
  DeviceKind kind_;
  DeviceCalls& calls_;
  int fd_ = -1;
};

// --- Command --------------------------------------------------------------

// `|COMMAND`: one run of `/bin/sh -c COMMAND` per job with the bytes on its
// standard input (its output goes to /dev/null). A command that cannot start,
// stops reading (EPIPE) or ends with a failure status is an I/O error; the job
// end closes its input and waits for it.
class PipePort : public BufferedPort {
 public:
  PipePort(std::string command, const PortTimings& timings);
  ~PipePort() override;

 protected:
  Outcome open_target() override;
  Outcome write_target(const uint8_t* data, size_t count, size_t& written) override;
  Outcome close_target() override;

 private:
  // Closes the command's input and waits for it; false when it failed.
  bool reap();

  std::string command_;
  int fd_ = -1;
  pid_t pid_ = -1;
};

// --- Socket ---------------------------------------------------------------

// HOST and PORT of `socket://HOST[:PORT]` (without the prefix); port 9100 when
// not given; IPv6 addresses in brackets. False when the text is not that.
bool parse_socket_address(const std::string& text, std::string& host, std::string& port);

// `socket://HOST[:PORT]`: one raw TCP connection per job. The job end writes
// the rest, shuts the sending side, waits until the far end has acknowledged
// every byte and closed (a time-out when it makes no progress for
// timings.close_timeout; a far end that keeps the connection after taking
// everything is left after that long) and closes. A refused or broken
// connection is an I/O error, a send that stalls a time-out; bytes the far end
// never acknowledged are sent again on the next connection.
class SocketPort : public BufferedPort {
 public:
  SocketPort(std::string address, const PortTimings& timings);
  ~SocketPort() override;

 protected:
  Outcome open_target() override;
  Outcome write_target(const uint8_t* data, size_t count, size_t& written) override;
  Outcome close_target() override;
  std::vector<uint8_t> take_unreceived() override { return std::move(unreceived_); }

 private:
  // Closes a broken connection, keeping the bytes it never delivered.
  Outcome broken(bool fin_sent);
  // Bytes sent that the far end has not acknowledged.
  size_t unacknowledged(bool fin_sent);
  // Reads and drops what the far end sent; false when the connection broke.
  // Sets `ended` when the far end sends no more.
  bool discard_input(bool& ended);
  void remember(const uint8_t* data, size_t count);

  std::string address_;
  int fd_ = -1;
  bool shut_ = false;             // the sending side is shut (a job end is under way)
  std::vector<uint8_t> history_;  // ring of the last bytes sent on this connection
  size_t history_end_ = 0;
  size_t history_size_ = 0;
  std::vector<uint8_t> unreceived_;
};

// --- File -----------------------------------------------------------------

// A file, appended to; open for the length of a job. Every failure (full
// disk, quota, read-only, no such directory) is an I/O error.
class FilePort : public BufferedPort {
 public:
  FilePort(std::string path, const PortTimings& timings);
  ~FilePort() override;

 protected:
  Outcome open_target() override;
  Outcome write_target(const uint8_t* data, size_t count, size_t& written) override;
  Outcome close_target() override;

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace rv
