#include "model/page_range.h"

namespace rv {
namespace {

// Reads the blanks at the front of `s` away.
void skip_blanks(std::string_view& s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
}

// Reads a page number from the front of `s`, after blanks; nothing when there
// are no digits there or the number is 0 or beyond kMostPage. A page number
// found leaves `s` after it.
std::optional<int> read_page(std::string_view& s) {
  skip_blanks(s);
  long long value = 0;
  size_t n = 0;
  for (; n < s.size() && s[n] >= '0' && s[n] <= '9'; ++n) {
    value = value * 10 + (s[n] - '0');
    if (value > PageRange::kMostPage)
      return std::nullopt;
  }
  if (n == 0 || value == 0)
    return std::nullopt;
  s.remove_prefix(n);
  return static_cast<int>(value);
}

}  // namespace

bool PageRange::prints(int page, int pass, bool two_sided) const {
  if (!contains(page))
    return false;
  return !two_sided || (page % 2 == 1) == (pass == 0);
}

int PageRange::last_in_pass(int pass, bool two_sided) const {
  if (last == kNoEnd)
    return kNoEnd;
  int page = last;
  if (two_sided && (page % 2 == 1) != (pass == 0))
    --page;
  return page >= first ? page : 0;
}

std::string PageRange::text() const {
  if (all())
    return {};
  if (last == kNoEnd)
    return std::to_string(first) + "-";
  if (first == last)
    return std::to_string(first);
  return std::to_string(first) + "-" + std::to_string(last);
}

std::optional<PageRange> parse_page_range(std::string_view text) {
  std::string_view s = text;
  PageRange range;
  std::optional<int> first = read_page(s);
  skip_blanks(s);
  const bool dash = !s.empty() && s.front() == '-';
  if (dash)
    s.remove_prefix(1);
  std::optional<int> last;
  if (dash) {
    std::string_view rest = s;
    skip_blanks(rest);
    if (!rest.empty()) {
      last = read_page(s);
      if (!last)
        return std::nullopt;
    }
  }
  skip_blanks(s);
  // A number on at least one side; nothing after the range.
  if (!s.empty() || (!first && !last) || (!first && !dash))
    return std::nullopt;
  if (first)
    range.first = *first;
  if (last)
    range.last = *last;
  else if (!dash)
    range.last = range.first;
  if (range.last < range.first)
    return std::nullopt;
  return range;
}

}  // namespace rv
