// A raw TCP connection as a port (socket://HOST[:PORT]).
#pragma once

#include <string>

#include "ports/buffered_port.h"

struct addrinfo;

namespace rv {

// HOST and PORT of `socket://HOST[:PORT]` (without the prefix); port 9100 when
// not given; IPv6 addresses in brackets. False when the text is not that.
bool parse_socket_address(const std::string& text, std::string& host, std::string& port);

// `socket://HOST[:PORT]`: one raw TCP connection per job. The job end writes
// the rest, shuts the sending side, waits until the far end has acknowledged
// every byte and closed (a time-out when it makes no progress for
// timings.close_timeout; a far end that keeps the connection after taking
// everything is left after that long) and closes. A send that stalls is a
// time-out and goes on where it stopped. A refused or broken connection is an
// I/O error; a raw printer drops a job whose connection breaks, so the next
// connection gets the whole job again from its first byte.
//
// A host name is looked up in a thread of its own, so that a slow name server
// holds the program no longer than timings.close_timeout (lookup and
// connection together) and gives way to an ending signal; a lookup given up
// finishes unseen. A numeric address needs no lookup.
class SocketPort : public BufferedPort {
 public:
  // Looks a host name up as getaddrinfo does.
  using HostLookup = int (*)(const char* host,
                             const char* port,
                             const addrinfo* hints,
                             addrinfo** found);
  // `lookup`: getaddrinfo unless given (tests give one that waits).
  SocketPort(std::string address, const PortTimings& timings, HostLookup lookup = nullptr);
};

}  // namespace rv
