// rectover-cups JOB USER TITLE COPIES OPTIONS [FILE]
#include <unistd.h>

#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include "cups/filter.h"
#include "platform/environment.h"
#include "platform/signals.h"

int main(int argc, char** argv) {
  // The locale comes from the environment instead of the "C" locale in force at start.
  std::setlocale(LC_ALL, "");
  rv::install_cancel_handler();
  // argv[0] is dropped when present; with argc 0 args stays empty, and run_filter answers with its
  // usage line.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  rv::SystemEnvironment env;
  return rv::run_filter(args, env, STDIN_FILENO, STDOUT_FILENO, std::cout, std::cerr);
}
