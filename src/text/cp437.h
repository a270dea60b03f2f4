// Code page 437, the character set of the in-memory screen and of typed keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rv {

// The Unicode code point a PC text screen shows for a code page 437 byte
// (0x00 a blank, 0x01-0x1F and 0x7F their screen glyphs).
char32_t cp437_glyph(uint8_t byte);

// The code page 437 byte for a Unicode code point, or -1 when it has none.
// Printable ASCII maps to itself.
int cp437_from_unicode(char32_t cp);

// Appends the UTF-8 form of a Unicode code point.
void append_utf8(std::string& out, char32_t cp);

// Converts text in code page 437 to UTF-8, keeping bytes below 0x80 as they
// are (file names typed by the user reach the file system this way).
std::string cp437_to_utf8(std::string_view cp437);

// Converts every byte, control bytes included, to its screen glyph in UTF-8.
std::string glyphs_to_utf8(std::string_view cp437);

// Converts UTF-8 text (a path from the file system) to code page 437 for the
// screen; characters without a code page 437 glyph become '?'.
std::string utf8_to_cp437(std::string_view utf8);

}  // namespace rv
