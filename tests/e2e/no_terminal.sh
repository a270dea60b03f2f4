# Runs without a terminal on standard output, and with keys from a file.
source "$(dirname "$0")/lib.bash" "$1"

# Standard output is not a terminal: no text mode, so without a configuration
# start-up ends with the video-mode line and needs no key.
mkdir "$E2E_DIR/plain"
cd "$E2E_DIR/plain"
set +e
HOME=$PWD RECTOVER=$PWD "$E2E_BIN" REPORT >out 2>err </dev/null
status=$?
set -e
[ $status -eq 0 ] || e2e_fail "status $status without a terminal"
[ "$(cat out)" = "This computer does not support a required video mode" ] ||
  e2e_fail "standard output: $(cat out)"
[ ! -s err ] || e2e_fail "standard error: $(cat err)"

# With a configuration file start-up goes on without a display, and the
# opening screen waits for a key: standard input has none, so the program
# ends with status 1 and a one-line reason on standard error.
mkdir "$E2E_DIR/configured"
cd "$E2E_DIR/configured"
printf '0 11.000000 8.500000 6 66 0 0 0 80 0 0 0 0 1 3' >RECTOVER.CFG
set +e
HOME=$PWD RECTOVER=$PWD "$E2E_BIN" >out 2>err </dev/null
status=$?
set -e
[ $status -eq 1 ] || e2e_fail "status $status when a key was needed after the input ended"
[ "$(cat err)" = "rectover: standard input ended while a key was needed" ] ||
  e2e_fail "standard error: $(cat err)"
[ ! -s out ] || e2e_fail "standard output: $(cat out)"

# The same with standard input a terminal: its settings come back unchanged.
E2E_STDOUT=out e2e_start keyboard REPORT
e2e_expect_status keyboard 0
e2e_expect_sane keyboard

# Keys from a file that ends too early: N answers the display question, then
# the opening screen needs a key that never comes.
printf 'n' >"$E2E_DIR/keys"
E2E_STDIN="$E2E_DIR/keys" e2e_start early
e2e_expect_status early 1
[ "$(e2e_stderr early)" = "rectover: standard input ended while a key was needed" ] ||
  e2e_fail "standard error: $(e2e_stderr early)" early
e2e_expect_sane early

# A terminal with no cursor addressing is no screen either: the video-mode
# line, on the terminal.
E2E_RUN_TERM=dumb e2e_start dumb REPORT
e2e_expect_status dumb 0
e2e_wait_row dumb 1 "This computer does not support a required video mode"
e2e_expect_sane dumb

e2e_pass
