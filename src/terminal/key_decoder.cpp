#include "terminal/key_decoder.h"

#include <array>
#include <vector>

#include "terminal/keyboard.h"
#include "text/control_bytes.h"
#include "text/cp437.h"

namespace rv {
namespace {

// The keys that arrive as escape sequences, with their PC scan codes plain
// and with Shift, Ctrl and Alt (a PC gives the plain code for Shift with the
// cursor keys).
struct NamedKey {
  int plain, shift, ctrl, alt;
};
enum KeyIndex { kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel, kF1 };
constexpr std::array<NamedKey, kF1 + 12> kNamedKeys = {{
    {72, 72, 141, 152},  // Up
    {80, 80, 145, 160},  // Down
    {75, 75, 115, 155},  // Left
    {77, 77, 116, 157},  // Right
    {71, 71, 119, 151},  // Home
    {79, 79, 117, 159},  // End
    {73, 73, 132, 153},  // PgUp
    {81, 81, 118, 161},  // PgDn
    {82, 82, 146, 162},  // Ins
    {83, 83, 147, 163},  // Del
    {59, 84, 94, 104},    {60, 85, 95, 105},  {61, 86, 96, 106},  {62, 87, 97, 107},
    {63, 88, 98, 108},    {64, 89, 99, 109},  {65, 90, 100, 110}, {66, 91, 101, 111},
    {67, 92, 102, 112},   {68, 93, 103, 113},  // F1-F10
    {133, 135, 137, 139},                      // F11
    {134, 136, 138, 140},                      // F12
}};

// Splits "1;5" into numbers; an empty field is 0. Gives false for anything
// that is not digits and semicolons (private markers, intermediates).
bool parse_params(const std::string& text, std::vector<int>& out) {
  out.assign(1, 0);
  for (char c : text) {
    if (c == ';') {
      out.push_back(0);
    } else if (c >= '0' && c <= '9') {
      if (out.back() > 9999)
        return false;
      out.back() = out.back() * 10 + (c - '0');
    } else {
      return false;
    }
  }
  return true;
}

// The scan code of a named key under an xterm modifier parameter
// (1 + Shift 1 + Alt 2 + Ctrl 4 + Meta 8). Alt wins over Ctrl over Shift.
int scan_with_modifier(int key, int modifier) {
  const NamedKey& k = kNamedKeys[key];
  int bits = modifier > 1 ? modifier - 1 : 0;
  if (bits & (2 | 8))
    return k.alt;
  if (bits & 4)
    return k.ctrl;
  if (bits & 1)
    return k.shift;
  return k.plain;
}

// The named key of a CSI sequence ending in '~' (or rxvt's '^', '$', '@').
int tilde_key(int number) {
  switch (number) {
    case 1:
    case 7:
      return kHome;
    case 2:
      return kIns;
    case 3:
      return kDel;
    case 4:
    case 8:
      return kEnd;
    case 5:
      return kPgUp;
    case 6:
      return kPgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return kF1 + number - 11;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return kF1 + 5 + number - 17;
    case 23:
    case 24:
      return kF1 + 10 + number - 23;
    default:
      return -1;
  }
}

// The named key of a final letter shared by CSI and SS3: arrows, Home, End,
// F1-F4.
int letter_key(uint8_t final_byte) {
  switch (final_byte) {
    case 'A':
      return kUp;
    case 'B':
      return kDown;
    case 'C':
      return kRight;
    case 'D':
      return kLeft;
    case 'H':
      return kHome;
    case 'F':
      return kEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return kF1 + final_byte - 'P';
    default:
      return -1;
  }
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, Time now) {
  if (bytes.empty())
    return;
  expire(now);
  for (char c : bytes)
    step(static_cast<uint8_t>(c));
  last_ = now;
}

void KeyDecoder::expire(Time now) {
  if (state_ != State::kGround && now >= last_ + kEscWait)
    settle();
}

void KeyDecoder::finish() {
  if (state_ != State::kGround)
    settle();
}

int KeyDecoder::take() {
  int b = out_.front();
  out_.pop_front();
  return b;
}

std::optional<KeyDecoder::Time> KeyDecoder::deadline() const {
  if (state_ == State::kGround)
    return std::nullopt;
  return last_ + kEscWait;
}

void KeyDecoder::settle() {
  if (state_ == State::kEsc)
    out_.push_back(27);
  else if (state_ == State::kSs3 && params_.empty())
    special(alt_letter_scan_code('o'));  // ESC O with nothing after it was Alt-O
  state_ = State::kGround;
  drop_char_ = false;
}

void KeyDecoder::special(int scan_code) {
  out_.push_back(0);
  out_.push_back(static_cast<uint8_t>(scan_code));
}

void KeyDecoder::step(uint8_t b) {
  switch (state_) {
    case State::kGround:
      ground(b);
      break;
    case State::kEsc:
      after_esc(b);
      break;
    case State::kCsi:
    case State::kLinuxF:
    case State::kSs3:
      sequence_byte(b);
      break;
    case State::kUtf8:
      utf8_byte(b);
      break;
  }
}

void KeyDecoder::ground(uint8_t b) {
  bool was_cr = after_cr_;
  after_cr_ = b == 13;
  if (b == kEsc) {
    state_ = State::kEsc;
  } else if (b == 0) {
    special(3);  // Ctrl-@ (Ctrl-Space) as a PC gives it
  } else if (b == 10) {
    if (!was_cr)
      out_.push_back(13);
  } else if (b == 127) {
    out_.push_back(8);
  } else if (b < 0x80) {
    out_.push_back(b);
  } else if (b >= 0xC2 && b <= 0xF4) {
    utf8_length_ = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    utf8_left_ = utf8_length_ - 1;
    code_point_ = b & (0x7F >> utf8_length_);
    state_ = State::kUtf8;
  } else {
    drop_char_ = false;  // a byte that cannot start a character is dropped
  }
}

void KeyDecoder::after_esc(uint8_t b) {
  params_.clear();
  too_long_ = false;
  state_ = State::kGround;
  if (b == '[') {
    state_ = State::kCsi;
  } else if (b == 'O') {
    state_ = State::kSs3;
  } else if (b == kEsc) {
    out_.push_back(27);  // Esc pressed twice: the first one stands alone
    state_ = State::kEsc;
  } else if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) {
    special(alt_letter_scan_code(static_cast<char>(b)));
  } else if (b >= '1' && b <= '9') {
    special(120 + b - '1');
  } else if (b == '0') {
    special(129);
  } else if (b == '-') {
    special(130);
  } else if (b == '=') {
    special(131);
  } else if (b < 0x20 || b == 127) {
    out_.push_back(27);  // Esc, then a control key typed right after it
    ground(b);
  } else if (b >= 0x80) {
    drop_char_ = true;  // Alt with a non-ASCII character: no PC key
    ground(b);
  }
  // Alt with other punctuation has no key here and is dropped.
}

void KeyDecoder::sequence_byte(uint8_t b) {
  if (b < 0x20 || b == 127) {
    state_ = State::kGround;  // a sequence cut short by a control key: drop it
    ground(b);
    return;
  }
  if (b >= 0x80) {
    state_ = State::kGround;
    ground(b);
    return;
  }
  if (state_ == State::kLinuxF) {
    state_ = State::kGround;
    if (b >= 'A' && b <= 'E')
      special(kNamedKeys[kF1 + b - 'A'].plain);
    return;
  }
  if (state_ == State::kCsi && b == '[' && params_.empty()) {
    state_ = State::kLinuxF;
    return;
  }
  if (b < 0x40) {  // parameter or intermediate byte
    if (params_.size() >= 16)
      too_long_ = true;
    else
      params_ += static_cast<char>(b);
    return;
  }
  State s = state_;
  state_ = State::kGround;
  if (too_long_)
    return;
  if (s == State::kCsi)
    end_csi(b);
  else
    end_ss3(b);
}

void KeyDecoder::end_csi(uint8_t final_byte) {
  std::vector<int> p;
  if (!parse_params(params_, p))
    return;
  int modifier = p.size() >= 2 ? p[1] : 1;
  if (final_byte == '~' || final_byte == '^' || final_byte == '$' || final_byte == '@') {
    int key = tilde_key(p[0]);
    if (key < 0)
      return;
    if (final_byte == '^')
      modifier = 5;  // rxvt: Ctrl
    else if (final_byte == '$')
      modifier = 2;  // rxvt: Shift
    else if (final_byte == '@')
      modifier = 6;  // rxvt: Ctrl+Shift
    special(scan_with_modifier(key, modifier));
    return;
  }
  if (final_byte == 'Z') {
    special(15);
    return;
  }
  if (final_byte >= 'a' && final_byte <= 'd') {  // rxvt: Shift+arrow
    special(scan_with_modifier(letter_key(final_byte - 'a' + 'A'), 2));
    return;
  }
  int key = letter_key(final_byte);
  if (key >= 0)
    special(scan_with_modifier(key, modifier));
}

void KeyDecoder::end_ss3(uint8_t final_byte) {
  std::vector<int> p;
  if (!parse_params(params_, p))
    return;
  // Modifiers come as ESC O 2 P or ESC O 1;2P.
  int modifier = p.size() >= 2 ? p[1] : p[0];
  int key = letter_key(final_byte);
  if (key >= 0) {
    special(scan_with_modifier(key, modifier));
    return;
  }
  if (final_byte >= 'a' && final_byte <= 'd') {  // rxvt: Ctrl+arrow
    special(scan_with_modifier(letter_key(final_byte - 'a' + 'A'), 5));
    return;
  }
  // The keypad in application mode.
  static constexpr std::string_view kKeypad = "*+,-./0123456789";  // ESC O j .. ESC O y
  if (final_byte >= 'j' && final_byte <= 'y')
    out_.push_back(static_cast<uint8_t>(kKeypad[final_byte - 'j']));
  else if (final_byte == 'M')
    out_.push_back(13);
  else if (final_byte == 'X')
    out_.push_back('=');
}

void KeyDecoder::utf8_byte(uint8_t b) {
  if ((b & 0xC0) != 0x80) {  // an unfinished character: drop it, take the byte afresh
    state_ = State::kGround;
    drop_char_ = false;
    ground(b);
    return;
  }
  code_point_ = (code_point_ << 6) | (b & 0x3F);
  if (--utf8_left_ > 0)
    return;
  state_ = State::kGround;
  bool drop = drop_char_;
  drop_char_ = false;
  static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (drop || code_point_ < kShortest[utf8_length_] || code_point_ > 0x10FFFF ||
      (code_point_ >= 0xD800 && code_point_ <= 0xDFFF))
    return;
  // A character without a code page 437 key of its own (also one whose glyph
  // stands for a control byte, as the smiley for Ctrl-A) is still a key
  // pressed: it comes as the mark of an unshowable one.
  int cp437 = cp437_from_unicode(code_point_);
  out_.push_back(static_cast<uint8_t>(cp437 >= 0x80 ? cp437 : kKeyUnshowable));
}

}  // namespace rv
