# A double-sided print set up from the menu alone: a wider form, a smaller
# style, no leader page, double sided, a gutter, page numbers at the bottom
# left and three lines a page. The spool file shows the gutter on the left of
# page 1 and on the right of page 2, and the page number mirrored with it.
source "$(dirname "$0")/lib.bash" "$1"

dir="$E2E_DIR/duplex"
mkdir -p "$dir"
# A configuration with the defaults in colour, so no display question comes.
printf '0 11.000000 8.500000 6 66 0 0 0 80 0 0 0 0 1 3' >"$dir/RECTOVER.CFG"
for i in 1 2 3 4 5 6; do printf 'Line %d of the essay.\r\n' "$i"; done >"$dir/ESSAY.DOC"

export RECTOVER_LPT1="$dir/out.prn"
e2e_start duplex ESSAY
e2e_wait_text duplex "Your Selection"

# W: a 10-inch form; the line of 80 is centred with a margin of 10.
e2e_keys duplex w
e2e_wait_text duplex "Enter the WIDTH of your paper in INCHES\.  \(From 2 to 13\.5\)"
e2e_keys duplex 10 Enter
e2e_wait_row duplex 25 "            Horizontal Margin has been adjusted for centered lines."
e2e_wait_row duplex 9 "│  H Horiz. (Left) Margin.....   10      M  Multi-Pass Printing...... SINGLE   │"

# F 1: 12 characters per inch, 120 columns, a margin of 20.
e2e_keys duplex f
e2e_wait_text duplex "Select the Character Style for the Document to be Printed"
e2e_keys duplex 1
e2e_wait_row duplex 9 "│  H Horiz. (Left) Margin.....   20      M  Multi-Pass Printing...... SINGLE   │"

# O 1, then 2: LPT1 without a leader page.
e2e_keys duplex o
e2e_wait_text duplex "1 - LPT1    2 - LPT2    3 - LPT3    4 - LPT4"
e2e_keys duplex 1
e2e_wait_text duplex "Would you like the Leader Page Printed\?"
e2e_keys duplex 2
e2e_wait_text duplex "Your Selection"

# M D: double sided; the margin gives way to the gutter.
e2e_keys duplex m
e2e_wait_text duplex "S - Single Sided    D - Double Sided"
e2e_keys duplex d
e2e_wait_row duplex 25 "      The Horizontal Margin is set to Zero.  Use The Gutter for Margins."
e2e_wait_row duplex 9 "│  H Horiz. (Left) Margin.....    0      M  Multi-Pass Printing...... DOUBLE   │"

# G 12: a gutter of 12 columns out of the 40 the line leaves free.
e2e_keys duplex g
e2e_wait_text duplex "You can change the gutter from 0 to 40\."
e2e_keys duplex 12 Enter
e2e_wait_row duplex 10 "│  G Gutter Margin............   12      U  Save Current Configuration         │"

# N Y 4: page numbers at the bottom left; the body gives up two lines.
e2e_keys duplex n
e2e_wait_text duplex "Y - YES \(Print Page Numbers\)"
e2e_keys duplex y
e2e_wait_text duplex "Bottom of Page --   4 - Left    5 - Centered    6 - Right"
e2e_keys duplex 4
e2e_wait_row duplex 25 "             Lines per page has been reduced by 2 for page number."
e2e_wait_row duplex 7 "│  B Body Lines Per Page......   64      X  Pg. Number Location...... BOTLFT   │"

# B 3: three lines a page, so the six lines make two pages.
e2e_keys duplex b
e2e_wait_text duplex "\(From  1 to  64\)"
e2e_keys duplex 3 Enter
e2e_wait_row duplex 7 "│  B Body Lines Per Page......    3      X  Pg. Number Location...... BOTLFT   │"

# P y: the odd pages, the paper turned over, the even pages.
e2e_keys duplex p
e2e_wait_text duplex "Ready To PRINT\.  Are You SURE\? \(Y/N\)"
e2e_keys duplex y
e2e_wait_text duplex "Now Turn the Paper OVER for the EVEN sides\."
e2e_keys duplex Space
e2e_wait_text duplex "Your Selection"
e2e_wait_row duplex 17 "│                                                                              │"

# Exact lines of the spool file (each ends in CR LF). Page 1 is indented by
# the gutter (12), page 2 by 120 - 80 - 12 = 28, the gutter being on the right;
# the number stands at the left of page 1 and at the right of page 2
# (28 + 80 - 3 blanks).
out="$dir/out.prn"
expect_line() {
  grep -aqxF -- "$1"$'\r' "$out" || e2e_fail "no line '$1' in the spool file" duplex
}
pad() { printf '%*s' "$1" ''; }
expect_line "$(pad 12)Line 1 of the essay."
expect_line "$(pad 12)Line 3 of the essay."
expect_line "$(pad 12)  1"
expect_line "$(pad 28)Line 4 of the essay."
expect_line "$(pad 28)Line 6 of the essay."
expect_line "$(pad 105)  2"
! grep -aq "Please Save THIS sheet" "$out" || e2e_fail "a leader page was printed" duplex
# Page 1 comes before page 2, each exactly once.
[ "$(grep -ac 'of the essay' "$out")" = 6 ] || e2e_fail "not six lines printed" duplex
first=$(grep -an 'Line 1 of' "$out" | cut -d: -f1)
fourth=$(grep -an 'Line 4 of' "$out" | cut -d: -f1)
[ "$first" -lt "$fourth" ] || e2e_fail "the even page came first" duplex

e2e_quit duplex
e2e_pass
