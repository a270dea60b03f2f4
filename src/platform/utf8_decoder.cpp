#include "platform/utf8_decoder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace rv {
namespace {

const iconv_t kNoConversion = reinterpret_cast<iconv_t>(-1);

// The length of the run of bytes below 128 at the start of b[0..n), eight
// bytes at a time.
size_t ascii_run(const uint8_t* b, size_t n) {
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  size_t k = 0;
  for (; k + 8 <= n; k += 8) {
    uint64_t x;
    std::memcpy(&x, b + k, 8);
    if (x & kHighBits)
      break;
  }
  while (k < n && b[k] < 0x80)
    ++k;
  return k;
}

}  // namespace

Utf8Decoder::Utf8Decoder() : cd_(iconv_open("IBM437//TRANSLIT", "UTF-8")) {
  if (cd_ == kNoConversion)
    throw std::runtime_error("cannot convert UTF-8 to code page 437: " +
                             std::string(std::strerror(errno)));
}

Utf8Decoder::~Utf8Decoder() {
  iconv_close(cd_);
}

Utf8Decoder::Result Utf8Decoder::convert(const uint8_t* in,
                                         size_t in_size,
                                         uint8_t* out,
                                         size_t out_size,
                                         bool input_ends) {
  size_t i = 0;
  size_t o = 0;
  while (i < in_size && o < out_size) {
    // Plain ASCII, the bulk of most documents, goes across as it is.
    size_t k = ascii_run(in + i, std::min(in_size - i, out_size - o));
    std::memcpy(out + o, in + i, k);
    i += k;
    o += k;
    if (i == in_size || o == out_size)
      break;
    // The bytes up to the next ASCII byte go through iconv in one call.
    size_t run_end = i;
    while (run_end < in_size && in[run_end] >= 0x80)
      ++run_end;
    char* src = const_cast<char*>(reinterpret_cast<const char*>(in + i));
    char* dst = reinterpret_cast<char*>(out + o);
    size_t src_left = run_end - i;
    size_t dst_left = out_size - o;
    bool stop = false;
    while (src_left > 0) {
      if (iconv(cd_, &src, &src_left, &dst, &dst_left) != static_cast<size_t>(-1))
        break;
      if (errno == E2BIG) {
        stop = true;  // the output is full
        break;
      }
      if (errno == EINVAL && run_end == in_size && !input_ends) {
        stop = true;  // a character continues in the next input
        break;
      }
      // Not UTF-8 (or a character cut short): that byte as it stands.
      if (dst_left == 0) {
        stop = true;
        break;
      }
      *dst++ = *src++;
      --src_left;
      --dst_left;
    }
    i = static_cast<size_t>(reinterpret_cast<const uint8_t*>(src) - in);
    o = static_cast<size_t>(reinterpret_cast<uint8_t*>(dst) - out);
    if (stop)
      break;
  }
  return {i, o};
}

}  // namespace rv
