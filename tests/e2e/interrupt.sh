# Ctrl-C at every kind of wait ends the program at once with status 130 and
# leaves the terminal as it was: the display question, the opening screen,
# the menu, a choice dialog, a number being typed, a file name being typed,
# the printer error message, the turn-over question and a paused print.
# A shell or viewer started from the menu takes Ctrl-C itself; once it ends,
# the menu is back and Ctrl-C, SIGTERM and SIGHUP end the program as before.
# A SIGTERM that comes while the viewer runs ends the program after it.
source "$(dirname "$0")/lib.bash" "$1"

command -v less >/dev/null || e2e_fail "less is not installed (scripts/install-deps)"
unset PAGER LESS LESSOPEN LESSCLOSE COMSPEC
export SHELL=/bin/sh LESSHISTFILE=-
# Relative to each session's directory: LPT1 a spool file, LPT2 a file in a
# directory that does not exist, which is a printer error.
export RECTOVER_LPT1=out.prn RECTOVER_LPT2=missing/out.prn

single='0 11.000000 8.500000 6 66 0 0 0 80 0 0 0 0 1 3'  # LPT1, single sided, colour
menu_row1="┌───────────────────────────┤ RectoVER Main Menu ├─────────────────────────────┐"

# configured SESSION [CONFIGURATION]: the session's directory with a
# configuration (no display question) and REPORT.DOC of N lines (default 10).
configured() {
  local dir="$E2E_DIR/$1"
  mkdir -p "$dir"
  printf '%s' "${2:-$single}" >"$dir/RECTOVER.CFG"
  awk -v n="${3:-10}" 'BEGIN { for (i = 1; i <= n; i++) printf "Line %d of the report.\r\n", i }' \
    >"$dir/REPORT.DOC"
}

# The ways to a wait: each starts session $1 and leaves it waiting there.
at_question() {
  e2e_start "$1"
  e2e_wait_row "$1" 10 "                      RectoVER has found a COLOR Adapter."
  [ "$(e2e_row "$1" 12)" = "                  Are you using a MONOCHROME or B&W Monitor?" ] ||
    e2e_fail "row 12 of the display question" "$1"
  [ "$(e2e_row "$1" 14)" = "                                    Y or N" ] ||
    e2e_fail "row 14 of the display question" "$1"
}
at_opening() {
  at_question "$1"
  e2e_keys "$1" n
  e2e_wait_row "$1" 21 " ║                     ...Any Key for the MAIN MENU...                       ║"
  [ "$(e2e_row "$1" 2)" = " ╔═══════════════════════════════════════════════════════════════════════════╗" ] ||
    e2e_fail "the opening screen's frame" "$1"
  [ "$(e2e_row "$1" 5)" = " ║     │ RectoVER v. 1.30 ── The Sheet Miser │                               ║" ] ||
    e2e_fail "the opening screen's banner" "$1"
}
# at_menu SESSION [CONFIGURATION [LINES]]
at_menu() {
  configured "$@"
  e2e_start "$1" REPORT
  e2e_wait_text "$1" "Your Selection"
}
at_choice() {
  at_menu "$1"
  e2e_keys "$1" m
  e2e_wait_text "$1" "S - Single Sided    D - Double Sided"
}
at_number() {
  at_menu "$1"
  e2e_keys "$1" w
  e2e_wait_text "$1" "Enter the WIDTH of your paper in INCHES\."
  e2e_keys "$1" 1 2
  e2e_wait_text "$1" "^│ +12 +│$"
}
at_file_name() {
  at_menu "$1"
  e2e_keys "$1" s
  e2e_wait_text "$1" "Enter the file name to save the settings\."
  e2e_keys "$1" MYSET
  e2e_wait_text "$1" "^│ +MYSET +│$"
}
# P and Y: the print asked for and confirmed, with KEYS typed after the Y.
print_from_menu() {
  e2e_keys "$1" p
  e2e_wait_text "$1" "Ready To PRINT\.  Are You SURE\? \(Y/N\)"
  e2e_keys "$1" y "${@:2}"
}
at_printer_error() {
  at_menu "$1" "1${single#0}"  # LPT2
  print_from_menu "$1"
  e2e_wait_text "$1" "Printer ERROR, Check Printer then hit any key to Continue\."
}
at_turn_over() {
  at_menu "$1" '0 11.000000 8.500000 6 66 0 0 0 80 0 0 0 1 1 3'  # double sided
  print_from_menu "$1"
  e2e_wait_text "$1" "Now Turn the Paper OVER for the EVEN sides\."
}
at_pause() {
  # 3000 pages, so the x typed with the Y finds the print running.
  at_menu "$1" "$single" 180000
  print_from_menu "$1" x
  e2e_wait_text "$1" "Printing Paused -- Hit SPACEBAR to Continue OR  Q  to Abort\."
}
# Alt-S, a command in the shell broken off with Ctrl-C, then exit.
after_shell() {
  at_menu "$1"
  e2e_keys "$1" M-s
  e2e_wait_row "$1" 2 "          Entering DOS....."
  e2e_keys "$1" 'echo started; sleep 30' Enter
  e2e_wait_text "$1" "^started$"
  e2e_keys "$1" C-c
  e2e_keys "$1" 'echo "sleep ended with $?"' Enter
  e2e_wait_text "$1" "^sleep ended with 130$"
  e2e_keys "$1" exit Enter
  e2e_wait_row "$1" 1 "$menu_row1"
}
in_viewer() {
  at_menu "$1"
  e2e_keys "$1" M-v
  e2e_wait_text "$1" "^Line 10 of the report\.$"
}
# Alt-V, Ctrl-C in the viewer, then q.
after_viewer() {
  in_viewer "$1"
  e2e_keys "$1" C-c
  sleep 0.2
  e2e_keys "$1" q
  e2e_wait_row "$1" 1 "$menu_row1"
}

# The ways to end.
ctrl_c() { e2e_keys "$1" C-c; }
sigterm() { kill -TERM "$(e2e_pid "$1")"; }
sighup() { kill -HUP "$(e2e_pid "$1")"; }
# SIGTERM while the viewer runs: the viewer stays until it is left.
sigterm_then_quit() {
  sigterm "$1"
  sleep 0.3
  e2e_wait_text "$1" "^Line 10 of the report\.$"
  [ ! -e "$E2E_DIR/$1/status" ] || e2e_fail "the program ended under the viewer" "$1"
  e2e_keys "$1" q
}

# session     way there         ending             status
cases=(
  "question   at_question       ctrl_c             130"
  "opening    at_opening        ctrl_c             130"
  "menu       at_menu           ctrl_c             130"
  "choice     at_choice         ctrl_c             130"
  "number     at_number         ctrl_c             130"
  "name       at_file_name      ctrl_c             130"
  "error      at_printer_error  ctrl_c             130"
  "turnover   at_turn_over      ctrl_c             130"
  "pause      at_pause          ctrl_c             130"
  "shell      after_shell       ctrl_c             130"
  "shellterm  after_shell       sigterm            143"
  "viewer     after_viewer      sighup             129"
  "viewing    in_viewer         sigterm_then_quit  143"
)
for c in "${cases[@]}"; do
  read -r session way ending status <<<"$c"
  "$way" "$session"
  "$ending" "$session"
  e2e_expect_status "$session" "$status"
  e2e_expect_sane "$session"
done

# The name being typed was not saved.
[ ! -e "$E2E_DIR/name/MYSET.DPS" ] || e2e_fail "Ctrl-C saved the settings" name

e2e_pass
