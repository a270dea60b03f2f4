// Files without a name in the temporary directory: a printer port's copy of
// a job, a document or spool read from a pipe more than once. Such a file is
// gone when its last descriptor closes, however the program ends.
#pragma once

namespace rv {

// A new empty file without a name, open for reading and writing and closed
// on exec, in the temporary directory (TMPDIR, else /tmp): O_TMPFILE where
// the file system has it, else a file named from `stem` that is removed at
// once. -1, with errno set, when none can be made.
int make_unlinked_file(const char* stem);

// Reads `from` (a pipe, a terminal, a file) to its end into a new file
// without a name and gives that file's descriptor, at its first byte. -1,
// with errno set, when the file cannot be made or written or `from` read;
// nothing stays behind then.
int copy_to_unlinked_file(int from, const char* stem);

}  // namespace rv
