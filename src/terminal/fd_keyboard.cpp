/*
 * Pulls raw bytes from one descriptor into a KeyDecoder and hands out the decoded key bytes.
 * read_byte blocks on the descriptor, while key_ready and input_ended only poll with a zero
 * timeout. All three share the decoder and the ended flag, and only read_available sets that flag.
 */
#include "terminal/fd_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/signals.h"

namespace rv {

KeyDecoder::Time key_clock_now() {
  return std::chrono::duration_cast<KeyDecoder::Time>(
      std::chrono::steady_clock::now().time_since_epoch());
}

FdKeyboard::FdKeyboard(int fd, std::string ended_reason)
    : fd_(fd), ended_reason_(std::move(ended_reason)) {}

int FdKeyboard::read_byte() {
  for (;;) {
    check_interrupt();
    if (take_continue())
      on_continue();
    if (resize_pending()) {
      if (resize_hook_)
        resize_hook_();  // the display takes the resize and redraws
      else
        take_resize();
    }
    if (decoder_.ready())
      return decoder_.take();
    if (ended_)
      throw InputEnded(ended_reason_);
    auto now = key_clock_now();
    decoder_.expire(now);
    if (decoder_.ready())
      continue;
    // While an escape sequence is unfinished, the wait is cut at the decoder's deadline so that
    // expire can settle a lone Esc on the next pass. For example, with the last byte at 1000 ms
    // and now at 1020 ms, the deadline is 1050 and the wait is 30 ms. With nothing unfinished it
    // waits without limit.
    int timeout = -1;
    if (auto deadline = decoder_.deadline())
      timeout = static_cast<int>(std::max<int64_t>(0, (*deadline - now).count()));
    if (wait_readable(fd_, timeout) > 0)
      read_available();
  }
}

bool FdKeyboard::key_ready() {
  check_interrupt();
  if (take_continue())
    on_continue();
  if (decoder_.ready())
    return true;
  if (ended_)
    return false;
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, 0) > 0)
    read_available();
  decoder_.expire(key_clock_now());
  return decoder_.ready();
}

bool FdKeyboard::input_ended() {
  if (!ended_ && !decoder_.ready()) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0)
      read_available();
  }
  return ended_ && !decoder_.ready();
}

void FdKeyboard::read_available() {
  char buf[256];
  ssize_t n = ::read(fd_, buf, sizeof buf);
  if (n > 0) {
    decoder_.feed(std::string_view(buf, static_cast<size_t>(n)), key_clock_now());
    return;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN))
    return;
  // finish queues a pending lone Esc, so read_byte still returns it before throwing InputEnded.
  ended_ = true;  // end of file, or the terminal is gone
  decoder_.finish();
}

}  // namespace rv
