// The user at the screen attends rectover's prints: the print run's messages
// in the message area (setting up, printing, the page counter, how to pause),
// the pause and its question, the turn-over, the printer error on the status
// line with a key to try again, and at the end what was printed and where.
#pragma once

#include "print/attendant.h"

namespace rv {

class Console;
class PrinterPorts;

class ScreenAttendant : public PrintAttendant {
 public:
  ScreenAttendant(Console& con, PrinterPorts& ports) : con_(con), ports_(ports) {}

  // " Initalizing Printer.. "
  void setting_up() override;
  // "  Printing Document..  " and how to pause.
  void printing() override;
  // " Processing Page   7.  "
  void at_page(int page_number) override;
  // A key pressed (seen at the Console's poll) pauses; after the pause Space
  // goes on and Q stops.
  bool go_on() override;
  int quiet_checks() const override;
  void skip_checks(int count) override;
  // The turn-over message and a key.
  void turn_over() override;
  // The printer error message on the status line and a key; the question of
  // the wait names the port, where it sends its bytes and what went wrong.
  void printer_error(int port, uint8_t status) override;
  // The message area cleared; the status line says what was printed and
  // where, or that the document could not be read.
  void run_ended(const RunOutcome& outcome) override;

 private:
  bool pause();

  Console& con_;
  PrinterPorts& ports_;
};

}  // namespace rv
