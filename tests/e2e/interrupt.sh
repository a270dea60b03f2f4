# Ctrl-C at the display question and at the opening screen ends the program
# at once with status 130 and leaves the terminal as it was. Also checks the
# text of both screens on a real terminal.
source "$(dirname "$0")/lib.bash" "$1"

# At the display question.
e2e_start question
e2e_wait_row question 10 "                      RectoVER has found a COLOR Adapter."
[ "$(e2e_row question 12)" = "                  Are you using a MONOCHROME or B&W Monitor?" ] ||
  e2e_fail "row 12 of the display question" question
[ "$(e2e_row question 14)" = "                                    Y or N" ] ||
  e2e_fail "row 14 of the display question" question
e2e_keys question C-c
e2e_expect_status question 130
e2e_expect_sane question

# At the opening screen, reached with N (colour).
e2e_start opening
e2e_wait_row opening 10 "                      RectoVER has found a COLOR Adapter."
e2e_keys opening n
e2e_wait_row opening 21 " ║                     ...Any Key for the MAIN MENU...                       ║"
[ "$(e2e_row opening 2)" = " ╔═══════════════════════════════════════════════════════════════════════════╗" ] ||
  e2e_fail "the opening screen's frame" opening
[ "$(e2e_row opening 5)" = " ║     │ RectoVER v. 1.30 ── The Sheet Miser │                               ║" ] ||
  e2e_fail "the opening screen's banner" opening
e2e_keys opening C-c
e2e_expect_status opening 130
e2e_expect_sane opening

e2e_pass
