# Documents from a pipe and ranges of pages on the command line. "-" reads
# standard input to its end first: without a controlling terminal a single-
# sided print goes as the same document named would, and a double-sided one
# is refused before a byte, since no key can come for the turn-over. In a
# terminal the keys come from the terminal: the menu names the document
# "(standard input)" and a double-sided print reads it twice. A range beyond
# the document prints nothing (status 1); a malformed one is refused
# (status 2).
source "$(dirname "$0")/lib.bash" "$1"

dir="$E2E_DIR/batch"
mkdir -p "$dir"
cd "$dir"
# 130 lines: three pages of 60 (the configuration: colour, no leader page).
awk 'BEGIN { for (i = 1; i <= 130; i++) printf "Line %d\r\n", i }' >REPORT.DOC
printf '0 11.000000 8.500000 6 60 0 0 0 80 0 0 0 0 0 3' >RECTOVER.CFG
printf '0 11.000000 8.500000 6 60 0 0 0 80 0 0 0 1 0' >DOUBLE.DPS

# run SPOOL ARGS...: the document through a pipe, in a session of its own
# (no controlling terminal); sets status.
run() {
  local spool=$1
  shift
  set +e
  cat REPORT.DOC | HOME=$dir RECTOVER=$dir RECTOVER_LPT1=$dir/$spool \
    setsid --wait "$E2E_BIN" "$@" >stdout 2>stderr
  status=$?
  set -e
}

run pipe.prn - /p
[ $status -eq 0 ] || e2e_fail "- /p: status $status: $(cat stderr)"
HOME=$dir RECTOVER=$dir RECTOVER_LPT1=$dir/named.prn setsid --wait "$E2E_BIN" REPORT /p </dev/null
cmp -s pipe.prn named.prn || e2e_fail "- printed other bytes than the document named"
[ "$(grep -ac '^Line' pipe.prn)" = 130 ] || e2e_fail "not every line printed from the pipe"

run pages.prn --pages=2- - /p
[ $status -eq 0 ] || e2e_fail "--pages=2- -: status $status: $(cat stderr)"
[ "$(grep -a '^Line' pages.prn | head -n 1)" = $'Line 61\r' ] || e2e_fail "pages 2- begin elsewhere"
[ "$(grep -ac '^Line' pages.prn)" = 70 ] || e2e_fail "pages 2- are not the last 70 lines"

run double.prn - DOUBLE /p
[ $status -eq 1 ] || e2e_fail "double sided from a pipe: status $status"
[ "$(cat stderr)" = "rectover: No key can come for the turn-over: double-sided print refused." ] ||
  e2e_fail "double sided from a pipe: $(cat stderr)"
[ ! -e double.prn ] || e2e_fail "double sided from a pipe printed"

run beyond.prn --pages=4-9 - /p
[ $status -eq 1 ] || e2e_fail "a range beyond the document: status $status"
[ "$(cat stderr)" = "rectover: Nothing printed: the document ends at page 3, before page 4." ] ||
  e2e_fail "a range beyond the document: $(cat stderr)"
[ ! -e beyond.prn ] || e2e_fail "a range beyond the document printed"

run malformed.prn --pages=x - /p
[ $status -eq 2 ] || e2e_fail "a malformed range: status $status"
[ "$(cat stderr)" = "rectover: '--pages=x': the pages are a range such as 7-12, 7, 7- or -12" ] ||
  e2e_fail "a malformed range: $(cat stderr)"
[ ! -e malformed.prn ] || e2e_fail "a malformed range printed"

# In a terminal, the document from a pipe that a writer fills meanwhile.
mkdir "$E2E_DIR/menu"
cp REPORT.DOC RECTOVER.CFG "$E2E_DIR/menu/"
mkfifo "$E2E_DIR/menu/doc.fifo"
(cat REPORT.DOC >"$E2E_DIR/menu/doc.fifo" &)
export RECTOVER_LPT1="$E2E_DIR/menu/out.prn"
E2E_STDIN="$E2E_DIR/menu/doc.fifo" e2e_start menu -
e2e_wait_row menu 2 "│  R Input Document File Name : (standard input)                               │"
# M D: double sided; P y prints the odd pages, then asks for the turn-over.
e2e_keys menu m
e2e_wait_text menu "S - Single Sided    D - Double Sided"
e2e_keys menu d
e2e_wait_text menu "Multi-Pass Printing\.+ DOUBLE"
e2e_keys menu p
e2e_wait_text menu "Ready To PRINT\.  Are You SURE\? \(Y/N\)"
e2e_keys menu y
e2e_wait_text menu "Now Turn the Paper OVER for the EVEN sides\."
e2e_keys menu Space
e2e_wait_text menu "3 pages on 2 sheets printed on LPT1"
[ "$(grep -ac 'Line [0-9]' "$E2E_DIR/menu/out.prn")" = 130 ] || e2e_fail "not both passes" menu
e2e_quit menu
e2e_pass
