# A double-sided print at once (/p) driven from a script: without a terminal
# the one key on standard input answers the turn-over question, so both
# passes print and the run ends with status 0. In a terminal a key pressed
# during printing still pauses it.
source "$(dirname "$0")/lib.bash" "$1"

# A document of 3000 pages of 60 lines, "Line N" each; MINE.DPS prints it
# double sided with 60 body lines and the leader page.
make_files() {
  mkdir -p "$1"
  awk 'BEGIN { for (i = 1; i <= 180000; i++) printf "Line %d\r\n", i }' >"$1/REPORT.DOC"
  printf '0 11.000000 8.500000 6 60 0 0 0 80 0 0 0 1 1' >"$1/MINE.DPS"
}

# Checks a spool file: the leader page, the odd pages, the printer set up
# again, the even pages.
expect_both_passes() {
  local spool=$1 session=${2:-}
  [ -s "$spool" ] || e2e_fail "nothing printed" "$session"
  grep -aq "Please Save THIS sheet of paper for use" "$spool" || e2e_fail "no leader page" "$session"
  [ "$(grep -ao $'\eC' "$spool" | wc -l)" = 2 ] ||
    e2e_fail "the printer was not set up twice" "$session"
  tr -d '\r' <"$spool" | grep -ao 'Line [0-9]*' | awk '
    BEGIN { for (pass = 1; pass <= 2; pass++)
              for (page = pass; page <= 3000; page += 2)
                for (i = 1; i <= 60; i++) want[++n] = (page - 1) * 60 + i }
    { if ($2 != want[NR]) { print "line " NR " is Line " $2 ", expected Line " want[NR]; exit 1 } }
    END { if (NR != n) { print NR " lines printed, expected " n; exit 1 } }' >"$E2E_DIR/order" ||
    e2e_fail "$(cat "$E2E_DIR/order")" "$session"
}

# Without a terminal: one key on standard input for the turn-over question.
dir="$E2E_DIR/script"
make_files "$dir"
printf '0 11.000000 8.500000 6 66 0 0 0 80 0 0 0 0 1 3' >"$dir/RECTOVER.CFG"
set +e
(cd "$dir" && printf 'x' | HOME=$dir RECTOVER=$dir RECTOVER_LPT1=$dir/out.prn \
  "$E2E_BIN" REPORT MINE /p >log 2>err)
status=$?
set -e
[ $status -eq 0 ] || e2e_fail "status $status: $(cat "$dir/err")"
[ ! -s "$dir/err" ] || e2e_fail "standard error: $(cat "$dir/err")"
expect_both_passes "$dir/out.prn"

# Two copies printing to one file at once never mix their jobs. The first
# holds the file from its first byte to its last, the turn-over included
# (here it waits there for its key); the second meets a busy printer, waits
# for a key as for any printer error, and without one ends with status 1,
# leaving the file as it was. Once the first is done, the second's next print
# replaces it.
mkfifo "$dir/keys"
exec 3<>"$dir/keys"
(cd "$dir" && HOME=$dir RECTOVER=$dir RECTOVER_LPT1=$dir/out.prn \
  "$E2E_BIN" REPORT MINE /p <"$dir/keys" >log 2>err) &
first=$!
end=$((SECONDS + 60))
# The last odd page is out, and the file has stopped growing.
until grep -aq "Line 179940" "$dir/out.prn" 2>/dev/null &&
  size=$(stat -c %s "$dir/out.prn") && sleep 0.3 && [ "$(stat -c %s "$dir/out.prn")" = "$size" ]; do
  [ $SECONDS -lt $end ] || e2e_fail "the first copy never finished its odd pages"
  sleep 0.1
done
cp "$dir/out.prn" "$dir/front.prn"
printf 'The other job.\r\n' >"$dir/OTHER.DOC"
set +e
(cd "$dir" && HOME=$dir RECTOVER=$dir RECTOVER_LPT1=$dir/out.prn \
  "$E2E_BIN" OTHER /p </dev/null >log2 2>err2)
status=$?
set -e
[ $status -eq 1 ] || e2e_fail "the second copy: status $status, expected 1"
cmp -s "$dir/out.prn" "$dir/front.prn" || e2e_fail "the second copy wrote into the first's job"
printf 'x' >&3
set +e
wait $first
status=$?
set -e
exec 3>&-
[ $status -eq 0 ] || e2e_fail "the first copy: status $status: $(cat "$dir/err")"
expect_both_passes "$dir/out.prn"
(cd "$dir" && HOME=$dir RECTOVER=$dir RECTOVER_LPT1=$dir/out.prn \
  "$E2E_BIN" OTHER /p </dev/null >log2 2>err2) || e2e_fail "the second copy, alone: $(cat "$dir/err2")"
grep -aq "The other job\." "$dir/out.prn" || e2e_fail "the second job is not in the file"
! grep -aq "Line 1" "$dir/out.prn" || e2e_fail "the first job is still in the file"

# Without a terminal a print at once that does not print says why on standard
# error and ends with status 1: no such document, a port that prints into the
# document, a document that cannot be read, a misspelt settings file (which
# would print with settings nobody asked for).
failed_dir="$E2E_DIR/failed"
mkdir -p "$failed_dir"
printf '0 11.000000 8.500000 6 66 0 0 0 80 0 0 0 0 1 3' >"$failed_dir/RECTOVER.CFG"
printf 'One line.\r\n' >"$failed_dir/SHORT.DOC"
printf 'x\r\n' >"$failed_dir/SECRET.DOC"
printf '0 11.000000 8.500000 6 66 0 0 0 80 0 0 0 0 1' >"$failed_dir/MINE.DPS"
chmod 000 "$failed_dir/SECRET.DOC"
failures=(
  "NOSUCH|/p|$failed_dir/out.prn|rectover: NOSUCH.DOC: document not found"
  "SHORT|/p|$failed_dir/SHORT.DOC|rectover: LPT1 prints INTO this FILE! Choose another Port."
  "SHORT|MIEN|$failed_dir/out.prn|rectover: MIEN.DPS: settings file not found"
)
# Permissions bind only those who are not root.
if ! cat "$failed_dir/SECRET.DOC" >/dev/null 2>&1; then
  failures+=("SECRET|/p|$failed_dir/out.prn|rectover: $failed_dir/SECRET.DOC: document cannot be read")
fi
for failure in "${failures[@]}"; do
  IFS='|' read -r document second port message <<<"$failure"
  set +e
  (cd "$failed_dir" && HOME=$failed_dir RECTOVER=$failed_dir RECTOVER_LPT1=$port \
    "$E2E_BIN" "$document" "$second" /p </dev/null >log 2>err)
  status=$?
  set -e
  [ $status -eq 1 ] || e2e_fail "$document $second: status $status, expected 1"
  [ "$(cat "$failed_dir/err")" = "$message" ] ||
    e2e_fail "$document $second: standard error '$(cat "$failed_dir/err")', expected '$message'"
  [ ! -e "$failed_dir/out.prn" ] || e2e_fail "$document $second: printed"
done
[ "$(cat "$failed_dir/SHORT.DOC")" = $'One line.\r' ] || e2e_fail "the document was written into"

# A port value that cannot work is refused: the printer error, and at the end
# of the keys its reason and then why the run ended.
refused=(
  "|" "| names no command"
  " " "RECTOVER_LPT1 is blank; unset it for the default"
  "" "RECTOVER_LPT1 is empty; unset it for the default"
  "socket://" "socket:// names no host"
  "socket://printserver:0" "socket://printserver:0: the port must be a number from 1 to 65535"
)
for ((i = 0; i < ${#refused[@]}; i += 2)); do
  set +e
  (cd "$failed_dir" && HOME=$failed_dir RECTOVER=$failed_dir RECTOVER_LPT1=${refused[i]} \
    "$E2E_BIN" SHORT /p </dev/null >log 2>err)
  status=$?
  set -e
  want="rectover: Printer ERROR, Check Printer then hit any key to Continue. -- LPT1 (invalid: ${refused[i + 1]}): I/O error
rectover: standard input ended while a key was needed"
  [ $status -eq 1 ] || e2e_fail "RECTOVER_LPT1='${refused[i]}': status $status, expected 1"
  [ "$(cat "$failed_dir/err")" = "$want" ] ||
    e2e_fail "RECTOVER_LPT1='${refused[i]}': standard error '$(cat "$failed_dir/err")'"
done
# An ordinary printer error when the keys run out is named the same way.
set +e
(cd "$failed_dir" && HOME=$failed_dir RECTOVER=$failed_dir RECTOVER_LPT1=missing/out.prn \
  "$E2E_BIN" SHORT /p </dev/null >log 2>err)
status=$?
set -e
[ $status -eq 1 ] || e2e_fail "a missing directory: status $status, expected 1"
[ "$(cat "$failed_dir/err")" = "rectover: Printer ERROR, Check Printer then hit any key to Continue. -- LPT1 (file: $failed_dir/missing/out.prn): I/O error
rectover: standard input ended while a key was needed" ] ||
  e2e_fail "a missing directory: standard error '$(cat "$failed_dir/err")'"
[ "$(LC_ALL=C ls "$failed_dir")" = "$(printf '%s\n' MINE.DPS RECTOVER.CFG SECRET.DOC SHORT.DOC err log)" ] ||
  e2e_fail "files made: $(ls "$failed_dir")"

# In a terminal, without a configuration: N answers the display question and
# the x that comes with it pauses the first pass.
make_files "$E2E_DIR/pause"
export RECTOVER_LPT1="$E2E_DIR/pause/out.prn"
e2e_start pause REPORT MINE /p
e2e_wait_row pause 10 "                      RectoVER has found a COLOR Adapter."
e2e_keys pause n x
e2e_wait_text pause "Printing Paused -- Hit SPACEBAR to Continue OR  Q  to Abort\."
e2e_keys pause Space
e2e_wait_text pause "Now Turn the Paper OVER for the EVEN sides\."
e2e_keys pause Enter
e2e_expect_status pause 0
e2e_expect_sane pause
expect_both_passes "$RECTOVER_LPT1" pause
e2e_pass
