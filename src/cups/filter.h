// rectover-cups: the spooler's filter from plain text to the printer's
// stream. It reads the job's request (cups/job_request.h), prints the
// document as `rectover DOC SETTINGS /p` would, and talks to the spooler in
// its own lines on standard error (INFO:, ERROR:, PAGE:). Nobody attends it:
// no screen, no keys, no files written.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace rv {

class Environment;

// Runs the filter for its arguments (JOB USER TITLE COPIES OPTIONS [FILE],
// after the program's name; or --version alone, answered on `out`): the document from FILE, else
// from `in_fd`; the printer stream to `out_fd`; the spooler's lines to `err`. The printer's
// defaults come from the PPD the environment names (PPD), the settings
// directory from RECTOVER_SETTINGS_DIR, else kSettingsDirectory. Gives the
// exit status: 0 when the document was printed (or the job cancelled and its
// page ended), 1 on bad arguments or options, an unreadable document or
// settings file, a stream that could not be written.
int run_filter(const std::vector<std::string>& args,
               const Environment& env,
               int in_fd,
               int out_fd,
               std::ostream& out,
               std::ostream& err);

}  // namespace rv
