# Ctrl-Z and fg in an interactive shell: the shell puts the terminal back
# into line mode while the program is stopped, and the program sets its key
# mode again when it is continued, with its output redirected to a file and
# on the full screen alike. Keys then act at once, without Enter.
source "$(dirname "$0")/lib.bash" "$1"

# e2e_shell SESSION: an interactive bash with job control in a directory of
# its own, holding a configuration (colour, defaults) and LETTER.DOC.
e2e_shell() {
  local dir="$E2E_DIR/$1"
  mkdir -p "$dir"
  printf '0 11.000000 8.500000 6 66 0 0 0 80 0 0 0 0 1 3' >"$dir/RECTOVER.CFG"
  printf 'A letter.\r\n' >"$dir/LETTER.DOC"
  {
    printf 'cd %q\n' "$dir"
    echo 'export LANG=C.UTF-8 LC_ALL=C.UTF-8'
    printf 'export HOME=%q RECTOVER=%q\n' "$dir" "$dir"
    echo "PS1='$ '"
    echo 'stty -g >stty.before'
  } >"$dir/rc"
  e2e_tmux new-session -d -s "$1" -x 80 -y 25 "bash --noprofile --rcfile $(printf %q "$dir/rc") -i"
  e2e_wait_text "$1" '^\$$'
}

# e2e_wait_mode SESSION icanon|-icanon: waits until the pane's terminal is in
# line mode (icanon) or key mode (-icanon).
e2e_wait_mode() {
  local tty end=$((SECONDS + E2E_TIMEOUT))
  tty=$(e2e_tmux display-message -p -t "$1" '#{pane_tty}')
  until stty -F "$tty" -a | tr ' ' '\n' | grep -qx -- "$2"; do
    [ $SECONDS -lt $end ] || e2e_fail "the terminal never showed $2" "$1"
    sleep 0.1
  done
}

# e2e_wait_job SESSION yes|no: waits until a job holds the terminal (yes) or
# the shell has it back (no).
e2e_wait_job() {
  local shell owner end=$((SECONDS + E2E_TIMEOUT))
  shell=$(e2e_tmux display-message -p -t "$1" '#{pane_pid}')
  while :; do
    owner=$(ps -o tpgid= -p "$shell" | tr -d ' ')
    if [ "$2" = yes ]; then [ "$owner" != "$shell" ] && break; else [ "$owner" = "$shell" ] && break; fi
    [ $SECONDS -lt $end ] || e2e_fail "the terminal's owner never became what was waited for" "$1"
    sleep 0.1
  done
}

# e2e_run SESSION ARGS: runs the program from the shell's prompt, as a job of
# its own.
e2e_run() {
  local session=$1
  shift
  e2e_keys "$session" "$(printf %q "$E2E_BIN") $*" Enter
  e2e_wait_job "$session" yes
}

# e2e_ended SESSION STATUS: waits for the program to end and checks its exit
# status.
e2e_ended() {
  e2e_wait_job "$1" no
  e2e_keys "$1" "echo \$? >status" Enter
  e2e_expect_status "$1" "$2"
}

# e2e_stop_and_continue SESSION: Ctrl-Z, then fg at the shell's prompt.
e2e_stop_and_continue() {
  e2e_keys "$1" C-z
  e2e_wait_text "$1" 'Stopped'
  e2e_wait_text "$1" '^\$$'
  e2e_keys "$1" fg Enter
}

# Output to a file: nothing on the screen, keys from the terminal. Q and Y
# end the program; in line mode they would wait for Enter. (The shell's own
# line editor also reads in key mode, so the mode tells only while the
# program runs.)
e2e_shell redirected
e2e_run redirected "LETTER >log 2>stderr"
e2e_wait_mode redirected -icanon
e2e_stop_and_continue redirected
e2e_wait_mode redirected -icanon
e2e_keys redirected q
e2e_keys redirected y
e2e_ended redirected 0

# The full screen: the menu is drawn again after fg, and keys act at once.
e2e_shell screen
e2e_run screen "LETTER 2>stderr"
e2e_wait_text screen "Your Selection"
e2e_stop_and_continue screen
e2e_wait_text screen "Your Selection"
e2e_keys screen q
e2e_wait_text screen "Are you SURE you want to quit\? \(Y/N\)"
e2e_keys screen y
e2e_ended screen 0

# Ctrl-Z while the viewer runs: the viewer here is slow to put its screen
# away (it clears the screen half a second after Ctrl-Z, then stops and notes
# it did). RectoVER stops only after the viewer has stopped, so the shell's
# "Stopped" line and prompt come after the clearing and stay; fg brings the
# viewer back.
e2e_shell viewer
viewer_dir="$E2E_DIR/viewer"
mkfifo "$viewer_dir/idle"
cat >"$viewer_dir/pager" <<'PAGER'
#!/bin/bash
exec 9<>"$HOME/idle"  # reads on it wait, without a child process to stop
on_stop() {
  read -r -t 0.5 -u 9 _ || :
  printf '\033[H\033[2J'
  : >"$HOME/cleared"
  trap - TSTP
  kill -TSTP $$
  trap on_stop TSTP
  echo "viewer back"
}
trap on_stop TSTP
echo "viewer running"
while :; do read -r -t 1 -u 9 _ || :; done
PAGER
chmod +x "$viewer_dir/pager"
e2e_keys viewer "export PAGER=$(printf %q "$viewer_dir/pager")" Enter
e2e_run viewer "LETTER 2>stderr"
e2e_wait_text viewer "Your Selection"
e2e_keys viewer M-v
e2e_wait_text viewer "^viewer running"
e2e_keys viewer C-z
e2e_wait_text viewer 'Stopped'
e2e_wait_text viewer '^\$$'
end=$((SECONDS + E2E_TIMEOUT))
until [ -e "$viewer_dir/cleared" ]; do
  [ $SECONDS -lt $end ] || e2e_fail "the viewer never cleared its screen" viewer
  sleep 0.1
done
e2e_screen viewer | grep -q 'Stopped' || e2e_fail "the Stopped line was wiped" viewer
e2e_keys viewer fg Enter
e2e_wait_text viewer "^viewer back"
e2e_keys viewer C-c
e2e_wait_text viewer "Your Selection"
e2e_keys viewer q
e2e_wait_text viewer "Are you SURE you want to quit\? \(Y/N\)"
e2e_keys viewer y
e2e_ended viewer 0

for session in redirected screen viewer; do
  e2e_keys "$session" "stty -g >stty.after" Enter
  e2e_wait_text "$session" '^\$$'
  e2e_expect_sane "$session"
done
e2e_pass
