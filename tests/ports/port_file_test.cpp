#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "ports/port_file.h"
#include "ports/port_test_util.h"
#include "support/temp_dir.h"

namespace rv {
namespace {

using rv::testing::bytes;
using rv::testing::pattern_text;
using rv::testing::read_all;
using rv::testing::same_bytes;
using rv::testing::TempDir;

TEST(FilePortTest, WritesEveryByteInOrderAndEachJobReplacesTheLast) {
  TempDir dir;
  std::string path = dir.path("LPT1.PRN");
  std::ofstream(path, std::ios::binary) << "an older job|";
  FilePort port(path, PortTimings{});

  // Three megabytes in runs and single bytes, across several buffer writes.
  std::string data = pattern_text(3 << 20);
  size_t at = 0;
  while (at < data.size()) {
    size_t run = std::min<size_t>(data.size() - at, at % 3 ? 7777 : 1);
    if (run == 1) {
      ASSERT_EQ(port.status(), kStatusReady);
      ASSERT_EQ(port.send(static_cast<uint8_t>(data[at])), kStatusReady);
    } else {
      ASSERT_EQ(port.send_run(bytes(data) + at, run), run);
    }
    at += run;
  }
  port.end_job();
  EXPECT_TRUE(same_bytes(read_all(path), data));

  // The next job empties the file at its first byte and then holds it whole,
  // both parts of it.
  port.send_run(bytes("side one|"), 9);
  port.end_part();
  EXPECT_EQ(read_all(path), "side one|");
  EXPECT_EQ(port.send_run(bytes("side two"), 8), 8u);
  port.end_job();
  EXPECT_EQ(read_all(path), "side one|side two");
  EXPECT_EQ(port.status(), kStatusReady);
}

// Two ports on one file, as two copies of the program printing at once: the
// second is busy (a time-out, tried again at each status read) until the
// first job has ended, and then its own job replaces it whole.
TEST(FilePortTest, TwoPortsOnOneFileNeverMixTheirJobs) {
  TempDir dir;
  std::string path = dir.path("LPT1.PRN");
  FilePort first(path, PortTimings{}), second(path, PortTimings{});
  const uint8_t kBusy = kStatusSelected | kStatusTimeout;
  std::string job_one = pattern_text(3 << 20);
  ASSERT_EQ(first.send_run(bytes(job_one), 1 << 20), 1u << 20);
  EXPECT_EQ(second.send_run(bytes("second job"), 10), 0u);
  EXPECT_EQ(second.status(), kBusy);
  EXPECT_EQ(second.status(), kBusy);
  first.end_part();
  EXPECT_EQ(second.status(), kBusy);  // the lock holds between the parts
  ASSERT_EQ(first.send_run(bytes(job_one) + (1 << 20), job_one.size() - (1 << 20)),
            job_one.size() - (1 << 20));
  first.end_job();
  EXPECT_TRUE(same_bytes(read_all(path), job_one));
  EXPECT_EQ(second.status(), kStatusReady);
  EXPECT_EQ(second.send_run(bytes("second job"), 10), 10u);
  second.end_job();
  EXPECT_EQ(read_all(path), "second job");
}

TEST(FilePortTest, FullDiskIsAnIoErrorAndKeepsTheBytes) {
  FilePort port("/dev/full", PortTimings{});  // every write: ENOSPC
  EXPECT_EQ(port.send_run(bytes("abc"), 3), 3u);
  port.end_job();
  EXPECT_EQ(port.gathered(), 3u);
  EXPECT_EQ(port.status(), kStatusIoError);  // a full disk is not out of paper
  EXPECT_EQ(port.status(), kStatusIoError);  // tried again: still full
  EXPECT_EQ(port.send('d'), kStatusIoError);
  EXPECT_EQ(port.gathered(), 3u);
}

TEST(FilePortTest, FileThatCannotBeOpenedIsTriedAgainAtTheNextStatusRead) {
  TempDir dir;
  std::string path = dir.path("spool/out.prn");  // the directory does not exist yet
  FilePort port(path, PortTimings{});
  EXPECT_EQ(port.status(), kStatusReady);  // nothing is opened before a byte
  EXPECT_EQ(port.send('a'), kStatusIoError);
  EXPECT_EQ(port.status(), kStatusIoError);
  EXPECT_EQ(port.status(), kStatusIoError);
  std::filesystem::create_directory(dir.path("spool"));
  EXPECT_EQ(port.status(), kStatusReady);
  EXPECT_EQ(port.send('a'), kStatusReady);  // the refused byte, sent again
  port.end_job();
  EXPECT_TRUE(same_bytes(read_all(path), "a"));
}

TEST(FilePortTest, OpenFailureWithNothingSentIsForgottenAtTheJobEnd) {
  TempDir dir;
  FilePort port(dir.path("missing/out.prn"), PortTimings{});
  EXPECT_EQ(port.send('a'), kStatusIoError);
  EXPECT_EQ(port.status(), kStatusIoError);
  port.end_job();
  EXPECT_EQ(port.status(), kStatusReady);  // no file is made for an empty job
  EXPECT_FALSE(std::filesystem::exists(dir.path("missing")));
}

TEST(FilePortTest, FifoIsOpenedWithoutWaitingForAReaderAndNeverHangs) {
  TempDir dir;
  std::string fifo = dir.path("printer.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  PortTimings t;
  t.write_timeout = std::chrono::milliseconds(200);
  FilePort port(fifo, t);
  EXPECT_EQ(port.send('a'), kStatusIoError);  // nobody reads it
  EXPECT_EQ(port.status(), kStatusIoError);

  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(port.status(), kStatusReady);  // a reader came: the next try opens it
  std::string data = pattern_text(3 << 20);
  size_t at = port.send_run(bytes(data), data.size());
  EXPECT_LT(at, data.size());  // the reader takes nothing yet: a time-out, no hang
  EXPECT_EQ(port.status(), kStatusSelected | kStatusTimeout);

  auto got = std::async(std::launch::async, [reader] {
    std::string all;
    char buf[65536];
    for (;;) {
      ssize_t r = ::read(reader, buf, sizeof buf);
      if (r > 0)
        all.append(buf, static_cast<size_t>(r));
      else if (r == 0)
        return all;  // the port closed its end
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  while (at < data.size()) {
    at += port.send_run(bytes(data) + at, data.size() - at);
    while (at < data.size() && (port.status() & kStatusErrorMask)) {
    }
  }
  port.end_job();
  EXPECT_EQ(port.status(), kStatusReady);
  EXPECT_TRUE(same_bytes(got.get(), data));
  ::close(reader);
}

}  // namespace
}  // namespace rv
