#include "sheetview/run_spool.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/temp_file.h"
#include "ports/printer_port.h"
#include "print/attendant.h"
#include "print/print_run.h"
#include "print/setup.h"
#include "text/utf8_decoder.h"

namespace rv {
namespace {

// Blocks as large as a file port's: a long run costs one write a megabyte.
constexpr size_t kSpoolBlock = 1 << 20;

// Where the bytes of the run go: the spool, written on from where the last
// block ended. Its only failure is a write the file system refuses.
class SpoolTarget : public BufferedPort::Target {
 public:
  SpoolTarget(int fd, uint64_t& size, int& error) : fd_(fd), size_(size), error_(error) {}

  BufferedPort::Outcome open() override { return {}; }
  BufferedPort::Outcome write(const uint8_t* data, size_t count, size_t& written) override {
    for (written = 0; written < count;) {
      ssize_t n = ::pwrite(fd_, data + written, count - written, static_cast<off_t>(size_));
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0) {
        error_ = n < 0 ? errno : ENOSPC;
        return {kStatusIoError, false};
      }
      written += static_cast<size_t>(n);
      size_ += static_cast<uint64_t>(n);
    }
    return {};
  }
  BufferedPort::Outcome close() override { return {}; }

 private:
  const int fd_;
  uint64_t& size_;
  int& error_;
};

// Every port of the run, whatever its number, writes the spool.
class SpoolPorts : public PrinterPorts {
 public:
  SpoolPorts(int fd, uint64_t& size, int& error)
      : port_(std::make_unique<SpoolTarget>(fd, size, error),
              {kSpoolBlock, false, false, false, true},
              PortTimings{}) {}
  void flush_all() override { port_.flush(); }
  std::string describe(int) override { return "file: (the sheets' print run)"; }

 protected:
  PrinterPort& find_port(int) override { return port_; }

 private:
  BufferedPort port_;
};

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
  size_ = 0;
  page_numbers_.clear();
  fd_.reset(make_unlinked_file("rectover-sheets"));
  if (!fd_) {
    why_ = std::string("no temporary file: ") + std::strerror(errno);
    return false;
  }
  int error = 0;
  bool printed = false;
  {
    SpoolPorts ports(fd_.get(), size_, error);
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
