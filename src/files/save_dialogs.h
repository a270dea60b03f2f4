// The two save commands: S writes a settings file under a typed name, U the
// configuration file that every start reads.
#pragma once

#include <string>

#include "model/program.h"

namespace rv {

// The question before a file is replaced, in the message area: Y or N
// (other keys go by unheard), echoed. True for Y; for N the question goes.
bool confirm_overwrite(Console& con);

// The status line's failure for a file that could not be written, centred,
// with a long name shortened to its end.
void say_not_saved(Console& con, const std::string& path);

// Asks for a settings file name in the message area (".DPS" added when it
// has no extension), asks before replacing a file of that name, and writes
// the settings line. The typed name becomes settings_path at once; an empty
// line empties it and writes nothing. A file that cannot be written is named
// on the status line and settings_path is emptied; the old file stays whole.
void save_settings_dialog(Program& p);

// Writes the configuration line (the settings and video_mode) where the
// configuration was found at start, else to RectoVER.CFG in the user's
// configuration directory (made when missing; with no home directory known,
// here), and says so on the status line with where the file went; a file
// that cannot be written is named there instead.
void save_configuration(Program& p);

}  // namespace rv
