// The two commands that hand the terminal to another program and take it
// back when it ends: a command shell (Alt-S) and the document viewer (Alt-V).
#pragma once

#include <string_view>

#include "model/program.h"

namespace rv {

// Runs the user's command interpreter (COMSPEC, else SHELL, else /bin/sh)
// below two reminder lines, with the reminder put in front of PROMPT in its
// environment. Afterwards sets video_mode again and clears the screen for the
// menu, and gives true; when it cannot start, the reason stays on the status
// line, and it gives false.
bool run_command_shell(Program& p);

// Shows doc_path in the viewer (PAGER, else less; PAGER may carry options
// separated by blanks), the path being the viewer's last argument; true when
// it ran (the menu is to be drawn again). Without a document, or when the
// viewer cannot start, says so on the status line and gives false.
bool view_document(Program& p);

// Why a program was not started although it may exist: there is no terminal
// that it could be given (no terminal shows the screen, or the keys come
// from elsewhere). Not an errno.
constexpr int kNoTerminal = -1;

// The text that names why a program could not be started, by its errno or
// kNoTerminal; empty for a reason without a text of its own.
std::string_view start_failure_text(int error);

}  // namespace rv
