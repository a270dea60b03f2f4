// The four printer ports of the running program. Where each port's bytes go
// is read from RECTOVER_LPT1 .. RECTOVER_LPT4 when the port is first used.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/environment.h"
#include "ports/port_device.h"
#include "ports/printer_port.h"

namespace rv {

// Where one port's bytes go.
struct PortTarget {
  enum class Kind { kDevice, kPipe, kSocket, kFile, kInvalid };
  Kind kind = Kind::kFile;
  // Device or file path, command, HOST[:PORT], or why the value cannot work.
  std::string where;
  DeviceKind device = DeviceKind::kParallel;
};

// What the file system says about an existing path.
struct PathInfo {
  bool printer = false;  // a character device that answers the printer status request
  bool usb = false;      // a character device of the USB printer class
};
using PathProbe = std::function<std::optional<PathInfo>(const std::string&)>;

// stat() of a path, and for a character device a printer status request;
// nothing when the path does not exist.
std::optional<PathInfo> probe_path(const std::string& path);

// The target of the port of that index (0-3, LPT1-LPT4) from RECTOVER_LPTn:
// `|COMMAND`, `socket://HOST[:PORT]` (the scheme in any case), else a path. A
// path is a printer device when it is a character device that answers the
// printer status request, or when it does not exist and is directly under
// /dev/ or /dev/usb/ (an unplugged printer: no file is made there); any other
// path is a file (regular file, FIFO, terminal, /dev/stdout, /dev/null...).
// Unset: /dev/lp(n-1) when it exists, else the file LPTn.PRN in the current
// directory. A value that cannot work is refused, not guessed at (kInvalid,
// with the reason): empty or blank, `|` without a command, `socket://`
// without a host or with a port outside 1-65535.
PortTarget choose_target(int index, const Environment& env, const PathProbe& probe = probe_path);

// A port that sends to that target; a device port makes its calls on `calls`.
// An invalid target gives a port that reports an I/O error and takes nothing.
std::unique_ptr<PrinterPort> make_port(const PortTarget& target,
                                       DeviceCalls& calls,
                                       const PortTimings& timings);

// LPT1-LPT4 on this system. Each port picks its target on first use and keeps
// it; the ports end any open job when they are destroyed.
class SystemPrinterPorts : public PrinterPorts {
 public:
  explicit SystemPrinterPorts(const Environment& env, PortTimings timings = {});
  ~SystemPrinterPorts() override;

  void flush_all() override;
  // The target a used port keeps, else the one it would take now; a
  // relative file made absolute from the current directory.
  std::string describe(int index) override;

 protected:
  PrinterPort& find_port(int index) override;

 private:
  const Environment& env_;
  PortTimings timings_;
  SystemDeviceCalls calls_;
  std::unique_ptr<PrinterPort> ports_[4];
  PortTarget targets_[4];  // the targets of the ports made
  DeadPort dead_;
};

// One line saying where a target sends its bytes, as a user reads it:
// "device: PATH (USB|parallel)", "command: COMMAND", "socket: HOST:PORT" (the
// port filled in), "file: PATH" (a relative path made absolute from `cwd`)
// or "invalid: WHY".
std::string describe_target(const PortTarget& target, const std::string& cwd);

}  // namespace rv
