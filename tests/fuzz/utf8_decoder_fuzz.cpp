// The UTF-8 decoder on arbitrary bytes, as DocumentFile feeds it: pieces of
// any size, with what a call leaves unread put in front of the next piece,
// into outputs of any size from 1 KiB. The text converts to the same bytes
// as in one call, every call that can go on does, and nothing is left over.
// Valid UTF-8 converts as its composed form (NFC, by libunistring) does.
#include <uninorm.h>
#include <unistr.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/require.h"
#include "text/utf8_decoder.h"

namespace {

using rv::fuzz::require;

std::string convert(rv::Utf8Decoder& d,
                    const uint8_t* data,
                    size_t size,
                    size_t piece,
                    size_t room) {
  std::string pending, got, out(room, '\0');
  for (size_t at = 0;;) {
    const size_t n = std::min(piece, size - at);
    pending.append(reinterpret_cast<const char*>(data + at), n);
    at += n;
    const bool ends = at == size;
    while (!pending.empty()) {
      auto r = d.convert(reinterpret_cast<const uint8_t*>(pending.data()), pending.size(),
                         reinterpret_cast<uint8_t*>(out.data()), out.size(), ends);
      require(r.read <= pending.size() && r.written <= out.size());
      got.append(out, 0, r.written);
      pending.erase(0, r.read);
      if (r.read == 0 && r.written == 0) {
        require(!ends);  // at the end every call goes on
        break;
      }
    }
    if (ends)
      return got;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2)
    return 0;
  static rv::Utf8Decoder decoder;  // its forms are kept from input to input, as in a run
  const size_t piece = 1 + data[0] % 32;
  const size_t room = 1024 + data[1] % 64 * 32;
  data += 2;
  size -= 2;
  const std::string whole = convert(decoder, data, size, size + 1, 64 * size + 64);
  require(convert(decoder, data, size, piece, room) == whole);
  size_t n = 0;
  uint8_t* composed = nullptr;
  if (u8_check(data, size) == nullptr &&
      (composed = u8_normalize(UNINORM_NFC, data, size, nullptr, &n)) != nullptr) {
    require(convert(decoder, composed, n, n + 1, 64 * n + 64) == whole);
    std::free(composed);
  }
  return 0;
}
