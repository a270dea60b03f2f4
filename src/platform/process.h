// Starting other programs: finding them along PATH, starting them directly
// (never through a shell) with the signals a started program expects, and
// waiting for a program the user works with in the foreground.
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace rv {

// Where a program was found, or why not.
struct FoundProgram {
  std::string path;  // empty when not found
  int error = 0;     // errno when not found: ENOENT, or EACCES for a file that cannot be run
};

// Looks for a program. A name with a '/' is taken as it stands. Otherwise
// each directory of `search_path` (':' between entries, an empty entry the
// current directory) is tried in order, and the first regular file there
// that may be run wins; a file that exists but may not be run is passed
// over, as a shell does, and gives EACCES when nothing else is found.
FoundProgram find_program(const std::string& name, const std::string& search_path);

// The search path for find_program when PATH is not set.
constexpr const char* kDefaultSearchPath = "/bin:/usr/bin";

// Starts `path` with `argv` (argv[0] the program's own name) and `env`
// ("NAME=value" entries), with no signal blocked and the signals a terminal
// or a pipe sends at their defaults. `actions` may be null. With `own_group`
// the child leads a process group of its own (its id is the child's), so that
// it and everything it starts can be ended together and the terminal's keys
// do not reach them. Gives 0 and the child's id in `pid`, or the errno that
// kept it from starting.
int spawn_process(const std::string& path,
                  const std::vector<std::string>& argv,
                  const std::vector<std::string>& env,
                  const posix_spawn_file_actions_t* actions,
                  pid_t& pid,
                  bool own_group = false);

// Waits until the child `pid` has exited or `deadline` has passed, without
// reaping it: an exited child stays a zombie, so the id of its process group
// is given to nobody else until it is reaped. With `give_way` the wait ends at
// once when an ending signal has come. True once it has exited (or when it
// was reaped elsewhere, so that there is nothing to wait for).
bool wait_for_exit(pid_t pid, std::chrono::steady_clock::time_point deadline, bool give_way);

// Runs a program for what it writes: `path` with `argv` and `env`, its
// standard input and standard error on /dev/null, in a process group of its
// own. Gives its standard output when it has ended with status 0 within
// `limit`, having written at most `max_bytes`. Otherwise gives nothing: it
// could not start, it failed, or it ran too long or wrote too much, and then
// it is killed with everything it started. An ending signal ends the wait.
std::optional<std::string> run_for_output(const std::string& path,
                                          const std::vector<std::string>& argv,
                                          const std::vector<std::string>& env,
                                          std::chrono::milliseconds limit,
                                          size_t max_bytes);

// What a program fed through a pipe did.
struct FedRun {
  int start_error = 0;  // the errno that kept it from starting; nothing below holds then
  bool fed = false;     // every byte of the input went into its pipe
  bool exited = false;  // it ended by itself, with `status`
  int status = 0;       // its exit status
  std::string errors;   // the start of what it wrote on standard error
};

// Runs a program with the bytes of the file `input` (from its first byte,
// read with pread) on its standard input, through a pipe; its standard output
// goes to /dev/null, and of its standard error the first `max_errors` bytes
// are kept. It runs in a process group of its own, so the terminal's keys do
// not reach it. A program that stops reading is fed no more; an ending signal
// ends the wait and kills the group.
FedRun run_fed(const std::string& path,
               const std::vector<std::string>& argv,
               const std::vector<std::string>& env,
               int input,
               size_t max_errors = 4096);

// Runs a program that takes over the terminal and waits until it ends. It
// gets this program's standard input and output, and standard error too
// unless that is not a terminal while the output is, when it gets the
// output's terminal there as well. Meanwhile Ctrl-C and Ctrl-\ are the
// program's alone, and Ctrl-Z stops this program too, once the program has
// stopped (after it has put its screen away). Gives 0 when the program ran,
// whatever its exit status, else the errno that kept it from starting.
int run_in_foreground(const std::string& path,
                      const std::vector<std::string>& argv,
                      const std::vector<std::string>& env);

}  // namespace rv
