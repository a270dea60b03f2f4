# Runs without a terminal on standard output, with keys from a file, with keys
# from a terminal that does not show the screen, and on terminals that cannot
# show it.
source "$(dirname "$0")/lib.bash" "$1"

# Every print goes to out.prn in the directory of its run.
export RECTOVER_LPT1=out.prn

# The set-up sequence of the built-in settings, then a one-line document on
# a 66-line form.
builtin_print() {
  printf '\033\062\033\103\102\033\164\001\033\066\033\170\000\033\120\022'
  printf 'A short report.\r\n'
  for _ in $(seq 65); do printf '\r\n'; done
}

# Without a terminal there is no display to ask about: without a
# configuration a print at once goes on with the built-in settings.
mkdir "$E2E_DIR/plain"
cd "$E2E_DIR/plain"
printf 'A short report.\r\n' >REPORT.DOC
set +e
HOME=$PWD RECTOVER=$PWD "$E2E_BIN" REPORT /p >out 2>err </dev/null
status=$?
set -e
[ $status -eq 0 ] || e2e_fail "status $status without a terminal: $(cat err)"
[ ! -s out ] || e2e_fail "standard output: $(cat out)"
[ ! -s err ] || e2e_fail "standard error: $(cat err)"
builtin_print >expected.prn
cmp -s out.prn expected.prn || e2e_fail "not the built-in settings' print"

# With a configuration file start-up goes on without a display, and the
# opening screen waits for a key: standard input has none, so the program
# ends with status 1, the question it waited at and the reason on standard
# error.
mkdir "$E2E_DIR/configured"
cd "$E2E_DIR/configured"
printf '0 11.000000 8.500000 6 66 0 0 0 80 0 0 0 0 1 3' >RECTOVER.CFG
set +e
HOME=$PWD RECTOVER=$PWD "$E2E_BIN" >out 2>err </dev/null
status=$?
set -e
[ $status -eq 1 ] || e2e_fail "status $status when a key was needed after the input ended"
[ "$(cat err)" = "rectover: ...Any Key for the MAIN MENU...
rectover: standard input ended while a key was needed" ] || e2e_fail "standard error: $(cat err)"
[ ! -s out ] || e2e_fail "standard output: $(cat out)"

# Keys from the terminal, output to a file: every wait writes its question
# as a line on the terminal (here the controlling terminal: standard error
# goes to a file), and the terminal's settings come back unchanged.
E2E_STDOUT=out e2e_start keyboard REPORT
e2e_wait_row keyboard 1 \
  "rectover: The Document file was NOT found, please reenter the filename. Your Sel"
e2e_wait_row keyboard 2 "ection ──»"
e2e_keys keyboard q
e2e_wait_text keyboard "^rectover: RectoVER settings are NOT saved yet! Are you SURE you want to quit"
e2e_keys keyboard y
e2e_expect_status keyboard 0
e2e_expect_sane keyboard

# The turn-over question of a double-sided print at once.
mkdir -p "$E2E_DIR/turn"
awk 'BEGIN { for (i = 1; i <= 200; i++) printf "Line %d\r\n", i }' >"$E2E_DIR/turn/REPORT.DOC"
printf '0 11.000000 8.500000 6 60 0 0 0 80 0 0 0 1 0' >"$E2E_DIR/turn/MINE.DPS"
E2E_STDOUT=out e2e_start turn REPORT MINE /p
e2e_wait_row turn 1 "rectover: Now Turn the Paper OVER for the EVEN sides. Strike any key when ready."
[ "$(grep -ac 'Line' "$E2E_DIR/turn/out.prn")" = 120 ] || e2e_fail "not the odd pages before the question" turn
e2e_keys turn x
e2e_expect_status turn 0
e2e_expect_sane turn
[ "$(grep -ac 'Line' "$E2E_DIR/turn/out.prn")" = 200 ] || e2e_fail "not both passes" turn

# Keys from a file that ends too early: N answers the display question, then
# the opening screen needs a key that never comes.
printf 'n' >"$E2E_DIR/keys"
E2E_STDIN="$E2E_DIR/keys" e2e_start early
e2e_expect_status early 1
[ "$(e2e_stderr early)" = "rectover: ...Any Key for the MAIN MENU...
rectover: standard input ended while a key was needed" ] ||
  e2e_fail "standard error: $(e2e_stderr early)" early
e2e_expect_sane early

# A terminal that cannot show the screen, with a configuration and without:
# the video-mode line, the cause and the cure on standard error, status 1,
# the terminal as it was.
cure="run it in a terminal such as xterm, or set TERM"
for config in no yes; do
  for term in dumb none no-such-terminal; do
    case $term in
      dumb) cause='the terminal "dumb" cannot show the screen' ;;
      none) cause='TERM is not set, so the screen cannot be shown' ;;
      *) cause="the terminal \"$term\" is unknown to terminfo" ;;
    esac
    session="$term-$config"
    mkdir -p "$E2E_DIR/$session"
    [ $config = no ] ||
      printf '0 11.000000 8.500000 6 66 0 0 0 80 0 0 0 0 1 3' >"$E2E_DIR/$session/RECTOVER.CFG"
    E2E_RUN_TERM=$term e2e_start "$session" REPORT
    e2e_expect_status "$session" 1
    e2e_wait_row "$session" 1 "This computer does not support a required video mode"
    [ "$(e2e_stderr "$session")" = "rectover: $cause; $cure" ] ||
      e2e_fail "standard error: $(e2e_stderr "$session")" "$session"
    e2e_expect_sane "$session"
  done
done

e2e_pass
