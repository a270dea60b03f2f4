// Shows the 25x80 frame on a real terminal through curses. start loads the terminal's description
// on first use, records why it failed, builds a glyph table for each byte and arms a restore of
// the saved modes. present keeps the last frame so that a resize can redraw it, and show compares
// each row with what was last drawn so that only changed cells are written. hand_over ends curses
// and prints the top rows as plain text for another program; take_back makes the next show redraw
// everything. The define must come before the curses include so that cchar_t, setcchar and
// mvwadd_wch are declared.
#define NCURSES_WIDECHAR 1
#include "terminal/terminal_display.h"

#include <curses.h>
#include <langinfo.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/signals.h"
#include "text/cp437.h"

namespace rv {
namespace {

constexpr const char kTooSmall[] = "Please make this window at least 80 columns by 25 lines.";

// A terminfo string without its padding marks ("$<5>").
std::string terminfo_string(const char* name) {
  const char* s = tigetstr(name);
  // tigetstr gives null for a capability the terminal lacks and (char*)-1 for a name that is not a
  // string capability; both count as empty.
  if (s == nullptr || s == reinterpret_cast<const char*>(-1))
    return {};
  std::string out;
  for (const char* p = s; *p != 0; ++p) {
    // Padding is skipped whole: p jumps to the '>' and the loop's ++p steps past it. A "$<" with
    // no closing '>' is copied as it is.
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

// True when the locale can write this character in one terminal column.
bool shows_in_one_column(char32_t cp) {
  char buf[MB_LEN_MAX];
  std::mbstate_t state{};
  auto wc = static_cast<wchar_t>(cp);
  // wcrtomb fails when the locale's charset cannot encode the character, and wcwidth rejects wide
  // and zero-width ones; both checks must pass.
  return std::wcrtomb(buf, wc, &state) != static_cast<size_t>(-1) && ::wcwidth(wc) == 1;
}

}  // namespace

TerminalDisplay::~TerminalDisplay() {
  restore();
}

bool TerminalDisplay::start() {
  // Once the screen exists this returns at once, and once it has failed it never retries, so fault
  // and set_mode can call it freely.
  if (screen_ != nullptr)
    return true;
  if (failed_)
    return false;
  // The user's modes are saved only once, before curses changes them, so that fail, hand_over and
  // take_back return to those modes.
  if (!have_saved_)
    have_saved_ = ::tcgetattr(STDOUT_FILENO, &saved_) == 0;
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == 0)
    return fail("TERM is not set, so the screen cannot be shown");
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr)
    return fail("the terminal \"" + std::string(type) + "\" is unknown to terminfo");
  set_term(screen_);
  if (terminfo_string("cup").empty()) {
    // No cursor addressing (dumb, hard-copy): no full screen here.
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    return fail("the terminal \"" + std::string(type) + "\" cannot show the screen");
  }
  // colors_ stays 0 without at least 8 colours and 64 pairs, and set_mode then refuses modes 2 and
  // 3.
  if (has_colors() && start_color() == OK && COLORS >= 8 && COLOR_PAIRS >= 64)
    colors_ = COLORS >= 16 ? 16 : 8;
  cbreak();  // keeps ISIG: the interrupt key raises SIGINT
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  typeahead(-1);  // never cut a redraw short because a key is waiting
  scrollok(stdscr, FALSE);
  // Ctrl-S, Ctrl-Q, Ctrl-V and Ctrl-O are keys, not flow control or editing.
  termios modes;
  if (::tcgetattr(STDOUT_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    modes.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);
    ::tcsetattr(STDOUT_FILENO, TCSANOW, &modes);
    // def_prog_mode records these changed modes as curses' program mode, so curses puts them back
    // when it resumes.
    def_prog_mode();
  }

  // In a UTF-8 locale wcwidth alone decides; in any other locale the character must also be
  // encodable in the locale's charset.
  bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  bool line_drawing = !terminfo_string("acsc").empty();
  for (int b = 0; b < 256; ++b) {
    char32_t cp = cp437_glyph(static_cast<uint8_t>(b));
    bool unicode_ok = utf8 ? ::wcwidth(static_cast<wchar_t>(cp)) == 1 : shows_in_one_column(cp);
    glyphs_[b] = cell_glyph(static_cast<uint8_t>(b), unicode_ok, line_drawing);
  }
  // The reset given with the saved modes is rmcup, cnorm and sgr0, which leave the alternate
  // screen, show the cursor and clear attributes.
  if (have_saved_) {
    std::string reset =
        terminfo_string("rmcup") + terminfo_string("cnorm") + terminfo_string("sgr0");
    restore_slot_ = arm_terminal_restore(STDOUT_FILENO, saved_, reset);
  }
  // A fresh screen shows nothing yet, so the next show draws every cell, and cursor_state_ -1
  // makes the first set_cursor_visible call curs_set.
  shown_valid_ = false;
  too_small_ = false;
  cursor_state_ = -1;
  return true;
}

bool TerminalDisplay::fail(const std::string& cause) {
  failed_ = true;
  // For example, with TERM unset the fault reads "TERM is not set, so the screen cannot be shown;
  // run it in a terminal such as xterm, or set TERM".
  fault_ = cause + "; run it in a terminal such as xterm, or set TERM";
  // Whatever curses did on its way to giving up, the modes are the user's.
  if (have_saved_)
    ::tcsetattr(STDOUT_FILENO, TCSANOW, &saved_);
  return false;
}

std::string TerminalDisplay::fault() {
  start();
  return fault_;
}

bool TerminalDisplay::set_mode(int mode) {
  if (mode != 2 && mode != 3 && mode != 7)
    return false;
  if (!start())
    return false;
  if (mode != 7 && colors_ == 0)
    return false;
  // A new mode changes how every attribute looks, so the whole frame is redrawn; setting the same
  // mode again keeps the row comparison.
  if (mode != mode_) {
    mode_ = mode;
    shown_valid_ = false;
  }
  return true;
}

void TerminalDisplay::restore() {
  if (screen_ == nullptr)
    return;
  // The cursor is made visible before endwin so that the user's shell does not get a hidden
  // cursor.
  set_cursor_visible(true);
  endwin();
  delscreen(screen_);
  screen_ = nullptr;
  disarm_terminal_restore(restore_slot_);
  restore_slot_ = -1;
}

void TerminalDisplay::present(const Frame& frame) {
  // The frame is kept even when start fails or a resize is pending, so on_resize draws the newest
  // frame.
  last_ = frame;
  if (!start())
    return;
  if (resize_pending()) {
    on_resize();
    return;
  }
  show(frame);
}

void TerminalDisplay::on_resize() {
  take_resize();
  if (screen_ == nullptr)
    return;
  winsize ws{};
  // If the size query fails or reports zero, resize_term is skipped and curses keeps the old size.
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resize_term(ws.ws_row, ws.ws_col);
  // clearok on curscr makes the next refresh repaint the whole terminal, whose contents are
  // unknown after a resize.
  clearok(curscr, TRUE);
  werase(stdscr);
  shown_valid_ = false;
  too_small_ = false;
  show(last_);
}

void TerminalDisplay::show(const Frame& frame) {
  // The notice is drawn only once, until on_resize or start clears too_small_. shown_valid_ set to
  // false forces a full redraw once the window is large enough.
  if (LINES < kScreenRows || COLS < kScreenCols) {
    if (!too_small_) {
      werase(stdscr);
      mvwaddnstr(stdscr, 0, 0, kTooSmall, COLS);
      set_cursor_visible(false);
      wrefresh(stdscr);
      too_small_ = true;
      shown_valid_ = false;
    }
    return;
  }
  // After any invalidation, changed starts true, so even an identical frame is drawn in full once.
  bool changed = !shown_valid_;
  for (int r = 0; r < kScreenRows; ++r) {
    const auto& row = frame.cells[r];
    const auto& was = shown_.cells[r];
    // Rows compare as bytes: a key press redraws nothing, and this runs for
    // every key.
    if (shown_valid_ && std::memcmp(row.data(), was.data(), sizeof row) == 0)
      continue;
    for (int c = 0; c < kScreenCols; ++c) {
      if (!shown_valid_ || !(row[c] == was[c])) {
        draw_cell(r, c, row[c]);
        changed = true;
      }
    }
  }
  // With no cell drawn and the same cursor there is no refresh at all, so a key that changes
  // nothing writes no output.
  if (!changed && frame.cursor_row == shown_.cursor_row && frame.cursor_col == shown_.cursor_col &&
      frame.cursor_visible == shown_.cursor_visible)
    return;
  // The cursor is clamped into the grid and then made 0-based for curses; for example, row 0
  // becomes row 1 and column 90 becomes column 80.
  int row = std::clamp(frame.cursor_row, 1, kScreenRows);
  int col = std::clamp(frame.cursor_col, 1, kScreenCols);
  wmove(stdscr, row - 1, col - 1);
  set_cursor_visible(frame.cursor_visible);
  wrefresh(stdscr);
  shown_ = frame;
  shown_valid_ = true;
}

void TerminalDisplay::draw_cell(int row, int col, const Cell& cell) {
  CellLook look = cell_look(cell.attr, mode_, colors_);
  attr_t attrs = A_NORMAL;
  if (look.bold)
    attrs |= A_BOLD;
  if (look.blink)
    attrs |= A_BLINK;
  if (look.reverse)
    attrs |= A_REVERSE;
  // A negative foreground from cell_look means no colour, so the cell uses pair 0, the terminal's
  // default colours.
  short pair = look.fg < 0 ? 0 : pair_for(look.fg, look.bg);
  const Glyph& g = glyphs_[cell.ch];
  wchar_t text[2] = {static_cast<wchar_t>(g.code), 0};
  if (g.kind == GlyphKind::kLineDrawing) {
    // g.code indexes curses' ACS map; the character it gives goes into the cell, and any attribute
    // it needs is added to attrs.
    chtype acs = NCURSES_ACS(static_cast<unsigned char>(g.code));
    text[0] = static_cast<wchar_t>(acs & A_CHARTEXT);
    attrs |= acs & A_ATTRIBUTES;
  }
  cchar_t cc;
  setcchar(&cc, text, attrs, pair, nullptr);
  // The bottom-right cell reports an error (the cursor cannot move past it)
  // but is drawn.
  mvwadd_wch(stdscr, row, col, &cc);
}

short TerminalDisplay::pair_for(int fg, int bg) {
  // The slot for foreground 14 on background 1 is 14*16+1 = 225, and 0 means no pair yet. Pairs
  // are taken from next_pair_ upward on first use; once COLOR_PAIRS is reached or init_pair fails,
  // the slot stays 0 and the cell uses the default colours.
  short& pair = pairs_[fg * 16 + bg];
  if (pair == 0 && next_pair_ < COLOR_PAIRS &&
      init_pair(next_pair_, static_cast<short>(fg), static_cast<short>(bg)) == OK)
    pair = next_pair_++;
  return pair;
}

void TerminalDisplay::set_cursor_visible(bool visible) {
  int state = visible ? 1 : 0;
  // curs_set is called only when the visibility changes, since show calls this on every refresh.
  if (state != cursor_state_) {
    curs_set(state);
    cursor_state_ = state;
  }
}

bool TerminalDisplay::can_hand_over() const {
  return keys_from_terminal_ && !failed_;
}

void TerminalDisplay::hand_over(const Frame& frame, int keep_rows) {
  std::string top;
  if (screen_ != nullptr && keep_rows > 0)
    top = plain_rows(frame, keep_rows);  // while the terminal's description is loaded
  // restore ends curses, and then the saved modes are set with TCSADRAIN so that pending output is
  // written first.
  restore();
  if (have_saved_)
    ::tcsetattr(STDOUT_FILENO, TCSADRAIN, &saved_);
  // The foreground group is noted before the other program runs, so that take_back can tell
  // whether it lost the terminal.
  foreground_group_ = ::tcgetpgrp(STDIN_FILENO);
  for (size_t done = 0; done < top.size();) {
    ssize_t n = ::write(STDOUT_FILENO, top.data() + done, top.size() - done);
    // Partial writes are continued and EINTR is retried; any other error or a zero-byte write
    // abandons the rest of the rows.
    if (n <= 0 && errno != EINTR)
      break;
    if (n > 0)
      done += static_cast<size_t>(n);
  }
}

void TerminalDisplay::take_back() {
  // A program that moved the terminal to a group of its own and ended without
  // giving it back (a shell killed outright) would leave this program unable
  // to draw; a shell takes the terminal back in that case, and so do we.
  pid_t own = ::getpgrp();
  // This acts only when this program's group held the terminal at hand-over and no longer does.
  // SIGTTOU is ignored around tcsetpgrp because a process that is not in the foreground would
  // otherwise be stopped by that call.
  if (foreground_group_ == own && ::tcgetpgrp(STDIN_FILENO) != own) {
    struct sigaction ignore {};
    struct sigaction saved {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGTTOU, &ignore, &saved);
    ::tcsetpgrp(STDIN_FILENO, own);
    ::sigaction(SIGTTOU, &saved, nullptr);
  }
  foreground_group_ = -1;
  if (have_saved_)
    ::tcsetattr(STDOUT_FILENO, TCSADRAIN, &saved_);
  // The other program has written over the terminal, so the next show redraws every cell once
  // start has made a new screen.
  shown_valid_ = false;
}

std::string TerminalDisplay::plain_rows(const Frame& frame, int rows) const {
  // The output begins with a clear, so the kept rows appear at the top of a blank terminal.
  std::string out = terminfo_string("clear");
  const std::string plain = terminfo_string("sgr0");
  const std::string bold = terminfo_string("bold");
  const std::string reverse = terminfo_string("rev");
  const std::string setaf = terminfo_string("setaf");
  const std::string setab = terminfo_string("setab");
  for (int r = 0; r < std::min(rows, kScreenRows); ++r) {
    const auto& row = frame.cells[r];
    // Up to the last cell that shows anything: a character or a colour.
    int last = kScreenCols - 1;
    // Trailing cells that are blank on background 0 are not written; for example, a row with text
    // up to column 12 writes 12 cells. An all-blank row ends with last at -1 and writes only the
    // reset and the line end.
    while (last >= 0 && row[last].ch == ' ' && attr_background(row[last].attr) == 0)
      --last;
    CellLook current;
    for (int c = 0; c <= last; ++c) {
      CellLook look = cell_look(row[c].attr, mode_, colors_);
      // Attributes are written at the start of each row and wherever the look changes, with sgr0
      // first and then bold, reverse and colours.
      if (c == 0 || !(look == current)) {
        out += plain;
        if (look.bold)
          out += bold;
        if (look.reverse)
          out += reverse;
        if (look.fg >= 0 && !setaf.empty())
          out += tiparm(setaf.c_str(), look.fg);
        if (look.bg >= 0 && !setab.empty())
          out += tiparm(setab.c_str(), look.bg);
        current = look;
      }
      const Glyph& g = glyphs_[row[c].ch];
      char buf[MB_LEN_MAX];
      std::mbstate_t state{};
      size_t n;
      // A Unicode glyph the locale cannot encode, and any line-drawing glyph, falls back to
      // cell_glyph's plain form and is written as one byte.
      if (g.kind == GlyphKind::kUnicode &&
          (n = std::wcrtomb(buf, static_cast<wchar_t>(g.code), &state)) != static_cast<size_t>(-1))
        out.append(buf, n);
      else
        out += static_cast<char>(cell_glyph(row[c].ch, false, false).code);
    }
    // Attributes are reset before each CR LF so that colour does not run on into the next line.
    out += plain;
    out += "\r\n";
  }
  return out;
}

void TerminalDisplay::bell() {
  // Without curses running, the bell is written directly as BEL, and the result of that write is
  // ignored.
  if (screen_ != nullptr)
    beep();
  else
    (void)!::write(STDOUT_FILENO, "\a", 1);
}

}  // namespace rv
