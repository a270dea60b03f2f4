#include "sheetview/run_spool.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/temp_file.h"
#include "ports/port_output.h"
#include "print/attendant.h"
#include "print/print_run.h"
#include "print/setup.h"
#include "text/utf8_decoder.h"

namespace rv {
namespace {

// Nobody attends the run; the pages it prints are noted by their numbers, a
// side sent blank as 0.
class PageNoting : public UnattendedPrint {
 public:
  explicit PageNoting(std::vector<int>& numbers) : numbers_(numbers) {}
  void page_begins(int page_number) override { numbers_.push_back(page_number); }
  void blank_page() override { numbers_.push_back(0); }

 private:
  std::vector<int>& numbers_;
};

}  // namespace

bool RunSpool::print(const Program& p) {
  why_.clear();
  page_numbers_.clear();
  fd_.reset(make_unlinked_file("rectover-sheets"));
  if (!fd_) {
    why_ = std::string("no temporary file: ") + std::strerror(errno);
    return false;
  }
  int error = 0;
  bool printed = false;
  {
    // Every port of the run, whatever its number, writes the spool.
    OutputPorts ports(fd_.get(), "file: (the sheets' print run)");
    PageNoting nobody(page_numbers_);
    PrintContext run(ports, nobody);
    run.settings = p.settings;
    run.doc_path = p.doc_path;
    run.pages = p.pages;  // as P prints them
    if (p.utf8_decoder)
      run.utf8_decoder = std::make_unique<Utf8Decoder>();
    if (std::optional<int> pages = pages_short_of_range(run)) {
      why_ = short_of_range_words(*pages, run.pages);
      return false;
    }
    try {
      printer_setup(run);
      printed = print_document(run);
    } catch (const UnattendedPrint::PrinterFailed&) {
      printed = false;  // the spool could not be written
    }
    error = ports.write_error();
  }
  if (error != 0)
    why_ = std::string("the print run cannot be kept: ") + std::strerror(error);
  else if (!printed)
    why_ = "the document cannot be read";
  return why_.empty();
}

size_t RunSpool::read_at(uint64_t offset, uint8_t* buffer, size_t size) const {
  for (;;) {
    ssize_t n = ::pread(fd_.get(), buffer, size, static_cast<off_t>(offset));
    if (n >= 0)
      return static_cast<size_t>(n);
    if (errno != EINTR)
      return 0;
  }
}

}  // namespace rv
