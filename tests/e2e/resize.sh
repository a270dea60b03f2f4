# A window under 80x25 shows one line asking for a larger one; back at 80x25
# the screen is drawn again in full.
source "$(dirname "$0")/lib.bash" "$1"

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

e2e_pass
