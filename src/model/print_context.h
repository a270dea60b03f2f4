// What a print reads: the settings, the document and how its bytes are read,
// the printer ports and who attends the printer. rectover's Program is one
// (it remembers more besides); a program that prints without the menu makes
// one of its own.
#pragma once

#include <memory>
#include <string>

#include "model/page_range.h"
#include "model/settings.h"

namespace rv {

// The services a print reaches the outside world through; they live in their
// own rooms (ports/, text/, print/), and a print holds them by reference.
class PrinterPorts;
class PrintAttendant;
class Utf8Decoder;

struct PrintContext {
  PrintContext(PrinterPorts& printer_ports, PrintAttendant& print_attendant);
  ~PrintContext();
  PrintContext(const PrintContext&) = delete;
  PrintContext& operator=(const PrintContext&) = delete;

  PrintSettings settings;  // all zero until the start-up loading
  std::string doc_path;    // the document; empty: none selected
  // The pages a print is limited to: every page unless a range was asked
  // for (--pages, the A command, a job's page-ranges). Kept for the run
  // only, never in a file.
  PageRange pages;
  // Set when documents are UTF-8 (--utf8, RECTOVER_UTF8=1, a UTF-8 job):
  // the print run and the MLL scan read them through it, in code page 437.
  std::unique_ptr<Utf8Decoder> utf8_decoder;

  PrinterPorts& ports;
  PrintAttendant& attendant;
};

}  // namespace rv
