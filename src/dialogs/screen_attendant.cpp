#include "dialogs/screen_attendant.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "ports/printer_port.h"
#include "print/layout.h"
#include "screen/console.h"
#include "screen/patterns.h"
#include "screen/settings_panel.h"

namespace rv {
namespace {

constexpr char kPauseHint[] = " To Pause Printing Hit Any Key. ";
constexpr char kCannotRead[] = " Cannot read the document, printing stopped. ";
constexpr char kPrinterError[] = " Printer ERROR, Check Printer then hit any key to Continue. ";

// The print run tells how to pause, and that it is paused, on the last row
// of the message area.
constexpr int kPauseRow = kMessageArea.bottom;

void clear_pause_row(Console& con) {
  con.blank_area(row_of(kMessageArea, kPauseRow));
}

void show_pause_hint(Console& con) {
  con.set_colors(colors::kEmphasis);
  con.write_at(kPauseRow, 24, kPauseHint);
}

// "1 page", "5 pages".
std::string count_of(int n, const char* thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

}  // namespace

void ScreenAttendant::setting_up() {
  con_.set_colors(colors::kPrinterSetup);
  con_.write_at(18, 29, " Initalizing Printer.. ");
}

void ScreenAttendant::printing() {
  con_.set_colors(colors::kPrinting);
  con_.write_at(18, 29, "  Printing Document..  ");
  show_pause_hint(con_);
}

void ScreenAttendant::at_page(int page_number) {
  con_.set_colors(colors::kPageCounter);
  con_.write_at(19, 29, " Processing Page " + page_number_text(page_number) + ".  ");
}

bool ScreenAttendant::go_on() {
  return !con_.key_ready() || pause();
}

int ScreenAttendant::quiet_checks() const {
  return con_.quiet_key_checks();
}

void ScreenAttendant::skip_checks(int count) {
  con_.skip_key_checks(count);
}

// The pause after a key press: true to resume, false to stop.
bool ScreenAttendant::pause() {
  con_.read_key();  // the key that paused, all of it
  clear_pause_row(con_);
  constexpr std::string_view kPaused =
      "Printing Paused -- Hit SPACEBAR to Continue OR  Q  to Abort.";
  constexpr int kPausedColumn = 10;
  con_.set_colors(colors::kUrgent);
  con_.write_at(kPauseRow, kPausedColumn, kPaused);
  ChoiceRules rules;
  rules.leaving = Leaving::kRefused;
  rules.column = kPausedColumn + static_cast<int>(kPaused.size());
  rules.question = con_.screen_words({row_of(kMessageArea, kPauseRow)});
  const Choice answer = read_choice(con_, kPauseRow, " Q", rules);
  if (answer.index == 1)
    return false;
  clear_pause_row(con_);
  show_pause_hint(con_);
  return true;
}

void ScreenAttendant::turn_over() {
  clear_pause_row(con_);
  con_.show_message(21, 18, colors::kUrgent, " Now Turn the Paper OVER for the EVEN sides. ",
                    Bell::kBefore);
  con_.write_at(22, 26, " Strike any key when ready. ");
  con_.set_question(con_.screen_words({Area{21, 2, 22, 79}}));
  con_.read_key();
  con_.clear_message_area();
}

// Bell, message, one key (the whole of it: a function key leaves no scan
// code behind), then the status line is blanked again. The question of the
// wait is for a user who cannot see the screen and for the reason given when
// the keys run out.
void ScreenAttendant::printer_error(int port, uint8_t status) {
  con_.status_message(10, kPrinterError, Bell::kBefore);
  con_.set_question(con_.screen_words({kStatusLine}) + " -- LPT" + std::to_string(port + 1) + " (" +
                    ports_.describe(port) + "): " + std::string(status_words(status)));
  con_.read_key();
  con_.clear_status_line();
}

// After a run that printed, or was stopped: what was printed and where it
// went, the port's target worded as --help words it. A target too long for
// the line keeps its end.
void ScreenAttendant::run_ended(const RunOutcome& outcome) {
  con_.clear_message_area();
  if (outcome.end == RunEnd::kUnreadable) {
    con_.status_message(18, kCannotRead, Bell::kBefore);
    return;
  }
  const bool stopped = outcome.end == RunEnd::kStopped;
  std::string text = " ";
  if (stopped)
    text += "Stopped at page " + std::to_string(outcome.page_number) + ": ";
  text += count_of(outcome.pages, "page") + " on " + count_of(outcome.sheets, "sheet") +
          (stopped ? " on LPT" : " printed on LPT") + std::to_string(outcome.port + 1) + ", ";
  std::string target = ports_.describe(outcome.port);
  size_t kind = target.find(": ");
  kind = kind == std::string::npos ? 0 : kind + 2;
  const size_t width = static_cast<size_t>(kStatusLine.right - kStatusLine.left + 1);
  const size_t used = text.size() + kind + 1;  // and a blank at the end
  const size_t room = std::max<size_t>(width > used ? width - used : 0, 3);
  text += target.substr(0, kind) + panel_file_name(target.substr(kind), room) + " ";
  con_.status_message(text, Bell::kNone);
}

}  // namespace rv
