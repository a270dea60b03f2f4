// The fuzz targets' check: a broken promise aborts, so libFuzzer keeps the
// input, after naming the line that failed.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace rv::fuzz {

// Aborts after naming the file and line of the call when ok is false.
inline void require(bool ok, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  if (ok)
    return;
  std::fprintf(stderr, "fuzz check failed at %s:%d\n", file, line);
  std::abort();
}

}  // namespace rv::fuzz
