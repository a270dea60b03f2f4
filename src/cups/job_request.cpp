/*
 * Turns a spooler job's options into a JobRequest. JobOptions holds a libcups option array, and
 * read_printer_defaults gathers the PPD's default choices for the options that make settings.
 * read_job_request starts from the built-in settings and lays a named settings file or the
 * printer's defaults over them. It then applies the job's options through apply_options in the
 * order of kSettingsOptions, re-running the menu dialogs' rules (centre_line, body_lines_after,
 * body_lines_for_numbering) so that dependent fields follow. The first value that cannot be taken
 * ends the reading with words for an ERROR: line, and any job value in them goes through shown()
 * first.
 */
#include "cups/job_request.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

#include "model/file_names.h"
#include "model/page_geometry.h"
#include "model/settings_line.h"
#include "platform/file_entry.h"

namespace rv {

JobOptions::JobOptions(const std::string& text) {
  // Parsing starts from zero options and a null array; cupsParseOptions allocates the array, and
  // count_ takes the number of options found.
  count_ = cupsParseOptions(text.c_str(), 0, &options_);
}

JobOptions::~JobOptions() {
  // A moved-from object holds count 0 and a null array, so nothing is freed twice.
  cupsFreeOptions(count_, options_);
}

JobOptions::JobOptions(JobOptions&& other) noexcept
    : count_(std::exchange(other.count_, 0)), options_(std::exchange(other.options_, nullptr)) {}

JobOptions& JobOptions::operator=(JobOptions&& other) noexcept {
  // Without this check, a self-move would free the array and then keep the freed pointer.
  if (this != &other) {
    cupsFreeOptions(count_, options_);
    count_ = std::exchange(other.count_, 0);
    options_ = std::exchange(other.options_, nullptr);
  }
  return *this;
}

void JobOptions::add(const std::string& name, const std::string& value) {
  // cupsAddOption may move the array, so it is passed by address and count_ is taken from its
  // result.
  count_ = cupsAddOption(name.c_str(), value.c_str(), count_, &options_);
}

std::optional<std::string_view> JobOptions::get(const std::string& name) const {
  // The view borrows a string held in options_, so it must not outlive this object.
  const char* value = cupsGetOption(name.c_str(), count_, options_);
  if (!value)
    return std::nullopt;
  return std::string_view(value);
}

std::optional<int> whole_number(std::string_view text, int most) {
  // Nine digits at most keep n within int: 999999999 fits, so the loop cannot overflow. Empty
  // text, a sign or a blank all give nothing, while "007" gives 7.
  if (text.empty() || text.size() > 9)
    return std::nullopt;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return std::nullopt;
    n = n * 10 + (c - '0');
  }
  // The bound is inclusive: with most 99999, "99999" passes and "100000" gives nothing.
  if (n > most)
    return std::nullopt;
  return n;
}

namespace {

// The place of a choice in a list of names (matched in any case); nothing
// when it is none of them.
template <size_t N>
std::optional<int> choice_index(std::string_view value, const std::string_view (&names)[N]) {
  // The index is the name's place in the array, so "nlq" matched against kQualities gives 1.
  for (size_t i = 0; i < N; ++i) {
    if (same_ignoring_case(value, names[i]))
      return static_cast<int>(i);
  }
  return std::nullopt;
}

// The place of each pitch here is the style's offset within its quality, 0 for 10 cpi up to 4 for
// 20 cpi.
constexpr std::string_view kPitches[] = {"10", "12", "15", "17", "20"};
constexpr std::string_view kQualities[] = {"Draft", "NLQ"};
constexpr std::string_view kSpacings[] = {"6", "8"};
// A place in this list is also the number_location code: None is 0, TopLeft 1, up to BottomRight
// 6.
constexpr std::string_view kNumberPlaces[] = {
    "None", "TopLeft", "TopCenter", "TopRight", "BottomLeft", "BottomCenter", "BottomRight"};
// These places match vertical_justification: 0 centre, 1 top, 2 bottom.
constexpr std::string_view kJustifications[] = {"Center", "Top", "Bottom"};

// The font styles run draft 10-20 per inch (0-4), then near letter quality
// (5-9).
constexpr int kStylesPerQuality = 5;

// A value from the job as a message may show it: on one line (the spooler
// reads each line of the filter's as a message of its own, and some lines
// set the printer's attributes), every control byte a '?'.
std::string shown(std::string_view value) {
  std::string text(value);
  for (char& c : text) {
    // Only bytes 0x00-0x1f and 0x7f are replaced; bytes from 0x80 up are kept, so UTF-8 text
    // passes unchanged.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      c = '?';
  }
  return text;
}

std::string bad_value(std::string_view name, std::string_view value) {
  return "Unsupported " + std::string(name) + " \"" + shown(value) + "\"";
}

std::string inches(double value) {
  char text[32];
  // %g keeps six significant digits and drops trailing zeros: 8.5 prints "8.5" and A4's 210/25.4
  // prints "8.26772".
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The line must fit the form as the width dialog insists: a single-sided
// line that does not fit beside its centred margin is an error here, where
// nobody can pick another style.
std::optional<std::string> centre_and_check(PrintSettings& s) {
  // centre_line sets left_margin, and a negative margin means the line does not fit. A
  // double-sided form is judged by widest_gutter instead.
  centre_line(s);
  if (s.double_sided == 1 ? widest_gutter(s) >= 0 : s.left_margin >= 0)
    return std::nullopt;
  return "A line of " + std::to_string(s.chars_per_line) + " characters does not fit a " +
         inches(s.form_width) + " in form at " + std::to_string(chars_per_inch(s)) +
         " characters per inch";
}

// The value of one option for the settings: the job's, else (with
// `use_defaults`) the printer's default.
std::optional<std::string_view> option_value(const JobOptions& job,
                                             const JobOptions& defaults,
                                             bool use_defaults,
                                             const std::string& name) {
  // The job's own value always wins. Printer defaults count only when no settings file was named,
  // so they never override a file's values.
  if (auto value = job.get(name))
    return value;
  if (use_defaults)
    return defaults.get(name);
  return std::nullopt;
}

// Applies the options that make settings, in the order of kSettingsOptions.
std::optional<std::string> apply_options(PrintSettings& s,
                                         const JobOptions& job,
                                         const JobOptions& defaults,
                                         bool use_defaults,
                                         std::vector<std::string>& notes) {
  auto value = [&](std::string_view name) {
    return option_value(job, defaults, use_defaults, std::string(name));
  };

  if (auto size = value("PageSize")) {
    const PaperSize* paper = nullptr;
    // The loop does not stop at a match; the names differ, so at most one entry matches.
    for (const PaperSize& p : kPaperSizes) {
      if (same_ignoring_case(*size, p.name))
        paper = &p;
    }
    if (!paper)
      return bad_value("PageSize", *size);
    // The paper's width is capped at the highest form_width the settings field allows, so a wide
    // fanfold may be set narrower than the paper.
    const double width =
        std::min(paper->width, settings_field(&PrintSettings::form_width).range.high);
    // Length is changed before width so that body_lines is rebuilt from the old length and
    // spacing; a size that equals the current form changes nothing.
    if (paper->length != s.form_length) {
      // The copy keeps the values from before the change, since body_lines_after needs both the
      // old and the new record.
      const PrintSettings old = s;
      s.form_length = paper->length;
      s.body_lines = body_lines_after(BodyChange::kLength, old, s);
    }
    if (width != s.form_width) {
      s.form_width = width;
      if (auto fault = centre_and_check(s))
        return fault;
    }
  }

  if (auto lpi = value("lpi")) {
    auto spacing = choice_index(*lpi, kSpacings);
    if (!spacing)
      return bad_value("lpi", *lpi);
    // Place 0 is 6 lines per inch, place 1 is 8.
    const int16_t lines_per_inch = static_cast<int16_t>(*spacing == 0 ? 6 : 8);
    if (lines_per_inch != s.lines_per_inch) {
      const PrintSettings old = s;
      s.lines_per_inch = lines_per_inch;
      s.body_lines = body_lines_after(BodyChange::kSpacing, old, s);
    }
  }

  const auto cpi = value("cpi");
  const auto quality = value("RectoverQuality");
  if (cpi || quality) {
    // A style outside 0-9, as a settings file may hold, is taken as 0 (draft, 10 cpi) before cpi
    // or quality change it.
    const int style = s.font_style >= 0 && s.font_style <= 9 ? s.font_style : 0;
    // For example, style 7 splits into pitch 2 and level 1. cpi=20 alone then gives 1*5+4 = 9, and
    // RectoverQuality=Draft alone gives 2.
    int pitch = style % kStylesPerQuality;
    int level = style / kStylesPerQuality;
    if (cpi) {
      auto index = choice_index(*cpi, kPitches);
      if (!index)
        return bad_value("cpi", *cpi);
      pitch = *index;
    }
    if (quality) {
      auto index = choice_index(*quality, kQualities);
      if (!index)
        return bad_value("RectoverQuality", *quality);
      level = *index;
    }
    const int16_t chosen = static_cast<int16_t>(level * kStylesPerQuality + pitch);
    // An unchanged style skips re-centring, so the margin a settings file stored is kept.
    if (chosen != s.font_style) {
      s.font_style = chosen;
      if (auto fault = centre_and_check(s))
        return fault;
    }
  }

  if (auto gutter = value("RectoverGutter")) {
    auto columns = whole_number(*gutter, settings_field(&PrintSettings::gutter_margin).range.high);
    if (!columns)
      return bad_value("RectoverGutter", *gutter);
    // A single-sided form takes no gutter. A note is made only when the job itself asked for a
    // non-zero gutter; a printer default is ignored silently.
    if (s.double_sided != 1) {
      if (*columns != 0 && job.get("RectoverGutter"))
        notes.push_back("No gutter on single-sided pages: RectoverGutter=" + std::string(*gutter) +
                        " not used");
    } else if (*columns != s.gutter_margin) {
      // The gutter is tested before it is stored, so on failure the settings keep the old gutter.
      if (*columns > widest_gutter(s))
        return "A gutter of " + std::to_string(*columns) +
               " columns leaves no room for a line of " + std::to_string(s.chars_per_line) +
               " characters";
      s.gutter_margin = static_cast<int16_t>(*columns);
      centre_line(s);
    }
  }

  if (auto numbers = value("RectoverPageNumbers")) {
    auto place = choice_index(*numbers, kNumberPlaces);
    if (!place)
      return bad_value("RectoverPageNumbers", *numbers);
    // "None" turns numbering off and any other place turns it on. Both fields are compared so that
    // a file whose flag and place disagree is made consistent.
    const bool on = *place != 0;
    if (*place != s.number_location || (on ? 1 : 0) != s.page_numbering) {
      s.page_numbering = on ? 1 : 0;
      s.number_location = static_cast<int16_t>(*place);
      // body_lines changes only when the rule gives a value, that is when spare lines must be
      // taken or given back.
      if (auto body = body_lines_for_numbering(s, on))
        s.body_lines = *body;
    }
  }

  if (auto justify = value("RectoverJustify")) {
    auto place = choice_index(*justify, kJustifications);
    if (!place)
      return bad_value("RectoverJustify", *justify);
    // Justification is stored as is, because no other setting depends on it.
    s.vertical_justification = static_cast<int16_t>(*place);
  }
  return std::nullopt;
}

// A settings file's name from a job: a file of the settings directory
// (".DPS" added when it has no point), or an absolute path within it. Empty
// for any other name: a job names no file outside the directory.
std::string settings_file_path(std::string_view name, const std::string& settings_dir) {
  // An empty result makes read_job_request report the file as not found.
  if (name.empty() || settings_dir.empty())
    return {};
  std::string path;
  // An absolute name is still held to the settings directory by the check below.
  if (name.front() == '/') {
    path = std::string(name);
  } else {
    // A relative name must be a bare file name: any slash, "." or ".." gives nothing.
    if (name.find('/') != std::string_view::npos || name == "." || name == "..")
      return {};
    path = settings_dir + (settings_dir.back() == '/' ? "" : "/") + std::string(name);
  }
  // The path always holds a slash here, so rfind finds one and only the last component gets the
  // extension.
  const size_t slash = path.rfind('/');
  std::string last = path.substr(slash + 1);
  add_default_extension(last, kSettingsExtension);
  path = path.substr(0, slash + 1) + last;
  std::error_code ec;
  // weakly_canonical resolves "." and ".." and the links of existing parts, so
  // "/etc/rectover/../x" becomes a path outside the directory.
  const std::filesystem::path dir = std::filesystem::weakly_canonical(settings_dir, ec);
  if (ec)
    return {};
  const std::filesystem::path file = std::filesystem::weakly_canonical(path, ec);
  if (ec)
    return {};
  // Paths are compared component by component, not as strings: the directory /etc/rectover against
  // /etc/rectoverx/a.DPS differs at "rectoverx" and is refused.
  auto [end, _] = std::mismatch(dir.begin(), dir.end(), file.begin(), file.end());
  if (end != dir.end())
    return {};
  return match_entry(file.string());
}

}  // namespace

JobOptions read_printer_defaults(std::istream& ppd) {
  JobOptions defaults;
  std::string line;
  constexpr std::string_view kDefault = "*Default";
  while (std::getline(ppd, line)) {
    // Only lines starting "*Default" count; "*DefaultPageSize: Letter" gives the name "PageSize"
    // and the value "Letter".
    if (line.compare(0, kDefault.size(), kDefault) != 0)
      continue;
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
      continue;
    const std::string name = line.substr(kDefault.size(), colon - kDefault.size());
    // Defaults for names outside kSettingsOptions are dropped, so other PPD defaults never reach
    // apply_options.
    if (std::find(std::begin(kSettingsOptions), std::end(kSettingsOptions), name) ==
        std::end(kSettingsOptions))
      continue;
    // Blanks after the colon and trailing blanks or a carriage return are trimmed. A line with
    // nothing after its colon has no start and is skipped.
    size_t start = line.find_first_not_of(" \t", colon + 1);
    size_t end = line.find_last_not_of(" \t\r");
    if (start == std::string::npos || end < start)
      continue;
    defaults.add(name, line.substr(start, end - start + 1));
  }
  return defaults;
}

std::variant<JobRequest, std::string> read_job_request(const JobOptions& job,
                                                       const JobOptions& printer_defaults,
                                                       const std::string& settings_dir) {
  JobRequest request;
  PrintSettings& s = request.settings;
  apply_default_settings(s);

  const auto settings_name = job.get("rectover-settings");
  if (settings_name) {
    const std::string path = settings_file_path(*settings_name, settings_dir);
    std::ifstream in;
    // An empty path means no allowed file of that name; otherwise why_unreadable gives the reason
    // the file could not be opened.
    if (path.empty() || !open_for_reading(in, path))
      return "Settings file \"" + shown(*settings_name) + "\" " +
             std::string(path.empty() ? "not found" : why_unreadable(path)) + " in " + settings_dir;
    fill_unread_settings(s, read_settings_values(in, s, nullptr));
  }
  // Printer defaults are used only when the job named no settings file.
  if (auto fault = apply_options(s, job, printer_defaults, !settings_name, request.notes))
    return *fault;

  if (auto set = job.get("page-set")) {
    constexpr std::string_view kSets[] = {"all", "odd", "even"};
    auto index = choice_index(*set, kSets);
    if (!index)
      return bad_value("page-set", *set);
    // The name's place in kSets, 0 to 2, becomes the PageSet value.
    request.pages = static_cast<PageSet>(*index);
  }

  if (auto ranges = job.get("page-ranges")) {
    auto range = parse_page_range(*ranges);
    if (!range)
      return bad_value("page-ranges", *ranges);
    request.range = *range;
  }

  if (auto format = job.get("document-format")) {
    std::string lower(*format);
    // Case is folded and spaces are removed, so "text/plain; charset=UTF-8" becomes
    // "text/plain;charset=utf-8" and matches.
    std::transform(lower.begin(), lower.end(), lower.begin(), fold_case);
    lower.erase(std::remove(lower.begin(), lower.end(), ' '), lower.end());
    if (lower.find("charset=utf-8") != std::string::npos ||
        lower.find("charset=\"utf-8\"") != std::string::npos)
      request.utf8 = true;
  }
  if (auto utf8 = job.get("rectover-utf8")) {
    constexpr std::string_view kBooleans[] = {"false", "true", "no", "yes", "off", "on"};
    auto index = choice_index(*utf8, kBooleans);
    if (!index)
      return bad_value("rectover-utf8", *utf8);
    // The odd places are the true words. A false value leaves utf8 as document-format set it, so
    // this option can only turn UTF-8 on.
    if (*index % 2 == 1)
      request.utf8 = true;
  }
  return request;
}

}  // namespace rv
