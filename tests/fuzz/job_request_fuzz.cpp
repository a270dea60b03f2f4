// The spooler filter's reading of a job's options and the printer's PPD
// defaults on arbitrary text: the text up to the first line end is the
// job's OPTIONS argument, the rest the PPD. Every request it gives holds
// settings a print can take; every refusal is one line of words.
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>

#include "cups/job_request.h"
#include "fuzz/require.h"
#include "model/page_geometry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rv;
  using rv::fuzz::require;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t end = text.find('\n');
  const JobOptions job(text.substr(0, end));
  std::istringstream ppd(end == std::string::npos ? std::string() : text.substr(end + 1));
  const JobOptions defaults = read_printer_defaults(ppd);
  // No settings file can be read: the directory does not exist.
  const auto result = read_job_request(job, defaults, "/nonexistent/rectover");
  if (const auto* fault = std::get_if<std::string>(&result)) {
    require(!fault->empty());
    for (char c : *fault)
      require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
    return 0;
  }
  const JobRequest& request = std::get<JobRequest>(result);
  const PrintSettings& s = request.settings;
  for (const SettingsField& f : kSettingsFields)
    require(f.range.holds(f.get(s)));
  require((s.page_numbering == 1) == (s.number_location != 0));
  require(s.double_sided == 0 && s.gutter_margin == 0);
  // A single-sided line that was centred again fits its form.
  require(s.left_margin >= 0);
  require(request.range.first >= 1 && request.range.last >= request.range.first);
  for (const std::string& note : request.notes) {
    for (char c : note)
      require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
  }
  return 0;
}
