#include <fcntl.h>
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
#include <cstring>

#include "platform/port_targets.h"
#include "platform/signals.h"

namespace rv {

namespace {

constexpr size_t kSocketBuffer = 4096;
// The kernel's send buffer: small, so the program stays close to the paper,
// and bounded, so every byte the far end may not have received is still kept.
constexpr int kSendBuffer = 8192;

int poll_ms(std::chrono::steady_clock::duration d) {
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(d).count();
  return static_cast<int>(std::clamp<long long>(ms, 0, 60000));
}

// Connects within the time limit; the descriptor (blocking) or -1.
int connect_to(const std::string& host, const std::string& port, std::chrono::milliseconds limit) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0)
    return -1;
  auto deadline = std::chrono::steady_clock::now() + limit;
  int fd = -1;
  for (addrinfo* ai = found; ai && fd < 0; ai = ai->ai_next) {
    fd = ::socket(ai->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
      continue;
    int r = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
    if (r < 0 && errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      int pr;
      do {
        pr = ::poll(&p, 1, poll_ms(deadline - std::chrono::steady_clock::now()));
      } while (pr < 0 && errno == EINTR && !pending_end_signal());
      int err = 0;
      socklen_t len = sizeof err;
      if (pr == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0)
        r = 0;
    }
    if (r < 0) {
      ::close(fd);
      fd = -1;
    }
  }
  ::freeaddrinfo(found);
  if (fd >= 0)
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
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
  SocketTarget(std::string address, const PortTimings& timings)
      : address_(std::move(address)), timings_(timings) {}

  BufferedPort::Outcome open() override;
  BufferedPort::Outcome write(const uint8_t* data, size_t count, size_t& written) override;
  BufferedPort::Outcome close() override;
  std::vector<uint8_t> take_unreceived() override { return std::move(unreceived_); }

 private:
  // Closes a broken connection, keeping the bytes it never delivered.
  BufferedPort::Outcome broken(bool fin_sent);
  // Bytes sent that the far end has not acknowledged.
  size_t unacknowledged(bool fin_sent);
  // Reads and drops what the far end sent; false when the connection broke.
  // Sets `ended` when the far end sends no more.
  bool discard_input(bool& ended);
  void remember(const uint8_t* data, size_t count);

  std::string address_;
  const PortTimings timings_;
  UniqueFd fd_;
  bool shut_ = false;             // the sending side is shut (a job end is under way)
  std::vector<uint8_t> history_;  // ring of the last bytes sent on this connection
  size_t history_end_ = 0;
  size_t history_size_ = 0;
  std::vector<uint8_t> unreceived_;
};

BufferedPort::Outcome SocketTarget::open() {
  std::string host, port;
  if (!parse_socket_address(address_, host, port))
    return {kStatusIoError, false};
  fd_.reset(connect_to(host, port, timings_.close_timeout));
  if (!fd_)
    return {kStatusIoError, false};
  int size = kSendBuffer;
  ::setsockopt(fd_.get(), SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  socklen_t len = sizeof size;
  if (::getsockopt(fd_.get(), SOL_SOCKET, SO_SNDBUF, &size, &len) < 0 || size <= 0)
    size = 4 * kSendBuffer;
  auto us = std::chrono::duration_cast<std::chrono::microseconds>(timings_.write_timeout).count();
  timeval tv{static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
  ::setsockopt(fd_.get(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  // Unacknowledged bytes fit in the send buffer (its size counts overhead as
  // well) plus at most one large segment; more than that is kept.
  history_.assign(2 * static_cast<size_t>(size) + 64 * 1024, 0);
  history_end_ = history_size_ = 0;
  shut_ = false;
  unreceived_.clear();
  return {};
}

BufferedPort::Outcome SocketTarget::write(const uint8_t* data, size_t count, size_t& written) {
  written = 0;
  bool ended = false;
  if (!discard_input(ended))
    return broken(false);
  while (written < count) {
    ssize_t r = ::send(fd_.get(), data + written, count - written, MSG_NOSIGNAL);
    if (r > 0) {
      remember(data + written, static_cast<size_t>(r));
      written += static_cast<size_t>(r);
      continue;
    }
    if (r < 0 && errno == EINTR && !pending_end_signal())
      continue;
    // Stalled past the time-out (or Ctrl-C): a retry sends on.
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
      return {kStatusSelected | kStatusTimeout, false};
    return broken(false);  // EPIPE, ECONNRESET...
  }
  return {};
}

BufferedPort::Outcome SocketTarget::close() {
  if (!shut_ && ::shutdown(fd_.get(), SHUT_WR) == 0)
    shut_ = true;
  bool dead = !shut_;
  bool peer_closed = false;
  size_t last = SIZE_MAX;
  auto deadline = std::chrono::steady_clock::now() + timings_.close_timeout;
  while (!dead) {
    if (!peer_closed && !discard_input(peer_closed)) {
      dead = true;
      break;
    }
    size_t queued = unacknowledged(true);
    if (queued == 0 && peer_closed)
      break;
    tcp_info info{};
    socklen_t len = sizeof info;
    if (::getsockopt(fd_.get(), IPPROTO_TCP, TCP_INFO, &info, &len) == 0 &&
        info.tcpi_state == TCP_CLOSE) {
      dead = true;  // reset: what is not acknowledged now never will be
      break;
    }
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
    int wait = poll_ms(deadline - now);
    if (queued > 0)
      wait = std::min(wait, 10);
    pollfd p{fd_.get(), static_cast<short>(peer_closed ? 0 : POLLIN), 0};
    ::poll(&p, 1, wait);
  }
  if (dead && unacknowledged(shut_) > 0)
    return broken(shut_);
  fd_.reset();
  shut_ = false;
  return {};
}

size_t SocketTarget::unacknowledged(bool fin_sent) {
  int queued = 0;
  if (::ioctl(fd_.get(), SIOCOUTQ, &queued) < 0 || queued <= 0)
    return 0;
  // Once the sending side is shut, the queue counts the FIN as one more.
  if (fin_sent)
    --queued;
  return static_cast<size_t>(queued);
}

BufferedPort::Outcome SocketTarget::broken(bool fin_sent) {
  size_t lost = std::min(unacknowledged(fin_sent), history_size_);
  unreceived_.resize(lost);
  size_t h = history_.size();
  for (size_t i = 0; i < lost; ++i)
    unreceived_[i] = history_[(history_end_ + h - lost + i) % h];
  fd_.reset();
  shut_ = false;
  return {kStatusIoError, true};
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

void SocketTarget::remember(const uint8_t* data, size_t count) {
  size_t h = history_.size();
  if (count >= h) {
    std::memcpy(history_.data(), data + count - h, h);
    history_end_ = 0;
    history_size_ = h;
    return;
  }
  size_t first = std::min(count, h - history_end_);
  std::memcpy(&history_[history_end_], data, first);
  std::memcpy(history_.data(), data + first, count - first);
  history_end_ = (history_end_ + count) % h;
  history_size_ = std::min(h, history_size_ + count);
}

}  // namespace

SocketPort::SocketPort(std::string address, const PortTimings& timings)
    : BufferedPort(std::make_unique<SocketTarget>(std::move(address), timings),
                   {kSocketBuffer, true, false},
                   timings) {}

}  // namespace rv
