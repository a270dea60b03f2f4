#include <fcntl.h>
#include <linux/lp.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "platform/signals.h"
#include "ports/port_device.h"

namespace rv {

namespace {

constexpr size_t kDeviceBuffer = 4096;
constexpr std::chrono::milliseconds kRetryPause{10};

}  // namespace

uint8_t parallel_status(int reg) {
  // Busy, select and paper-out read as the PC reports them; acknowledge and
  // error are active low on the port and active high in the status byte.
  return static_cast<uint8_t>((reg & 0xF8) ^ 0x48);
}

uint8_t usb_status(int usb) {
  // The USB printer class reports paper empty, selected and not-error; there
  // is no busy line, so the printer always reads not busy.
  return static_cast<uint8_t>(((usb & 0x38) ^ 0x08) | kStatusNotBusy);
}

uint8_t device_error_status(int err) {
  if (err == ENOSPC)
    return kStatusOutOfPaper | kStatusIoError;
  // EIO, ENODEV (unplugged), EBUSY (another program holds the port), ENXIO,
  // ENOENT, EACCES and anything else the driver says.
  return kStatusIoError;
}

int SystemDeviceCalls::open(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  return fd < 0 ? -errno : fd;
}

int SystemDeviceCalls::lock(int fd) {
  return ::flock(fd, LOCK_EX | LOCK_NB) < 0 ? -errno : 0;
}

int SystemDeviceCalls::get_status(int fd, int& status) {
  return ::ioctl(fd, LPGETSTATUS, &status) < 0 ? -errno : 0;
}

int SystemDeviceCalls::reset(int fd) {
  return ::ioctl(fd, LPRESET) < 0 ? -errno : 0;
}

ssize_t SystemDeviceCalls::write(int fd, const uint8_t* data, size_t count) {
  ssize_t r = ::write(fd, data, count);
  return r < 0 ? -errno : r;
}

void SystemDeviceCalls::close(int fd) {
  ::close(fd);
}

void SystemDeviceCalls::pause(std::chrono::milliseconds wait) {
  std::this_thread::sleep_for(wait);
}

std::chrono::steady_clock::time_point SystemDeviceCalls::now() {
  return std::chrono::steady_clock::now();
}

namespace {

// A descriptor of the device calls: closed through them when it goes or gets
// another one.
class DeviceFd {
 public:
  explicit DeviceFd(DeviceCalls& calls) : calls_(calls) {}
  ~DeviceFd() { reset(); }
  DeviceFd(const DeviceFd&) = delete;
  DeviceFd& operator=(const DeviceFd&) = delete;

  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0)
      calls_.close(fd_);
    fd_ = fd;
  }

 private:
  DeviceCalls& calls_;
  int fd_ = -1;
};

class DeviceTarget : public BufferedPort::Target {
 public:
  DeviceTarget(std::string path, DeviceKind kind, DeviceCalls& calls, const PortTimings& timings)
      : path_(std::move(path)), kind_(kind), calls_(calls), timings_(timings), fd_(calls) {}

  BufferedPort::Outcome open() override {
    int fd = calls_.open(path_);
    if (fd < 0)
      return {device_error_status(-fd), false};
    fd_.reset(fd);
    // Another program's job on the printer: busy until it has ended. A
    // driver without locks prints unlocked.
    if (calls_.lock(fd) == -EWOULDBLOCK) {
      fd_.reset();
      return {kStatusSelected | kStatusTimeout, false};
    }
    BufferedPort::Outcome o = read_status();
    if (o.status)
      fd_.reset();
    return o;
  }

  BufferedPort::Outcome write(const uint8_t* data, size_t count, size_t& written) override;

  BufferedPort::Outcome close() override {
    fd_.reset();
    return {};
  }

  BufferedPort::Outcome check() override { return read_status(); }

  BufferedPort::Outcome reset() override {
    if (kind_ == DeviceKind::kParallel)
      calls_.reset(fd_.get());  // a driver without the reset leaves the printer as it is
    return read_status();
  }

  uint8_t ready_status() const override { return ready_; }

 private:
  // The driver's status: the ready part into ready_, the error part as an
  // outcome.
  BufferedPort::Outcome read_status() {
    int reg = 0;
    int r = calls_.get_status(fd_.get(), reg);
    if (r == -ENODEV)
      return give_up(ENODEV);
    if (r < 0) {
      ready_ = kStatusReady;  // no printer driver's status: take it as ready
      return {};
    }
    uint8_t s = kind_ == DeviceKind::kUsb ? usb_status(reg) : parallel_status(reg);
    if (s & kStatusErrorMask)
      return {s, false};
    ready_ = s;
    return {};
  }

  BufferedPort::Outcome give_up(int err) {
    bool lost = err == ENODEV;  // the device is gone; a new one needs a new open
    if (lost)
      fd_.reset();
    return {device_error_status(err), lost};
  }

  std::string path_;
  DeviceKind kind_;
  DeviceCalls& calls_;
  const PortTimings timings_;
  DeviceFd fd_;
  uint8_t ready_ = kStatusReady;
};

BufferedPort::Outcome DeviceTarget::write(const uint8_t* data, size_t count, size_t& written) {
  written = 0;
  BufferedPort::Outcome o = read_status();
  if (o.status)
    return o;
  auto deadline = calls_.now() + timings_.write_timeout;
  while (written < count) {
    ssize_t r = calls_.write(fd_.get(), data + written, count - written);
    if (r > 0) {
      written += static_cast<size_t>(r);
      deadline = calls_.now() + timings_.write_timeout;
      continue;
    }
    if (r == -EINTR && !pending_end_signal())
      continue;
    if (r == 0 || r == -EAGAIN || r == -EWOULDBLOCK || r == -EINTR) {
      auto now = calls_.now();
      // Ctrl-C: give up waiting now, so the program can act on it.
      if (now >= deadline || pending_end_signal()) {
        int reg = 0;
        uint8_t s = kStatusSelected;
        if (calls_.get_status(fd_.get(), reg) == 0)
          s = kind_ == DeviceKind::kUsb ? usb_status(reg) : parallel_status(reg);
        return {static_cast<uint8_t>(s | kStatusTimeout), false};
      }
      calls_.pause(std::min<std::chrono::milliseconds>(
          kRetryPause, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) +
                           std::chrono::milliseconds(1)));
      continue;
    }
    return give_up(static_cast<int>(-r));
  }
  return {};
}

}  // namespace

DevicePort::DevicePort(std::string path,
                       DeviceKind kind,
                       DeviceCalls& calls,
                       const PortTimings& timings)
    : BufferedPort(std::make_unique<DeviceTarget>(std::move(path), kind, calls, timings),
                   {kDeviceBuffer, true, true, false, true},
                   timings) {}

}  // namespace rv
