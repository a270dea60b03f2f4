/*
 * Decides where each of LPT1-LPT4 sends its bytes, from the RECTOVER_LPTn variables and the
 * devices present, builds the matching port on first use, and describes targets for users.
 * find_port calls choose_target, which asks a PathProbe (probe_path by default), and then
 * make_port. SystemPrinterPorts keeps each port beside the target it was made for, so describe
 * reports that same target. For a port not yet used, describe chooses afresh, so its answer can
 * differ from what the port takes later if the environment or devices change.
 */
#include "ports/printer_ports.h"
#include "ports/port_file.h"
#include "ports/port_pipe.h"
#include "ports/port_socket.h"

#include <strings.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <string_view>

namespace rv {

namespace {

constexpr unsigned kUsbPrinterMajor = 180;

constexpr std::string_view kSocketScheme = "socket://";

bool starts_with(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// Nothing but blanks and tabs, or nothing at all.
bool blank(const std::string& s) {
  // An empty string also gives npos, so empty counts as blank.
  return s.find_first_not_of(" \t") == std::string::npos;
}

// A name directly in `dir` (which ends with '/').
bool directly_under(const std::string& path, const std::string& dir) {
  // "/dev/lp0" is directly under "/dev/", but "/dev/usb/lp0" is not, because a '/' follows the
  // prefix; the directory itself is not, because it is no longer than the prefix.
  return path.size() > dir.size() && starts_with(path, dir) &&
         path.find('/', dir.size()) == std::string::npos;
}

}  // namespace

std::optional<PathInfo> probe_path(const std::string& path) {
  struct stat st;
  // A path that stat cannot reach is treated as absent by choose_target.
  if (::stat(path.c_str(), &st) < 0)
    return std::nullopt;
  PathInfo info;
  // A path that exists but is not a character device reports neither printer nor USB.
  if (!S_ISCHR(st.st_mode))
    return info;
  info.usb = major(st.st_rdev) == kUsbPrinterMajor;
  SystemDeviceCalls calls;
  // Only a device that opens and answers get_status with 0 counts as a printer; one that will not
  // open stays false even though it exists.
  int fd = calls.open(path);
  if (fd >= 0) {
    int reg = 0;
    info.printer = calls.get_status(fd, reg) == 0;
    calls.close(fd);
  }
  return info;
}

PortTarget choose_target(int index, const Environment& env, const PathProbe& probe) {
  // Index 0 gives n "1", and so RECTOVER_LPT1, /dev/lp0 and LPT1.PRN.
  std::string n = std::to_string(index + 1);
  const std::string name = "RECTOVER_LPT" + n;
  PortTarget t;
  auto value = env.get(name);
  std::string v;
  if (!value) {
    v = "/dev/lp" + std::to_string(index);
    // Unset, and no /dev/lp(index): the file is named relative to the current directory, which
    // describe_target puts in front of it.
    if (!probe(v)) {
      t.kind = PortTarget::Kind::kFile;
      t.where = "LPT" + n + ".PRN";
      return t;
    }
  } else {
    v = *value;
  }
  auto invalid = [&t](std::string why) {
    t.kind = PortTarget::Kind::kInvalid;
    t.where = std::move(why);
    return t;
  };
  if (blank(v))
    return invalid(name + " is " + (v.empty() ? "empty" : "blank") + "; unset it for the default");
  // Everything after the bar is the command, leading blanks included; only an all-blank remainder
  // is refused.
  if (v[0] == '|') {
    if (blank(v.substr(1)))
      return invalid("| names no command");
    t.kind = PortTarget::Kind::kPipe;
    t.where = v.substr(1);
    return t;
  }
  if (v.size() >= kSocketScheme.size() &&
      ::strncasecmp(v.c_str(), kSocketScheme.data(), kSocketScheme.size()) == 0) {
    std::string address = v.substr(kSocketScheme.size()), host, port;
    if (address.empty())
      return invalid("socket:// names no host");
    // The message depends on whether parse_socket_address filled in host: empty means the form
    // itself was wrong, otherwise the port was.
    if (!parse_socket_address(address, host, port))
      return invalid(host.empty() ? v + " is not socket://HOST[:PORT]"
                                  : v + ": the port must be a number from 1 to 65535");
    t.kind = PortTarget::Kind::kSocket;
    // The address is kept as written; describe_target parses it again to show the port.
    t.where = address;
    return t;
  }
  t.where = v;
  auto info = probe(v);
  // An existing path is a device only if it answered as a printer. A missing path is a device only
  // when directly under /dev/ or /dev/usb/, so an unplugged /dev/lp1 stays a device, while a
  // missing /dev/usb/sub/x or out.prn is a file.
  if (info ? info->printer : directly_under(v, "/dev/") || directly_under(v, "/dev/usb/")) {
    t.kind = PortTarget::Kind::kDevice;
    // With no probe result, USB is judged from the /dev/usb/ prefix alone.
    bool usb = info ? info->usb : starts_with(v, "/dev/usb/");
    t.device = usb ? DeviceKind::kUsb : DeviceKind::kParallel;
  } else {
    t.kind = PortTarget::Kind::kFile;
  }
  return t;
}

std::unique_ptr<PrinterPort> make_port(const PortTarget& target,
                                       DeviceCalls& calls,
                                       const PortTimings& timings) {
  switch (target.kind) {
    case PortTarget::Kind::kDevice:
      return std::make_unique<DevicePort>(target.where, target.device, calls, timings);
    case PortTarget::Kind::kPipe:
      return std::make_unique<PipePort>(target.where, timings);
    case PortTarget::Kind::kSocket:
      return std::make_unique<SocketPort>(target.where, timings);
    case PortTarget::Kind::kInvalid:
      return std::make_unique<DeadPort>();
    // kFile breaks out, so the file port after the switch is also what any kind not returned above
    // gets.
    case PortTarget::Kind::kFile:
      break;
  }
  return std::make_unique<FilePort>(target.where, timings);
}

SystemPrinterPorts::SystemPrinterPorts(const Environment& env, PortTimings timings)
    : env_(env), timings_(timings) {}

SystemPrinterPorts::~SystemPrinterPorts() = default;

PrinterPort& SystemPrinterPorts::find_port(int index) {
  // Indexes outside 0-3 share one DeadPort that lives as long as this object.
  if (index < 0 || index > 3)
    return dead_;
  // The target is chosen once per index and stored beside the port, so a later change in the
  // environment does not move a port already in use.
  if (!ports_[index]) {
    targets_[index] = choose_target(index, env_);
    ports_[index] = make_port(targets_[index], calls_, timings_);
  }
  return *ports_[index];
}

std::string SystemPrinterPorts::describe(int index) {
  if (index < 0 || index > 3)
    return "invalid: no such port";
  std::error_code ec;
  std::string cwd = std::filesystem::current_path(ec).string();
  return describe_target(ports_[index] ? targets_[index] : choose_target(index, env_), cwd);
}

void SystemPrinterPorts::flush_all() {
  for (auto& p : ports_)
    if (p)
      p->flush();
}

std::string describe_target(const PortTarget& target, const std::string& cwd) {
  switch (target.kind) {
    case PortTarget::Kind::kDevice:
      return "device: " + target.where +
             (target.device == DeviceKind::kUsb ? " (USB)" : " (parallel)");
    case PortTarget::Kind::kPipe:
      return "command: " + target.where;
    case PortTarget::Kind::kSocket: {
      std::string host, port;
      if (!parse_socket_address(target.where, host, port))  // refused by choose_target
        return "socket: " + target.where;
      bool ipv6 = host.find(':') != std::string::npos;
      return "socket: " + (ipv6 ? "[" + host + "]" : host) + ":" + port;
    }
    case PortTarget::Kind::kInvalid:
      return "invalid: " + target.where;
    case PortTarget::Kind::kFile:
      break;
  }
  if (target.where.empty() || target.where[0] == '/' || cwd.empty())
    return "file: " + target.where;
  return "file: " + cwd + (cwd.back() == '/' ? "" : "/") + target.where;
}

}  // namespace rv
