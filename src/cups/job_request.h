// What a print job asks of the spooler filter: the settings its options
// make, which pages, and whether the document is UTF-8. The options are the
// job's (the OPTIONS argument every filter is given, read by libcups) over the
// printer's defaults (the PPD's default choices), both in the PPD's names.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/page_range.h"
#include "model/settings.h"
#include "print/print_run.h"

struct cups_option_s;

namespace rv {

// Options by name (matched in any case) with their values, as libcups holds
// them.
class JobOptions {
 public:
  JobOptions() = default;
  // The options of a filter's OPTIONS argument: `name=value` and `name`
  // alone (true), separated by blanks, values quoted or not
  // (cupsParseOptions).
  explicit JobOptions(const std::string& text);
  ~JobOptions();
  JobOptions(JobOptions&& other) noexcept;
  JobOptions& operator=(JobOptions&& other) noexcept;
  JobOptions(const JobOptions&) = delete;
  JobOptions& operator=(const JobOptions&) = delete;

  // Sets an option, replacing one of the same name.
  void add(const std::string& name, const std::string& value);
  // The value of an option; nothing when there is none of that name.
  std::optional<std::string_view> get(const std::string& name) const;

 private:
  int count_ = 0;
  cups_option_s* options_ = nullptr;
};

// The options of the PPD that make settings, in the order they are applied:
// form size, line spacing, character style, gutter, page numbers,
// justification (as a user would at the menu: W and L, I, F, G, N and X, V).
inline constexpr std::string_view kSettingsOptions[] = {
    "PageSize",       "lpi", "cpi", "RectoverQuality", "RectoverGutter", "RectoverPageNumbers",
    "RectoverJustify"};

// A page size of the PPD: its name and the paper's size in inches.
struct PaperSize {
  std::string_view name;
  double width;
  double length;
};
inline constexpr PaperSize kPaperSizes[] = {
    {"Letter", 8.5, 11.0},
    {"A4", 210 / 25.4, 297 / 25.4},
    {"FanFoldGerman", 8.5, 12.0},  // 8.5 x 12 in fanfold
    {"FanFoldUS", 14.875, 11.0},   // 14 7/8 x 11 in fanfold, on a wide carriage
};

// Where settings files are looked for when the environment names no other
// directory (RECTOVER_SETTINGS_DIR). A job names a file there, or gives an
// absolute path that lies within it; never a file elsewhere.
inline constexpr std::string_view kSettingsDirectory = "/etc/rectover";

// A whole number written in decimal digits alone, up to `most`; nothing for
// any other text.
std::optional<int> whole_number(std::string_view text, int most);

// What a job asks.
struct JobRequest {
  PrintSettings settings;
  PageSet pages = PageSet::kAll;  // page-set
  PageRange range;                // page-ranges
  bool utf8 = false;
  // What was not taken as asked, for INFO: lines (a gutter asked for a
  // single-sided print).
  std::vector<std::string> notes;
};

// The printer's defaults of the options that make settings: the PPD's
// `*DefaultNAME: CHOICE` lines for the names of kSettingsOptions.
JobOptions read_printer_defaults(std::istream& ppd);

// Reads a job's request. The settings: those of the settings file the job
// names (rectover-settings=NAME, a name in `settings_dir`, ".DPS" added when
// it has no point), else the built-in ones with the printer's defaults over
// them; then the job's options that make settings over those, each changing
// its setting and the others with it as the menu's dialogs do (an option that
// names the value already set changes nothing). Then page-set, and UTF-8 when
// document-format names the charset utf-8 or rectover-utf8 is true. Gives the
// request, or why the job cannot be printed as asked, in words for an ERROR:
// line (an option or default with a value it cannot take, a settings file
// that cannot be read).
std::variant<JobRequest, std::string> read_job_request(const JobOptions& job,
                                                       const JobOptions& printer_defaults,
                                                       const std::string& settings_dir);

}  // namespace rv
