// Who attends the printer while it prints. The print run and the printer tell
// the attendant what they are doing and ask it what only someone at the
// printer can answer: whether to go on, when the paper has been turned over,
// when a printer error has been seen to. rectover's prints are attended by
// the user at the screen (dialogs/screen_attendant.h); the spooler filter's
// by nobody (cups/), nor is a print into a file that is read back at once
// (the sheet view's): an UnattendedPrint answers for itself.
#pragma once

#include <cstdint>

namespace rv {

// How a print run ended.
enum class RunEnd {
  kPrinted,     // every page it was to print
  kStopped,     // the attendant stopped it (go_on() answered false)
  kUnreadable,  // the document could not be opened or read
};

// What a print run did, for its attendant to tell.
struct RunOutcome {
  RunEnd end = RunEnd::kPrinted;
  int pages = 0;        // pages begun, in every pass
  int sheets = 0;       // the sheets of paper they took, and the leader page
  int page_number = 0;  // the page the run stood at when it ended
  int port = 0;         // the port printed on (0-3)
};

class PrintAttendant {
 public:
  virtual ~PrintAttendant() = default;

  // The printer is being set up (before every pass).
  virtual void setting_up() {}
  // A pass is about to send its pages.
  virtual void printing() {}
  // The run has come to another page, to print it or to read past it.
  virtual void at_page(int /*page_number*/) {}
  // A page begins on paper.
  virtual void page_begins(int /*page_number*/) {}
  // A side goes through the printer blank: the front of the sheet of a
  // range's first page when that is an even one.
  virtual void blank_page() {}

  // Asked before every step of a pass (a few body lines, or a page read
  // past): false stops the print, and a page under way is ejected with a
  // form feed.
  virtual bool go_on() = 0;
  // How many go_on() calls from now would answer true without a look (as
  // Console::quiet_key_checks); a pass may take that many more steps at once
  // and count them with skip_checks().
  virtual int quiet_checks() const { return 0; }
  virtual void skip_checks(int /*count*/) {}

  // The first side of a double-sided run is out; returns once the paper has
  // been turned over for the second.
  virtual void turn_over() = 0;
  // The printer on port `port` (0-3) reports the error `status` (status
  // bits, see ports/printer_port.h); returns when the printer may be tried
  // again, or throws to give the print up.
  virtual void printer_error(int port, uint8_t status) = 0;
  // The run is over.
  virtual void run_ended(const RunOutcome& outcome) = 0;
};

// The attendant of a print nobody stands at: it goes on to the end, the
// second pass follows the first at once (a spooler's job prints one pass, a
// file takes both), a printer error gives the print up (PrinterFailed), and
// the outcome is kept for whoever started the run.
class UnattendedPrint : public PrintAttendant {
 public:
  static constexpr int kLinesPerStep = 32;
  // Thrown out of the print run by printer_error().
  struct PrinterFailed {
    int port;
    uint8_t status;
  };

  bool go_on() override { return true; }
  // No keyboard to look at: a pass sends up to 32 lines a step, as between
  // two looks at the keyboard on the screen (a cancel, seen by go_on(), is
  // seen within that many lines).
  int quiet_checks() const override { return kLinesPerStep - 1; }
  void turn_over() override {}
  [[noreturn]] void printer_error(int port, uint8_t status) override {
    throw PrinterFailed{port, status};
  }
  void run_ended(const RunOutcome& outcome) override { outcome_ = outcome; }

  // How the last run ended.
  const RunOutcome& outcome() const { return outcome_; }

 private:
  RunOutcome outcome_;
};

}  // namespace rv
