/*
 * Four dialogs for paper size and spacing each read one value into p.settings, then hand the
 * geometry change to a helper. Width runs check_page_width. Length and lines per inch pass the
 * body lines, spacing and length from before the change to adjust_body_lines, so it can compare
 * old with new. Body lines are stored as read, with no follow-up.
 */
#include "dialogs/paper.h"

#include "dialogs/geometry.h"
#include "screen/console.h"
#include "screen/patterns.h"

namespace rv {

void ask_form_width(Program& p) {
  Console& con = p.con;
  draw_dialog(con, {
                       {17, 12, colors::kHeading, "Enter the WIDTH of your paper in INCHES.  "},
                       {17, 54, colors::kChoices, "(From 2 to 13.5)"},
                   });
  // The bounds come from settings_field's range for form_width, not from this file, so the "(From
  // 2 to 13.5)" text must be kept in step with that range by hand.
  if (auto width =
          read_number(con, 19, Reading::kReal, settings_field(&PrintSettings::form_width).range)) {
    p.settings.form_width = *width;
    check_page_width(p);
  }
  con.clear_message_area();
}

void ask_form_length(Program& p) {
  Console& con = p.con;
  PrintSettings& s = p.settings;
  draw_dialog(con, {
                       {17, 11, colors::kNormal, "Enter the LENGTH of your paper in INCHES.  "},
                       {17, 54, colors::kChoices, "(From 2 to 15)"},
                   });
  if (auto length =
          read_number(con, 19, Reading::kReal, settings_field(&PrintSettings::form_length).range)) {
    // The copy is taken before form_length changes, so adjust_body_lines sees the old length
    // beside the new one.
    const PrintSettings old = s;
    s.form_length = *length;
    adjust_body_lines(p, BodyChange::kLength, old.body_lines, old.lines_per_inch, old.form_length);
  }
  con.clear_message_area();
}

void ask_body_lines(Program& p) {
  Console& con = p.con;
  // Subtracting page_number_lines keeps the body plus any number lines within the lines of the
  // form.
  const int most = page_lines(p.settings) - page_number_lines(p.settings);
  const std::string range = format_number("(From  1 to %3d)", most);
  draw_dialog(con, {
                       {17, 11, colors::kHeading,
                        "Enter the MAXIMUM number of lines to print on each page."},
                       {18, 32, colors::kChoices, range},
                   });
  if (auto lines = read_number(con, 20, Reading::kWhole, {1, static_cast<double>(most)}))
    p.settings.body_lines = static_cast<int16_t>(*lines);
  con.clear_message_area();
}

void ask_lines_per_inch(Program& p) {
  Console& con = p.con;
  PrintSettings& s = p.settings;
  draw_dialog(con,
              {
                  {17, 10, colors::kHeading,
                   "Select the Lines per Inch that the file should be Printed at."},
                  {19, 15, colors::kChoices, "6 - Six Lines Per Inch    8 - Eight Lines Per Inch"},
              });
  // The copy is taken before the key is read, and adjust_body_lines runs even when the same
  // spacing is picked again.
  const PrintSettings old = s;
  if (Choice spacing = read_choice(con, 21, "68")) {
    echo_choice(con, 21, spacing.key);
    // The key's digit is the spacing: '8' - '0' gives 8.
    s.lines_per_inch = static_cast<int16_t>(spacing.key - '0');
    adjust_body_lines(p, BodyChange::kSpacing, old.body_lines, old.lines_per_inch, old.form_length);
  }
  con.clear_message_area();
}

}  // namespace rv
