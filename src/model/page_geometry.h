// Page geometry: what the settings' coded values mean (the font style, the
// place of the page number), the quantities derived from the settings and
// the rules that keep them consistent with one another. Pure arithmetic over
// a PrintSettings record; the dialogs run the rules with their messages
// (dialogs/geometry.h), the spooler filter on its options.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "model/settings.h"

namespace rv {

// --- The font style (font_style 0-9) ---------------------------------------

// What one font style code means: draft (0-4) or near letter quality (5-9)
// at five pitches, how the printer is told, and its name in the panel.
struct FontStyle {
  int chars_per_inch;        // 10, 12, 15, 17 or 20
  bool near_letter_quality;  // ESC x 1; else draft, ESC x 0
  char pitch_command;        // ESC P (10 per inch), ESC M (12) or ESC g (15)
  bool condensed;            // condensed on (SI): 10 becomes 17, 12 becomes 20
  std::string_view name;     // "DFT10" ... "NLQ20"
};

inline constexpr std::array<FontStyle, 10> kFontStyles = {{
    {10, false, 'P', false, "DFT10"},
    {12, false, 'M', false, "DFT12"},
    {15, false, 'g', false, "DFT15"},
    {17, false, 'P', true, "DFT17"},
    {20, false, 'M', true, "DFT20"},
    {10, true, 'P', false, "NLQ10"},
    {12, true, 'M', false, "NLQ12"},
    {15, true, 'g', false, "NLQ15"},
    {17, true, 'P', true, "NLQ17"},
    {20, true, 'M', true, "NLQ20"},
}};

// The style of a code; nothing for a code outside 0-9.
constexpr std::optional<FontStyle> decode_font_style(int code) {
  if (code < 0 || code >= static_cast<int>(kFontStyles.size()))
    return std::nullopt;
  return kFontStyles[code];
}

// The style a print and the layout use: that of the code, and style 0 for a
// code outside 0-9.
constexpr FontStyle font_style_in_use(const PrintSettings& s) {
  return decode_font_style(s.font_style).value_or(kFontStyles[0]);
}

// --- The page number (number_location 0-6) ----------------------------------

// Where the page number stands: none (0), above the body (1-3) or below it
// (4-6), at the left, in the centre or at the right of the line.
enum class NumberRow { kNone, kTop, kBottom };
enum class NumberColumn { kLeft, kCentre, kRight };
struct NumberPlace {
  NumberRow row = NumberRow::kNone;
  NumberColumn column = NumberColumn::kLeft;
};

// The place of a code on the odd pages (pass 0); on the even pages (pass 1)
// left and right swap. A code outside 0-6 places no number.
NumberPlace number_place(int location, int pass_index = 0);

// A page number takes two lines of the form: the number's and a blank line
// between it and the body.
constexpr int kPageNumberLines = 2;

// The lines the page number takes when numbering is on, else 0.
constexpr int page_number_lines(const PrintSettings& s) {
  return s.page_numbering == 1 ? kPageNumberLines : 0;
}

// --- Derived quantities ------------------------------------------------------

// Characters per inch of the font style in use.
constexpr int chars_per_inch(const PrintSettings& s) {
  return font_style_in_use(s).chars_per_inch;
}

// Whole character columns across the form (chars_per_inch x form_width,
// truncated toward zero).
int page_columns(const PrintSettings& s);

// Whole lines down the form (lines_per_inch x form_length, truncated toward
// zero).
int page_lines(const PrintSettings& s);

// Body lines per page for a run: `body_lines`, but at least 1 so that every
// page consumes the document.
int body_length(const PrintSettings& s);

// Lines of the form left over for vertical justification: lines_per_inch x
// form_length - the page number's lines x page_numbering - body length, in
// real numbers, truncated toward zero (may be negative).
int free_lines(const PrintSettings& s);

// The widest left margin (single sided) and gutter (double sided) the form
// leaves beside a line of chars_per_line characters: the page columns left
// over (for the margin, beside the gutter too), but never beyond what the
// field holds (a gutter or line length from a settings file can leave more).
// Below 0 when the line does not fit.
int widest_margin(const PrintSettings& s);
int widest_gutter(const PrintSettings& s);

// --- The rules that keep the settings consistent ------------------------------

// The left margin that centres a line of chars_per_line characters in the
// form width the gutter leaves: (characters per inch x form width - line
// length - gutter) / 2, truncated toward zero and kept within the field;
// negative when the line does not fit.
int16_t centred_margin(const PrintSettings& s);

// Centres the line again: a left margin of centred_margin() single sided
// (negative when the line does not fit), none double sided, where the gutter
// places the line.
void centre_line(PrintSettings& s);

// What changed before the body lines follow: the form length or the line
// spacing.
enum class BodyChange { kLength, kSpacing };

// The body lines that keep the lines of the form outside the body after a
// change, `old` being the settings before it and `s` after: as many lines
// after a change of length (the whole form when none were outside, or when
// as many do not fit any more), the same height in inches after a change of
// spacing (a fraction above 0.499 counts whole, and while numbering is on at
// least the number's two lines). At least 1.
int16_t body_lines_after(BodyChange change, const PrintSettings& old, const PrintSettings& s);

// The body lines when page numbering goes on (`numbering_on`) or off: two
// fewer than the form's lines when it goes on with fewer than two lines
// spare, two more when it goes off with exactly two spare; nothing when the
// body stays as it is.
std::optional<int16_t> body_lines_for_numbering(const PrintSettings& s, bool numbering_on);

}  // namespace rv
