// Files without a name, for bytes the program keeps only while it needs them:
// a print job to send again, a stream to read twice, a print run read back.
#pragma once

namespace rv {

// Opens a new, empty file for reading and writing in the temporary directory
// ($TMPDIR, else /tmp) that no name leads to: made without one (O_TMPFILE)
// where the file system can, else named and removed at once. It goes when its
// last descriptor closes, also when the program is killed. Gives the
// descriptor (close-on-exec), or -1 with errno set.
int open_unlinked_file();

}  // namespace rv
