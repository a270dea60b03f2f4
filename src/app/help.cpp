/*
 * Builds the text of --help from a fixed block plus the state of this start: the configuration
 * file that was read or where U would save one, and the target of each of LPT1-LPT4 as
 * choose_target and describe_target resolve it. It ends with one row for each print queue. Queue
 * rows are aligned on the longest name, and each carries a RECTOVER_LPT1 value quoted by
 * shell_word twice: once for the queue inside the lp command, and once for the whole value.
 * version_text only joins the name with kVersion.
 */
#include "app/help.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "model/version.h"
#include "platform/environment.h"

namespace rv {

namespace {

constexpr char kHelp[] =
    "usage: rectover [OPTIONS] [DOCUMENT [SETTINGS]] [/p]\n"
    "Prints plain text documents on ESC/P dot-matrix printers, laid out in pages,\n"
    "double-sided on printers that print one side only. Without arguments it shows\n"
    "its opening screen, then the main menu.\n"
    "\n"
    "  DOCUMENT          the document (.DOC added when the name has no extension)\n"
    "  SETTINGS          a settings file (.DPS added when the name has no extension)\n"
    "  /p                print the document at once with those settings, then end\n"
    "\n"
    "Options:\n"
    "  --utf8            documents are UTF-8, printed in code page 437\n"
    "  --pages=RANGE     print only these pages of the document: 7-12, 7, 7- (to\n"
    "                    the end) or -12 (from the first); A in the menu changes it\n"
    "  --help            show this help and exit\n"
    "  --version         show the version and exit\n"
    "  --                end of the options\n"
    "\n"
    "Environment:\n"
    "  RECTOVER          directories searched for documents, settings files and\n"
    "                    RECTOVER.CFG after the current one and before PATH\n"
    "  RECTOVER_LPT1 .. RECTOVER_LPT4\n"
    "                    where LPT1-LPT4 send their bytes: a printer device,\n"
    "                    |COMMAND, socket://HOST[:PORT] or a file; a regular\n"
    "                    file holds the last print alone (to collect prints in\n"
    "                    one: '|cat >>FILE')\n"
    "  XDG_CONFIG_HOME   its rectover/ (else ~/.config/rectover) is searched for\n"
    "                    settings files and RECTOVER.CFG after RECTOVER, and U\n"
    "                    saves there when no RECTOVER.CFG was found\n"
    "  RECTOVER_UTF8     1: documents are UTF-8, as with --utf8\n"
    "  PAGER             the viewer of Alt-V (else less)\n"
    "  COMSPEC, SHELL    the command shell of Alt-S (COMSPEC, else SHELL, else\n"
    "                    /bin/sh)\n"
    "\n";

constexpr char kQueues[] =
    "Print queues now, each with the setting that prints LPT1 through it (LPT2-LPT4\n"
    "alike); a raw queue passes the bytes on unchanged:\n";

// `word` as one word of a shell's command line: as it stands when nothing in
// it means anything to the shell, else in single quotes.
std::string shell_word(const std::string& word) {
  // A word is plain only when it is non-empty and each byte is alphanumeric or in the listed set.
  // An empty word is therefore quoted as '', so it still stands as one word.
  bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("@%+=:,./_-", c) != nullptr;
  });
  if (plain)
    return word;
  std::string quoted = "'";
  // Inside single quotes only the quote itself is special, so each ' closes the quotes, adds an
  // escaped quote and reopens them; for example, it's becomes 'it'\''s'.
  for (char c : word)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A path as --help shows it: absolute, from `cwd` when it is relative.
std::string from(const std::string& cwd, const std::string& path) {
  // Empty and absolute paths come back unchanged. A relative path gets a slash between only when
  // cwd lacks a trailing one, so cwd "/" and path "a" give "/a".
  if (path.empty() || path.front() == '/')
    return path;
  return cwd.ends_with('/') ? cwd + path : cwd + "/" + path;
}

}  // namespace

std::string help_text(const Environment& env,
                      const std::string& cwd,
                      const ConfigPlace& config,
                      const std::vector<std::string>& queues,
                      const PathProbe& probe) {
  std::string text = kHelp;
  text += "Configuration file now:\n";
  if (config.read.empty())
    text += "  none found; U in the menu saves one as\n  " + from(cwd, config.saved) + "\n";
  else
    text += "  " + from(cwd, config.read) + "\n";
  text += "\nPrinter ports now:\n";
  // Ports are numbered from 0 for choose_target and shown from 1, so i = 0 is LPT1.
  for (int i = 0; i < 4; ++i)
    text += "  LPT" + std::to_string(i + 1) + "  " +
            describe_target(choose_target(i, env, probe), cwd) + "\n";
  if (!queues.empty()) {
    text += std::string("\n") + kQueues;
    size_t width = 0;
    for (const std::string& queue : queues)
      width = std::max(width, queue.size());
    // Each name is padded with width - size + 2 spaces: with queues "hp" and "laser", width is 5,
    // so "hp" gets 5 spaces and "laser" gets 2. The value for "hp" becomes '|lp -d hp -o raw',
    // quoted because of the bar and the spaces.
    for (const std::string& queue : queues)
      text += "  " + queue + std::string(width - queue.size() + 2, ' ') +
              "RECTOVER_LPT1=" + shell_word("|lp -d " + shell_word(queue) + " -o raw") + "\n";
  }
  text += "\nThe menu keys, the files and more: man rectover\n";
  return text;
}

std::string version_text() {
  return std::string("rectover ") + kVersion + "\n";
}

}  // namespace rv
