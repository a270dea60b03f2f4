// A command as a port: each job is one run of it, the bytes on its input.
#pragma once

#include <string>

#include "ports/buffered_port.h"

namespace rv {

// `|COMMAND`: one run of `/bin/sh -c COMMAND` per job with the bytes on its
// standard input (its output goes to /dev/null), in a process group of its
// own. The job end closes its input and waits for it. A command that cannot
// start, stops reading (EPIPE) or ends with a failure status is an I/O error,
// and the next try runs it again with the whole job: a job is kept until its
// command has exited with status 0.
//
// A command that has not ended timings.close_timeout after its input closed
// is a time-out and goes on running meanwhile: the next try takes its status
// if it has ended, and otherwise ends it (SIGTERM to its process group, then
// SIGKILL), reaps it and runs the command again with the whole job. The wait
// gives way at once to an ending signal. Ending the port ends a command still
// running the same way, and one whose job never ended (an ending signal came)
// is ended before its input closes, so that half a job is not printed.
class PipePort : public BufferedPort {
 public:
  PipePort(std::string command, const PortTimings& timings);
};

}  // namespace rv
