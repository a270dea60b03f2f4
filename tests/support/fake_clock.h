// A clock that stands still until the test moves it.
#pragma once

#include <chrono>

#include "screen/console.h"

namespace rv::testing {

struct FakeClock {
  std::chrono::steady_clock::time_point now{};

  void advance(std::chrono::milliseconds by) { now += by; }
  // The clock as the Console takes it.
  Clock clock() {
    return [this] { return now; };
  }
};

}  // namespace rv::testing
