# Helpers for the end-to-end tests. A test script sources this file with the
# path of build/rectover as its first argument, then starts the program in
# sessions of a private tmux server (80x25, a colour TERM, UTF-8), presses
# keys, reads the screen and checks how the program ended.
#
#   source "$(dirname "$0")/lib.bash" "$1"
#   e2e_start main                      # no arguments, fresh directory
#   e2e_wait_row main 10 "                      RectoVER has found a COLOR Adapter."
#   e2e_keys main C-c
#   e2e_expect_status main 130
#   e2e_expect_sane main
#   e2e_pass

set -euo pipefail

E2E_BIN=$(realpath "${1:?usage: $0 path/to/rectover}")
E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/rv-e2e.XXXXXX")
E2E_SOCKET="$E2E_DIR/tmux.sock"  # a private server, removed with the directory
E2E_TIMEOUT=${E2E_TIMEOUT:-20}  # seconds to wait for anything
E2E_NAME=$(basename "$0" .sh)

# The processes of this test: every one that works in E2E_DIR or in one of
# its directories (the programs, what they started, the shells that hold
# the sessions open). Call it from outside E2E_DIR.
_e2e_processes() {
  local p d
  for p in /proc/[0-9]*; do
    for d in "$E2E_DIR" "$E2E_DIR"/*/; do
      if [ "$p/cwd" -ef "$d" ]; then
        echo "${p#/proc/}"
        break
      fi
    done
  done
  return 0
}

# Ends whatever the test left running, however it ends: the tmux server,
# then each process of the test (SIGTERM, and SIGKILL for one that is still
# there a second later), then removes the directory.
_e2e_cleanup() {
  cd /
  command tmux -S "$E2E_SOCKET" kill-server 2>/dev/null || true
  local pids
  pids=$(_e2e_processes)
  if [ -n "$pids" ]; then
    # shellcheck disable=SC2086
    kill -TERM $pids 2>/dev/null || true
    for _ in 1 2 3 4 5 6 7 8 9 10; do
      pids=$(_e2e_processes)
      [ -n "$pids" ] || break
      sleep 0.1
    done
    # shellcheck disable=SC2086
    [ -z "$pids" ] || kill -KILL $pids 2>/dev/null || true
  fi
  rm -rf "$E2E_DIR"
}
trap _e2e_cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
# A test runner that kills this script outright (SIGKILL at a time-out) runs
# no trap: a watchdog outside the script's process tree cleans up after it.
(
  (
    cd /
    while kill -0 $$ 2>/dev/null; do sleep 0.5; done
    _e2e_cleanup
  ) </dev/null >/dev/null 2>&1 &
)

# A terminal type with colours that this machine's terminfo knows.
E2E_TERM=""
for t in tmux-256color screen-256color screen; do
  if infocmp "$t" >/dev/null 2>&1; then
    E2E_TERM=$t
    break
  fi
done
[ -n "$E2E_TERM" ] || { echo "$E2E_NAME: no colour terminal type in terminfo" >&2; exit 1; }
printf 'set -g default-terminal "%s"\nset -g history-limit 0\n' "$E2E_TERM" >"$E2E_DIR/tmux.conf"

e2e_tmux() {
  command tmux -u -S "$E2E_SOCKET" -f "$E2E_DIR/tmux.conf" "$@"
}

# Ends the test with a message, showing the screen of a session if given.
e2e_fail() {
  echo "$E2E_NAME: FAIL: $1" >&2
  if [ -n "${2:-}" ]; then
    echo "--- screen of $2 ---" >&2
    e2e_screen "$2" >&2 || true
    echo "--- stderr of $2 ---" >&2
    cat "$E2E_DIR/$2/stderr" >&2 2>/dev/null || true
  fi
  exit 1
}

e2e_pass() {
  echo "$E2E_NAME: ok"
  exit 0
}

# e2e_start SESSION [ARGS...]: starts the program with ARGS in a new 80x25
# session, in an empty directory of its own ($E2E_DIR/SESSION). Set
# E2E_STDIN to a file to give the program that as standard input, and
# E2E_STDOUT to a file to send its standard output there, and E2E_RUN_TERM
# to run it under another terminal type (`none`: with TERM unset). When the
# program ends, the session stays open so that the terminal's state can be
# checked.
e2e_start() {
  local session=$1
  shift
  local dir="$E2E_DIR/$session"
  mkdir -p "$dir"
  {
    echo 'trap : INT'  # the program's Ctrl-C must not end this script
    echo 'ulimit -c 0'
    printf 'cd %q\n' "$dir"
    echo 'export LANG=C.UTF-8 LC_ALL=C.UTF-8'
    case ${E2E_RUN_TERM:-} in
      "") ;;
      none) echo 'unset TERM' ;;
      *) printf 'export TERM=%q\n' "$E2E_RUN_TERM" ;;
    esac
    printf 'export HOME=%q RECTOVER=%q\n' "$dir" "$dir"
    echo 'stty -g >stty.before'
    printf '( echo $BASHPID >pid; exec %q' "$E2E_BIN"
    [ $# -gt 0 ] && printf ' %q' "$@"
    printf ' <%q >%q 2>stderr )\n' "${E2E_STDIN:-/dev/tty}" "${E2E_STDOUT:-/dev/tty}"
    echo 'echo $? >status.tmp; mv status.tmp status'
    echo 'stty -g >stty.after'
    echo 'exec sleep 3600'
  } >"$dir/run.bash"
  e2e_tmux new-session -d -s "$session" -x 80 -y 25 "bash $(printf %q "$dir/run.bash")"
}

# Prints the screen of a session, one line per row.
e2e_screen() {
  e2e_tmux capture-pane -p -t "$1"
}

# Prints row N (1-based) of a session's screen, trailing blanks removed.
e2e_row() {
  e2e_screen "$1" | sed -n "${2}p" | sed 's/ *$//'
}

# e2e_wait_row SESSION N TEXT: waits until row N reads exactly TEXT
# (trailing blanks aside).
e2e_wait_row() {
  local end=$((SECONDS + E2E_TIMEOUT))
  while [ "$(e2e_row "$1" "$2")" != "$3" ]; do
    [ $SECONDS -lt $end ] || e2e_fail "row $2 never read '$3'" "$1"
    sleep 0.1
  done
}

# e2e_wait_text SESSION REGEX: waits until some row matches REGEX.
e2e_wait_text() {
  local end=$((SECONDS + E2E_TIMEOUT))
  until e2e_screen "$1" | grep -Eq -- "$2"; do
    [ $SECONDS -lt $end ] || e2e_fail "the screen never showed /$2/" "$1"
    sleep 0.1
  done
}

# e2e_keys SESSION KEY...: presses keys, in tmux send-keys notation.
e2e_keys() {
  local session=$1
  shift
  e2e_tmux send-keys -t "$session" "$@"
}

# Prints the process id of the program of a session.
e2e_pid() {
  local end=$((SECONDS + E2E_TIMEOUT))
  until [ -s "$E2E_DIR/$1/pid" ]; do
    [ $SECONDS -lt $end ] || e2e_fail "the program never started" "$1"
    sleep 0.1
  done
  cat "$E2E_DIR/$1/pid"
}

# e2e_expect_status SESSION STATUS: waits for the program to end and checks
# its exit status as the shell saw it.
e2e_expect_status() {
  local file="$E2E_DIR/$1/status"
  local end=$((SECONDS + E2E_TIMEOUT))
  until [ -s "$file" ]; do
    [ $SECONDS -lt $end ] || e2e_fail "the program did not end" "$1"
    sleep 0.1
  done
  [ "$(cat "$file")" = "$2" ] || e2e_fail "exit status $(cat "$file"), expected $2" "$1"
}

# Quits the program of a session from the main menu as a user does (Q, the
# question, Y), then checks that it ended with status 0 and left the terminal
# as it was.
e2e_quit() {
  e2e_keys "$1" q
  e2e_wait_text "$1" "Are you SURE you want to quit\? \(Y/N\)"
  e2e_keys "$1" y
  e2e_expect_status "$1" 0
  e2e_expect_sane "$1"
}

# Checks, after the program of a session has ended, that the terminal is as
# it was: the same stty settings, the cursor visible, the normal screen.
e2e_expect_sane() {
  local dir="$E2E_DIR/$1"
  local end=$((SECONDS + E2E_TIMEOUT))
  until [ -s "$dir/stty.after" ]; do
    [ $SECONDS -lt $end ] || e2e_fail "the terminal settings were never read back" "$1"
    sleep 0.1
  done
  [ "$(cat "$dir/stty.before")" = "$(cat "$dir/stty.after")" ] ||
    e2e_fail "stty settings changed: $(cat "$dir/stty.before") -> $(cat "$dir/stty.after")" "$1"
  local state
  state=$(e2e_tmux display-message -p -t "$1" 'alternate=#{alternate_on} cursor=#{cursor_flag}')
  [ "$state" = "alternate=0 cursor=1" ] || e2e_fail "terminal left with $state" "$1"
}

# Prints what the program of a session wrote to standard error.
e2e_stderr() {
  cat "$E2E_DIR/$1/stderr"
}
