#include "text/utf8_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace rv {
namespace {

// Converts a whole text in one call, as at the end of a document.
std::string convert_all(Utf8Decoder& d, const std::string& text) {
  std::string out(text.size() * 8 + 16, '\0');
  auto r = d.convert(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                     reinterpret_cast<uint8_t*>(out.data()), out.size(), true);
  EXPECT_EQ(r.read, text.size());
  out.resize(r.written);
  return out;
}

TEST(Utf8DecoderTest, CharactersBecomeCodePage437) {
  struct Case {
    const char* name;
    std::string utf8, cp437;
  };
  const Case cases[] = {
      {"accented letters", "caf\xC3\xA9 na\xC3\xAFve \xC3\x84", "caf\x82 na\x8Bve \x8E"},
      {"box drawing", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\xE2\x94\x82", "\xC9\xCD\xBB\xB3"},
      {"curly quotes", "\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\x98s\xE2\x80\x99", "\"q\" 's'"},
      {"dashes",
       "a\xE2\x80\x93"
       "b",
       "a-b"},
      {"euro sign", "5 \xE2\x82\xAC", "5 EUR"},
      {"a CJK character has no form",
       "x\xE4\xB8\xAD"
       "y",
       "x?y"},
      {"control codes, line ends, form feed, Ctrl-Z keep their bytes",
       "\xC3\xA9\t\b\r\n\f\x1A\x1B@\n\xC3\xA9", "\x82\t\b\r\n\f\x1A\x1B@\n\x82"},
      {"a byte that is not UTF-8 passes unchanged",
       "a\xFF"
       "b\xE9t\xC3\xA9",
       "a\xFF"
       "b\xE9t\x82"},
      {"a sequence cut short by ASCII passes unchanged",
       "\xE2\x82"
       "A",
       "\xE2\x82"
       "A"},
      {"a sequence cut short by the end passes unchanged", "ab\xE2\x82", "ab\xE2\x82"},
  };
  Utf8Decoder d;
  for (const Case& c : cases)
    EXPECT_EQ(convert_all(d, c.utf8), c.cp437) << c.name;
}

// Converts a text that comes in pieces of `piece` bytes into outputs of
// `room` bytes, as DocumentFile does: what a call leaves unread goes in
// front of the next piece.
std::string convert_in_pieces(Utf8Decoder& d, const std::string& text, size_t piece, size_t room) {
  std::string pending, got;
  for (size_t at = 0;;) {
    pending += text.substr(at, piece);
    at = std::min(at + piece, text.size());
    const bool ends = at == text.size();
    while (!pending.empty()) {
      std::string out(room, '\0');
      auto r = d.convert(reinterpret_cast<const uint8_t*>(pending.data()), pending.size(),
                         reinterpret_cast<uint8_t*>(out.data()), out.size(), ends);
      got.append(out, 0, r.written);
      pending.erase(0, r.read);
      if (r.read == 0 && r.written == 0) {
        EXPECT_FALSE(ends) << "no progress at the end of the text";
        break;  // it waits for more
      }
    }
    if (ends)
      return got;
  }
}

// Letters followed by combining marks print as the composed letter (NFC),
// as the composed form itself does.
TEST(Utf8DecoderTest, ComposesBeforeConverting) {
  struct Case {
    const char* name;
    std::string utf8, cp437;
  };
  Utf8Decoder d;
  // What a mark without a base prints as: nothing, or '?', by the locale.
  const std::string acute = convert_all(d, "\xCC\x81");
  const Case cases[] = {
      {"e and a combining acute", "cafe\xCC\x81!", "caf\x82!"},
      {"as the composed e acute", "caf\xC3\xA9!", "caf\x82!"},
      {"at the very start", "e\xCC\x81", "\x82"},
      {"A and a ring, n and a tilde, u and a diaeresis", "A\xCC\x8An\xCC\x83u\xCC\x88",
       "\x8F\xA4\x81"},
      {"a second acute stays a mark", "e\xCC\x81\xCC\x81x", "\x82" + acute + "x"},
      {"c and a cedilla", "c\xCC\xA7!", "\x87!"},
      {"the Angstrom sign is the letter A with a ring", "\xE2\x84\xAB", "\x8F"},
      {"Hangul parts are one syllable", "x\xE1\x84\x80\xE1\x85\xA1y", "x?y"},
      {"a mark after a byte that is not UTF-8 has no base", "\xFF\xCC\x81x", "\xFF" + acute + "x"},
      {"a mark after a line end", "\r\n\xCC\x81x", "\r\n" + acute + "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(convert_all(d, c.utf8), c.cp437);
    // In every cut into pieces, and into outputs of a few bytes, alike.
    for (size_t piece = 1; piece <= c.utf8.size(); ++piece) {
      EXPECT_EQ(convert_in_pieces(d, c.utf8, piece, 64), c.cp437) << piece;
      EXPECT_EQ(convert_in_pieces(d, c.utf8, piece, 2), c.cp437) << piece;
    }
  }
}

TEST(Utf8DecoderTest, TheLastCharacterWaitsForMarksOrItsRest) {
  Utf8Decoder d;
  const std::string text =
      "ab\xE2\x82\xAC"
      "c";  // the euro sign split after its second byte
  uint8_t out[64];
  auto in = reinterpret_cast<const uint8_t*>(text.data());
  // The b waits too: a mark after it would compose with it.
  auto first = d.convert(in, 4, out, sizeof out, false);
  EXPECT_EQ(first.read, 1u);
  ASSERT_EQ(first.written, 1u);
  auto second = d.convert(in + first.read, text.size() - first.read, out + 1, sizeof out - 1, true);
  EXPECT_EQ(second.read, 5u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 1 + second.written), "abEURc");
  // A base with more marks than any text has waits no longer.
  std::string marks = "e";
  for (int i = 0; i < 3000; ++i)
    marks += "\xCC\x81";
  EXPECT_GT(d.convert(reinterpret_cast<const uint8_t*>(marks.data()), marks.size(), out, sizeof out,
                      false)
                .written,
            0u);
}

TEST(Utf8DecoderTest, StopsWhenTheOutputIsFullAndGoesOnFromThere) {
  Utf8Decoder d;
  const std::string text =
      "ab\xE2\x82\xAC\xC3\xA9"
      "cd";
  auto in = reinterpret_cast<const uint8_t*>(text.data());
  std::string got;
  size_t at = 0;
  while (at < text.size()) {
    uint8_t out[4];
    auto r = d.convert(in + at, text.size() - at, out, sizeof out, true);
    ASSERT_GT(r.read + r.written, 0u);
    at += r.read;
    got.append(reinterpret_cast<char*>(out), r.written);
  }
  EXPECT_EQ(got,
            "abEUR\x82"
            "cd");
}

}  // namespace
}  // namespace rv
