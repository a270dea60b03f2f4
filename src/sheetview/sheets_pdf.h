// W in the sheet view: the whole print run as a PDF of sheets, drawn by
// rectover-preview, so that rectover itself links no drawing library.
#pragma once

#include <string>
#include <string_view>

#include "model/program.h"
#include "sheetview/run_spool.h"

namespace rv {

// The PDF beside a document: its name without the extension, and ".pdf".
std::string sheets_pdf_name(const std::string& document);

// The PDF of a document read from standard input, which stands in no
// directory: in the current one.
inline constexpr std::string_view kStandardInputPdf = "stdin.pdf";

// What became of the PDF, for the status line.
struct PdfOutcome {
  std::string message;  // empty when nothing is to be said (the user said N)
  bool failed = false;
};

// Writes the spool's run as sheets into NAME.pdf beside the document, through
// `rectover-preview --sheets` (found beside the running program, else along
// PATH) started directly and fed the spool through a pipe. A file of that
// name is replaced only after the save dialogs' question; a name that cannot
// be replaced, or that is the document itself, is refused untouched.
PdfOutcome write_sheets_pdf(Program& p, const RunSpool& spool);

}  // namespace rv
