// A descriptor the program was given as a port: a filter's standard output,
// the pipe a spooler reads the printer's bytes from.
#pragma once

#include <string>

#include "ports/buffered_port.h"

namespace rv {

// The bytes go out as they come, in blocks, each write waiting for the
// reader as long as it takes: a printer prints slowly, and the program that
// feeds it takes bytes only as fast. Neither a time-out nor a signal breaks a
// wait off, so that a page under way can still be ended when the job is
// cancelled. A reader that has gone, or any other failed write, is an I/O
// error. A job end writes everything out and leaves the descriptor open.
class OutputPort : public BufferedPort {
 public:
  explicit OutputPort(int fd);
  // The errno of the write that failed; 0 while none has.
  int write_error() const { return write_error_; }

 private:
  int write_error_ = 0;
};

// All four ports print on one OutputPort.
class OutputPorts : public PrinterPorts {
 public:
  // `target`: what describe() says of it.
  OutputPorts(int fd, std::string target) : port_(fd), target_(std::move(target)) {}
  void flush_all() override { port_.flush(); }
  std::string describe(int) override { return target_; }
  // The errno of the write that failed; 0 while none has.
  int write_error() const { return port_.write_error(); }

 protected:
  PrinterPort& find_port(int) override { return port_; }

 private:
  OutputPort port_;
  std::string target_;
};

}  // namespace rv
