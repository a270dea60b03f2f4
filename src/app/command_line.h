// The command line: options (arguments that begin with "--") are taken out
// first; the arguments left are the document, the settings file and /p.
#pragma once

#include <string>
#include <vector>

#include "model/page_range.h"

namespace rv {

struct CommandLine {
  std::vector<std::string> args;  // the arguments that are not options, in order
  bool utf8 = false;              // --utf8: documents are read as UTF-8
  bool help = false;              // --help: show the help and end
  bool version = false;           // --version: show the version and end
  PageRange pages;                // --pages=RANGE: the pages to print; all without it
  std::string error;              // why the command line was refused; empty when it was not
};

// Parses the arguments after the program name. An argument beginning with
// "--" is an option; a lone "--" ends the options, and everything after it is
// an ordinary argument. An unknown option, and a range of --pages that
// parse_page_range cannot read, refuse the command line.
CommandLine parse_command_line(const std::vector<std::string>& argv);

}  // namespace rv
