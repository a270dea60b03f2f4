// The program's entry: the start-up steps, then the command loop or one
// print, then the end.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "model/program.h"

namespace rv {

// Runs the program on its parsed command line and gives the exit status.
// `out` receives the one start-up failure line; `err` why a print at once
// (/p) did not print the whole document, which ends with status 1. Throws
// std::runtime_error when UTF-8 documents are asked for and cannot be
// converted.
int run_program(Program& p, const CommandLine& command_line, std::ostream& out, std::ostream& err);

// True when an argument is the print-at-once switch, /p in either case.
bool is_print_switch(const std::string& arg);

}  // namespace rv
