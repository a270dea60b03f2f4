// Helpers for the port tests: file contents, test bytes and their comparison.
#pragma once

#include <cstdint>

#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <string>

namespace rv::testing {

// The whole content of a file; empty when it cannot be read.
// The bytes of a text, for the ports' byte interfaces.
inline const uint8_t* bytes(const std::string& s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

inline std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes 0-255 in a pattern that does not repeat with a short period.
inline std::string pattern_text(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i)
    s[i] = static_cast<char>(i * 7 + i / 251);
  return s;
}

// Success when the two byte strings are equal; else their sizes and the
// first place they differ (long strings are not printed whole).
inline ::testing::AssertionResult same_bytes(const std::string& got, const std::string& want) {
  if (got == want)
    return ::testing::AssertionSuccess();
  size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i])
    ++i;
  return ::testing::AssertionFailure() << "got " << got.size() << " bytes, want " << want.size()
                                       << ", first difference at byte " << i;
}

}  // namespace rv::testing
