# The main menu in a real terminal: started on a document it shows the menu
# with the defaults; R names another document and Y measures it; P prints it
# to a spool file; Q asks and quits.
source "$(dirname "$0")/lib.bash" "$1"

dir="$E2E_DIR/menu"
mkdir -p "$dir"
# A configuration with the defaults in colour, so no display question comes.
printf '0 11.000000 8.500000 6 66 0 0 0 80 0 0 0 0 1 3' >"$dir/RECTOVER.CFG"
printf 'Dear reader,\r\n\r\nA short letter.\r\n' >"$dir/LETTER.DOC"
{
  for i in 1 2 3; do printf 'Line %d of the report.\r\n' "$i"; done
  printf '%s\r\n' "The longest line of this report is exactly sixty characters."
  printf 'The end.\r\n'
} >"$dir/REPORT.DOC"

export RECTOVER_LPT1="$dir/out.prn"
e2e_start menu LETTER
e2e_wait_text menu "Your Selection"

# The main menu with the defaults, LETTER.DOC named.
expected=(
  "┌───────────────────────────┤ RectoVER Main Menu ├─────────────────────────────┐"
  "(row 2 is checked below)"
  "│  D Settings File Name.......:                                                │"
  "│  L Form Length in Inches.... 11.00     O  Output Printer Port...... LPT1     │"
  "│  W Form Width in Inches.....  8.50     F  Printer Font & Size...... DFT10    │"
  "│  I Lines Per Inch...........    6      N  Page Numbering........... NO       │"
  "│  B Body Lines Per Page......   66      X  Pg. Number Location...... N/A      │"
  "│  C Characters Per Line......   80      V  Vertical Justification... CENTER   │"
  "│  H Horiz. (Left) Margin.....    0      M  Multi-Pass Printing...... SINGLE   │"
  "│  G Gutter Margin............    0      U  Save Current Configuration         │"
  "│                                        Z   > ReDisplay Main Menu <           │"
  "│                                                                              │"
  "│                           Your Selection ──»                                 │"
  "│Pick Letter or:Alt-V - View:Alt-S - Shell:P - Print:S - Save Settings:Q - Quit│"
  "├───────────────────────────────┤ Message Area ├───────────────────────────────┤"
  "│                                                                              │"
  "│                                                                              │"
  "│                                                                              │"
  "│                                                                              │"
  "│                                                                              │"
  "│                                                                              │"
  "│                                                                              │"
  "│                                                                              │"
  "└──────────────────────────────────────────────────────────────────────────────┘"
  ""
)
mapfile -t shown < <(e2e_screen menu | sed 's/ *$//')
for i in "${!expected[@]}"; do
  [ "$i" = 1 ] && continue
  [ "${shown[$i]:-}" = "${expected[$i]}" ] || e2e_fail "row $((i + 1)) reads '${shown[$i]:-}'" menu
done
# Row 2: the document's full path, or its last part after "...", up to the frame.
case "${shown[1]}" in
  "│  R Input Document File Name : "*LETTER.DOC*"│") ;;
  *) e2e_fail "row 2 reads '${shown[1]}'" menu ;;
esac

# R, the name, Enter: found; Y runs the scan and centres the 60 characters.
e2e_keys menu r
e2e_wait_text menu "Enter the name for the ASCII DOC File to read\."
e2e_keys menu REPORT Enter
e2e_wait_text menu "Would you like to run MLL and have RectoVER use the values\? \(Y/N\)"
e2e_wait_row menu 16 "│                                File was Found.                               │"
e2e_keys menu Y
e2e_wait_row menu 25 "            Horizontal Margin has been adjusted for centered lines."
case "$(e2e_row menu 2)" in
  *REPORT.DOC*"│") ;;
  *) e2e_fail "row 2 reads '$(e2e_row menu 2)'" menu ;;
esac
e2e_wait_row menu 8 "│  C Characters Per Line......   60      V  Vertical Justification... CENTER   │"
e2e_wait_row menu 9 "│  H Horiz. (Left) Margin.....   12      M  Multi-Pass Printing...... SINGLE   │"

# P, y: the report goes to the spool file of LPT1, each line indented by the
# margin of 12.
e2e_keys menu p
e2e_wait_text menu "Ready To PRINT\.  Are You SURE\? \(Y/N\)"
e2e_keys menu y
end=$((SECONDS + E2E_TIMEOUT))
until grep -qF "            The longest line of this report is exactly sixty characters." \
  "$dir/out.prn" 2>/dev/null; do
  [ $SECONDS -lt $end ] || e2e_fail "the report never reached out.prn" menu
  sleep 0.1
done
grep -qF "            Line 1 of the report." "$dir/out.prn" || e2e_fail "line 1 not printed" menu
e2e_wait_text menu "Your Selection"

# Q with no settings file: the question; Y ends the program.
e2e_quit menu
e2e_pass
