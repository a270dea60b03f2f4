// The print settings record, the table that describes its fields, and the
// built-in defaults.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>

namespace rv {

// The fourteen print settings, in the order both settings files store them.
struct PrintSettings {
  int16_t printer_port = 0;            // 0-3: LPT1-LPT4
  double form_length = 0.0;            // inches
  double form_width = 0.0;             // inches
  int16_t lines_per_inch = 0;          // 6 or 8
  int16_t body_lines = 0;              // document lines per page
  int16_t vertical_justification = 0;  // 0 centre, 1 top, 2 bottom
  int16_t gutter_margin = 0;           // columns; left on odd pages, right on even
  int16_t left_margin = 0;             // columns; 0 when double sided
  int16_t chars_per_line = 0;          // characters per printed line
  int16_t font_style = 0;              // 0-4 draft, 5-9 NLQ at 10/12/15/17/20 cpi
  int16_t page_numbering = 0;          // 1 = print page numbers
  int16_t number_location = 0;         // 0 none, 1-3 top L/C/R, 4-6 bottom L/C/R
  int16_t double_sided = 0;            // 1 = two passes, odd pages first
  int16_t leader_page = 0;             // 1 = leader page before a double-sided run
  bool operator==(const PrintSettings&) const = default;
};

// The values a field may hold: low to high, both ends included, and when
// `only` lists values, just those.
struct ValueRange {
  double low;
  double high;
  std::span<const int16_t> only = {};

  // True when the range holds the value (NaN is never held).
  constexpr bool holds(double value) const {
    if (!(value >= low && value <= high))
      return false;
    if (only.empty())
      return true;
    for (int16_t v : only) {
      if (v == value)
        return true;
    }
    return false;
  }
};

// Any 16-bit integer.
inline constexpr ValueRange kAnyInteger{std::numeric_limits<int16_t>::min(),
                                        std::numeric_limits<int16_t>::max()};
inline constexpr int16_t kLineSpacings[] = {6, 8};
// The text modes: 2 black and white, 3 colour, 7 monochrome.
inline constexpr int16_t kTextModes[] = {2, 3, 7};
inline constexpr ValueRange kTextModeRange{2, 7, kTextModes};

// One field of PrintSettings: where it lives (an integer or a real member),
// the range a settings file may hold for it, its built-in default, and
// whether its zero is unusable (a file that does not supply it leaves the
// default there instead of zero).
struct SettingsField {
  int16_t PrintSettings::*integer = nullptr;  // set for an integer field
  double PrintSettings::*real = nullptr;      // set for a real field
  ValueRange range;
  double default_value;
  bool zero_unusable;

  constexpr bool is_real() const { return real != nullptr; }
  // The field's value in a record, as a double.
  constexpr double get(const PrintSettings& s) const { return is_real() ? s.*real : s.*integer; }
  // Stores a value the field's kind can take (an integer field takes it
  // converted to 16 bits).
  constexpr void set(PrintSettings& s, double value) const {
    if (is_real())
      s.*real = value;
    else
      s.*integer = static_cast<int16_t>(value);
  }
};

// The fourteen fields in their fixed order: the order of the record, of both
// file formats and of the defaults.
inline constexpr std::array<SettingsField, 14> kSettingsFields = {{
    {&PrintSettings::printer_port, nullptr, {0, 3}, 0, false},
    {nullptr, &PrintSettings::form_length, {2.0, 15.0}, 11.0, true},
    {nullptr, &PrintSettings::form_width, {2.0, 13.5}, 8.5, true},
    {&PrintSettings::lines_per_inch, nullptr, {6, 8, kLineSpacings}, 6, true},
    {&PrintSettings::body_lines, nullptr, {1, kAnyInteger.high}, 66, true},
    {&PrintSettings::vertical_justification, nullptr, {0, 2}, 0, false},
    {&PrintSettings::gutter_margin, nullptr, kAnyInteger, 0, false},
    {&PrintSettings::left_margin, nullptr, kAnyInteger, 0, false},
    {&PrintSettings::chars_per_line, nullptr, {1, kAnyInteger.high}, 80, true},
    {&PrintSettings::font_style, nullptr, {0, 9}, 0, false},
    {&PrintSettings::page_numbering, nullptr, {0, 1}, 0, false},
    {&PrintSettings::number_location, nullptr, {0, 6}, 0, false},
    {&PrintSettings::double_sided, nullptr, {0, 1}, 0, false},
    {&PrintSettings::leader_page, nullptr, {0, 1}, 1, false},
}};

// The table entry of an integer field, or of a real field (a dialog takes
// its range from here).
constexpr const SettingsField& settings_field(int16_t PrintSettings::*member) {
  for (const SettingsField& f : kSettingsFields) {
    if (f.integer == member)
      return f;
  }
  throw std::logic_error("not a settings field");
}
constexpr const SettingsField& settings_field(double PrintSettings::*member) {
  for (const SettingsField& f : kSettingsFields) {
    if (f.real == member)
      return f;
  }
  throw std::logic_error("not a settings field");
}

// Sets all fourteen fields to the built-in defaults; touches nothing else.
void apply_default_settings(PrintSettings& settings);

// The built-in defaults as a record.
PrintSettings default_settings();

}  // namespace rv
