# UTF-8 documents and the command-line options: an unknown option is refused
# with status 2; --utf8 or RECTOVER_UTF8=1 prints a UTF-8 document in code
# page 437; -- ends the options; the menu shows that documents are UTF-8.
source "$(dirname "$0")/lib.bash" "$1"

dir="$E2E_DIR/utf8"
mkdir -p "$dir"
cd "$dir"
printf '0 11.000000 8.500000 6 66 0 0 0 80 0 0 0 0 1 3' >RECTOVER.CFG
# café (composed, then as e and a combining acute), “q”, a box line, the
# euro sign, 中, and a byte that is not UTF-8.
printf 'caf\xc3\xa9 cafe\xcc\x81 \xe2\x80\x9cq\xe2\x80\x9d \xe2\x94\x80 5\xe2\x82\xac \xe4\xb8\xad \xff\r\n' >--NOTE.DOC
printf 'caf\x82 caf\x82 "q" \xc4 5EUR ? \xff\r\n' >expected

run() {  # run OUTPUT ARGS...: runs without a terminal; sets status
  local out=$1
  shift
  set +e
  HOME=$dir RECTOVER=$dir RECTOVER_LPT1=$dir/$out "$E2E_BIN" "$@" </dev/null >stdout 2>stderr
  status=$?
  set -e
}

run bogus.prn REPORT --bogus /p
[ $status -eq 2 ] || e2e_fail "status $status for an unknown option"
[ "$(cat stderr)" = "rectover: unknown option '--bogus'" ] || e2e_fail "standard error: $(cat stderr)"
[ ! -s stdout ] || e2e_fail "standard output: $(cat stdout)"
[ ! -e bogus.prn ] || e2e_fail "printed despite the unknown option"

# expect_printed FILE WANT: after the 16 bytes of the printer set-up, FILE
# starts with the bytes of the file WANT.
expect_printed() {
  [ $status -eq 0 ] || e2e_fail "status $status: $(cat stderr)"
  cmp -s <(tail -c +17 "$1" | head -c "$(stat -c %s "$2")") "$2" ||
    e2e_fail "$1 holds: $(tail -c +17 "$1" | head -c 40 | od -c | head -3)"
}
run option.prn --utf8 -- --NOTE /p
expect_printed option.prn expected
RECTOVER_UTF8=1 run environment.prn -- --NOTE /p
expect_printed environment.prn expected
run bytes.prn -- --NOTE /p  # without either: the document's bytes as they are
expect_printed bytes.prn ./--NOTE.DOC

# In a terminal the menu shows "[UTF-8]" after the document's name.
mkdir "$E2E_DIR/menu"
cp RECTOVER.CFG "$E2E_DIR/menu/"
cp -- --NOTE.DOC "$E2E_DIR/menu/REPORT.DOC"
export RECTOVER_UTF8=1
e2e_start menu REPORT
e2e_wait_text menu "Your Selection"
case "$(e2e_row menu 2)" in
  "│  R Input Document File Name : "*"REPORT.DOC [UTF-8]"*"│") ;;
  *) e2e_fail "row 2 reads '$(e2e_row menu 2)'" menu ;;
esac
e2e_quit menu
e2e_pass
