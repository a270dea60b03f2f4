/*
 * Writes the sheets of a spooled run as a PDF by running the rectover-preview program with the
 * spool as its input. write_sheets_pdf picks the PDF's name, turns down a target it cannot replace
 * or one that is the document itself, asks before replacing an existing file, and then finds and
 * runs the preview. Each step gives back a PdfOutcome for the status line: empty when the user
 * declines, otherwise a message, and failure messages are cut to the status line's width.
 */
#include "sheetview/sheets_pdf.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <climits>
#include <cstring>
#include <vector>

#include "files/save_dialogs.h"
#include "platform/environment.h"
#include "platform/file_replacement.h"
#include "platform/process.h"
#include "screen/console.h"
#include "screen/settings_panel.h"

namespace rv {
namespace {

constexpr char kPreview[] = "rectover-preview";
constexpr int kStatusWidth = kStatusLine.right - kStatusLine.left + 1;

// The preview beside the running program (an installed pair, or the build
// directory), else the first along PATH; empty when there is none.
std::string find_preview(const Environment& env) {
  char self[PATH_MAX];
  // readlink does not end the name with a NUL; the n bytes it returns are used as they are. On
  // failure, only PATH is searched.
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    std::string beside(self, static_cast<size_t>(n));
    // Keeps the directory along with its trailing '/'.
    beside.erase(beside.rfind('/') + 1);
    FoundProgram found = find_program(beside + kPreview, "");
    if (!found.path.empty())
      return found.path;
  }
  // Without PATH in the environment, the default search path is used.
  return find_program(kPreview, env.get("PATH").value_or(kDefaultSearchPath)).path;
}

// A number as the preview's command line takes it: 8.5, 13.75.
std::string number_text(double value) {
  char text[32];
  // to_chars with no format gives the shortest text that reads back to the same value.
  auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// The last line the preview wrote on standard error, without its name.
std::string last_line(std::string errors) {
  while (!errors.empty() && errors.back() == '\n')
    errors.pop_back();
  // With no newline, rfind gives npos and npos + 1 wraps to 0, so the whole text is kept.
  errors.erase(0, errors.rfind('\n') + 1);
  const std::string prefix = std::string(kPreview) + ": ";
  if (errors.compare(0, prefix.size(), prefix) == 0)
    errors.erase(0, prefix.size());
  return errors;
}

// " TEXT NAME TEXT ", the name shortened to what the status line leaves.
std::string with_name(const std::string& before,
                      const std::string& path,
                      const std::string& after) {
  const int room = kStatusWidth - static_cast<int>(before.size() + after.size());
  // The name is given at least 3 columns even when the texts around it leave less room.
  return before + panel_file_name(path, std::max(room, 3)) + after;
}

PdfOutcome failure(std::string text) {
  if (static_cast<int>(text.size()) > kStatusWidth)
    text.resize(kStatusWidth);
  return {text, true};
}

}  // namespace

std::string sheets_pdf_name(const std::string& document) {
  const size_t name = document.rfind('/') + 1;  // 0 when there is no '/'
  const size_t dot = document.rfind('.');
  // A dot in a directory or at the start of the name does not count as an extension:
  // "dir.x/report" gives "dir.x/report.pdf", and ".rc" gives ".rc.pdf".
  const bool extension = dot != std::string::npos && dot > name;
  return document.substr(0, extension ? dot : document.size()) + ".pdf";
}

PdfOutcome write_sheets_pdf(Program& p, const RunSpool& spool) {
  Console& con = p.con;
  const std::string pdf =
      p.doc_path == p.stdin_document ? std::string(kStandardInputPdf) : sheets_pdf_name(p.doc_path);
  int error = 0;
  if (replacement_target(pdf, error).empty())
    return failure(with_name(" ERROR saving ", pdf, "...Sorry. "));
  struct stat doc, there;
  // lstat is used to test existence, so a dangling link also counts as existing. stat then
  // compares device and inode so that the document is caught even when it is reached by another
  // name or through a link.
  const bool exists = ::lstat(pdf.c_str(), &there) == 0;
  if (::stat(pdf.c_str(), &there) == 0 && ::stat(p.doc_path.c_str(), &doc) == 0 &&
      there.st_dev == doc.st_dev && there.st_ino == doc.st_ino)
    return failure(with_name(" ", pdf, " is the document: not written over. "));
  // When the user declines, the outcome is empty and no message is shown.
  if (exists && !confirm_overwrite(con))
    return {};

  const std::string preview = find_preview(p.env);
  if (preview.empty())
    return failure(" rectover-preview is not installed: no PDF. ");
  con.status_message(kStatusLine.left, with_name(" Writing ", pdf, "... "), Bell::kNone);
  con.refresh();
  // "--" before the names: a name that begins with '-' is no option.
  const std::vector<std::string> argv = {
      kPreview, "--sheets", "--width=" + number_text(p.settings.form_width), "--", "-", pdf};
  // The spool's descriptor is what the preview reads as its input, named "-" on its command line.
  const FedRun run = run_fed(preview, argv, p.env.entries(), spool.fd());
  if (run.start_error != 0)
    return failure(std::string(" Cannot start rectover-preview: ") +
                   std::strerror(run.start_error) + " ");
  // The run fails if its input was not fully fed, it did not exit normally, or it exited with a
  // nonzero status; in each case the preview's last error line is shown.
  if (!run.fed || !run.exited || run.status != 0) {
    const std::string why = last_line(run.errors);
    return failure(" No PDF: " + (why.empty() ? std::string("rectover-preview failed") : why) +
                   " ");
  }
  // Success is reported without a failure flag, so the view shows it without a bell.
  return {with_name(" Sheets written to ", pdf, " "), false};
}

}  // namespace rv
