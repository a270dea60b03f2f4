// The print queues of this system, as lpstat names them.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/environment.h"

namespace rv {

// How long lpstat may take before its answer is given up.
constexpr std::chrono::milliseconds kQueueListLimit{2000};

// The destinations in the output of lpstat -e, one a line (QUEUE, or
// QUEUE/INSTANCE), in its order. A line that cannot be a destination's name
// (empty, or with a blank or a control character) is passed over.
std::vector<std::string> parse_queue_names(const std::string& listing);

// The print queues of this system: lpstat -e, found along the environment's
// PATH and started without a shell, with the environment's variables. Empty
// when there is no lpstat, it fails or has not answered within `limit`, or
// there are no queues.
std::vector<std::string> system_print_queues(const Environment& env,
                                             std::chrono::milliseconds limit = kQueueListLimit);

}  // namespace rv
