/*
 * Tests how the RECTOVER_LPTn variables choose a target for each printer port, how a target is
 * described, and how SystemPrinterPorts prints to files, devices, commands and the process's
 * standard output. choose_target gets a made-up file system from fake_paths, so whether a path
 * counts as a device or a file does not depend on the machine running the tests. Port index i
 * reads RECTOVER_LPT(i+1). The SystemPrinterPorts tests write to temporary files, /dev/null,
 * /dev/full, pipes and shell commands, and read the results back with read_all.
 */
#include "ports/printer_ports.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "ports/port_test_util.h"
#include "support/map_environment.h"
#include "support/temp_dir.h"

namespace rv {
namespace {

using rv::testing::bytes;
using rv::testing::MapEnvironment;
using rv::testing::read_all;
using rv::testing::same_bytes;
using rv::testing::TempDir;
using Kind = PortTarget::Kind;

// Paths on a made-up system.
constexpr PathInfo kParallelPrinter{true, false};
// Going by the tables below, the first field marks a printer device and the second marks a USB
// one: /dev/usb/lp0 probed as kUsbPrinter yields DeviceKind::kUsb, and /dev/null probed as
// kNotAPrinter yields a file.
constexpr PathInfo kUsbPrinter{true, true};
constexpr PathInfo kNotAPrinter{false, false};

// A file system where only the listed paths exist.
PathProbe fake_paths(std::map<std::string, PathInfo> paths) {
  // The map is captured by value, so the probe stays usable after fake_paths returns; any path not
  // in it is reported as missing.
  return [paths](const std::string& path) -> std::optional<PathInfo> {
    auto it = paths.find(path);
    if (it == paths.end())
      return std::nullopt;
    return it->second;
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
      {"/dev/lp9", Kind::kDevice, "/dev/lp9", DeviceKind::kParallel},     // unplugged
      {"/dev/printer", Kind::kDevice, "/dev/printer", DeviceKind::kUsb},  // a link to one
      {"/srv/lpt", Kind::kDevice, "/srv/lpt", DeviceKind::kParallel},
      {"/dev/null", Kind::kFile, "/dev/null", DeviceKind::kParallel},  // no printer status
      {"/dev/ttyS0", Kind::kFile, "/dev/ttyS0", DeviceKind::kParallel},
      {"/dev/stdout", Kind::kFile, "/dev/stdout", DeviceKind::kParallel},
      {"/dev/shm/job.prn", Kind::kFile, "/dev/shm/job.prn", DeviceKind::kParallel},  // missing
      {"/dev/shm/old.prn", Kind::kFile, "/dev/shm/old.prn", DeviceKind::kParallel},
      {"/dev/spool/lpt1", Kind::kFile, "/dev/spool/lpt1", DeviceKind::kParallel},  // missing
      {"|lp -d dotmatrix -o raw", Kind::kPipe, "lp -d dotmatrix -o raw", DeviceKind::kParallel},
      {"socket://printserver:9100", Kind::kSocket, "printserver:9100", DeviceKind::kParallel},
      {"socket://10.1.1.5", Kind::kSocket, "10.1.1.5", DeviceKind::kParallel},
      {"SOCKET://printserver", Kind::kSocket, "printserver", DeviceKind::kParallel},
      {"Socket://[::1]:9101", Kind::kSocket, "[::1]:9101", DeviceKind::kParallel},
      {"| lp", Kind::kPipe, " lp", DeviceKind::kParallel},
      {" out.prn", Kind::kFile, " out.prn", DeviceKind::kParallel},  // a name with a blank
      {"/var/spool/rectover/lpt1.out", Kind::kFile, "/var/spool/rectover/lpt1.out",
       DeviceKind::kParallel},
      {"out.prn", Kind::kFile, "out.prn", DeviceKind::kParallel},
  };
  // Unlisted paths show the rules: /dev/lp9 and /dev/usb/lp3 still become devices, with the kind
  // taken from the path, while missing /dev/shm/job.prn and /dev/spool/lpt1 become files. Among
  // listed paths, /dev/printer is USB by its probe despite its name, and /srv/lpt is a device
  // although it lies outside /dev.
  auto probe = fake_paths({{"/dev/usb/lp0", kUsbPrinter},
                           {"/dev/lp1", kParallelPrinter},
                           {"/dev/printer", kUsbPrinter},
                           {"/srv/lpt", kParallelPrinter},
                           {"/dev/lp0", kParallelPrinter},
                           {"/dev/null", kNotAPrinter},
                           {"/dev/ttyS0", kNotAPrinter},
                           {"/dev/stdout", kNotAPrinter},
                           {"/dev/shm/old.prn", kNotAPrinter},
                           {"out.prn", kNotAPrinter}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    MapEnvironment env(std::map<std::string, std::string>{{"RECTOVER_LPT3", c.value}});
    // Index 2 reads RECTOVER_LPT3: the index counts from zero and the variable name from one.
    PortTarget t = choose_target(2, env, probe);
    EXPECT_EQ(t.kind, c.kind);
    EXPECT_EQ(t.where, c.where);
    // The device kind is compared only for device targets.
    if (c.kind == Kind::kDevice) {
      EXPECT_EQ(t.device, c.device);
    }
  }
}

TEST(ChooseTargetTest, ValuesThatCannotWorkAreRefusedWithTheReason) {
  struct Case {
    const char* value;
    const char* why;
  } cases[] = {
      {"", "RECTOVER_LPT2 is empty; unset it for the default"},
      {" \t ", "RECTOVER_LPT2 is blank; unset it for the default"},
      {"|", "| names no command"},
      {"|   ", "| names no command"},
      {"socket://", "socket:// names no host"},
      {"SOCKET://", "socket:// names no host"},
      {"socket://:9100", "socket://:9100 is not socket://HOST[:PORT]"},
      {"socket://printserver:", "socket://printserver:: the port must be a number from 1 to 65535"},
      {"socket://printserver:0",
       "socket://printserver:0: the port must be a number from 1 to 65535"},
      {"socket://printserver:99999",
       "socket://printserver:99999: the port must be a number from 1 to 65535"},
      {"socket://printserver:lpd",
       "socket://printserver:lpd: the port must be a number from 1 to 65535"},
  };
  // /dev/lp1 would be LPT2's default device; its presence shows that a bad value is refused and
  // not replaced by the default.
  auto probe = fake_paths({{"/dev/lp1", kParallelPrinter}});
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("'") + c.value + "'");
    MapEnvironment env(std::map<std::string, std::string>{{"RECTOVER_LPT2", c.value}});
    PortTarget t = choose_target(1, env, probe);
    EXPECT_EQ(t.kind, Kind::kInvalid);
    EXPECT_EQ(t.where, c.why);
    EXPECT_EQ(describe_target(t, "/"), std::string("invalid: ") + c.why);
  }
}

// Only RECTOVER_LPT4 is set. Index 0 finds /dev/lp0 and index 2 finds /dev/lp2 in the probe, both
// as parallel devices. Index 1 has no /dev/lp1 and falls back to the relative file LPT2.PRN. Index
// 3 takes the command after the bar.
TEST(ChooseTargetTest, UnsetVariableGivesTheParallelDeviceIfItExistsElseAFile) {
  auto probe = fake_paths({{"/dev/lp0", kParallelPrinter}, {"/dev/lp2", kParallelPrinter}});
  MapEnvironment env(std::map<std::string, std::string>{{"RECTOVER_LPT4", "|cat"}});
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
  // The spool file is read before end_job, so this shows that flush_all alone pushes out the
  // buffered byte.
  ports.flush_all();
  EXPECT_EQ(read_all(spool), "A");
  lpt1.end_job();

  // Character devices that are no printers are written as files: /dev/null
  // takes everything, /dev/full refuses as a full disk does.
  PrinterPort& lpt2 = ports.port(1);
  EXPECT_EQ(lpt2.initialise(), kStatusReady);
  EXPECT_EQ(lpt2.send('x'), kStatusReady);
  lpt2.end_job();
  EXPECT_EQ(lpt2.status(), kStatusReady);
  PrinterPort& lpt3 = ports.port(2);
  EXPECT_EQ(lpt3.initialise(), kStatusReady);
  lpt3.send('x');
  lpt3.end_job();
  // The send result is not checked; the failed write shows up in the status read after the job
  // end.
  EXPECT_EQ(lpt3.status(), kStatusIoError);

  PrinterPort& lpt4 = ports.port(3);
  // 14 is the length of "to the command".
  lpt4.send_run(reinterpret_cast<const uint8_t*>("to the command"), 14);
  lpt4.end_job();
  // The file is read right after end_job, so this relies on end_job letting the command finish its
  // output.
  EXPECT_TRUE(same_bytes(read_all(dir.path("piped")), "to the command"));

  // Index 4 is a fifth port, past LPT1 to LPT4; it exists but refuses everything, and describe(4)
  // calls it "invalid: no such port".
  PrinterPort& none = ports.port(4);
  EXPECT_EQ(none.status(), kStatusIoError);
  EXPECT_EQ(none.send('x'), kStatusIoError);

  EXPECT_EQ(ports.describe(0), "file: " + spool);
  EXPECT_EQ(ports.describe(3), "command: cat > '" + dir.path("piped") + "'");
}

TEST(SystemPrinterPortsTest, ARefusedValuePrintsNothingAndSaysWhy) {
  TempDir dir;
  // The working directory is the temporary one for this scope, so a file made from the blank name
  // would appear there; the check at the end finds it empty.
  rv::testing::CurrentDirectory here(dir.path());
  MapEnvironment env({{"RECTOVER_LPT1", "|"}, {"RECTOVER_LPT2", " "}});
  SystemPrinterPorts ports(env);
  for (int i : {0, 1}) {
    PrinterPort& port = ports.port(i);
    // Only the error bits are compared, since other status bits may be set alongside them.
    EXPECT_EQ(port.initialise() & kStatusErrorMask, kStatusIoError);
    EXPECT_EQ(port.status() & kStatusErrorMask, kStatusIoError);
    EXPECT_EQ(port.send('x') & kStatusErrorMask, kStatusIoError);
    port.end_job();
  }
  EXPECT_EQ(ports.describe(0), "invalid: | names no command");
  EXPECT_EQ(ports.describe(1), "invalid: RECTOVER_LPT2 is blank; unset it for the default");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));  // no file named by a blank
}

TEST(SystemPrinterPortsTest, DefaultFileIsInTheCurrentDirectoryAndJobsEndAtTheEnd) {
  // With /dev/lp1 present, port index 1 would default to that device instead of the file LPT2.PRN.
  if (std::filesystem::exists("/dev/lp1"))
    GTEST_SKIP() << "this machine has /dev/lp1";
  TempDir dir;
  {
    rv::testing::CurrentDirectory here(dir.path());
    MapEnvironment env;
    SystemPrinterPorts ports(env);
    // end_job is never called; the ports are destroyed at the end of the block with the job still
    // open, and the bytes must still reach the file.
    ports.port(1).send_run(reinterpret_cast<const uint8_t*>("left open"), 9);
  }  // the program ends with the job open: its bytes still arrive
  // The read uses the absolute path because the working directory has been restored by now.
  EXPECT_EQ(read_all(dir.path("LPT2.PRN")), "left open");
}

// Prints one job on LPT1 with RECTOVER_LPT1 set to `target`, as a run does
// (initialise, the bytes, the job end); gives the status read after it.
uint8_t print_to(const std::string& target, const std::string& job) {
  // Each call builds fresh ports, so every job opens its target anew; this lets the /dev/shm case
  // show that a second job replaces the first.
  MapEnvironment env({{"RECTOVER_LPT1", target}});
  SystemPrinterPorts ports(env);
  PrinterPort& port = ports.port(0);
  port.initialise();
  port.send_run(bytes(job), job.size());
  port.end_job();
  return port.status();
}

// print_to with the process's standard output on `fd` meanwhile.
uint8_t print_with_stdout_on(int fd, const std::string& target, const std::string& job) {
  // Buffered output is flushed first so it goes to the real standard output and not into fd.
  std::fflush(stdout);
  // The duplicate keeps the original standard output so it can be put back; UniqueFd closes the
  // duplicate on return.
  UniqueFd saved(::dup(STDOUT_FILENO));
  ::dup2(fd, STDOUT_FILENO);
  uint8_t status = print_to(target, job);
  ::dup2(saved.get(), STDOUT_FILENO);
  return status;
}

TEST(SystemPrinterPortsTest, PathsUnderDevThatAreNoPrintersAreFiles) {
  TempDir dir;
  const std::string job = "\x1b@page\r\n\f";

  // A spool file on a memory file system: made when missing, then holding
  // the last job.
  if (std::filesystem::is_directory("/dev/shm")) {
    // The process id keeps concurrent runs from sharing one spool file.
    std::string shm = "/dev/shm/rv_test_" + std::to_string(::getpid()) + ".prn";
    EXPECT_EQ(print_to(shm, "an older job"), kStatusReady);
    EXPECT_EQ(print_to(shm, job), kStatusReady);
    // Only the second job is left, so a spool file is emptied when a job opens it, unlike
    // /dev/stdout below.
    EXPECT_TRUE(same_bytes(read_all(shm), job));
    std::filesystem::remove(shm);
  }

  // /dev/stdout into a file that already holds output (written where the
  // descriptor stands, here appended to, as `>>` does: never emptied), and
  // into a pipe.
  std::string log = dir.write("log", "before|");
  // O_APPEND makes writes through /dev/stdout land after "before|", as `>>` would.
  UniqueFd file(::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
  EXPECT_EQ(print_with_stdout_on(file.get(), "/dev/stdout", job), kStatusReady);
  EXPECT_TRUE(same_bytes(read_all(log), "before|" + job));
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  UniqueFd from(fds[0]), into(fds[1]);
  EXPECT_EQ(print_with_stdout_on(into.get(), "/dev/stdout", job), kStatusReady);
  // Closing the write end means the read below gets end of file instead of blocking if nothing was
  // written.
  into.reset();
  std::string piped(100, '\0');
  // A failed read returns -1; it is clamped to 0 before resizing.
  piped.resize(static_cast<size_t>(std::max<ssize_t>(0, ::read(from.get(), piped.data(), 100))));
  EXPECT_TRUE(same_bytes(piped, job));

  EXPECT_EQ(print_to("/dev/null", job), kStatusReady);

  // A printer that is not plugged in: an error, and no file in its place.
  if (!std::filesystem::exists("/dev/lp9")) {
    // A missing path of this form is treated as an unplugged printer: it gives an I/O error and is
    // not created as a file.
    EXPECT_EQ(print_to("/dev/lp9", job), kStatusIoError);
    EXPECT_FALSE(std::filesystem::exists("/dev/lp9"));
  }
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
      {{Kind::kInvalid, "| names no command"}, "/", "invalid: | names no command"},
      {{Kind::kFile, "LPT1.PRN"}, "/home/me", "file: /home/me/LPT1.PRN"},
      {{Kind::kFile, "LPT1.PRN"}, "/", "file: /LPT1.PRN"},
      {{Kind::kFile, "/var/spool/lpt1"}, "/home/me", "file: /var/spool/lpt1"},
  };
  // Socket targets without a port show 9100; relative file names are joined to cwd without
  // doubling a slash at "/"; absolute paths are kept as given.
  for (const auto& c : cases)
    EXPECT_EQ(describe_target(c.target, c.cwd), c.text);
}

TEST(DescribeTargetTest, APortThatWasUsedIsDescribedByTheTargetItKeeps) {
  MapEnvironment env({{"RECTOVER_LPT1", "|lp -d dotmatrix"}, {"RECTOVER_LPT2", "spool.prn"}});
  SystemPrinterPorts ports(env);
  EXPECT_EQ(ports.describe(1), "file: " + (std::filesystem::current_path() / "spool.prn").string());
  // Using port 0 fixes its target; changing RECTOVER_LPT1 afterwards leaves its description as the
  // command it was made with.
  ports.port(0);
  env.set("RECTOVER_LPT1", "/var/spool/lpt1");
  EXPECT_EQ(ports.describe(0), "command: lp -d dotmatrix");
  EXPECT_EQ(ports.describe(4), "invalid: no such port");
}

}  // namespace
}  // namespace rv
