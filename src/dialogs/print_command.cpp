/*
 * The Print command runs in two layers. confirm_print checks the document and the port, asks
 * unless print_now is set, then calls print_job. print_job checks that the run can complete before
 * calling printer_setup and print_document. Each refusal shows a status message and returns false.
 */
#include "dialogs/print_command.h"

#include <optional>
#include <string>

#include "ports/printer_port.h"
#include "print/print_run.h"
#include "print/setup.h"
#include "screen/console.h"
#include "screen/patterns.h"

namespace rv {

bool confirm_print(Program& p) {
  Console& con = p.con;
  if (p.doc_path.empty()) {
    con.status_message(20, " You Must select a FILE to print FIRST! ", Bell::kBeforeAndAfter);
    return false;
  }
  // A spool file that is the document would be read while it grows.
  if (p.ports.port(p.settings.printer_port).writes_into(p.doc_path)) {
    // printer_port counts from 0, so the name adds 1: port 0 is shown as LPT1.
    con.status_message(16,
                       " LPT" + std::to_string(p.settings.printer_port + 1) +
                           " prints INTO this FILE! Choose another Port. ",
                       Bell::kBefore);
    return false;
  }
  if (p.print_now) {
    bool printed = print_job(p);
    con.clear_message_area();
    return printed;
  }
  // Y prints; any other key rings the bell and goes back to the menu.
  constexpr std::string_view kQuestion = "Ready To PRINT.  Are You SURE? (Y/N) ";
  constexpr int kQuestionColumn = 22;
  // The answer is read just past the question, at column 22 plus the question's length.
  constexpr int kAnswerColumn = kQuestionColumn + static_cast<int>(kQuestion.size());
  con.set_colors(colors::kUrgent);
  con.write_at(17, kQuestionColumn, kQuestion);
  ChoiceRules rules;
  rules.leaving = Leaving::kRefused;
  rules.others = OtherKeys::kEnd;
  rules.column = kAnswerColumn;
  const Choice yes = read_choice(con, 17, "Y", rules);
  bool printed = false;
  // A refused or missing Y leaves printed false, and the message area is cleared either way.
  if (yes) {
    echo_choice(con, 17, yes.key, kAnswerColumn);
    printed = print_job(p);
  }
  con.clear_message_area();
  return printed;
}

bool print_job(Program& p) {
  // Half a double-sided job is worse than none.
  if (p.settings.double_sided == 1 && p.con.keys_ended()) {
    p.con.status_message(" No key can come for the turn-over: double-sided print refused. ",
                         Bell::kBefore);
    return false;
  }
  if (std::optional<int> pages = pages_short_of_range(p)) {
    p.con.status_message(" Nothing printed: " + short_of_range_words(*pages, p.pages) + ". ",
                         Bell::kBefore);
    return false;
  }
  // Setup runs only after both checks pass, so a refused job sends the printer nothing.
  printer_setup(p);
  return print_document(p);
}

}  // namespace rv
