// The two save commands: S writes a settings file under a typed name, U the
// configuration file that every start reads.
#pragma once

#include "model/program.h"

namespace rv {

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
