#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/signals.h"
#include "ports/port_socket.h"

namespace rv {

namespace {

constexpr size_t kSocketBuffer = 4096;
// The kernel's send buffer: small, so the program stays close to the paper.
constexpr int kSendBuffer = 8192;

using Clock = std::chrono::steady_clock;

struct FreeAddresses {
  void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};
using Addresses = std::unique_ptr<addrinfo, FreeAddresses>;

// A lookup under way in its thread. The thread and the one waiting share it,
// so that a lookup given up can finish on its own and free what it found.
struct PendingLookup {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  Addresses found;
};

// Blocks every signal in the thread that makes it, while it lives, so that a
// thread started meanwhile takes none: the ending signals must wake the
// program's own waits.
class SignalsHeldOff {
 public:
  SignalsHeldOff() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old_);
  }
  ~SignalsHeldOff() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  SignalsHeldOff(const SignalsHeldOff&) = delete;
  SignalsHeldOff& operator=(const SignalsHeldOff&) = delete;

 private:
  sigset_t old_;
};

// The addresses of `host`, looked up by `lookup` in a thread of its own and
// waited for until `deadline` or an ending signal; none when the lookup
// failed or was given up. A numeric address is taken as it stands at once.
Addresses look_up(const std::string& host,
                  const std::string& port,
                  Clock::time_point deadline,
                  SocketPort::HostLookup lookup) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) == 0)
    return Addresses(found);
  hints.ai_flags = 0;

  auto pending = std::make_shared<PendingLookup>();
  try {
    SignalsHeldOff held;
    std::thread([pending, host, port, hints, lookup] {
      addrinfo* list = nullptr;
      int r = lookup(host.c_str(), port.c_str(), &hints, &list);
      std::lock_guard lock(pending->mutex);
      pending->found.reset(r == 0 ? list : nullptr);
      pending->done = true;
      pending->finished.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return Addresses();  // no thread to be had: like a name server that does not answer
  }
  std::unique_lock lock(pending->mutex);
  while (!pending->done) {
    auto now = Clock::now();
    if (pending_end_signal() || now >= deadline)
      return Addresses();
    pending->finished.wait_until(lock, std::min(deadline, now + kWaitSlice));
  }
  return std::move(pending->found);
}

// Connects within the time limit, the lookup included (giving way to an
// ending signal); the descriptor, which does not block, or none.
UniqueFd connect_to(const std::string& host,
                    const std::string& port,
                    std::chrono::milliseconds limit,
                    SocketPort::HostLookup lookup) {
  auto deadline = Clock::now() + limit;
  Addresses found = look_up(host, port, deadline, lookup);
  UniqueFd fd;
  for (addrinfo* ai = found.get(); ai && !fd; ai = ai->ai_next) {
    fd.reset(::socket(ai->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd)
      continue;
    int r = ::connect(fd.get(), ai->ai_addr, ai->ai_addrlen);
    if (r < 0 && errno == EINPROGRESS) {
      int err = 0;
      socklen_t len = sizeof err;
      if (wait_ready(fd.get(), POLLOUT, deadline) &&
          ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0)
        r = 0;
    }
    if (r < 0)
      fd.reset();
  }
  return fd;
}

bool valid_port(const std::string& port) {
  if (port.empty() || port.size() > 5 ||
      !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  int n = std::stoi(port);
  return n >= 1 && n <= 65535;
}

}  // namespace

bool parse_socket_address(const std::string& text, std::string& host, std::string& port) {
  port = "9100";
  if (!text.empty() && text[0] == '[') {
    size_t close = text.find(']');
    if (close == std::string::npos)
      return false;
    host = text.substr(1, close - 1);
    std::string rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':')
        return false;
      port = rest.substr(1);
    }
  } else {
    size_t colon = text.rfind(':');
    if (colon != std::string::npos && text.find(':') == colon) {
      host = text.substr(0, colon);
      port = text.substr(colon + 1);
    } else {
      host = text;  // no port, or a bare IPv6 address
    }
  }
  return !host.empty() && valid_port(port);
}

namespace {

class SocketTarget : public BufferedPort::Target {
 public:
  SocketTarget(std::string address, const PortTimings& timings, SocketPort::HostLookup lookup)
      : address_(std::move(address)), timings_(timings), lookup_(lookup) {}

  BufferedPort::Outcome open() override;
  BufferedPort::Outcome write(const uint8_t* data, size_t count, size_t& written) override;
  BufferedPort::Outcome close() override;

 private:
  // Closes a broken connection: the job is lost with it.
  BufferedPort::Outcome broken() {
    fd_.reset();
    shut_ = false;
    return {kStatusIoError, true};
  }
  // Bytes sent that the far end has not acknowledged.
  size_t unacknowledged();
  // Reads and drops what the far end sent; false when the connection broke.
  // Sets `ended` when the far end sends no more.
  bool discard_input(bool& ended);

  std::string address_;
  const PortTimings timings_;
  const SocketPort::HostLookup lookup_;
  UniqueFd fd_;
  bool shut_ = false;  // the sending side is shut (a job end is under way)
};

BufferedPort::Outcome SocketTarget::open() {
  std::string host, port;
  if (!parse_socket_address(address_, host, port))
    return {kStatusIoError, false};
  fd_ = connect_to(host, port, timings_.close_timeout, lookup_);
  if (!fd_)
    return {kStatusIoError, false};
  int size = kSendBuffer;
  ::setsockopt(fd_.get(), SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  shut_ = false;
  return {};
}

BufferedPort::Outcome SocketTarget::write(const uint8_t* data, size_t count, size_t& written) {
  written = 0;
  bool ended = false;
  if (!discard_input(ended))
    return broken();
  int err = write_waiting(fd_.get(), data, count, written, timings_.write_timeout, true);
  if (err == 0)
    return {};
  // Stalled past the time-out (or Ctrl-C): a retry sends on.
  if (err == ETIMEDOUT)
    return {kStatusSelected | kStatusTimeout, false};
  return broken();  // EPIPE, ECONNRESET...
}

BufferedPort::Outcome SocketTarget::close() {
  if (!shut_ && ::shutdown(fd_.get(), SHUT_WR) == 0)
    shut_ = true;
  if (!shut_)
    return broken();
  bool peer_closed = false;
  size_t last = SIZE_MAX;
  auto deadline = std::chrono::steady_clock::now() + timings_.close_timeout;
  for (;;) {
    if (!peer_closed && !discard_input(peer_closed))
      return broken();
    size_t queued = unacknowledged();
    if (queued == 0 && peer_closed)
      break;
    tcp_info info{};
    socklen_t len = sizeof info;
    if (::getsockopt(fd_.get(), IPPROTO_TCP, TCP_INFO, &info, &len) == 0 &&
        info.tcpi_state == TCP_CLOSE)
      return broken();  // reset: the far end dropped the job
    auto now = std::chrono::steady_clock::now();
    if (queued < last) {  // the printer takes bytes: it may take its time
      last = queued;
      deadline = now + timings_.close_timeout;
    }
    if (now >= deadline || pending_end_signal()) {
      if (queued > 0)  // stalled (or Ctrl-C): the job end is tried again later
        return {kStatusSelected | kStatusTimeout, false, true};
      break;  // it has everything but keeps the connection: leave it
    }
    // Wait for the far end's data or close; while bytes are unacknowledged,
    // look again every few milliseconds (acknowledgements wake nobody).
    auto until = queued > 0 ? std::min(deadline, now + std::chrono::milliseconds(10)) : deadline;
    wait_ready(fd_.get(), static_cast<short>(peer_closed ? 0 : POLLIN), until);
  }
  fd_.reset();
  shut_ = false;
  return {};
}

size_t SocketTarget::unacknowledged() {
  int queued = 0;
  if (::ioctl(fd_.get(), SIOCOUTQ, &queued) < 0 || queued <= 0)
    return 0;
  // Once the sending side is shut, the queue counts the FIN as one more.
  if (shut_)
    --queued;
  return static_cast<size_t>(queued);
}

bool SocketTarget::discard_input(bool& ended) {
  // A printer may talk back; nobody listens, but it must not fill up.
  for (;;) {
    char drop[4096];
    ssize_t r = ::recv(fd_.get(), drop, sizeof drop, MSG_DONTWAIT);
    if (r > 0 || (r < 0 && errno == EINTR))
      continue;
    if (r == 0) {
      ended = true;  // it sends no more, but it may still read
      return true;
    }
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
}

}  // namespace

SocketPort::SocketPort(std::string address, const PortTimings& timings, HostLookup lookup)
    : BufferedPort(std::make_unique<SocketTarget>(std::move(address),
                                                  timings,
                                                  lookup ? lookup : &::getaddrinfo),
                   {kSocketBuffer, true, false, true},
                   timings) {}

}  // namespace rv
