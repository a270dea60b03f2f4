// The program's entry: the start-up steps, then the command loop or one
// print, then the end.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/program.h"

namespace rv {

// Runs the program on its command-line arguments (without the program name)
// and gives the exit status. `out` receives the one start-up failure line.
int run_program(Program& p, const std::vector<std::string>& args, std::ostream& out);

// True when an argument is the print-at-once switch, /p in either case.
bool is_print_switch(const std::string& arg);

}  // namespace rv
