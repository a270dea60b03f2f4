// A keyboard that plays a fixed script of key bytes.
#pragma once

#include <deque>
#include <initializer_list>
#include <string_view>

#include "terminal/keyboard.h"

namespace rv::testing {

// Reading past the end of the script throws InputEnded, so a test that needs
// more keys than it scripted fails clearly instead of hanging.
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
    ++ready_calls_;
    if (hold_ > 0) {
      --hold_;
      return false;
    }
    return !bytes_.empty();
  }
  bool input_ended() override { return bytes_.empty(); }
  size_t remaining() const { return bytes_.size(); }
  // How often key_ready() was asked.
  int ready_calls() const { return ready_calls_; }

 private:
  std::deque<int> bytes_;
  int hold_ = 0;
  int ready_calls_ = 0;
};

}  // namespace rv::testing
