# A window under 80x25 shows one line asking for a larger one and takes no
# keys; back at 80x25 the screen is drawn again in full and waits for the
# same key.
source "$(dirname "$0")/lib.bash" "$1"

export RECTOVER_LPT1=out.prn

e2e_start main
e2e_wait_row main 10 "                      RectoVER has found a COLOR Adapter."
e2e_tmux resize-window -t main -x 60 -y 20
e2e_wait_row main 1 "Please make this window at least 80 columns by 25 lines."
[ -z "$(e2e_screen main | sed 1d | tr -d ' \n')" ] || e2e_fail "more than the one line" main
e2e_tmux resize-window -t main -x 80 -y 25
e2e_wait_row main 10 "                      RectoVER has found a COLOR Adapter."
e2e_wait_row main 12 "                  Are you using a MONOCHROME or B&W Monitor?"
[ -z "$(e2e_row main 1)" ] || e2e_fail "the request stayed on the screen" main
# Keys still work after the resize.
e2e_keys main n
e2e_wait_text main 'Any Key for the MAIN MENU'
e2e_keys main C-c
e2e_expect_status main 130
e2e_expect_sane main

# At the menu, with a document: P Y would print it and W 9 Enter set the
# width. Each key rings the bell and is dropped.
dir="$E2E_DIR/keys"
mkdir -p "$dir"
printf '0 11.000000 8.500000 6 66 0 0 0 80 0 0 0 0 1 3' >"$dir/RECTOVER.CFG"
printf 'Dear reader,\r\n' >"$dir/LETTER.DOC"
e2e_start keys LETTER
e2e_wait_text keys "Your Selection"
pid=$(e2e_pid keys)
e2e_tmux resize-window -t keys -x 79 -y 25
e2e_wait_row keys 1 "Please make this window at least 80 columns by 25 lines."
read_before=$(awk '/^rchar:/ { print $2 }' "/proc/$pid/io")
e2e_keys keys p y w 9 Enter
# All five keys have been read (and dropped) before the window grows.
end=$((SECONDS + E2E_TIMEOUT))
until [ $(($(awk '/^rchar:/ { print $2 }' "/proc/$pid/io") - read_before)) -ge 5 ]; do
  [ $SECONDS -lt $end ] || e2e_fail "the keys were never read" keys
  sleep 0.1
done
[ "$(e2e_row keys 1)" = "Please make this window at least 80 columns by 25 lines." ] ||
  e2e_fail "the keys changed the screen" keys
e2e_tmux resize-window -t keys -x 80 -y 25
e2e_wait_text keys "Your Selection ──»"
e2e_wait_text keys "W Form Width in Inches\.\.\.\.\.  8\.50 "
[ -z "$(e2e_screen keys | sed -n '16,23p;25p' | tr -d '│ \n')" ] || e2e_fail "a dialog or message showed" keys
[ ! -e "$dir/out.prn" ] || e2e_fail "the keys printed" keys
# The menu still waits for its key.
e2e_quit keys

e2e_pass
