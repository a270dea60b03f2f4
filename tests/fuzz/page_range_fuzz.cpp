// The page range on arbitrary text, as --pages=TEXT on the command line and
// as typed after A: it is read exactly when a plain reading by a regular
// expression finds one range of pages 1-999999999 in order; what is read
// gives back its text, and that text reads as the same range; the passes of
// a double-sided run print its pages between them, each page once.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "fuzz/require.h"
#include "model/page_range.h"

namespace {

using rv::fuzz::require;

// The range the text names, read another way; nothing when it names none.
std::optional<rv::PageRange> expected_range(const std::string& text) {
  static const std::regex form("[ \t]*([0-9]*)[ \t]*(-?)[ \t]*([0-9]*)[ \t]*");
  std::smatch m;
  if (!std::regex_match(text, m, form))
    return std::nullopt;
  const std::string first = m[1], dash = m[2], last = m[3];
  if ((first.empty() && last.empty()) || (dash.empty() && !last.empty()))
    return std::nullopt;
  // A page number of up to nine digits after its leading zeros, from 1.
  auto page = [](const std::string& digits) -> std::optional<long long> {
    const size_t lead = digits.find_first_not_of('0');
    if (lead == std::string::npos || digits.size() - lead > 9)
      return std::nullopt;
    return std::stoll(digits.substr(lead));
  };
  rv::PageRange r;
  if (!first.empty()) {
    auto n = page(first);
    if (!n)
      return std::nullopt;
    r.first = static_cast<int>(*n);
    r.last = dash.empty() ? r.first : rv::PageRange::kNoEnd;
  }
  if (!last.empty()) {
    auto n = page(last);
    if (!n || *n < r.first)
      return std::nullopt;
    r.last = static_cast<int>(*n);
  }
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rv;
  if (size > 64)
    return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<PageRange> range = parse_page_range(text);
  require(range == expected_range(text));

  // The command line reads the same, or refuses the option.
  const CommandLine cl = parse_command_line({"--pages=" + text, "DOC"});
  require(cl.error.empty() == range.has_value());
  if (!range)
    return 0;
  require(cl.pages == *range && cl.args == std::vector<std::string>{"DOC"});

  const PageRange& r = *range;
  require(r.first >= 1 && r.first <= r.last);
  require(r.last <= PageRange::kMostPage || r.last == PageRange::kNoEnd);
  if (r.all())
    require(r.text().empty());
  else
    require(parse_page_range(r.text()) == r);

  // Around the range's ends, each page of the range is printed by one pass
  // of a double-sided run, and by the one pass of a single-sided run; no
  // pass prints a page after its last.
  for (long long at : {static_cast<long long>(r.first), static_cast<long long>(r.last)}) {
    for (long long page = std::max(1LL, at - 3); page <= std::min(at + 3, 1LL << 30); ++page) {
      const int n = static_cast<int>(page);
      require(r.prints(n, 0, false) == r.contains(n));
      require(r.prints(n, 0, true) + r.prints(n, 1, true) == r.contains(n));
      for (int pass = 0; pass < 2; ++pass) {
        if (r.prints(n, pass, true))
          require(n <= r.last_in_pass(pass, true));
      }
    }
  }
  return 0;
}
