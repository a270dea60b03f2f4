// The key decoder on arbitrary terminal bytes arriving in arbitrary pieces
// and at arbitrary times: every key is a byte, a special key always comes as
// 0 and a scan code, and nothing stays unfinished once the input has ended.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/require.h"
#include "terminal/key_decoder.h"

namespace {

using rv::fuzz::require;

// Takes every ready key byte; a 0 must be followed by its scan code.
void drain(rv::KeyDecoder& d) {
  while (d.ready()) {
    int b = d.take();
    require(b >= 0 && b <= 255);
    if (b == 0) {
      require(d.ready());
      int scan = d.take();
      require(scan > 0 && scan <= 255);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using Time = rv::KeyDecoder::Time;
  rv::KeyDecoder d;
  Time now{0};
  size_t i = 0;
  // Each piece: a header byte (length in the low bits, whether the wait
  // expires before it in the high bit), a time step, then the bytes.
  while (i + 2 <= size) {
    const uint8_t header = data[i];
    now += Time(data[i + 1]);
    i += 2;
    if (header & 0x80) {
      d.expire(now);
      drain(d);
    }
    size_t n = header & 0x1f;
    if (n > size - i)
      n = size - i;
    d.feed(std::string_view(reinterpret_cast<const char*>(data + i), n), now);
    i += n;
    drain(d);
  }
  d.finish();
  drain(d);
  require(!d.deadline());
  return 0;
}
