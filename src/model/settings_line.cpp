#include "model/settings_line.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>

namespace rv {
namespace {

bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool is_digit(int c) {
  return c >= '0' && c <= '9';
}

// Formatted input of single numbers from a stream: each read skips white
// space, then takes the longest text that forms a number of its kind.
class ValueReader {
 public:
  explicit ValueReader(std::istream& in) : in_(in) {}

  // An optionally signed decimal integer that fits 16 bits.
  std::optional<int16_t> integer() {
    skip_space();
    bool negative = false;
    if (in_.peek() == '+' || in_.peek() == '-')
      negative = in_.get() == '-';
    if (!is_digit(in_.peek()))
      return std::nullopt;
    long value = 0;
    while (is_digit(in_.peek())) {
      value = value * 10 + (in_.get() - '0');
      if (value > 100000)
        value = 100000;  // beyond 16 bits either way; keeps the sum small
    }
    if (negative)
      value = -value;
    if (value < INT16_MIN || value > INT16_MAX)
      return std::nullopt;
    return static_cast<int16_t>(value);
  }

  // An optionally signed decimal number with optional point, decimals and
  // exponent. An exponent mark without digits makes the text no number.
  std::optional<double> real() {
    skip_space();
    std::string text;
    if (in_.peek() == '+' || in_.peek() == '-') {
      if (in_.get() == '-')
        text += '-';
    }
    bool digits = take_digits(text);
    if (in_.peek() == '.') {
      text += static_cast<char>(in_.get());
      digits = take_digits(text) || digits;
    }
    if (!digits)
      return std::nullopt;
    if (in_.peek() == 'e' || in_.peek() == 'E') {
      text += static_cast<char>(in_.get());
      if (in_.peek() == '+' || in_.peek() == '-')
        text += static_cast<char>(in_.get());
      if (!take_digits(text))
        return std::nullopt;
    }
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
      return std::nullopt;
    return value;
  }

 private:
  void skip_space() {
    while (is_space(in_.peek()))
      in_.get();
  }
  bool take_digits(std::string& text) {
    bool any = false;
    while (is_digit(in_.peek())) {
      text += static_cast<char>(in_.get());
      any = true;
    }
    return any;
  }

  std::istream& in_;
};

void append_real(std::string& out, double value) {
  char buf[400];  // room for any double in fixed notation with six decimals
  auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
  out.append(buf, result.ptr);
}

}  // namespace

int read_settings_values(std::istream& in, PrintSettings& s, int16_t* video_mode) {
  ValueReader reader(in);
  int count = 0;
  for (const SettingsField& f : kSettingsFields) {
    std::optional<double> v;
    if (f.is_real())
      v = reader.real();
    else if (std::optional<int16_t> i = reader.integer())
      v = *i;
    if (!v || !f.range.holds(*v))
      return count;
    f.set(s, *v);
    ++count;
  }
  if (video_mode) {
    std::optional<int16_t> v = reader.integer();
    if (v && kTextModeRange.holds(*v)) {
      *video_mode = *v;
      ++count;
    }
  }
  return count;
}

void read_settings_file(std::istream& in, PrintSettings& settings) {
  read_settings_values(in, settings, nullptr);
}

void fill_unread_settings(PrintSettings& s, int values_read) {
  for (size_t i = static_cast<size_t>(std::max(values_read, 0)); i < kSettingsFields.size(); ++i) {
    const SettingsField& f = kSettingsFields[i];
    if (f.zero_unusable)
      f.set(s, f.default_value);
  }
}

std::string format_settings_line(const PrintSettings& s) {
  std::string out;
  for (const SettingsField& f : kSettingsFields) {
    if (!out.empty())
      out += ' ';
    if (f.is_real())
      append_real(out, s.*f.real);
    else
      out += std::to_string(s.*f.integer);
  }
  return out;
}

std::string format_config_line(const PrintSettings& settings, int video_mode) {
  return format_settings_line(settings) + ' ' + std::to_string(video_mode);
}

}  // namespace rv
