# A form too narrow for the line keeps the character style dialog open; a long
# paste of styles that still do not fit is answered key by key, and the
# program goes on and ends normally with the terminal as it was.
source "$(dirname "$0")/lib.bash" "$1"

dir="$E2E_DIR/narrow"
mkdir -p "$dir"
# A 2-inch form: 80 characters do not fit at any pitch.
printf '0 11.000000 2.000000 6 66 0 0 0 80 0 0 0 0 1 3' >"$dir/RECTOVER.CFG"
printf 'A letter.\r\n' >"$dir/LETTER.DOC"

e2e_start narrow LETTER
e2e_wait_text narrow "Your Selection"
e2e_keys narrow f
e2e_wait_text narrow "Select the Character Style for the Document to be Printed"

# 300,000 digits pasted at once: each is another round of the width test (a
# round that took stack space would need 28 bytes or less to fit in 8 MiB).
head -c 300000 /dev/zero | tr '\0' 4 >"$E2E_DIR/paste"
e2e_tmux load-buffer "$E2E_DIR/paste"
e2e_tmux paste-buffer -t narrow
# Esc after the paste leaves the dialog once every digit has been taken.
e2e_keys narrow Escape
blank="│                                                                              │"
end=$((SECONDS + 60))
until [ "$(e2e_row narrow 17)" = "$blank" ]; do
  [ ! -s "$dir/status" ] || e2e_fail "the program ended with status $(cat "$dir/status")" narrow
  [ $SECONDS -lt $end ] || e2e_fail "the style dialog never ended" narrow
  sleep 0.1
done
e2e_wait_row narrow 25 "         Page width too small for character size, Select another Size."
e2e_wait_text narrow "Printer Font & Size...... DFT20"

e2e_quit narrow
e2e_pass
