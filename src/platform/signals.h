// Signals and the ways out of the program. Handlers only set flags; the code
// that waits for keys acts on them. A crash restores the terminal from inside
// its handler and then dies of the same signal.
#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>

namespace rv {

// Thrown out of a key wait or a key poll when a signal asked the program to
// end (Ctrl-C, SIGTERM, SIGHUP). It does not derive from std::exception so
// that no handler meant for errors can swallow it; main catches it, restores
// the display and ends with 128 + the signal.
struct Interrupted {
  int signal;
  // The exit status the program ends with: 128 + the signal.
  int status() const { return 128 + signal; }
};

// Installs the handlers: SIGINT, SIGTERM and SIGHUP ask the program to end,
// SIGWINCH notes a resize, SIGCONT notes a return from a stop, crash signals restore the terminal
// and re-raise; the crash handlers run on a stack of their own, so a stack overflow is handled too.
// Call once at start, from the main thread, before the terminal is set up.
void install_signal_handlers();

// For a program in a spooler's pipeline, instead of install_signal_handlers:
// SIGTERM (the job was cancelled) only sets a flag that job_cancelled()
// reads. No wait gives way to it and nothing throws, so the program ends the
// page under way and its job in its own time; SIGINT and SIGHUP keep their
// defaults.
void install_cancel_handler();

// True once SIGTERM has cancelled the job (install_cancel_handler).
bool job_cancelled();

// The signal that asked the program to end, or 0 when none has.
int pending_end_signal();

// Throws Interrupted when a signal has asked the program to end.
void check_interrupt();

// True (once) when the window has been resized since the last call.
bool take_resize();

// True when a resize has arrived and nobody has taken it yet.
bool resize_pending();

// True (once) when the program has been continued after a stop (SIGCONT)
// since the last call.
bool take_continue();

// Waits until `fd` has bytes to read, `timeout_ms` passes (negative: no
// limit) or a signal arrives, without missing a signal that comes just
// before the wait. Gives 1 when readable, 0 on time-out, -1 when a signal
// (an end request, a resize or a continue) is pending.
int wait_readable(int fd, int timeout_ms);

// Remembers how to put a terminal back if the program crashes: the settings
// to set again on `fd` and the bytes to write to it first (leave the
// alternate screen, show the cursor, plain colours). Gives a slot number.
int arm_terminal_restore(int fd, const termios& settings, std::string_view reset_bytes);

// Forgets a slot once its terminal has been put back the ordinary way.
void disarm_terminal_restore(int slot);

// Names the process group of a print command whose job is still being
// written (0: none). Should the program die abruptly (a crash, an ending
// signal sent twice), the group is killed first, so that the command never
// takes the cut job for a whole one.
void set_unfinished_job_group(pid_t group);

// While alive, Ctrl-C and Ctrl-\ belong to a program the user runs from here
// (a shell, a viewer): this process ignores them while it waits, as system()
// does. Start the child with SIGINT and SIGQUIT at their defaults
// (posix_spawnattr_setsigdefault), since an ignored signal stays ignored
// across exec.
class ChildSignalsGuard {
 public:
  // Ignores SIGINT and SIGQUIT from now on.
  ChildSignalsGuard();
  // Puts their handlers back.
  ~ChildSignalsGuard();
  ChildSignalsGuard(const ChildSignalsGuard&) = delete;
  ChildSignalsGuard& operator=(const ChildSignalsGuard&) = delete;

 private:
  struct sigaction saved_int_ {};
  struct sigaction saved_quit_ {};
};

// Blocks SIGPIPE while it lives, so a write to a reader that has gone fails
// with EPIPE instead of ending the program; a SIGPIPE raised meanwhile is
// taken off the queue before the old mask comes back.
class SigpipeGuard {
 public:
  SigpipeGuard();
  ~SigpipeGuard();
  SigpipeGuard(const SigpipeGuard&) = delete;
  SigpipeGuard& operator=(const SigpipeGuard&) = delete;
  // A write failed with EPIPE: the signal is pending now.
  void raised() { raised_ = true; }

 private:
  sigset_t set_;
  sigset_t old_;
  bool was_pending_ = false;
  bool raised_ = false;
};

}  // namespace rv
