/*
 * Checks that Utf8Decoder turns UTF-8 text into code page 437 bytes. Each convert call takes an
 * input range, an output range and a flag marking the last input, and reports how many bytes it
 * read and wrote. The tests cover character mapping, a character split across calls, and an output
 * buffer that fills up.
 */
#include "platform/utf8_decoder.h"

#include <gtest/gtest.h>

#include <string>

namespace rv {
namespace {

// Converts a whole text in one call, as at the end of a document.
std::string convert_all(Utf8Decoder& d, const std::string& text) {
  // Eight output bytes per input byte, plus slack, leaves room for the widest replacement seen
  // here, so the output never fills.
  std::string out(text.size() * 8 + 16, '\0');
  auto r = d.convert(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                     reinterpret_cast<uint8_t*>(out.data()), out.size(), true);
  // With the end flag set, every input byte must be consumed, even a cut-short sequence that
  // passes through unchanged.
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
  // One decoder serves every case, so a call with the end flag must leave nothing pending for the
  // next case.
  Utf8Decoder d;
  for (const Case& c : cases)
    EXPECT_EQ(convert_all(d, c.utf8), c.cp437) << c.name;
}

TEST(Utf8DecoderTest, ACharacterSplitBetweenInputsWaitsForItsRest) {
  Utf8Decoder d;
  const std::string text =
      "ab\xE2\x82\xAC"
      "c";  // the euro sign split after its second byte
  uint8_t out[64];
  auto in = reinterpret_cast<const uint8_t*>(text.data());
  // Without the end flag, the unfinished two bytes of the euro sign stay unread, so the call reads
  // 2 and writes only "ab".
  auto first = d.convert(in, 4, out, sizeof out, false);
  EXPECT_EQ(first.read, 2u);
  ASSERT_EQ(first.written, 2u);
  // This call starts again at the kept lead byte and reads 4: the three bytes of the euro sign and
  // 'c'.
  auto second = d.convert(in + first.read, text.size() - first.read, out + 2, sizeof out - 2, true);
  EXPECT_EQ(second.read, 4u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 2 + second.written), "abEURc");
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
    // Four bytes of output: "ab" fits, but "EUR" does not fit in the 2 left, so the first call
    // stops there; the next call writes "EUR" and "\x82".
    uint8_t out[4];
    auto r = d.convert(in + at, text.size() - at, out, sizeof out, true);
    // A call that neither reads nor writes would make this loop spin forever.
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
