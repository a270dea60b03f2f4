#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "platform/signals.h"
#include "ports/port_socket.h"
#include "ports/port_test_util.h"
#include "ports/printer_ports.h"
#include "support/map_environment.h"

namespace rv {
namespace {

using namespace std::chrono_literals;
using rv::testing::bytes;
using rv::testing::pattern_text;
using rv::testing::same_bytes;

PortTimings quick() {
  PortTimings t;
  t.write_timeout = 200ms;
  t.close_timeout = 2s;
  return t;
}

// A listening socket on 127.0.0.1 (port 0: any free port).
int listen_on(int port, int receive_buffer = 0) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (receive_buffer)
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0 || ::listen(fd, 4) < 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int port_of(int fd) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  return ntohs(a.sin_port);
}

struct Serve {
  size_t limit = SIZE_MAX;                  // close after this many bytes
  std::chrono::milliseconds read_delay{0};  // wait before reading
  bool shut_sending_side = false;           // half-close at once, then read on
};

// Accepts one connection (waiting at most 5 s), reads from it until the far
// end closes or `limit` bytes came, closes it and gives what it read.
std::future<std::string> accept_one(int listener, Serve how = {}) {
  return std::async(std::launch::async, [listener, how] {
    std::string got;
    pollfd p{listener, POLLIN, 0};
    if (::poll(&p, 1, 5000) != 1)
      return std::string("<no connection>");
    int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (how.shut_sending_side)
      ::shutdown(fd, SHUT_WR);
    std::this_thread::sleep_for(how.read_delay);
    char buf[65536];
    while (got.size() < how.limit) {
      pollfd q{fd, POLLIN, 0};
      if (::poll(&q, 1, 5000) != 1)
        break;
      ssize_t r = ::read(fd, buf, std::min(sizeof buf, how.limit - got.size()));
      if (r <= 0)
        break;
      got.append(buf, static_cast<size_t>(r));
    }
    ::close(fd);
    return got;
  });
}

// Sends all bytes as printer_send does (a refused byte again once the status
// reads clean); gives the error statuses seen.
std::vector<uint8_t> send_all(PrinterPort& port, const std::string& data) {
  std::vector<uint8_t> errors;
  size_t at = 0;
  while (at < data.size() && errors.size() < 100) {
    at += port.send_run(bytes(data) + at, data.size() - at);
    uint8_t s;
    while (at < data.size() && errors.size() < 100 && ((s = port.status()) & kStatusErrorMask))
      errors.push_back(s);
  }
  return errors;
}

TEST(SocketAddressTest, HostAndPortAreParsed) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    const char* port;
  } cases[] = {
      {"printserver", true, "printserver", "9100"},
      {"printserver:9101", true, "printserver", "9101"},
      {"10.0.0.7:515", true, "10.0.0.7", "515"},
      {"[::1]:9100", true, "::1", "9100"},
      {"[fe80::1]", true, "fe80::1", "9100"},
      {"fe80::1", true, "fe80::1", "9100"},
      {"host:", false, "", ""},
      {"host:port", false, "", ""},
      {"host:70000", false, "", ""},
      {"", false, "", ""},
      {"[::1", false, "", ""},
  };
  for (const auto& c : cases) {
    std::string host, port;
    EXPECT_EQ(parse_socket_address(c.text, host, port), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(host, c.host) << c.text;
      EXPECT_EQ(port, c.port) << c.text;
    }
  }
}

TEST(SocketPortTest, BytesArriveInOrderOneConnectionPerJob) {
  int listener = listen_on(0);
  ASSERT_GE(listener, 0);
  SocketPort port("127.0.0.1:" + std::to_string(port_of(listener)), quick());
  std::string first = pattern_text(500000);
  auto conn1 = accept_one(listener);
  EXPECT_TRUE(send_all(port, first).empty());
  port.end_job();  // returns once the server has read everything and closed
  EXPECT_EQ(port.status(), kStatusReady);
  EXPECT_TRUE(same_bytes(conn1.get(), first));

  auto conn2 = accept_one(listener);
  for (char c : std::string("\x1b@second job\r\n\f"))
    ASSERT_EQ(port.send(static_cast<uint8_t>(c)), kStatusReady);
  port.end_job();
  EXPECT_TRUE(same_bytes(conn2.get(), "\x1b@second job\r\n\f"));
  ::close(listener);
}

TEST(SocketPortTest, TheSchemeIsTakenInAnyCase) {
  int listener = listen_on(0);
  ASSERT_GE(listener, 0);
  rv::testing::MapEnvironment env(std::map<std::string, std::string>{
      {"RECTOVER_LPT1", "SOCKET://127.0.0.1:" + std::to_string(port_of(listener))}});
  SystemPrinterPorts ports(env);
  auto conn = accept_one(listener);
  EXPECT_TRUE(send_all(ports.port(0), "raw bytes").empty());
  ports.port(0).end_job();
  EXPECT_EQ(ports.port(0).status(), kStatusReady);
  EXPECT_TRUE(same_bytes(conn.get(), "raw bytes"));
  ::close(listener);
}

TEST(SocketPortTest, ConnectionLostMidJobSendsTheWholeJobAgainOnTheNextConnection) {
  int listener = listen_on(0);
  ASSERT_GE(listener, 0);
  int number = port_of(listener);
  SocketPort port("127.0.0.1:" + std::to_string(number), quick());
  std::string a = pattern_text(30000), b = "B-part sent after the printer left|",
              c = pattern_text(20000);

  // The printer reads a third of the first part and drops the connection:
  // its network stack had taken (and acknowledged) more than it printed.
  auto conn1 = accept_one(listener, {10000, 300ms});
  ASSERT_EQ(port.send_run(bytes(a), a.size()), a.size());
  port.flush();
  EXPECT_TRUE(same_bytes(conn1.get(), a.substr(0, 10000)));
  ::close(listener);

  // The break shows when the next bytes go out (at the latest at the job
  // end); the rest waits, as printer_send would make it.
  ASSERT_EQ(port.send_run(bytes(b), b.size()), b.size());
  port.flush();
  size_t at = port.send_run(bytes(c), c.size());
  if (at == c.size())
    port.end_job();
  EXPECT_EQ(port.status(), kStatusIoError);
  EXPECT_EQ(port.status(), kStatusIoError);  // tried again: refused

  listener = listen_on(number);  // the printer is back
  ASSERT_GE(listener, 0);
  auto conn2 = accept_one(listener);
  EXPECT_EQ(port.status(), kStatusReady);  // reconnects and sends the job from its start
  at += port.send_run(bytes(c) + at, c.size() - at);
  EXPECT_EQ(at, c.size());
  port.end_job();
  EXPECT_EQ(port.status(), kStatusReady);
  EXPECT_TRUE(same_bytes(conn2.get(), a + b + c));
  ::close(listener);
}

TEST(SocketPortTest, ResetAtTheJobEndSendsTheWholeJobAgain) {
  int listener = listen_on(0);
  ASSERT_GE(listener, 0);
  SocketPort port("127.0.0.1:" + std::to_string(port_of(listener)), quick());
  std::string job = pattern_text(50000);
  auto conn1 = accept_one(listener, {20000, 300ms});  // takes it all in, prints part, drops it
  ASSERT_EQ(port.send_run(bytes(job), job.size()), job.size());
  port.flush();
  EXPECT_TRUE(same_bytes(conn1.get(), job.substr(0, 20000)));
  auto conn2 = accept_one(listener);
  port.end_job();
  EXPECT_EQ(port.status(), kStatusIoError);
  EXPECT_EQ(port.status(), kStatusReady);
  EXPECT_TRUE(same_bytes(conn2.get(), job));
  ::close(listener);
}

TEST(SocketPortTest, RefusedConnectionIsTriedAgainAtTheNextStatusRead) {
  int probe = listen_on(0);
  int number = port_of(probe);
  ::close(probe);  // nobody listens there now
  SocketPort port("127.0.0.1:" + std::to_string(number), quick());
  EXPECT_EQ(port.send('x'), kStatusIoError);
  EXPECT_EQ(port.status(), kStatusIoError);
  EXPECT_EQ(port.status(), kStatusIoError);

  int listener = listen_on(number);
  ASSERT_GE(listener, 0);
  auto conn = accept_one(listener);
  EXPECT_EQ(port.status(), kStatusReady);
  EXPECT_EQ(port.send('x'), kStatusReady);
  port.end_job();
  EXPECT_TRUE(same_bytes(conn.get(), "x"));
  ::close(listener);
}

// A name server that answers only once the test lets it (then every name is
// 127.0.0.1), and one that never answers.
std::mutex g_answer_mutex;
std::condition_variable g_answer_now;
bool g_answering = false;
std::atomic<int> g_lookups{0};

int slow_lookup(const char*, const char* port, const addrinfo* hints, addrinfo** found) {
  ++g_lookups;
  std::unique_lock lock(g_answer_mutex);
  g_answer_now.wait(lock, [] { return g_answering; });
  return ::getaddrinfo("127.0.0.1", port, hints, found);
}

int silent_lookup(const char*, const char*, const addrinfo*, addrinfo**) {
  std::this_thread::sleep_for(std::chrono::hours(1));
  return EAI_AGAIN;
}

TEST(SocketPortTest, NameServerThatDoesNotAnswerIsAnUnreachablePrinterUntilItDoes) {
  int listener = listen_on(0);
  ASSERT_GE(listener, 0);
  std::string number = std::to_string(port_of(listener));
  PortTimings t = quick();
  t.close_timeout = 300ms;
  {
    SocketPort numeric("127.0.0.1:" + number, t, slow_lookup);  // needs no lookup
    auto conn = accept_one(listener);
    EXPECT_EQ(numeric.send('n'), kStatusReady);
    numeric.end_job();
    EXPECT_EQ(conn.get(), "n");
    EXPECT_EQ(g_lookups, 0);
  }
  SocketPort port("printer.test:" + number, t, slow_lookup);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(port.send('x'), kStatusIoError);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_EQ(port.status(), kStatusIoError);
  EXPECT_EQ(port.status(), kStatusIoError);  // looked up again: still no answer
  EXPECT_EQ(g_lookups, 2);

  {
    std::lock_guard lock(g_answer_mutex);
    g_answering = true;
  }
  g_answer_now.notify_all();
  auto conn = accept_one(listener);
  EXPECT_EQ(port.status(), kStatusReady);
  EXPECT_EQ(port.send('x'), kStatusReady);
  port.end_job();
  EXPECT_EQ(conn.get(), "x");
  ::close(listener);
}

// In a child process (the signal flag is process-wide): SIGTERM comes while
// a host name is being looked up. Exits 0 when the connection failed within
// a second.
[[noreturn]] void give_up_a_lookup_at_a_signal() {
  install_signal_handlers();
  PortTimings t;
  t.close_timeout = 30s;
  SocketPort* port = new SocketPort("printer.test", t, silent_lookup);
  std::thread([] {
    std::this_thread::sleep_for(200ms);
    ::kill(::getpid(), SIGTERM);
  }).detach();
  auto start = std::chrono::steady_clock::now();
  uint8_t status = port->send('x');
  delete port;
  auto took = std::chrono::steady_clock::now() - start;
  std::_Exit(status == kStatusIoError && took < 1s ? 0 : 1);
}

TEST(SocketPortDeathTest, EndingSignalEndsTheLookUpOfAHostName) {
  EXPECT_EXIT(give_up_a_lookup_at_a_signal(), ::testing::ExitedWithCode(0), "");
}

TEST(SocketPortTest, StalledPrinterTimesOutAndContinuesWhereItStopped) {
  int listener = listen_on(0, 4096);
  ASSERT_GE(listener, 0);
  SocketPort port("127.0.0.1:" + std::to_string(port_of(listener)), quick());
  std::string data = pattern_text(4 << 20);
  auto conn = accept_one(listener, {SIZE_MAX, 700ms});
  auto errors = send_all(port, data);
  port.end_job();
  EXPECT_EQ(port.status(), kStatusReady);
  EXPECT_TRUE(same_bytes(conn.get(), data));
  ASSERT_FALSE(errors.empty());
  for (uint8_t s : errors)
    EXPECT_EQ(s, kStatusSelected | kStatusTimeout);
  ::close(listener);
}

TEST(SocketPortTest, JobEndWaitsForThePrinterAndTimesOutWhileItTakesNothing) {
  int listener = listen_on(0, 2048);
  ASSERT_GE(listener, 0);
  PortTimings t;
  t.close_timeout = 300ms;
  SocketPort port("127.0.0.1:" + std::to_string(port_of(listener)), t);
  std::string data = pattern_text(6000);  // more than the server's window, less than ours
  auto conn = accept_one(listener, {SIZE_MAX, 1000ms});
  ASSERT_EQ(port.send_run(bytes(data), data.size()), data.size());
  port.end_job();
  EXPECT_EQ(port.status(), kStatusSelected | kStatusTimeout);
  int tries = 0;
  while ((port.status() & kStatusErrorMask) && tries < 20)
    ++tries;  // each try waits while the printer takes nothing
  EXPECT_LT(tries, 20);
  EXPECT_TRUE(same_bytes(conn.get(), data));
  EXPECT_EQ(port.status(), kStatusReady);
  ::close(listener);
}

TEST(SocketPortTest, ServerThatStopsSendingButReadsOnIsNoError) {
  int listener = listen_on(0);
  ASSERT_GE(listener, 0);
  SocketPort port("127.0.0.1:" + std::to_string(port_of(listener)), quick());
  std::string data = pattern_text(300000);
  Serve how;
  how.shut_sending_side = true;
  auto conn = accept_one(listener, how);
  EXPECT_TRUE(send_all(port, data).empty());
  port.end_job();
  EXPECT_EQ(port.status(), kStatusReady);
  EXPECT_TRUE(same_bytes(conn.get(), data));
  ::close(listener);
}

// In a child process (the signal flag is process-wide): a printer that takes
// nothing, an ending signal, then more bytes and the program's way out.
// Exits 0 when all of it took less than a second.
[[noreturn]] void leave_a_stalled_printer_after_a_signal() {
  install_signal_handlers();
  int listener = listen_on(0, 2048);  // never accepted, never read
  SocketPort* port = new SocketPort("127.0.0.1:" + std::to_string(port_of(listener)), {});
  std::string data = pattern_text(1 << 20);
  port->send_run(bytes(data), 4096);  // connected before the signal
  port->flush();
  auto start = std::chrono::steady_clock::now();
  ::raise(SIGTERM);
  port->send_run(bytes(data), data.size());  // the run goes on until it looks
  delete port;                               // ends the job on the way out
  auto took = std::chrono::steady_clock::now() - start;
  std::_Exit(took < std::chrono::seconds(1) ? 0 : 1);
}

TEST(SocketPortDeathTest, StalledPrinterDoesNotHoldTheWayOutAfterASignal) {
  EXPECT_EXIT(leave_a_stalled_printer_after_a_signal(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace rv
