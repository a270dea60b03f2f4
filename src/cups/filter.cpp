#include "cups/filter.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>

#include "cups/job_request.h"
#include "model/print_context.h"
#include "model/version.h"
#include "platform/environment.h"
#include "platform/file_entry.h"
#include "platform/signals.h"
#include "platform/temp_file.h"
#include "ports/port_output.h"
#include "ports/printer_port.h"
#include "print/attendant.h"
#include "print/print_run.h"
#include "print/setup.h"
#include "text/utf8_decoder.h"

namespace rv {
namespace {

// Nobody stands at a spooler's filter: the print goes on until the job is
// cancelled, no turn-over is waited for (a double-sided document is two
// jobs), a printer error ends the print. Every page begun is a PAGE: line.
class SpoolerAttendant : public UnattendedPrint {
 public:
  explicit SpoolerAttendant(std::ostream& err) : err_(err) {}

  // One write a line, so that no other line comes between its parts.
  void page_begins(int page_number) override {
    err_ << "PAGE: " + std::to_string(page_number) + " 1\n";
  }
  bool go_on() override { return !job_cancelled(); }

 private:
  std::ostream& err_;
};

// The spooler gives the number of copies as its fourth argument; one when
// it names none.
int copies_of(const std::string& text) {
  return std::max(whole_number(text, 99999).value_or(1), 1);
}

// The printer's defaults from the PPD the spooler names; none without one.
JobOptions printer_defaults(const Environment& env) {
  const std::optional<std::string> ppd = env.get("PPD");
  std::ifstream in;
  if (!ppd || !open_for_reading(in, *ppd))
    return {};
  return read_printer_defaults(in);
}

}  // namespace

int run_filter(const std::vector<std::string>& args,
               const Environment& env,
               int in_fd,
               int out_fd,
               std::ostream& out,
               std::ostream& err) {
  if (args.size() == 1 && args[0] == "--version") {
    out << "rectover-cups " << kVersion << "\n";
    return 0;
  }
  if (args.size() < 5 || args.size() > 6) {
    err << "Usage: rectover-cups JOB USER TITLE COPIES OPTIONS [FILE]\n";
    return 1;
  }
  auto request_or_fault =
      read_job_request(JobOptions(args[4]), printer_defaults(env),
                       env.get("RECTOVER_SETTINGS_DIR").value_or(std::string(kSettingsDirectory)));
  if (auto* fault = std::get_if<std::string>(&request_or_fault)) {
    err << "ERROR: " << *fault << "\n";
    return 1;
  }
  JobRequest& request = std::get<JobRequest>(request_or_fault);

  // The document: FILE, else standard input kept whole in a file without a
  // name, so that the print run reads it as it reads a file.
  std::string doc_path;
  UniqueFd kept_input;
  if (args.size() == 6) {
    doc_path = args[5];
    std::ifstream probe;
    if (!open_for_reading(probe, doc_path)) {
      err << "ERROR: Document \"" << doc_path << "\" " << why_unreadable(doc_path) << "\n";
      return 1;
    }
  } else {
    kept_input.reset(copy_to_unlinked_file(in_fd, "rectover-cups"));
    if (!kept_input) {
      err << "ERROR: Cannot read the document from standard input: " << std::strerror(errno)
          << "\n";
      return 1;
    }
    doc_path = "/dev/fd/" + std::to_string(kept_input.get());
  }

  for (const std::string& note : request.notes)
    err << "INFO: " << note << "\n";

  OutputPorts ports(out_fd, "standard output");
  SpoolerAttendant attendant(err);
  PrintContext p(ports, attendant);
  p.settings = request.settings;
  p.doc_path = doc_path;
  p.pages = request.range;
  if (request.utf8)
    p.utf8_decoder = std::make_unique<Utf8Decoder>();

  if (std::optional<int> pages = pages_short_of_range(p)) {
    err << "ERROR: Nothing printed: " << short_of_range_words(*pages, p.pages) << "\n";
    return 1;
  }

  // A double-sided document is two jobs: all of it here is its first pass.
  const bool two_sided = p.settings.double_sided == 1;
  const PageSet pages = two_sided && request.pages == PageSet::kAll ? PageSet::kOdd : request.pages;
  const int copies = copies_of(args[3]);
  try {
    for (int copy = 0; copy < copies && !job_cancelled(); ++copy) {
      printer_setup(p);
      if (!print_document(p, pages))
        break;
    }
  } catch (const UnattendedPrint::PrinterFailed&) {
    err << "ERROR: The printer stream could not be written\n";
    return 1;
  }

  switch (attendant.outcome().end) {
    case RunEnd::kUnreadable:
      err << "ERROR: Cannot read the document"
          << (args.size() == 6 ? " \"" + args[5] + "\"" : std::string(" from standard input"))
          << "\n";
      return 1;
    case RunEnd::kStopped:
      err << "INFO: Job cancelled at page " << attendant.outcome().page_number << "\n";
      return 0;
    case RunEnd::kPrinted:
      break;
  }
  if (two_sided && request.pages == PageSet::kAll)
    err << "INFO: Odd pages printed: turn the stack over and send the job again with "
           "page-set=even\n";
  else
    err << "INFO: Printed\n";
  return 0;
}

}  // namespace rv
