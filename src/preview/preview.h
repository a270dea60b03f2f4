// The rectover-preview command: reads a printer byte stream and draws the
// pages into a PDF or PNG images.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace rv::preview {

// Runs the command with its arguments (without the program name): help and
// version on `out`, one line per pass and any error on `err`. Returns the
// exit status: 0 done, 1 bad input or output, 2 a wrong command line.
int run_preview(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace rv::preview
