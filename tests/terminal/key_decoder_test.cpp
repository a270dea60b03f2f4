/*
 * Tests the decoder that turns raw terminal bytes into key codes: a plain key comes as one code,
 * and a special key comes as 0 followed by a scan code. Each case feeds bytes stamped with a time
 * through feed(), settles whatever is still pending with expire() or finish(), and then drains the
 * keys through ready() and take(). Timing decides what a lone Esc means, so the tests either
 * expire long after the last feed or space their feeds on purpose. UTF-8 input is expected as code
 * page 437 bytes, and a character that has no such byte comes as kKeyUnshowable.
 */
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "terminal/keyboard.h"

namespace rv {
namespace {

using Ms = KeyDecoder::Time;

// Takes keys until ready() reports none. Keys still held back by a pending wait are not returned,
// so callers expire or finish first.
std::vector<int> drain(KeyDecoder& d) {
  std::vector<int> out;
  while (d.ready())
    out.push_back(d.take());
  return out;
}

// Feeds all bytes at once, then lets every wait run out.
std::vector<int> decode(std::string_view bytes) {
  KeyDecoder d;
  // The feed at 1000 and the expiry at 5000 are 4000 ms apart. That is far beyond kEscWait, which
  // the lone-Esc test pins at 50 ms, so every wait has run out before draining.
  d.feed(bytes, Ms{1000});
  d.expire(Ms{5000});
  return drain(d);
}

// The name labels a failure, and keys lists the expected codes in order, with a special key taking
// two entries.
struct Case {
  const char* name;
  std::string_view bytes;
  std::vector<int> keys;
};

// CR and LF both give 13, and CR LF collapses to one 13 while LF LF stays two. DEL and ^H both
// give 8, and the NUL of Ctrl-Space comes as the pair 0, 3.
TEST(KeyDecoderTest, OrdinaryKeysAndCharacters) {
  const Case cases[] = {
      {"letters and digits", "aZ9 ~", {'a', 'Z', '9', ' ', '~'}},
      {"Enter as CR", "\r", {13}},
      {"Enter as LF", "\n", {13}},
      {"CR LF is one Enter", "\r\n\r\n", {13, 13}},
      {"LF LF is two", "\n\n", {13, 13}},
      {"Backspace as DEL", "\x7f", {8}},
      {"Backspace as ^H", "\b", {8}},
      {"Tab", "\t", {9}},
      {"Ctrl letters", "\x01\x03\x1a", {1, 3, 26}},
      {"Ctrl-Space", std::string_view("\0", 1), {0, 3}},
      {"UTF-8 with a code page 437 byte", "\xc3\xa9\xc3\x9c\xc2\xa3", {0x82, 0x9a, 0x9c}},
      {"box drawing typed", "\xe2\x95\x94", {0xc9}},
      // A character code page 437 has no key for comes as the mark that
      // rings the bell.
      {"no code page 437 byte: unshowable",
       "a\xe2\x82\xac"
       "b",
       {'a', kKeyUnshowable, 'b'}},
      {"four-byte character unshowable", "\xf0\x9f\x98\x80x", {kKeyUnshowable, 'x'}},
      {"a glyph that is a control byte on screen is unshowable", "\xe2\x98\xba", {kKeyUnshowable}},
      {"stray continuation byte dropped", "\x80q", {'q'}},
      {"overlong form dropped", "\xc0\xaf\xe0\x80\xaf!", {'!'}},
      {"cut-off character dropped, next byte kept", "\xc3z", {'z'}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(decode(c.bytes), c.keys) << c.name;
}

// Several encodings reach one scan code: F1 as ESC O P, ESC [11~ or ESC [[A all give 0, 59. A
// modifier parameter moves the code, so ;2 turns F1's 59 into 84 and ;5 turns F5's 63 into 98.
// Keypad keys in application mode give plain codes, not pairs.
TEST(KeyDecoderTest, SpecialKeysGiveZeroAndTheScanCode) {
  const Case cases[] = {
      {"Alt-S", "\x1bs", {0, 31}},
      {"Alt-V", "\x1bv", {0, 47}},
      {"Alt-V in capitals", "\x1bV", {0, 47}},
      {"Alt-Q and Alt-M", "\x1bq\x1bm", {0, 16, 0, 50}},
      {"Alt-1, Alt-0",
       "\x1b"
       "1\x1b"
       "0",
       {0, 120, 0, 129}},
      {"F1 as SS3", "\x1bOP", {0, 59}},
      {"F4 as SS3", "\x1bOS", {0, 62}},
      {"F1 as CSI 11~", "\x1b[11~", {0, 59}},
      {"F5", "\x1b[15~", {0, 63}},
      {"F6", "\x1b[17~", {0, 64}},
      {"F10", "\x1b[21~", {0, 68}},
      {"F11, F12", "\x1b[23~\x1b[24~", {0, 133, 0, 134}},
      {"Linux console F1, F5", "\x1b[[A\x1b[[E", {0, 59, 0, 63}},
      {"Shift-F1", "\x1b[1;2P", {0, 84}},
      {"Shift-F1 as SS3 with modifier", "\x1bO2P", {0, 84}},
      {"Ctrl-F5", "\x1b[15;5~", {0, 98}},
      {"Alt-F10", "\x1b[21;3~", {0, 113}},
      {"Ctrl-F12", "\x1b[24;5~", {0, 138}},
      {"arrows CSI", "\x1b[A\x1b[B\x1b[D\x1b[C", {0, 72, 0, 80, 0, 75, 0, 77}},
      {"arrows SS3", "\x1bOA\x1bOB\x1bOD\x1bOC", {0, 72, 0, 80, 0, 75, 0, 77}},
      {"Home, End CSI", "\x1b[H\x1b[F", {0, 71, 0, 79}},
      {"Home, End SS3", "\x1bOH\x1bOF", {0, 71, 0, 79}},
      {"Home, End 1~ 4~", "\x1b[1~\x1b[4~", {0, 71, 0, 79}},
      {"Home, End 7~ 8~", "\x1b[7~\x1b[8~", {0, 71, 0, 79}},
      {"PgUp, PgDn, Ins, Del", "\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {0, 73, 0, 81, 0, 82, 0, 83}},
      {"Shift-Tab", "\x1b[Z", {0, 15}},
      {"Ctrl-Left, Ctrl-Right", "\x1b[1;5D\x1b[1;5C", {0, 115, 0, 116}},
      {"Ctrl-Home, Ctrl-End", "\x1b[1;5H\x1b[1;5F", {0, 119, 0, 117}},
      {"Ctrl-PgUp, Ctrl-PgDn", "\x1b[5;5~\x1b[6;5~", {0, 132, 0, 118}},
      {"rxvt Ctrl-PgUp, Ctrl-Left", "\x1b[5^\x1bOd", {0, 132, 0, 115}},
      {"Shift with a cursor key is the plain key", "\x1b[1;2A", {0, 72}},
      {"Alt-Up", "\x1b[1;3A", {0, 152}},
      {"keypad in application mode", "\x1bOM\x1bOq\x1bOk", {13, '1', '+'}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(decode(c.bytes), c.keys) << c.name;
}

// An unknown sequence is consumed up to its final byte, so only the following 'x' survives. An Esc
// or a control byte arriving mid-sequence ends it: the cut part is dropped and the new key is
// decoded.
TEST(KeyDecoderTest, UnknownSequencesAreSwallowedWhole) {
  const Case cases[] = {
      {"unknown tilde number", "\x1b[99~x", {'x'}},
      {"unknown CSI final", "\x1b[5Gx", {'x'}},
      {"private marker (mouse report)", "\x1b[<0;12;5Mx", {'x'}},
      {"focus report", "\x1b[Ix", {'x'}},
      {"very long sequence", "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13~x", {'x'}},
      {"unknown SS3 final", "\x1bOzx", {'x'}},
      {"Alt with punctuation", "\x1b.x", {'x'}},
      {"Alt with a non-ASCII character", "\x1b\xc3\xa9x", {'x'}},
      {"sequence cut by Esc", "\x1b[1;\x1b[A", {0, 72}},
      {"sequence cut by a control key", "\x1b[1\r", {13}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(decode(c.bytes), c.keys) << c.name;
}

// A feed at 100 sets the deadline to 100 + kEscWait. Expiring at 149 still holds the Esc and
// expiring at 150 releases 27, which makes the wait 50 ms. The deadline is cleared once it has
// fired.
TEST(KeyDecoderTest, LoneEscWaitsForTheRestOfAKey) {
  KeyDecoder d;
  EXPECT_FALSE(d.deadline());
  d.feed("\x1b", Ms{100});
  EXPECT_FALSE(d.ready());  // could still become Alt-V or an arrow
  ASSERT_TRUE(d.deadline());
  EXPECT_EQ(*d.deadline(), Ms{100} + KeyDecoder::kEscWait);
  d.expire(Ms{149});
  EXPECT_FALSE(d.ready());
  d.expire(Ms{150});
  EXPECT_EQ(drain(d), (std::vector<int>{27}));
  EXPECT_FALSE(d.deadline());
}

// The 50 ms wait separates the readings: v arriving 20 ms after Esc makes Alt-V, and at 200 ms it
// is Esc then v. After the wait, ESC O becomes Alt-O while ESC [ is dropped. A cut UTF-8 lead byte
// waits the same way, joining a continuation 5 ms later and dropped when it comes 100 ms later.
TEST(KeyDecoderTest, TimingDecidesBetweenEscAndASequence) {
  struct Feed {
    int at;
    std::string_view bytes;
  };
  struct TimedCase {
    const char* name;
    std::vector<Feed> feeds;
    std::vector<int> keys;
  };
  const TimedCase cases[] = {
      {"sequence split across reads", {{0, "\x1b["}, {10, "A"}}, {0, 72}},
      {"Esc then v, slowly", {{0, "\x1b"}, {200, "v"}}, {27, 'v'}},
      {"Esc then v, at once", {{0, "\x1b"}, {20, "v"}}, {0, 47}},
      {"Esc Esc", {{0, "\x1b\x1b"}}, {27, 27}},
      {"Esc then Enter", {{0, "\x1b\r"}}, {27, 13}},
      {"ESC O alone is Alt-O", {{0, "\x1bO"}}, {0, 24}},
      {"ESC [ alone is dropped", {{0, "\x1b["}, {100, "x"}}, {'x'}},
      {"cut UTF-8 character dropped after the wait", {{0, "\xc3"}, {100, "\xa9"}}, {}},
      {"UTF-8 split across reads", {{0, "\xc3"}, {5, "\xa9"}}, {0x82}},
  };
  for (const auto& c : cases) {
    KeyDecoder d;
    for (const auto& f : c.feeds)
      d.feed(f.bytes, Ms{f.at});
    // 10000 lies past every feed time in the table, the latest being 200, so all waits end.
    d.expire(Ms{10000});
    EXPECT_EQ(drain(d), c.keys) << c.name;
  }
}

// finish() settles pending input without a clock: the held Esc becomes 27 at once, the unfinished
// CSI sequence yields nothing, and no deadline remains.
TEST(KeyDecoderTest, FinishSettlesWhatIsPending) {
  KeyDecoder d;
  d.feed("x\x1b", Ms{0});
  d.finish();
  EXPECT_EQ(drain(d), (std::vector<int>{'x', 27}));
  d.feed("\x1b[1;5", Ms{1});
  d.finish();
  EXPECT_FALSE(d.ready());
  EXPECT_FALSE(d.deadline());
}

}  // namespace
}  // namespace rv
