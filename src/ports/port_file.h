// A file as a port: a regular file holds one whole job; FIFOs, terminals and
// the program's own descriptors are written as the bytes come.
#pragma once

#include <string>

#include "ports/buffered_port.h"

namespace rv {

// A file, open for the length of a job (both sides of a double-sided print).
// A regular file is locked (flock, exclusive) for the job and then emptied, so
// it holds that one whole job; while another program holds the lock the open
// is a time-out, tried again at the next status read. Every failure (full
// disk, quota, read-only, no such directory) is an I/O error. A FIFO, a
// terminal or a path that names one of the program's descriptors
// (/dev/stdout, /dev/fd/N) is written as it comes, neither locked nor
// emptied: opened without blocking (a FIFO without a reader is an I/O error),
// and a write that makes no progress is a time-out.
class FilePort : public BufferedPort {
 public:
  FilePort(std::string path, const PortTimings& timings);
};

}  // namespace rv
