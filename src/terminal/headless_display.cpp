/*
 * Writes a key wait's question to a descriptor for runs without a screen, and finds the descriptor
 * those questions go to.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "terminal/display.h"

namespace rv {

HeadlessDisplay::~HeadlessDisplay() {
  if (owned_ && question_fd_ >= 0)
    ::close(question_fd_);
}

void HeadlessDisplay::ask(std::string_view question) {
  if (question_fd_ < 0)
    return;
  std::string line = "rectover: ";
  line += question;
  line += '\n';
  // Loops until the whole line is written and retries when a signal interrupts. Any other error,
  // or a write of zero bytes, drops the rest of the question.
  for (size_t done = 0; done < line.size();) {
    ssize_t n = ::write(question_fd_, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return;
    done += static_cast<size_t>(n);
  }
}

int question_terminal(bool& owned) {
  owned = false;
  if (::isatty(STDERR_FILENO))
    return STDERR_FILENO;
  int fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  owned = fd >= 0;
  return fd;
}

}  // namespace rv
