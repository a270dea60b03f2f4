#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <numeric>

#include "ports/port_device.h"

namespace rv {
namespace {

using namespace std::chrono_literals;

// A printer driver in memory: answers open, LPGETSTATUS and write from
// settings and scripts, with a clock that moves only when the port pauses.
struct FakeDriver : DeviceCalls {
  int open_result = 3;         // descriptor, or -errno
  int lock_result = 0;         // 0, or -errno of the lock
  int status_result = 0;       // 0, or -errno of LPGETSTATUS
  int reg = 0xD8;              // the status register (a ready parallel printer)
  std::deque<ssize_t> script;  // per write: n > 0 takes at most n bytes, else -errno
  bool stalled = false;        // every write: -EAGAIN
  std::vector<uint8_t> received;
  int opens = 0, locks = 0, closes = 0, resets = 0, status_reads = 0, writes = 0;
  std::chrono::steady_clock::time_point clock{};

  int open(const std::string&) override {
    ++opens;
    return open_result;
  }
  int lock(int) override {
    ++locks;
    return lock_result;
  }
  int get_status(int, int& status) override {
    ++status_reads;
    status = reg;
    return status_result;
  }
  int reset(int) override {
    ++resets;
    return 0;
  }
  ssize_t write(int, const uint8_t* data, size_t count) override {
    ++writes;
    if (stalled)
      return -EAGAIN;
    size_t n = count;
    if (!script.empty()) {
      ssize_t s = script.front();
      script.pop_front();
      if (s < 0)
        return s;
      n = std::min(count, static_cast<size_t>(s));
    }
    received.insert(received.end(), data, data + n);
    return static_cast<ssize_t>(n);
  }
  void close(int) override { ++closes; }
  void pause(std::chrono::milliseconds wait) override { clock += wait; }
  std::chrono::steady_clock::time_point now() override { return clock; }
};

PortTimings slow_gathering() {
  PortTimings t;
  t.gather_limit = std::chrono::hours(1);  // bytes leave only when pushed
  return t;
}

std::vector<uint8_t> pattern(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i)
    v[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return v;
}

TEST(DeviceStatusTest, DriverStatusMapsToPcStatus) {
  struct Case {
    int reg;
    uint8_t parallel;
  } parallel_cases[] = {
      {0xD8, 0x90},  // ready: not busy, selected, no error
      {0x58, 0x10},  // busy
      {0x98, 0xD0},  // acknowledge pulse
      {0xF8, 0xB0},  // paper out
      {0xD0, 0x98},  // error line active
      {0xC8, 0x80},  // off line
      {0x7F, 0x30},  // nothing attached: the low bits are not status
  };
  for (const auto& c : parallel_cases)
    EXPECT_EQ(parallel_status(c.reg), c.parallel) << std::hex << c.reg;

  struct UsbCase {
    int u;
    uint8_t status;
  } usb_cases[] = {
      {0x18, 0x90},  // selected, not error
      {0x38, 0xB0},  // paper empty
      {0x10, 0x98},  // error
      {0x08, 0x80},  // not selected
      {0xFF, 0xB0},  // bits outside the class byte are dropped
  };
  for (const auto& c : usb_cases)
    EXPECT_EQ(usb_status(c.u), c.status) << std::hex << c.u;
}

TEST(DeviceStatusTest, ErrnoMapsToErrorBits) {
  struct Case {
    int err;
    uint8_t status;
  } cases[] = {
      {ENOSPC, 0x28}, {EIO, 0x08},    {ENODEV, 0x08}, {EBUSY, 0x08},
      {ENXIO, 0x08},  {ENOENT, 0x08}, {EACCES, 0x08}, {EPERM, 0x08},
  };
  for (const auto& c : cases)
    EXPECT_EQ(device_error_status(c.err), c.status) << c.err;
}

TEST(DevicePortTest, FailuresOfOpenStatusAndWriteGiveTheirStatus) {
  struct Case {
    const char* what;
    DeviceKind kind;
    int open_result;
    int reg;
    ssize_t write_result;
    uint8_t expected;
  } cases[] = {
      {"port held by another program", DeviceKind::kParallel, -EBUSY, 0xD8, 0, 0x08},
      {"no such port", DeviceKind::kParallel, -ENXIO, 0xD8, 0, 0x08},
      {"no device file", DeviceKind::kUsb, -ENOENT, 0x18, 0, 0x08},
      {"no permission", DeviceKind::kParallel, -EACCES, 0xD8, 0, 0x08},
      {"parallel paper out in the status", DeviceKind::kParallel, 3, 0xF8, 0, 0xB0},
      {"usb paper out in the status", DeviceKind::kUsb, 3, 0x38, 0, 0xB0},
      {"usb error in the status", DeviceKind::kUsb, 3, 0x10, 0, 0x98},
      {"parallel write out of paper", DeviceKind::kParallel, 3, 0xD8, -ENOSPC, 0x28},
      {"parallel write I/O error", DeviceKind::kParallel, 3, 0xD8, -EIO, 0x08},
      {"usb write out of paper", DeviceKind::kUsb, 3, 0x18, -ENOSPC, 0x28},
      {"usb unplugged", DeviceKind::kUsb, 3, 0x18, -ENODEV, 0x08},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDriver d;
    d.open_result = c.open_result;
    d.reg = c.reg;
    if (c.write_result)
      d.script = {c.write_result};
    DevicePort port("/dev/lp0", c.kind, d, slow_gathering());
    EXPECT_EQ(port.initialise(), c.write_result ? 0x90 : c.expected);
    if (c.write_result) {
      EXPECT_EQ(port.send('A'), 0x90);  // gathered
      port.flush();
    }
    EXPECT_EQ(port.status(), c.expected);
    EXPECT_TRUE(d.received.empty());
  }
}

TEST(DevicePortTest, WriteThatStallsPastTheTimeOutAddsTimeOutToTheDriverStatus) {
  FakeDriver d;
  PortTimings t = slow_gathering();
  t.write_timeout = 3s;
  DevicePort port("/dev/lp0", DeviceKind::kParallel, d, t);
  port.send('x');
  d.stalled = true;
  d.reg = 0x58;  // busy
  port.flush();
  EXPECT_EQ(port.status(), 0x11);
  EXPECT_GE(d.clock - std::chrono::steady_clock::time_point{}, 3s);
  EXPECT_LE(d.clock - std::chrono::steady_clock::time_point{}, 3s + 20ms);
  // The printer takes bytes again: the next status read writes the kept byte.
  d.stalled = false;
  d.reg = 0xD8;
  EXPECT_EQ(port.status(), 0x90);
  EXPECT_EQ(d.received, std::vector<uint8_t>{'x'});
  EXPECT_EQ(d.opens, 1);  // a time-out keeps the device open
}

TEST(DevicePortTest, KeptBytesGoOutOnceInOrderAfterTheErrorIsReported) {
  FakeDriver d;
  DevicePort port("/dev/lp0", DeviceKind::kParallel, d, slow_gathering());
  auto data = pattern(10000);
  d.script = {1000, -ENOSPC};  // takes 1000 bytes of the first block, then runs out of paper

  size_t taken = port.send_run(data.data(), data.size());
  EXPECT_EQ(taken, 4096u);  // the first block is gathered; the write for the next failed
  EXPECT_EQ(d.received.size(), 1000u);
  EXPECT_EQ(port.send(data[taken]), 0x28);  // nothing is taken while the error stands
  EXPECT_EQ(port.send_run(data.data() + taken, 10), 0u);

  int writes = d.writes;
  EXPECT_EQ(port.status(), 0x28);  // the first read reports, without touching the printer
  EXPECT_EQ(d.writes, writes);
  d.script = {-ENOSPC};
  EXPECT_EQ(port.status(), 0x28);  // the next one tries again
  EXPECT_EQ(port.status(), 0x90);  // paper loaded: the rest of the block goes out
  EXPECT_EQ(d.received.size(), 4096u);

  // The caller sends again from the byte that was refused.
  while (taken < data.size()) {
    size_t n = port.send_run(data.data() + taken, data.size() - taken);
    taken += n;
    if (taken < data.size()) {
      ASSERT_EQ(port.status() & kStatusErrorMask, 0);
    }
  }
  port.end_job();
  EXPECT_EQ(d.received, data);
  EXPECT_EQ(d.opens, 1);
  EXPECT_EQ(d.closes, 1);
}

TEST(DevicePortTest, UnpluggedDeviceIsOpenedAgain) {
  FakeDriver d;
  d.reg = 0x18;
  DevicePort port("/dev/usb/lp0", DeviceKind::kUsb, d, slow_gathering());
  port.send_run(reinterpret_cast<const uint8_t*>("abc"), 3);
  d.script = {2, -ENODEV};
  port.end_job();
  EXPECT_EQ(port.status(), 0x08);
  EXPECT_EQ(d.closes, 1);
  d.open_result = -ENOENT;  // still unplugged
  EXPECT_EQ(port.status(), 0x08);
  d.open_result = 4;               // plugged in again
  EXPECT_EQ(port.status(), 0x90);  // the rest is written and the job ended
  EXPECT_EQ(std::string(d.received.begin(), d.received.end()), "abc");
  EXPECT_EQ(d.opens, 3);
  EXPECT_EQ(d.closes, 2);
}

TEST(DevicePortTest, InitialiseResetsAParallelPrinterOnly) {
  FakeDriver parallel;
  DevicePort lp("/dev/lp0", DeviceKind::kParallel, parallel, slow_gathering());
  EXPECT_EQ(lp.initialise(), 0x90);
  EXPECT_EQ(parallel.resets, 1);
  EXPECT_EQ(parallel.opens, 1);

  FakeDriver usb;
  usb.reg = 0x18;
  DevicePort usblp("/dev/usb/lp0", DeviceKind::kUsb, usb, slow_gathering());
  EXPECT_EQ(usblp.initialise(), 0x90);
  EXPECT_EQ(usb.resets, 0);

  // Gathered bytes reach the printer before the reset.
  lp.send('1');
  parallel.script = {-EIO};
  lp.initialise();
  EXPECT_EQ(parallel.resets, 1);
  EXPECT_EQ(lp.status(), 0x08);
}

// The device is locked from the open to the job end, across a part end and
// the initialise of the second side; another program's lock makes it busy
// until that program's job has ended.
TEST(DevicePortTest, LockedForTheWholeJobAndBusyWhileAnotherHoldsIt) {
  FakeDriver d;
  d.lock_result = -EWOULDBLOCK;
  DevicePort port("/dev/lp0", DeviceKind::kParallel, d, slow_gathering());
  EXPECT_EQ(port.initialise(), kStatusSelected | kStatusTimeout);
  EXPECT_EQ(d.closes, 1);                                      // not held open without the lock
  EXPECT_EQ(port.status(), kStatusSelected | kStatusTimeout);  // reported
  EXPECT_EQ(port.status(), kStatusSelected | kStatusTimeout);  // tried again: still busy
  EXPECT_EQ(d.closes, 2);
  d.lock_result = 0;
  EXPECT_EQ(port.status(), 0x90);
  EXPECT_EQ(port.send('1'), 0x90);
  port.end_part();
  EXPECT_EQ(d.received, std::vector<uint8_t>{'1'});  // the first side is out
  EXPECT_EQ(port.initialise(), 0x90);                // the second side: the same open
  EXPECT_EQ(port.send('2'), 0x90);
  port.end_job();
  EXPECT_EQ(d.received, (std::vector<uint8_t>{'1', '2'}));
  EXPECT_EQ(d.opens, 3);
  EXPECT_EQ(d.locks, 3);
  EXPECT_EQ(d.closes, 3);
}

TEST(DevicePortTest, CharacterDeviceWithoutPrinterStatusIsReady) {
  FakeDriver d;
  d.status_result = -ENOTTY;
  DevicePort port("/dev/ttyS0", DeviceKind::kParallel, d, slow_gathering());
  EXPECT_EQ(port.initialise(), 0x90);
  EXPECT_EQ(port.send('z'), 0x90);
  port.end_job();
  EXPECT_EQ(port.status(), 0x90);
  EXPECT_EQ(d.received, std::vector<uint8_t>{'z'});
}

TEST(DevicePortTest, GatheredBytesLeaveAfterTheGatherLimitOrAtFlush) {
  FakeDriver d;
  DevicePort held("/dev/lp0", DeviceKind::kParallel, d, slow_gathering());
  auto data = pattern(1000);
  held.send_run(data.data(), 500);
  for (size_t i = 500; i < 1000; ++i)
    held.send(data[i]);
  EXPECT_TRUE(d.received.empty());
  held.flush();
  EXPECT_EQ(d.received, data);

  FakeDriver prompt;
  PortTimings t;
  t.gather_limit = 0ms;
  DevicePort port("/dev/lp0", DeviceKind::kParallel, prompt, t);
  for (int i = 0; i < 64; ++i)
    port.send('a');
  EXPECT_EQ(prompt.received.size(), 64u);
  port.send_run(data.data(), 100);
  EXPECT_EQ(prompt.received.size(), 164u);
}

TEST(DevicePortTest, FlushDuringAnErrorLeavesThePrinterAlone) {
  FakeDriver d;
  DevicePort port("/dev/lp0", DeviceKind::kParallel, d, slow_gathering());
  port.send('a');
  d.script = {-EIO};
  port.flush();
  int calls = d.writes + d.status_reads + d.opens;
  port.flush();
  port.end_job();  // the job end waits for the retry
  EXPECT_EQ(d.writes + d.status_reads + d.opens, calls);
  EXPECT_EQ(port.status(), 0x08);
  EXPECT_EQ(port.status(), 0x90);
  EXPECT_EQ(d.received, std::vector<uint8_t>{'a'});
  EXPECT_EQ(d.closes, 1);  // the interrupted job end was finished
}

}  // namespace
}  // namespace rv
