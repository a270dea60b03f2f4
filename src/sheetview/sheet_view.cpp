/*
 * Shows a print run sheet by sheet. show_sheets prints the document into a RunSpool and builds a
 * SheetIndex that reads the spool back. It then loops: draw_sheet repaints the whole screen for
 * the current side, any message from the last W is shown, and a key is read. A 0 key is followed
 * by a scan code that moved() turns into a new side. Esc restores the frame that was saved before
 * anything was drawn.
 */
#include "sheetview/sheet_view.h"

#include <optional>
#include <string>
#include <string_view>

#include "screen/console.h"
#include "sheetview/run_spool.h"
#include "sheetview/sheet_index.h"
#include "sheetview/sheet_picture.h"
#include "sheetview/sheets_pdf.h"
#include "terminal/keyboard.h"

namespace rv {
namespace {

constexpr int kKeysRow = 24;
constexpr std::string_view kKeys =
    "PgDn PgUp: sheet   Home End: first, last   Arrows: page   W: PDF   Esc: menu";
// Between the parts of the status row: code page 437's middle dot.
constexpr std::string_view kDot = " \xFA ";

// The scan codes of the keys that move.
constexpr int kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80,
              kPgDn = 81;

// "page 3 of 12 · sheet 2 of 6 · front".
std::string status_row(const SheetIndex& index, const Side& side) {
  // A non-leader side numbered 0 comes from a 0 in the run's page numbers, which stands for a side
  // sent blank.
  std::string text = side.leader        ? std::string("leader page")
                     : side.number == 0 ? std::string("blank side")
                                        : "page " + std::to_string(side.number) + " of " +
                                              std::to_string(index.page_count());
  text += kDot;
  text +=
      "sheet " + std::to_string(side.sheet + 1) + " of " + std::to_string(index.sheets().size());
  text += kDot;
  text += side.back ? "back" : "front";
  return text;
}

// One sheet, the chosen side's outline doubled, and the two rows below.
void draw_sheet(Program& p, const SheetIndex& index, const Side& chosen) {
  Console& con = p.con;
  con.set_colors(colors::kNormal);
  con.clear_screen();
  con.cursor_off();
  // The outline size comes from the first page's paper size, so every sheet is drawn at the same
  // scale.
  const bool two_sided = p.settings.double_sided == 1;
  const SheetLayout layout =
      lay_out_sheet(index.paper_width(), index.paper_height(), two_sided ? 2 : 1);
  for (size_t k = 0; k < layout.outlines.size(); ++k) {
    const bool back = k == 1;
    const Area& outline = layout.outlines[k];
    // The outline whose face matches the chosen side's face is doubled, and its label is
    // emphasised.
    const bool is_chosen = back == chosen.back;
    if (is_chosen)
      con.draw_double_box(colors::kEmphasis, outline);
    else
      con.draw_single_box(colors::kNormal, outline);
    const std::string label = back ? " back " : " front ";
    con.set_colors(is_chosen ? colors::kEmphasis : colors::kNormal);
    // Centres the label on the top edge; for an outline from column 2 to 41 and " front " (7
    // characters), it starts at (2 + 41 + 1 − 7) / 2 = 18.
    con.write_at(outline.top,
                 (outline.left + outline.right + 1 - static_cast<int>(label.size())) / 2, label);
    // A blank face has no side, and a page the stream no longer holds gives nothing; both are
    // drawn as blank paper.
    const Side* side = index.side_of(chosen.sheet, back);
    std::optional<preview::Page> page;
    if (side != nullptr)
      page = index.page(*side);
    draw_page(con, inside_of(outline), page ? &*page : nullptr,
              page_marks(p.settings, back, side != nullptr && side->leader));
  }
  con.set_colors(colors::kNotice);
  con.write_at(kKeysRow, 1 + (kScreenCols - static_cast<int>(kKeys.size())) / 2, kKeys);
  const std::string status = status_row(index, chosen);
  con.set_colors(colors::kEmphasis);
  con.write_at(kStatusRow, 1 + (kScreenCols - static_cast<int>(status.size())) / 2, status);
}

// Where a key moves from side `at`; `at` itself when it does not move.
size_t moved(const SheetIndex& index, size_t at, int scan_code) {
  const auto& sides = index.sides();
  const int sheet = sides[at].sheet;
  switch (scan_code) {
    // Right and Down go one side on in reading order, and Left and Up one side back; they stay put
    // at the ends.
    case kRight:
    case kDown:
      return at + 1 < sides.size() ? at + 1 : at;
    case kLeft:
    case kUp:
      return at > 0 ? at - 1 : at;
    case kHome:
      return 0;
    case kEnd:
      return sides.size() - 1;
    // PgDn goes to the first side that lies on a later sheet.
    case kPgDn:
      for (size_t k = at; k < sides.size(); ++k) {
        if (sides[k].sheet > sheet)
          return k;
      }
      return at;
    case kPgUp:
      // Walks back to the first side of the previous sheet. For sides on sheets [0,0,1,1,2] and at
      // = 4, k = 3 is on sheet 1 but follows another side of sheet 1, and k = 2 follows a side of
      // sheet 0, so 2 is returned.
      for (size_t k = at; k-- > 0;) {
        if (sides[k].sheet < sheet && (k == 0 || sides[k - 1].sheet != sides[k].sheet))
          return k;
      }
      return at;
    default:
      return at;
  }
}

}  // namespace

void show_sheets(Program& p) {
  Console& con = p.con;
  if (p.doc_path.empty()) {
    con.status_message(20, " You Must select a FILE to print FIRST! ", Bell::kBeforeAndAfter);
    return;
  }
  // Saved before the spool is printed or anything is drawn, so Esc brings the menu screen back
  // unchanged.
  const Frame menu = con.frame();
  RunSpool spool;
  if (!spool.print(p)) {
    con.status_message(kStatusLine.left, " No sheets: " + spool.why() + ". ", Bell::kBefore);
    return;
  }
  // The reader captures the spool by reference; the spool lives in this scope, so it outlasts the
  // index.
  const SheetIndex index([&spool](uint64_t offset, uint8_t* buffer,
                                  size_t size) { return spool.read_at(offset, buffer, size); },
                         p.settings.form_width, spool.page_numbers());
  if (index.sides().empty()) {
    con.status_message(kStatusLine.left, " No sheets: the run prints nothing. ", Bell::kBefore);
    return;
  }

  size_t at = 0;
  PdfOutcome said;
  for (;;) {
    draw_sheet(p, index, index.sides()[at]);
    // draw_sheet clears the screen, so the outcome of W is written after the repaint; said is
    // reset right after, so the message shows only once.
    if (!said.message.empty()) {
      con.clear_status_line();
      con.status_message(said.message, said.failed ? Bell::kBefore : Bell::kNone);
    }
    said = {};
    con.set_question(con.screen_words({Area{kKeysRow, 1, kStatusRow, kScreenCols}}));
    const int key = con.get_raw_key();
    if (key == kKeyEsc)
      break;
    if (key == 'W' || key == 'w') {
      said = write_sheets_pdf(p, spool);
      continue;
    }
    // Only a 0 key brings a scan code to move by; any other key leaves the side as it is and
    // beeps.
    const size_t next = key == 0 ? moved(index, at, con.get_raw_key()) : at;
    // The beep also sounds when a move key cannot go further, as with PgDn on the last sheet.
    if (next == at)
      con.beep();
    at = next;
  }
  con.restore_frame(menu);
}

}  // namespace rv
