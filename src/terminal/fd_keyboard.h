// Keys read from a file descriptor (the terminal, or standard input) and
// decoded into PC key bytes. The terminal and standard-input keyboards build
// on it.
#pragma once

#include <functional>
#include <string>

#include "terminal/key_decoder.h"
#include "terminal/keyboard.h"

namespace rv {

class FdKeyboard : public Keyboard {
 public:
  // Reads `fd`; `ended_reason` is the text of the InputEnded thrown when a
  // key is needed after the input has ended.
  FdKeyboard(int fd, std::string ended_reason);

  // Waits for the next key byte. Throws Interrupted when a signal asked the
  // program to end, InputEnded when the input has ended and no key is left.
  int read_byte() override;
  // True when a key byte is ready; never waits and never reports the end of
  // the input as a key. Throws Interrupted like read_byte.
  bool key_ready() override;
  // True once the input has ended with no key left in it; reads what the
  // input has ready to find out, and keeps it for read_byte.
  bool input_ended() override;
  // Runs `hook` whenever a wait for a key is woken by a window resize; the
  // hook must take the resize (take_resize) and redraw.
  void set_resize_hook(std::function<void()> hook) { resize_hook_ = std::move(hook); }

 protected:
  // Called by read_byte and key_ready when the program has been continued
  // after a stop, before they look for keys: puts the input back into the
  // mode it is read in.
  virtual void on_continue() {}

 private:
  // Reads what the input has and feeds it to the decoder; notes the end.
  void read_available();

  int fd_;
  std::string ended_reason_;
  bool ended_ = false;
  KeyDecoder decoder_;
  std::function<void()> resize_hook_;
};

// Milliseconds of the steady clock, the time the key decoder is given.
KeyDecoder::Time key_clock_now();

}  // namespace rv
