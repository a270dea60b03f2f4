/*
 * Tests how a printer port's target is chosen and described, and how SystemPrinterPorts drives
 * each kind of target. choose_target maps a zero-based port index to the variable
 * RECTOVER_LPT<index+1> and asks a PathProbe, here a fake one, to tell devices from files.
 * SystemPrinterPorts builds its ports from an environment and hands out one PrinterPort per index,
 * which the tests drive through initialise, send, flush_all and end_job. describe_target turns a
 * target and a current directory into one line of text.
 */
#include "platform/printer_ports.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "platform/port_test_util.h"
#include "support/temp_dir.h"

namespace rv {
namespace {

using rv::testing::read_all;
using rv::testing::same_bytes;
using rv::testing::TempDir;
using Kind = PortTarget::Kind;

// A file system where only the listed paths exist, as character devices of
// the given major number (0: an ordinary file).
PathProbe fake_paths(std::map<std::string, unsigned> paths) {
  // A listed path gives a PathInfo whose first field is true only for a nonzero number, so an
  // entry of 0 exists but is not a device; unlisted paths do not exist.
  return [paths](const std::string& path) -> std::optional<PathInfo> {
    auto it = paths.find(path);
    if (it == paths.end())
      return std::nullopt;
    return PathInfo{it->second != 0, it->second};
  };
}

TEST(ChooseTargetTest, VariableNamesTheTarget) {
  struct Case {
    const char* value;
    Kind kind;
    const char* where;
    DeviceKind device;
  } cases[] = {
      {"/dev/usb/lp0", Kind::kDevice, "/dev/usb/lp0", DeviceKind::kUsb},
      {"/dev/lp1", Kind::kDevice, "/dev/lp1", DeviceKind::kParallel},
      {"/dev/usb/lp3", Kind::kDevice, "/dev/usb/lp3", DeviceKind::kUsb},  // unplugged
      {"/dev/printer", Kind::kDevice, "/dev/printer", DeviceKind::kUsb},  // major 180
      {"/srv/lpt", Kind::kDevice, "/srv/lpt", DeviceKind::kParallel},     // major 6
      {"|lp -d dotmatrix -o raw", Kind::kPipe, "lp -d dotmatrix -o raw", DeviceKind::kParallel},
      {"socket://printserver:9100", Kind::kSocket, "printserver:9100", DeviceKind::kParallel},
      {"socket://10.1.1.5", Kind::kSocket, "10.1.1.5", DeviceKind::kParallel},
      {"/var/spool/rectover/lpt1.out", Kind::kFile, "/var/spool/rectover/lpt1.out",
       DeviceKind::kParallel},
      {"out.prn", Kind::kFile, "out.prn", DeviceKind::kParallel},
  };
  auto probe = fake_paths({{"/dev/usb/lp0", 180},
                           {"/dev/lp1", 6},
                           {"/dev/printer", 180},
                           {"/srv/lpt", 6},
                           {"/dev/lp0", 6},
                           {"out.prn", 0}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    MapEnvironment env(std::map<std::string, std::string>{{"RECTOVER_LPT3", c.value}});
    // Index 2 is the third port, so each value is read from RECTOVER_LPT3.
    PortTarget t = choose_target(2, env, probe);
    EXPECT_EQ(t.kind, c.kind);
    EXPECT_EQ(t.where, c.where);
    if (c.kind == Kind::kDevice) {
      EXPECT_EQ(t.device, c.device);
    }
  }
}

// With the variable empty or unset, index 0 finds /dev/lp0, index 1 has no /dev/lp1 and falls back
// to LPT2.PRN, index 2 (RECTOVER_LPT3 is empty) finds /dev/lp2, and index 3 follows its variable
// to a pipe.
TEST(ChooseTargetTest, UnsetOrEmptyVariableGivesTheParallelDeviceIfItExistsElseAFile) {
  auto probe = fake_paths({{"/dev/lp0", 6}, {"/dev/lp2", 6}});
  MapEnvironment env({{"RECTOVER_LPT3", ""}, {"RECTOVER_LPT4", "|cat"}});
  std::pair<Kind, std::string> want[] = {{Kind::kDevice, "/dev/lp0"},
                                         {Kind::kFile, "LPT2.PRN"},
                                         {Kind::kDevice, "/dev/lp2"},
                                         {Kind::kPipe, "cat"}};
  for (int i = 0; i < 4; ++i) {
    PortTarget t = choose_target(i, env, probe);
    EXPECT_EQ(t.kind, want[i].first) << i;
    EXPECT_EQ(t.where, want[i].second) << i;
    if (t.kind == Kind::kDevice) {
      EXPECT_EQ(t.device, DeviceKind::kParallel);
    }
  }
}

TEST(SystemPrinterPortsTest, PortsSendToTheirTargetsAndFlushTogether) {
  TempDir dir;
  std::string spool = dir.path("spool.prn");
  MapEnvironment env({{"RECTOVER_LPT1", spool},
                      {"RECTOVER_LPT2", "/dev/null"},
                      {"RECTOVER_LPT3", "/dev/full"},
                      {"RECTOVER_LPT4", "|cat > '" + dir.path("piped") + "'"}});
  SystemPrinterPorts ports(env);

  PrinterPort& lpt1 = ports.port(0);
  EXPECT_EQ(&ports.port(0), &lpt1);  // one port object for the program's life
  lpt1.initialise();
  lpt1.send('A');
  // flush_all makes the byte reach the spool file while the job is still open.
  ports.flush_all();
  EXPECT_EQ(read_all(spool), "A");
  lpt1.end_job();

  // Character devices: /dev/null takes everything and has no printer status,
  // /dev/full refuses with ENOSPC, which a printer driver means as no paper.
  PrinterPort& lpt2 = ports.port(1);
  EXPECT_EQ(lpt2.initialise(), kStatusReady);
  EXPECT_EQ(lpt2.send('x'), kStatusReady);
  lpt2.end_job();
  EXPECT_EQ(lpt2.status(), kStatusReady);
  PrinterPort& lpt3 = ports.port(2);
  EXPECT_EQ(lpt3.initialise(), kStatusReady);
  lpt3.send('x');
  lpt3.end_job();
  EXPECT_EQ(lpt3.status(), kStatusOutOfPaper | kStatusIoError);

  PrinterPort& lpt4 = ports.port(3);
  lpt4.send_run(reinterpret_cast<const uint8_t*>("to the command"), 14);
  lpt4.end_job();
  EXPECT_TRUE(same_bytes(read_all(dir.path("piped")), "to the command"));

  // A fifth port answers both status and send with an I/O error.
  PrinterPort& none = ports.port(4);
  EXPECT_EQ(none.status(), kStatusIoError);
  EXPECT_EQ(none.send('x'), kStatusIoError);
}

TEST(SystemPrinterPortsTest, DefaultFileIsInTheCurrentDirectoryAndJobsEndAtTheEnd) {
  // On a machine with /dev/lp1, port 1 would pick that device instead of the file checked here.
  if (std::filesystem::exists("/dev/lp1"))
    GTEST_SKIP() << "this machine has /dev/lp1";
  TempDir dir;
  {
    rv::testing::CurrentDirectory here(dir.path());
    MapEnvironment env;
    SystemPrinterPorts ports(env);
    ports.port(1).send_run(reinterpret_cast<const uint8_t*>("left open"), 9);
  }  // the program ends with the job open: its bytes still arrive
  // Destroying SystemPrinterPorts with a job still open still delivers its bytes to LPT2.PRN in
  // the current directory.
  EXPECT_EQ(read_all(dir.path("LPT2.PRN")), "left open");
}

TEST(DescribeTargetTest, SaysWhereTheBytesGo) {
  struct Case {
    PortTarget target;
    const char* cwd;
    const char* text;
  } cases[] = {
      {{Kind::kDevice, "/dev/usb/lp0", DeviceKind::kUsb}, "/home/me", "device: /dev/usb/lp0 (USB)"},
      {{Kind::kDevice, "/dev/lp0", DeviceKind::kParallel}, "/", "device: /dev/lp0 (parallel)"},
      {{Kind::kPipe, "lp -d dotmatrix -o raw"}, "/", "command: lp -d dotmatrix -o raw"},
      {{Kind::kSocket, "printserver"}, "/", "socket: printserver:9100"},
      {{Kind::kSocket, "[fe80::1]:9101"}, "/", "socket: [fe80::1]:9101"},
      {{Kind::kSocket, "printserver:99999"},
       "/",
       "socket: printserver:99999 (not a HOST[:PORT] address)"},
      {{Kind::kFile, "LPT1.PRN"}, "/home/me", "file: /home/me/LPT1.PRN"},
      {{Kind::kFile, "LPT1.PRN"}, "/", "file: /LPT1.PRN"},
      {{Kind::kFile, "/var/spool/lpt1"}, "/home/me", "file: /var/spool/lpt1"},
  };
  // A socket without a port gets :9100, a port above 65535 is kept with a note, and a relative
  // file name is joined to the directory without doubling its slash.
  for (const auto& c : cases)
    EXPECT_EQ(describe_target(c.target, c.cwd), c.text);
}

}  // namespace
}  // namespace rv
