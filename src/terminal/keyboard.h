// The key stream as the program reads it: PC key codes, one byte at a time.
#pragma once

#include <stdexcept>
#include <string>

namespace rv {

// Thrown when a key is needed and no more keys can ever come (standard input
// has ended, or a test's key script ran out).
class InputEnded : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // The question of the key wait that needed the key, in words (UTF-8);
  // empty when not known.
  std::string question;
};

// Character codes of the keys the dialogs and the line input take.
constexpr int kKeyBackspace = 8;
constexpr int kKeyEnter = 13;
constexpr int kKeyEsc = 27;
constexpr int kKeyDelete = 127;  // what most terminals send for Backspace
// A typed character that code page 437 has no key for (a Chinese character,
// an emoji): the bell's code, which no dialog takes, so that it rings.
constexpr int kKeyUnshowable = 7;

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Waits for the next byte of the key stream: a character code 1-255, or 0
  // for a special key, in which case the next call gives its scan code.
  // Throws InputEnded when no key can come any more.
  virtual int read_byte() = 0;
  // True when a byte can be read without waiting. Never waits.
  virtual bool key_ready() = 0;
  // True when no key can come any more: the input has ended and every key
  // in it has been read, so the next read_byte throws InputEnded. Never
  // waits.
  virtual bool input_ended() { return false; }
};

}  // namespace rv
