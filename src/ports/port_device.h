// A printer device (/dev/lp0, /dev/usb/lp0) as a port, and the system calls it
// makes, behind an interface that tests play.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "ports/buffered_port.h"

namespace rv {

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
  // flock(LOCK_EX | LOCK_NB): -EWOULDBLOCK while another open file holds it.
  virtual int lock(int fd) = 0;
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
  int lock(int fd) override;
  int get_status(int fd, int& status) override;
  int reset(int fd) override;
  ssize_t write(int fd, const uint8_t* data, size_t count) override;
  void close(int fd) override;
  void pause(std::chrono::milliseconds wait) override;
  std::chrono::steady_clock::time_point now() override;
};

// A printer device (/dev/lp0, /dev/usb/lp0): the status comes from the
// driver, initialise resets a parallel printer, the device is open and
// locked (flock, exclusive) for the length of a job, both sides of a
// double-sided print; while another program holds it the open is a time-out.
// A status request the driver does not answer counts as ready.
class DevicePort : public BufferedPort {
 public:
  DevicePort(std::string path, DeviceKind kind, DeviceCalls& calls, const PortTimings& timings);
};

}  // namespace rv
