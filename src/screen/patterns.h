// The two patterns every setting dialog is built from: the choice dialog,
// where one key picks a value, and the number entry, where a typed line is
// read as a number and asked for again until it is in range. A dialog draws
// its texts from a layout table (DialogLine), runs one of the patterns, and
// ends by blanking the message area.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "model/settings.h"
#include "screen/console.h"

namespace rv {

// One text of a dialog's layout: where it stands and in which colours.
struct DialogLine {
  int row;
  int col;
  Colors colors;
  std::string_view text;
};

// Writes a dialog's texts in order.
void draw_dialog(Console& con, std::initializer_list<DialogLine> lines);

// A printf format with one integer filled in (the ranges of the dialogs).
std::string format_number(const char* format, int value);

// Whether Enter and Esc leave a choice dialog, or must wait for an answer.
enum class Leaving { kAllowed, kRefused };

// The answer to a choice dialog: the key as typed and its place among the
// accepted keys, or no key for Enter or Esc.
struct Choice {
  int key = 0;
  int index = -1;
  // True for an accepted key, false when the user left.
  explicit operator bool() const { return index >= 0; }
};

// What a key that is not accepted does: rings the bell and the wait goes on;
// goes by unheard; or rings the bell and ends the choice without an answer.
enum class OtherKeys { kRefused, kIgnored, kEnd };

// How a choice waits, where the dialog's own question differs from the usual.
struct ChoiceRules {
  Leaving leaving = Leaving::kAllowed;
  OtherKeys others = OtherKeys::kRefused;
  int column = kInputColumn;  // where the cursor waits, on the choice's row
  std::string question;       // the question of every wait; empty: the screen's words
};

// The choice dialog, the one way a dialog asks for one key of a few: waits
// with the cursor at (row, kInputColumn) in normal colours for one of the
// `accepted` keys (letters count in either case); Enter or Esc leave unless
// leaving is refused; any other key, special keys included, rings the bell
// and the wait goes on.
Choice read_choice(Console& con,
                   int row,
                   std::string_view accepted,
                   Leaving leaving = Leaving::kAllowed);

// The same under other rules: the cursor at (row, rules.column); a key that
// is not accepted, Enter and Esc among them when leaving is refused, does
// what rules.others says.
Choice read_choice(Console& con, int row, std::string_view accepted, const ChoiceRules& rules);

// Echoes an accepted key at the input position (row, column).
void echo_choice(Console& con, int row, int key, int column = kInputColumn);

// The typed entry every number entry is: in the field of 10 columns from
// (row, 38), reads a line of at most 19 characters until `take` accepts it;
// each line refused blanks the field and asks again. False for an empty line
// (Enter alone, or Esc).
bool read_entry(Console& con, int row, const std::function<bool(const std::string&)>& take);

// How a number entry reads its line: a real number; a real number truncated
// toward zero; or an integer.
enum class Reading { kReal, kWhole, kInteger };

// The number entry: in the field of 10 columns from (row, 38), reads a line
// of at most 19 characters as `reading` says, until `range` holds the value;
// each value out of range blanks the field and asks again. Gives the value,
// or nothing for an empty line.
std::optional<double> read_number(Console& con, int row, Reading reading, const ValueRange& range);

// The real number at the start of a line (after blanks and tabs: sign,
// digits, decimal point, exponent); 0 when the line does not start with one.
// Too large a number gives an infinity, too small a one 0.
double read_real(std::string_view line);

// The decimal integer at the start of a line (after blanks and tabs: an
// optional sign, then digits up to the first other character); 0 when the
// line does not start with one. Exact up to 15 digits; beyond, a number
// larger than any range.
double read_integer(std::string_view line);

}  // namespace rv
