// The print run the sheet view shows: the very bytes P would send with the
// current settings, printed into a file of the program's own that no name
// leads to, never to a printer port.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/program.h"
#include "ports/buffered_port.h"

namespace rv {

class RunSpool {
 public:
  // Prints the document of `p` with its settings into the spool: the printer
  // set-up and print_document, on a console of its own that nobody sees and
  // on ports that write the spool, so no printer port is opened, locked or
  // written and nobody is asked to turn the paper over. False, with why(),
  // when the document cannot be read or the spool cannot be written.
  bool print(const Program& p);

  // The bytes at `offset`; gives how many, 0 at the end.
  size_t read_at(uint64_t offset, uint8_t* buffer, size_t size) const;
  // The document's numbers of the pages printed, in the order they were.
  const std::vector<int>& page_numbers() const { return page_numbers_; }
  // The spool's descriptor, for a program that reads it.
  int fd() const { return fd_.get(); }
  // Why print() failed, as the status line says it.
  const std::string& why() const { return why_; }

 private:
  UniqueFd fd_;
  std::vector<int> page_numbers_;
  std::string why_;
};

}  // namespace rv
