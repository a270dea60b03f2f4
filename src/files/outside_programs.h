// The two commands that hand the terminal to another program and take it
// back when it ends: a command shell (Alt-S) and the document viewer (Alt-V).
#pragma once

#include <string_view>

#include "model/program.h"

namespace rv {

// Runs the user's command interpreter (COMSPEC, else SHELL, else /bin/sh)
// below two reminder lines, with the reminder put in front of PROMPT in its
// environment. Afterwards sets video_mode again and redraws the whole menu;
// when it cannot start, the reason stays on the status line instead.
void run_command_shell(Program& p);

// Shows doc_path in the viewer (PAGER, else less; PAGER may carry options
// separated by blanks), the path being the viewer's last argument. Redraws
// the menu afterwards; without a document, or when the viewer cannot start,
// says so on the status line.
void view_document(Program& p);

// The text that names why a program could not be started, by its errno;
// empty for a reason without a text of its own.
std::string_view start_failure_text(int error);

}  // namespace rv
