#include "print/printer.h"

#include <gtest/gtest.h>

#include "print/print_helpers.h"
#include "support/test_program.h"

namespace rv {
namespace {

using testing::blanks;
using testing::MapEnvironment;
using testing::MemoryPort;
using testing::ScriptedKeyboard;
using testing::sp;
using testing::TestProgram;

constexpr char kErrorText[] = " Printer ERROR, Check Printer then hit any key to Continue. ";

// What the screen showed each time the program waited for a key.
struct WaitLog {
  std::vector<std::string> status_lines;  // row 25
  std::vector<size_t> bytes_sent;         // bytes on LPT1 at that moment
};

void log_waits(TestProgram& t, WaitLog& log) {
  t.con.set_before_wait([&t, &log] {
    log.status_lines.push_back(testing::row_text(t.con, 25));
    log.bytes_sent.push_back(t.ports.ports[0].bytes.size());
  });
}

TEST(PrinterSendTest, ErrorBeforeTheByteShowsMessageWaitsForKeyThenSendsOnce) {
  TestProgram t;
  t.ports.ports[0].status_script = {0x11};  // selected and time-out
  t.keys.key('x');
  WaitLog log;
  log_waits(t, log);
  printer_send(t.p, 'A');

  EXPECT_EQ(t.printed(), "A");
  EXPECT_EQ(t.display.bells(), 1);
  ASSERT_EQ(log.status_lines.size(), 1u);
  EXPECT_EQ(log.bytes_sent[0], 0u);  // nothing went out before the key
  EXPECT_EQ(log.status_lines[0], sp(9) + kErrorText + sp(11));
  EXPECT_EQ(t.keys.remaining(), 0u);
  EXPECT_EQ(testing::row_text(t.con, 25), sp(80));  // blank again
}

TEST(PrinterSendTest, TheErrorsQuestionNamesThePortAndWhatWentWrong) {
  const std::pair<uint8_t, const char*> cases[] = {
      {kStatusOutOfPaper | kStatusIoError, "out of paper"},
      {kStatusSelected | kStatusTimeout, "no answer (time-out)"},
      {kStatusIoError, "I/O error"},
  };
  for (auto [status, words] : cases) {
    SCOPED_TRACE(words);
    auto question = [&](int port) {
      const std::string n = std::to_string(port);
      return "Printer ERROR, Check Printer then hit any key to Continue. -- LPT" + n +
             " (file: /home/ann/LPT" + n + ".PRN): " + words;
    };
    // Someone types the keys where the screen is not seen: asked in words.
    TestProgram t;
    t.display.asking = true;
    t.p.settings.printer_port = 1;
    t.ports.ports[1].status_script = {status};
    t.keys.key('x');
    printer_send(t.p, 'A');
    EXPECT_EQ(t.display.questions, std::vector<std::string>{question(2)});
    // The keys run out: the reason goes with the end of the input.
    TestProgram u;
    u.ports.ports[0].status_script = {status};
    try {
      printer_send(u.p, 'A');
      ADD_FAILURE() << "no InputEnded";
    } catch (const InputEnded& e) {
      EXPECT_EQ(e.question, question(1));
    }
  }
}

TEST(PrinterSendTest, AnyWholeKeyDismissesTheMessage) {
  // F1, cursor up and Alt-V come as 0 and a scan code: both bytes are the
  // one key, and nothing is left for whoever reads keys next.
  for (int scan_code : {59, 72, 47}) {
    SCOPED_TRACE(scan_code);
    TestProgram t;
    t.ports.ports[0].status_script = {0x20};  // out of paper
    t.keys.special(scan_code);
    printer_send(t.p, 'A');
    EXPECT_EQ(t.printed(), "A");
    EXPECT_EQ(t.keys.remaining(), 0u);
    EXPECT_EQ(testing::row_text(t.con, 25), sp(80));
  }
}

TEST(PrinterSendTest, JobEndThatFailsIsWaitedOutLikeAByte) {
  TestProgram t;
  t.keys.type("ab");
  WaitLog log;
  log_waits(t, log);
  printer_send(t.p, 'A');
  t.ports.ports[0].status_script = {0x08, 0x11, 0x90};  // the job did not go through twice
  printer_end_job(t.p);
  EXPECT_EQ(t.ports.ports[0].job_ends, std::vector<size_t>{1});
  ASSERT_EQ(log.status_lines.size(), 2u);
  EXPECT_EQ(log.status_lines[1], sp(9) + kErrorText + sp(11));
  EXPECT_EQ(t.keys.remaining(), 0u);
  EXPECT_EQ(testing::row_text(t.con, 25), sp(80));

  printer_end_job(t.p);  // a job that goes through asks for nothing
  EXPECT_EQ(t.display.bells(), 2);
}

TEST(PrinterSendTest, MessageComesBackWhileTheErrorLasts) {
  TestProgram t;
  t.ports.ports[0].status_script = {0x28, 0x08, 0x90};  // out of paper, I/O error, ready
  t.keys.type("ab");
  printer_send(t.p, 'B');
  EXPECT_EQ(t.printed(), "B");
  EXPECT_EQ(t.display.bells(), 2);
  EXPECT_EQ(t.keys.remaining(), 0u);
  EXPECT_TRUE(t.ports.ports[0].status_script.empty());
}

TEST(PrinterSendTest, BusySelectedAndAcknowledgeAreNoErrors) {
  TestProgram t;
  t.ports.ports[0].status_script = {0x90, 0x10, 0x50, 0x00};
  for (char c : std::string("wxyz"))
    printer_send(t.p, c);
  EXPECT_EQ(t.printed(), "wxyz");
  EXPECT_EQ(t.display.bells(), 0);
}

TEST(PrinterSendTest, FailedSendIsSentAgainAfterACleanStatus) {
  TestProgram t;
  MemoryPort& port = t.ports.ports[0];
  port.send_script = {0x01};  // the first send times out, yet the printer took it
  port.take_failed_sends = true;
  printer_send(t.p, 'C');
  EXPECT_EQ(t.printed(), "CC");  // sent twice: the printer may receive it twice
  EXPECT_EQ(t.display.bells(), 0);

  // A failed send followed by an error status: the message, then the byte.
  TestProgram u;
  u.ports.ports[0].send_script = {0x08};
  u.ports.ports[0].status_script = {0x90, 0x20};
  u.keys.key(' ');
  printer_send(u.p, 'D');
  EXPECT_EQ(u.printed(), "D");
  EXPECT_EQ(u.display.bells(), 1);
}

TEST(PrinterSendTest, UsesThePortSetAtTheMoment) {
  TestProgram t;
  t.p.settings.printer_port = 2;
  printer_send(t.p, 'E');
  EXPECT_EQ(t.printed(2), "E");
  EXPECT_TRUE(t.ports.ports[0].bytes.empty());
}

TEST(PrinterSendTest, LineAndBlankLines) {
  TestProgram t;
  printer_send_line(t.p, "this page.");
  EXPECT_EQ(t.printed(), "this page.\r\n");
  printer_send_line(t.p, "");
  printer_blank_lines(t.p, 3);
  printer_blank_lines(t.p, -2);
  printer_blank_lines(t.p, 0);
  EXPECT_EQ(t.printed(), "this page.\r\n\r\n\r\n\r\n\r\n");
  printer_blank_lines(t.p, 200);  // more than one block of line ends
  printer_send_spaces(t.p, 300);
  printer_send_spaces(t.p, -1);
  EXPECT_EQ(t.printed(), "this page.\r\n" + blanks(204) + sp(300));
}

// The bulk form must do exactly what printer_send does for each byte: the
// same bytes, status reads, messages, bells and keys.
TEST(PrinterSendTest, BulkSendMatchesBytewiseSendUnderErrors) {
  struct Script {
    const char* name;
    std::vector<uint8_t> status, send;
    bool take_failed;
  };
  const Script scripts[] = {
      {"clean", {}, {}, false},
      {"status error first", {0x11}, {}, false},
      {"status error mid-run", {0x90, 0x90, 0x90, 0x28, 0x28}, {}, false},
      {"send error mid-run", {}, {0x90, 0x90, 0x08}, false},
      {"send error taken twice", {}, {0x90, 0x01, 0x90, 0x01}, true},
      {"send error then status error", {0x90, 0x90, 0x11}, {0x90, 0x08}, false},
      {"errors at the last byte",
       {0x90, 0x90, 0x90, 0x90, 0x90, 0x08},
       {0x90, 0x90, 0x90, 0x90, 0x01},
       false},
  };
  const std::string data = "abcdef";
  for (const Script& s : scripts) {
    SCOPED_TRACE(s.name);
    TestProgram bulk, bytewise;
    for (TestProgram* t : {&bulk, &bytewise}) {
      t->ports.ports[0].status_script = s.status;
      t->ports.ports[0].send_script = s.send;
      t->ports.ports[0].take_failed_sends = s.take_failed;
      t->keys.type("12345");
    }
    printer_send_text(bulk.p, data);
    for (char c : data)
      printer_send(bytewise.p, c);
    EXPECT_EQ(bulk.printed(), bytewise.printed());
    EXPECT_EQ(bulk.display.bells(), bytewise.display.bells());
    EXPECT_EQ(bulk.keys.remaining(), bytewise.keys.remaining());
    EXPECT_EQ(bulk.ports.ports[0].status_script, bytewise.ports.ports[0].status_script);
    EXPECT_EQ(bulk.ports.ports[0].send_script, bytewise.ports.ports[0].send_script);
    EXPECT_EQ(testing::screen_text(bulk.con), testing::screen_text(bytewise.con));
  }
}

// A port that takes whole runs in one step, as buffered targets do: it reads
// the status once per run, or (with `read_status` off) reads none and stops
// where a write fails, leaving the error for the next status read.
class BlockPort : public MemoryPort {
 public:
  size_t take_run(const uint8_t* data, size_t count) override {
    ++runs;
    if (read_status && (status() & kStatusErrorMask)) {
      run_stopped_at_status_ = true;
      return 0;
    }
    size_t n = std::min(count, room);
    room = SIZE_MAX;  // one failure only
    bytes.insert(bytes.end(), data, data + n);
    return n;
  }
  bool read_status = true;
  size_t room = SIZE_MAX;  // bytes taken before the failing write
  int runs = 0;
};

class BlockPorts : public PrinterPorts {
 public:
  PrinterPort& find_port(int) override { return lpt1; }
  void flush_all() override {}
  std::string describe(int) override { return "memory"; }
  BlockPort lpt1;
};

TEST(PrinterSendTest, BulkSendThroughABufferedPortWaitsOutItsError) {
  for (bool read_status : {true, false}) {
    SCOPED_TRACE(read_status ? "status read per run" : "write fails mid-run");
    ScriptedKeyboard keys{'k'};
    testing::FakeDisplay display;
    Console con(keys, display);
    BlockPorts ports;
    MapEnvironment env;
    ScreenAttendant attendant(con, ports);
    Program p(con, ports, env, attendant);
    ports.lpt1.read_status = read_status;
    ports.lpt1.status_script = {0x28};  // out of paper
    if (!read_status)
      ports.lpt1.room = 5;
    std::vector<std::string> seen;
    con.set_before_wait([&] { seen.push_back(testing::text_at(con, 25, 10, 69)); });
    printer_send_text(p, "hello, printer");
    EXPECT_EQ(std::string(ports.lpt1.bytes.begin(), ports.lpt1.bytes.end()), "hello, printer");
    EXPECT_EQ(seen, std::vector<std::string>{kErrorText});  // once, not twice
    EXPECT_EQ(display.bells(), 1);
    EXPECT_EQ(ports.lpt1.runs, 2);  // the rest after the failed byte went out in one step
    EXPECT_TRUE(ports.lpt1.status_script.empty());
  }
}

}  // namespace
}  // namespace rv
