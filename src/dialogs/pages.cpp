/*
 * Reads a page range through read_entry, whose check parses each typed line and keeps the range
 * that parsed. When read_entry reports no entry, p.pages becomes a default PageRange.
 */
#include "dialogs/pages.h"

#include "screen/console.h"
#include "screen/patterns.h"

namespace rv {

void ask_page_range(Program& p) {
  Console& con = p.con;
  draw_dialog(
      con, {
               {17, 14, colors::kHeading, "Enter the PAGES to print, as the document counts them."},
               {18, 15, colors::kChoices, "(7-12, 7, 7- or -12.  Just hit ENTER for ALL pages.)"},
           });
  PageRange typed;
  const bool read = read_entry(con, 20, [&](const std::string& line) {
    std::optional<PageRange> range = parse_page_range(line);
    if (range)
      typed = *range;
    return range.has_value();
  });
  p.pages = read ? typed : PageRange{};
  con.clear_message_area();
}

}  // namespace rv
