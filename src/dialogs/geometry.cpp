/*
 * Applies the page_geometry rules to the program's settings and reports each on the status line.
 * check_page_width alternates between centring and the style dialog until the line fits or the
 * user leaves. adjust_body_lines rebuilds the record from before the change out of the values
 * passed in, then asks body_lines_after for the new body.
 */
#include "dialogs/geometry.h"

#include <optional>

#include "dialogs/font_style.h"
#include "screen/console.h"

namespace rv {

void check_page_width(Program& p) {
  PrintSettings& s = p.settings;
  // A style chosen in the dialog is tested again, until the line fits or the
  // user leaves the dialog; a loop, so that any number of keys is one level.
  bool asked = false;
  for (;;) {
    p.con.clear_status_line();
    centre_line(s);
    if (s.double_sided == 1)
      break;
    if (s.left_margin >= 0) {
      p.con.status_message(12, " Horizontal Margin has been adjusted for centered lines. ",
                           Bell::kBefore);
      break;
    }
    p.con.status_message(9, " Page width too small for character size, Select another Size. ",
                         Bell::kBefore);
    asked = true;
    // Leaving the dialog ends the loop with left_margin still negative.
    if (!pick_font_style(p))
      break;
  }
  // The message area is blanked only when the dialog was drawn, so a first-pass fit leaves it as
  // it was.
  if (asked)
    p.con.clear_message_area();
}

void adjust_body_lines(Program& p,
                       BodyChange change,
                       int old_body_lines,
                       int old_lines_per_inch,
                       double old_form_length) {
  PrintSettings& s = p.settings;
  // Starting from a copy makes every field not passed in equal to the new settings.
  PrintSettings old = s;
  old.body_lines = static_cast<int16_t>(old_body_lines);
  old.lines_per_inch = static_cast<int16_t>(old_lines_per_inch);
  old.form_length = old_form_length;
  s.body_lines = body_lines_after(change, old, s);
  p.con.status_message(17, " Lines per page has been adjusted automaticly. ", Bell::kAfter);
}

void adjust_for_page_numbers(Program& p, bool numbering_on) {
  PrintSettings& s = p.settings;
  const std::optional<int16_t> body = body_lines_for_numbering(s, numbering_on);
  // With no value from the rule, neither body_lines nor the status line changes.
  if (!body)
    return;
  s.body_lines = *body;
  if (numbering_on)
    p.con.status_message(13, " Lines per page has been reduced by 2 for page number. ",
                         Bell::kNone);
  else
    p.con.status_message(10, " Lines per page has been increased by 2 for no page numbers. ",
                         Bell::kNone);
}

}  // namespace rv
