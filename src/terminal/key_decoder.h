// Turns the bytes a terminal sends into the PC key byte stream the program
// reads: characters as their code page 437 byte, special keys as 0 and then
// the PC scan code. Pure: the caller supplies the time, and asks when a lone
// Esc has waited long enough.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace rv {

// Scan codes of Alt+letter, 'a' to 'z'.
inline constexpr std::array<uint8_t, 26> kAltLetters = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                        36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                        31, 20, 22, 47, 17, 45, 21, 44};

// The scan code of Alt with a letter (either case), as the decoder gives it
// after the 0 of a special key.
constexpr int alt_letter_scan_code(char letter) {
  return kAltLetters[letter >= 'a' ? letter - 'a' : letter - 'A'];
}

class KeyDecoder {
 public:
  // Time as the caller measures it, from any fixed starting point.
  using Time = std::chrono::milliseconds;
  // How long an Esc (or an unfinished sequence) waits for the rest of a key.
  static constexpr Time kEscWait{50};

  // Takes bytes the terminal sent, received at `now`.
  void feed(std::string_view bytes, Time now);
  // Settles an unfinished sequence whose wait has ended by `now`: a lone Esc
  // gives 27, ESC O gives Alt-O, anything else unfinished is dropped.
  void expire(Time now);
  // Settles what is unfinished because no more bytes will come.
  void finish();
  // True when a key byte is ready to be taken.
  bool ready() const { return !out_.empty(); }
  // Takes the next key byte; only when ready().
  int take();
  // When the wait of an unfinished sequence ends; empty when nothing waits.
  std::optional<Time> deadline() const;

 private:
  enum class State { kGround, kEsc, kCsi, kLinuxF, kSs3, kUtf8 };

  void step(uint8_t b);
  void ground(uint8_t b);
  void after_esc(uint8_t b);
  void sequence_byte(uint8_t b);
  void end_csi(uint8_t final_byte);
  void end_ss3(uint8_t final_byte);
  void utf8_byte(uint8_t b);
  void settle();
  void special(int scan_code);

  State state_ = State::kGround;
  std::string params_;     // parameter and intermediate bytes of a CSI or SS3 sequence
  bool too_long_ = false;  // the sequence outgrew params_; it is dropped at its end
  char32_t code_point_ = 0;
  int utf8_left_ = 0;       // continuation bytes still expected
  int utf8_length_ = 0;     // bytes of the whole character
  bool drop_char_ = false;  // the character being decoded came with Alt: drop it
  bool after_cr_ = false;   // the previous byte was CR (a following LF is the same Enter)
  Time last_{0};            // when the last byte of an unfinished sequence came
  std::deque<uint8_t> out_;
};

}  // namespace rv
