#include "platform/signals.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace rv {
namespace {

// The process-wide state of the signal handlers: four flags (an ending
// signal, a resize, a continue after a stop, a cancelled job), the process
// group of a job being written, and what a crash must put back.
volatile sig_atomic_t g_end_signal = 0;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_continued = 0;
volatile sig_atomic_t g_cancelled = 0;

struct RestoreSlot {
  volatile sig_atomic_t armed = 0;
  int fd = -1;
  termios settings{};
  char bytes[160] = {};
  size_t length = 0;
};
RestoreSlot g_slots[2];
volatile sig_atomic_t g_job_group = 0;

// The crash handlers run here, so that they can put the terminal back even
// when the crash is an overflow of the ordinary stack.
alignas(16) char g_crash_stack[64 * 1024];

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Every signal that dumps core is a crash here: faults, an abort, a limit
// passed (file size, processor time), and the quit key (Ctrl-\).
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS,  SIGILL,  SIGFPE,  SIGABRT,
                                 SIGSYS,  SIGTRAP, SIGXFSZ, SIGXCPU, SIGQUIT};

// What an abrupt end does before the program dies: kills a print command
// with a cut job and puts every armed terminal back. Only async-signal-safe
// calls.
void before_abrupt_end() {
  if (pid_t group = g_job_group; group > 0)
    ::kill(-group, SIGKILL);
  for (auto& slot : g_slots) {
    if (!slot.armed)
      continue;
    size_t done = 0;
    while (done < slot.length) {
      ssize_t n = ::write(slot.fd, slot.bytes + done, slot.length - done);
      if (n <= 0)
        break;
      done += static_cast<size_t>(n);
    }
    ::tcsetattr(slot.fd, TCSANOW, &slot.settings);
  }
}

void on_end_signal(int sig) {
  if (g_end_signal != 0) {
    // Asked twice and the first request not acted on yet: the program is
    // stuck somewhere it does not look; end it here.
    before_abrupt_end();
    ::signal(sig, SIG_DFL);
    ::raise(sig);  // delivered when this handler returns
    return;
  }
  g_end_signal = sig;
}

void on_resize(int) {
  g_resized = 1;
}

void on_continue(int) {
  g_continued = 1;
}

void on_cancel(int) {
  g_cancelled = 1;
}

void on_crash(int sig) {
  // The handler was installed with SA_RESETHAND: the default action is back,
  // and SA_NODEFER lets the raise below act at once.
  before_abrupt_end();
  ::raise(sig);
}

void install(int sig, void (*handler)(int), int flags, bool keep_if_ignored) {
  struct sigaction old {};
  if (keep_if_ignored && ::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
    return;  // started with the signal ignored (nohup, a background job): keep it so
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  ::sigaction(sig, &sa, nullptr);
}

sigset_t waited_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kEndSignals)
    sigaddset(&set, sig);
  sigaddset(&set, SIGWINCH);
  sigaddset(&set, SIGCONT);
  return set;
}

}  // namespace

void install_signal_handlers() {
  stack_t alt{};
  alt.ss_sp = g_crash_stack;
  alt.ss_size = sizeof g_crash_stack;
  bool have_alt_stack = ::sigaltstack(&alt, nullptr) == 0;
  // No SA_RESTART for these: a write blocked on a printer returns EINTR, so
  // that the program can act on Ctrl-C.
  for (int sig : kEndSignals)
    install(sig, on_end_signal, 0, true);
  // A resize must not break off a read or write elsewhere; the key wait (ppoll)
  // wakes for it all the same.
  install(SIGWINCH, on_resize, SA_RESTART, false);
  // Back from a stop (Ctrl-Z, then fg): the shell may have put the terminal
  // into line mode meanwhile.
  install(SIGCONT, on_continue, SA_RESTART, false);
  for (int sig : kCrashSignals)
    install(sig, on_crash, SA_RESETHAND | SA_NODEFER | (have_alt_stack ? SA_ONSTACK : 0),
            sig == SIGQUIT);
}

void install_cancel_handler() {
  // No SA_RESTART: a read or write under way returns, and its loop looks.
  install(SIGTERM, on_cancel, 0, false);
}

bool job_cancelled() {
  return g_cancelled != 0;
}

int pending_end_signal() {
  return g_end_signal;
}

void check_interrupt() {
  if (int sig = g_end_signal)
    throw Interrupted{sig};
}

bool take_resize() {
  if (!g_resized)
    return false;
  g_resized = 0;
  return true;
}

bool resize_pending() {
  return g_resized != 0;
}

bool take_continue() {
  if (!g_continued)
    return false;
  g_continued = 0;
  return true;
}

int wait_readable(int fd, int timeout_ms) {
  sigset_t block = waited_signals();
  sigset_t old;
  ::sigprocmask(SIG_BLOCK, &block, &old);
  if (g_end_signal || g_resized || g_continued) {
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
    return -1;
  }
  pollfd p{fd, POLLIN, 0};
  timespec ts{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
  // ppoll lets the signals in only while it waits, so none slips in between
  // the look at the flags above and the wait.
  int r = ::ppoll(&p, 1, timeout_ms < 0 ? nullptr : &ts, &old);
  int saved_errno = errno;
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  if (r < 0)
    return saved_errno == EINTR ? -1 : 1;  // another failure: let the read report it
  if (r == 0)
    return 0;
  return 1;
}

int arm_terminal_restore(int fd, const termios& settings, std::string_view reset_bytes) {
  for (int i = 0; i < 2; ++i) {
    RestoreSlot& slot = g_slots[i];
    if (slot.armed)
      continue;
    slot.fd = fd;
    slot.settings = settings;
    slot.length = std::min(reset_bytes.size(), sizeof slot.bytes);
    if (slot.length > 0)
      std::memcpy(slot.bytes, reset_bytes.data(), slot.length);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot.armed = 1;
    return i;
  }
  return -1;
}

void disarm_terminal_restore(int slot) {
  if (slot >= 0 && slot < 2)
    g_slots[slot].armed = 0;
}

void set_unfinished_job_group(pid_t group) {
  g_job_group = group;
}

ChildSignalsGuard::ChildSignalsGuard() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &saved_int_);
  ::sigaction(SIGQUIT, &ignore, &saved_quit_);
}

ChildSignalsGuard::~ChildSignalsGuard() {
  ::sigaction(SIGINT, &saved_int_, nullptr);
  ::sigaction(SIGQUIT, &saved_quit_, nullptr);
}

SigpipeGuard::SigpipeGuard() {
  sigemptyset(&set_);
  sigaddset(&set_, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &set_, &old_);
  sigset_t pending;
  sigpending(&pending);
  was_pending_ = sigismember(&pending, SIGPIPE) == 1;
}

SigpipeGuard::~SigpipeGuard() {
  if (raised_ && !was_pending_) {
    timespec zero{};
    sigtimedwait(&set_, nullptr, &zero);
  }
  pthread_sigmask(SIG_SETMASK, &old_, nullptr);
}

}  // namespace rv
