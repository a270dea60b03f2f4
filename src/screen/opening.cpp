/*
 * Draws the two screens shown before the main menu: the display question, which picks a text mode
 * from what the display accepts and from the user's answer, and the framed title screen, which
 * waits for one key. Both draw into the Console's grid with set_colors and write_at, then wait
 * through the choice dialog or read_key. Three title lines are kept as raised bytes by Scrambled
 * and lowered again by unscramble only when they are drawn.
 */
#include "screen/opening.h"

#include <array>
#include <string>

#include "model/version.h"
#include "screen/patterns.h"

namespace rv {
namespace {

// The three credit lines are kept scrambled in the program: every byte is
// stored raised by kScramble and lowered again just before it is shown.
constexpr unsigned char kScramble = 0x13;

template <size_t N>
struct Scrambled {
  std::array<unsigned char, N> bytes{};
  // Runs at compile time: each character before the terminator is raised by kScramble, and the
  // last byte is set to 0 so that unscramble knows where to stop.
  constexpr explicit Scrambled(const char (&text)[N]) {
    for (size_t i = 0; i + 1 < N; ++i)
      bytes[i] = static_cast<unsigned char>(text[i] + kScramble);
    bytes[N - 1] = 0;
  }
};

constexpr Scrambled kTagLine("Double-sided printing on any dot-matrix");
constexpr Scrambled kCreditOne("the many patient users.");
constexpr Scrambled kCreditTwo("and to all who wrote in.");

template <size_t N>
std::string unscramble(const Scrambled<N>& line) {
  std::string text;
  for (size_t i = 0; line.bytes[i] != 0; ++i)
    text += static_cast<char>(line.bytes[i] - kScramble);
  return text;
}

}  // namespace

int choose_screen_mode(Console& con) {
  if (!con.set_screen_mode(3))
    return con.set_screen_mode(7) ? 7 : 0;
  con.set_colors(colors::kNormal);
  con.clear_screen();
  con.write_at(10, 23, "RectoVER has found a COLOR Adapter.");
  con.write_at(12, 19, "Are you using a MONOCHROME or B&W Monitor?");
  con.write_at(14, 37, "Y or N");
  // Leaving is refused, so Enter and Esc cannot skip the question; index 1 is N, which keeps
  // colour mode 3, while Y switches to mode 2.
  if (read_choice(con, 16, "YN", Leaving::kRefused).index == 1)
    return 3;
  con.set_screen_mode(2);
  return 2;
}

void show_opening_screen(Console& con) {
  con.set_colors(colors::kNormal);
  con.clear_screen();
  con.draw_double_box(colors::kOpeningBox, {2, 2, 23, 78});
  con.draw_single_box(colors::kBannerBox, {4, 8, 6, 46});
  con.set_colors(colors::kBanner);
  con.write_at(5, 9, std::string(" RectoVER v. ") + kVersion + " \xC4\xC4 The Sheet Miser ");
  con.set_colors(colors::kOnBlue);
  con.write_at(8, 21, unscramble(kTagLine));
  con.set_colors(colors::kOpeningText);
  // The licence in short; LICENSE holds it whole.
  con.write_at(10, 7, "RectoVER is free software under the MIT License: anyone may use,");
  con.write_at(11, 7, "copy, change, share or sell it, as long as its copyright notice and");
  con.write_at(12, 7, "permission notice go with it. It comes WITHOUT ANY WARRANTY; keep");
  con.write_at(13, 7, "a copy of your document and check the paper before a long run.");
  con.set_colors(colors::kNormal);
  con.write_at(16, 20, "Many thanks for their help:");
  con.set_colors(colors::kCredits);
  con.write_at(16, 48, unscramble(kCreditOne));
  con.write_at(17, 48, unscramble(kCreditTwo));
  con.set_colors(colors::kOnBlue);
  con.write_at(19, 21, " Thank you for saving paper and trees. ");
  con.set_colors(colors::kEmphasis);
  con.write_at(21, 24, "...Any Key for the MAIN MENU...");
  // The area spans columns 24 to 54 of row 21, exactly the 31 characters of the prompt above, so
  // the key wait asks those words.
  con.set_question(con.screen_words({Area{21, 24, 21, 54}}));
  con.read_key();
}

}  // namespace rv
