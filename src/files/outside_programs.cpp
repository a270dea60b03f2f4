#include "files/outside_programs.h"

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/process.h"
#include "screen/console.h"

namespace rv {
namespace {

constexpr std::string_view kPromptReminder = "Type EXIT to return to RectoVER.$_$_";

// A variable's value when it is set and not empty.
std::string value_or(const Program& p, const char* name, const std::string& fallback) {
  std::optional<std::string> v = p.env.get(name);
  return v && !v->empty() ? *v : fallback;
}

// The words of a command written as blank-separated words (no quoting, no
// expansion: what the variable says is what runs).
std::vector<std::string> split_words(const std::string& text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
      ++i;
    size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t')
      ++i;
    if (i > start)
      words.push_back(text.substr(start, i - start));
  }
  return words;
}

// Runs argv[0] (found along PATH) with `argv` and the program's environment,
// with `prompt` as its PROMPT when given, in the foreground, keeping the
// first `keep_rows` rows of the screen shown above it. Gives 0 when it ran,
// else the errno that kept it from starting, or kNoTerminal when there is no
// terminal to give it.
int run_outside_program(Program& p,
                        const std::vector<std::string>& argv,
                        const std::string* prompt,
                        int keep_rows) {
  if (!p.con.can_hand_over())
    return kNoTerminal;
  FoundProgram found = find_program(argv[0], value_or(p, "PATH", kDefaultSearchPath));
  if (found.error != 0)
    return found.error;
  std::vector<std::string> env = p.env.entries();
  if (prompt != nullptr) {
    std::erase_if(env, [](const std::string& e) { return e.starts_with("PROMPT="); });
    env.push_back("PROMPT=" + *prompt);
  }
  p.con.hand_over(keep_rows);
  int error = run_in_foreground(found.path, argv, env);
  p.con.take_back();
  return error;
}

}  // namespace

std::string_view start_failure_text(int error) {
  switch (error) {
    case kNoTerminal:
      return " No Terminal to Hand Over. ";
    case ENOENT:
      return " Program Not Found. ";
    case E2BIG:
      return " Argument Too Big. ";
    case ENOEXEC:
    case EACCES:  // not a program that may be run
      return " Bad Exec File.     ";
    case ENOMEM:
      return " Not Enough Memory. ";
    case EINVAL:
      return " Invalid Argument. ";
    default:
      return {};
  }
}

bool run_command_shell(Program& p) {
  Console& con = p.con;
  con.set_colors(colors::kNormal);
  con.clear_screen();
  con.set_colors(colors::kReminder);
  con.write_at(1, 10, " Remeber to enter EXIT to return to RectoVER... ");
  con.write_at(2, 10, " Entering DOS..... ");

  // The reminder goes in front of the user's own prompt for the shell only;
  // this program's PROMPT stays as it is, so every run shows it once.
  const std::string prompt = std::string(kPromptReminder) + p.env.get("PROMPT").value_or("");
  const std::string shell = value_or(p, "COMSPEC", value_or(p, "SHELL", "/bin/sh"));
  int error = run_outside_program(p, {shell}, &prompt, 2);
  if (error != 0) {
    con.status_message(
        12, std::string(start_failure_text(error)) + " ERROR Shelling out to DOS...Sorry. ",
        Bell::kAfter);
    return false;
  }
  con.set_screen_mode(p.video_mode);
  con.set_colors(colors::kNormal);
  con.clear_screen();
  return true;
}

bool view_document(Program& p) {
  Console& con = p.con;
  if (p.doc_path.empty()) {
    con.status_message(27, " There is no file to VIEW. ", Bell::kAfter);
    return false;
  }
  std::vector<std::string> argv = split_words(value_or(p, "PAGER", "less"));
  if (argv.empty())
    argv.push_back("less");
  // A path that begins with '-' would be read as an option.
  argv.push_back(p.doc_path.front() == '-' ? "./" + p.doc_path : p.doc_path);
  int error = run_outside_program(p, argv, nullptr, 0);
  if (error != 0) {
    con.status_message(16, std::string(start_failure_text(error)) + " ERROR loading VIEW...Sorry. ",
                       Bell::kAfter);
    return false;
  }
  return true;
}

}  // namespace rv
