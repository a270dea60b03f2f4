/*
 * Builds the choice dialog and the number entry on the Console. read_choice loops on read_key
 * until a key matches the accepted list or the rules end the wait. read_number runs read_entry
 * with a check that parses the typed line by read_real or read_integer and tests the value against
 * a ValueRange. read_entry keeps asking in the same field until the check passes or the line comes
 * back empty.
 */
#include "screen/patterns.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace rv {
namespace {

// The number entry: its first column, its width and the longest line it takes.
constexpr int kEntryColumn = 38;
constexpr int kEntryWidth = 10;
// The line may run past the 10-column field (columns 38 to 47) that open_field blanks.
constexpr size_t kEntryCapacity = 19;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The line from its first character that is not a blank or a tab.
std::string_view skip_blanks(std::string_view line) {
  size_t i = line.find_first_not_of(" \t");
  return i == std::string_view::npos ? std::string_view() : line.substr(i);
}

// The length of the run of digits at `at`.
size_t digits_at(std::string_view s, size_t at) {
  size_t n = at;
  while (n < s.size() && is_digit(s[n]))
    ++n;
  return n - at;
}

int fold_case(int key) {
  return key >= 'a' && key <= 'z' ? key - 32 : key;
}

}  // namespace

void draw_dialog(Console& con, std::initializer_list<DialogLine> lines) {
  for (const DialogLine& line : lines) {
    con.set_colors(line.colors);
    con.write_at(line.row, line.col, line.text);
  }
}

std::string format_number(const char* format, int value) {
  char buf[96];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

Choice read_choice(Console& con, int row, std::string_view accepted, Leaving leaving) {
  ChoiceRules rules;
  rules.leaving = leaving;
  return read_choice(con, row, accepted, rules);
}

Choice read_choice(Console& con, int row, std::string_view accepted, const ChoiceRules& rules) {
  for (;;) {
    con.set_colors(colors::kNormal);
    con.move_to(row, rules.column);
    // Set again on every pass, because a key wait uses its question up.
    if (!rules.question.empty())
      con.set_question(rules.question);
    int key = con.read_key();
    if ((key == kKeyEnter || key == kKeyEsc) && rules.leaving == Leaving::kAllowed)
      return Choice{};
    for (size_t i = 0; i < accepted.size(); ++i) {
      // Both sides are folded to upper case, so 'y' matches an accepted 'Y'; the key itself is
      // returned as typed.
      if (fold_case(key) == fold_case(static_cast<unsigned char>(accepted[i])))
        return Choice{key, static_cast<int>(i)};
    }
    // kIgnored loops without the bell; kRefused rings and loops; kEnd rings and returns an empty
    // Choice.
    if (rules.others == OtherKeys::kIgnored)
      continue;
    con.beep();
    if (rules.others == OtherKeys::kEnd)
      return Choice{};
  }
}

void echo_choice(Console& con, int row, int key, int column) {
  con.set_colors(colors::kNormal);
  con.move_to(row, column);
  con.echo_key(key);
}

bool read_entry(Console& con, int row, const std::function<bool(const std::string&)>& take) {
  std::string line;
  for (;;) {
    // Reopened on each pass, so a refused line is blanked and typing starts again at column 38.
    con.open_field(Area{row, kEntryColumn, row, kEntryColumn + kEntryWidth - 1});
    con.read_line(line, kEntryCapacity);
    if (line.empty())
      return false;
    if (take(line))
      return true;
  }
}

std::optional<double> read_number(Console& con, int row, Reading reading, const ValueRange& range) {
  double value = 0;
  const bool read = read_entry(con, row, [&](const std::string& line) {
    value = reading == Reading::kInteger ? read_integer(line) : read_real(line);
    // kWhole truncates toward zero: 3.9 gives 3, -2.5 gives -2.
    if (reading == Reading::kWhole)
      value = std::trunc(value);
    return range.holds(value);
  });
  return read ? std::optional<double>(value) : std::nullopt;
}

double read_real(std::string_view line) {
  std::string_view s = skip_blanks(line);
  size_t n = 0;
  if (n < s.size() && (s[n] == '+' || s[n] == '-'))
    ++n;
  size_t whole = digits_at(s, n);
  n += whole;
  size_t fraction = 0;
  if (n < s.size() && s[n] == '.') {
    fraction = digits_at(s, n + 1);
    // A point counts only beside a digit: ".5" and "5." are read, while a lone "." gives 0 below.
    if (whole + fraction > 0)
      n += 1 + fraction;
  }
  if (whole + fraction == 0)
    return 0;
  // An exponent counts only with at least one digit.
  if (n < s.size() && (s[n] == 'e' || s[n] == 'E')) {
    size_t at = n + 1;
    if (at < s.size() && (s[at] == '+' || s[at] == '-'))
      ++at;
    size_t exponent = digits_at(s, at);
    // An exponent without digits is left out: "1e+" reads as 1, while " -12.5e3x" gives the text
    // -12.5e3, that is -12500.
    if (exponent > 0)
      n = at + exponent;
  }
  // Only a decimal number is left to convert, so strtod reads no hexadecimal
  // or named values; the program's numeric locale is always "C".
  std::string text(s.substr(0, n));
  return std::strtod(text.c_str(), nullptr);
}

double read_integer(std::string_view line) {
  constexpr double kBeyondEveryRange = 1e15;
  std::string_view s = skip_blanks(line);
  size_t n = 0;
  bool negative = false;
  if (n < s.size() && (s[n] == '+' || s[n] == '-'))
    negative = s[n++] == '-';
  double value = 0;
  for (; n < s.size() && is_digit(s[n]); ++n)
    value = std::min(value * 10 + (s[n] - '0'), kBeyondEveryRange);
  return negative ? -value : value;
}

}  // namespace rv
