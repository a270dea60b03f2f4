# A first start without a configuration: the display question, the opening
# screen, the menu. S saves a settings file, U the configuration, Alt-V shows
# a document in less and q comes back, Alt-S runs a shell and exit comes
# back. U wrote the configuration into the user's configuration directory
# (XDG_CONFIG_HOME here), so a second start in another directory reads it
# and asks nothing.
source "$(dirname "$0")/lib.bash" "$1"

command -v less >/dev/null || e2e_fail "less is not installed (scripts/install-deps)"
unset PAGER LESS LESSOPEN LESSCLOSE COMSPEC
export SHELL=/bin/sh
export LESSHISTFILE=-

dir="$E2E_DIR/first"
mkdir -p "$dir"
printf 'Dear reader,\r\nthis letter is shown by the viewer.\r\n' >"$dir/LETTER.DOC"
defaults='0 11.000000 8.500000 6 66 0 0 0 80 0 0 0 0 1'
export XDG_CONFIG_HOME="$E2E_DIR/config"
config="$XDG_CONFIG_HOME/rectover/RectoVER.CFG"

# First start: no configuration anywhere.
e2e_start first
e2e_wait_row first 10 "                      RectoVER has found a COLOR Adapter."
e2e_keys first n
e2e_wait_text first "\.\.\.Any Key for the MAIN MENU\.\.\."
e2e_keys first Space
e2e_wait_text first "Your Selection"

# S, MYSET: the defaults, no line end, and the name on the menu.
e2e_keys first s
e2e_wait_text first "Enter the file name to save the settings\. Just hit ENTER to Abort\."
e2e_keys first MYSET Enter
e2e_wait_row first 3 "│  D Settings File Name.......: MYSET.DPS                                      │"
[ "$(cat "$dir/MYSET.DPS")" = "$defaults" ] || e2e_fail "MYSET.DPS holds '$(cat "$dir/MYSET.DPS")'" first
[ "$(wc -c <"$dir/MYSET.DPS")" -eq 44 ] || e2e_fail "MYSET.DPS is not 44 bytes" first

# U: the configuration in the user's configuration directory, made for it,
# colour mode; the status line says where it went.
e2e_keys first u
e2e_wait_text first "^ +CURRENT Configuration saved\. .*/rectover/RectoVER\.CFG$"
[ "$(cat "$config")" = "$defaults 3" ] || e2e_fail "RectoVER.CFG holds '$(cat "$config" 2>/dev/null)'" first
[ ! -e "$dir/RectoVER.CFG" ] || e2e_fail "U wrote into the current directory" first

# R names the letter; Alt-V shows it in less, q comes back to the menu.
e2e_keys first r
e2e_wait_text first "Enter the name for the ASCII DOC File to read\."
e2e_keys first LETTER Enter
e2e_wait_text first "Would you like to run MLL"
e2e_keys first n
e2e_wait_row first 16 "│                                                                              │"
e2e_keys first M-v
e2e_wait_text first "^this letter is shown by the viewer\.$"
e2e_row first 1 | grep -q "^Dear reader,$" || e2e_fail "less does not show the letter" first
e2e_keys first q
e2e_wait_row first 1 "┌───────────────────────────┤ RectoVER Main Menu ├─────────────────────────────┐"
e2e_wait_row first 3 "│  D Settings File Name.......: MYSET.DPS                                      │"
case "$(e2e_row first 2)" in
  *LETTER.DOC*"│") ;;
  *) e2e_fail "row 2 reads '$(e2e_row first 2)'" first ;;
esac

# Alt-S: a shell below the two reminder lines, in the terminal modes of the
# start; Ctrl-C stops what runs in it and not this program; exit comes back.
e2e_keys first M-s
e2e_wait_row first 1 "          Remeber to enter EXIT to return to RectoVER..."
e2e_wait_row first 2 "          Entering DOS....."
e2e_wait_text first '^[#$] ?$'
e2e_keys first 'stty -g >stty.shell; sleep 30' Enter
sleep 0.5
e2e_keys first C-c
e2e_keys first 'echo back; exit' Enter
e2e_wait_row first 1 "┌───────────────────────────┤ RectoVER Main Menu ├─────────────────────────────┐"
[ "$(cat "$dir/stty.shell")" = "$(cat "$dir/stty.before")" ] ||
  e2e_fail "the shell got the terminal as $(cat "$dir/stty.shell"), not as at start" first
e2e_wait_row first 3 "│  D Settings File Name.......: MYSET.DPS                                      │"

# A settings file is named: Q ends at once.
e2e_keys first q
e2e_expect_status first 0
e2e_expect_sane first

# Second start in another directory: the configuration is read from the
# user's directory, so the menu comes at once, with no settings file named.
mkdir -p "$E2E_DIR/second"
cp "$dir/LETTER.DOC" "$E2E_DIR/second/"
e2e_start second LETTER
e2e_wait_text second "Your Selection"
e2e_screen second | grep -q "COLOR Adapter" && e2e_fail "the display question came again" second
e2e_wait_row second 3 "│  D Settings File Name.......:                                                │"
e2e_quit second

e2e_pass
