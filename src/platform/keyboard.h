// The key stream as the program reads it: PC key codes, one byte at a time.
#pragma once

#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

namespace rv {

// Thrown when a key is needed and no more keys can ever come (standard input
// has ended, or a test's key script ran out).
class InputEnded : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Waits for the next byte of the key stream: a character code 1-255, or 0
  // for a special key, in which case the next call gives its scan code.
  // Throws InputEnded when no key can come any more.
  virtual int read_byte() = 0;
  // True when a byte can be read without waiting. Never waits.
  virtual bool key_ready() = 0;
};

// A keyboard that plays a fixed script of key bytes; tests use it. Reading
// past the end throws InputEnded, so a test that needs more keys than it
// scripted fails clearly instead of hanging.
class ScriptedKeyboard : public Keyboard {
 public:
  ScriptedKeyboard() = default;
  ScriptedKeyboard(std::initializer_list<int> bytes) : bytes_(bytes) {}

  // Appends the bytes of a text, one key each ("\r" is Enter).
  ScriptedKeyboard& type(std::string_view text) {
    for (char c : text)
      bytes_.push_back(static_cast<unsigned char>(c));
    return *this;
  }
  // Appends one key byte.
  ScriptedKeyboard& key(int byte) {
    bytes_.push_back(byte);
    return *this;
  }
  // Appends a special key: 0 and then its scan code.
  ScriptedKeyboard& special(int scan_code) {
    bytes_.push_back(0);
    bytes_.push_back(scan_code);
    return *this;
  }
  // Makes key_ready() answer false this many more times before it reports
  // the next scripted byte (to place a key press later in a print run).
  ScriptedKeyboard& hold(int polls) {
    hold_ = polls;
    return *this;
  }

  int read_byte() override {
    if (bytes_.empty())
      throw InputEnded("key script exhausted");
    int b = bytes_.front();
    bytes_.pop_front();
    return b;
  }
  bool key_ready() override {
    if (hold_ > 0) {
      --hold_;
      return false;
    }
    return !bytes_.empty();
  }
  size_t remaining() const { return bytes_.size(); }

 private:
  std::deque<int> bytes_;
  int hold_ = 0;
};

}  // namespace rv
