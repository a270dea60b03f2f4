# --help and --version, with and without a terminal: the text on standard
# output, status 0, nothing on standard error, the screen and the current
# directory left alone; --help resolves the printer ports as a print would.
source "$(dirname "$0")/lib.bash" "$1"

mkdir "$E2E_DIR/plain"
cd "$E2E_DIR/plain"

# run ARGS...: runs the program without a terminal; sets status, out, err.
run() {
  set +e
  out=$(HOME=$PWD RECTOVER=$PWD "$E2E_BIN" "$@" 2>"$E2E_DIR/err" </dev/null)
  status=$?
  set -e
  err=$(cat "$E2E_DIR/err")
}

run --version
[ $status -eq 0 ] || e2e_fail "--version: status $status"
[ "$out" = "rectover 1.30" ] || e2e_fail "--version printed: $out"
[ -z "$err" ] || e2e_fail "--version: standard error: $err"

# One port of each kind; a device need not be plugged in to be named.
export RECTOVER_LPT1=/dev/usb/lp9 RECTOVER_LPT2='|lp -d dotmatrix -o raw'
export RECTOVER_LPT3=socket://printserver RECTOVER_LPT4=spool/lpt4.prn
run REPORT --help /p
[ $status -eq 0 ] || e2e_fail "--help: status $status"
[ -z "$err" ] || e2e_fail "--help: standard error: $err"
[ "$(head -n 1 <<<"$out")" = "usage: rectover [OPTIONS] [DOCUMENT [SETTINGS]] [/p]" ] ||
  e2e_fail "--help begins: $(head -n 1 <<<"$out")"
for word in --utf8 --help --version RECTOVER RECTOVER_LPT1 RECTOVER_LPT4 RECTOVER_UTF8 PAGER SHELL \
  COMSPEC; do
  grep -q -- " $word" <<<"$out" || e2e_fail "--help does not name $word"
done
ports=$(sed -n '/^Printer ports now:$/,/^$/p' <<<"$out")
expected="Printer ports now:
  LPT1  device: /dev/usb/lp9 (USB)
  LPT2  command: lp -d dotmatrix -o raw
  LPT3  socket: printserver:9100
  LPT4  file: $PWD/spool/lpt4.prn"
[ "$ports" = "$expected" ] || e2e_fail "--help ports:
$ports"
[ "$(awk '{ if (length($0) > 79) print }' <<<"$out")" = "" ] || e2e_fail "--help has lines over 79 columns"
[ -z "$(ls -A)" ] || e2e_fail "--help left files: $(ls -A)"

# Values that cannot work are refused, with the reason; the scheme of a
# socket is taken in any case.
RECTOVER_LPT1='|  ' RECTOVER_LPT2='' RECTOVER_LPT3=socket://printserver:lpd \
  RECTOVER_LPT4=SOCKET://printserver run --help
ports=$(sed -n '/^Printer ports now:$/,/^$/p' <<<"$out")
expected="Printer ports now:
  LPT1  invalid: | names no command
  LPT2  invalid: RECTOVER_LPT2 is empty; unset it for the default
  LPT3  invalid: socket://printserver:lpd: the port must be a number from 1 to 65535
  LPT4  socket: printserver:9100"
[ "$ports" = "$expected" ] || e2e_fail "--help refused ports:
$ports"
[ $status -eq 0 ] || e2e_fail "--help with refused ports: status $status"

# Unset: the parallel device when there is one, else a file here.
if [ ! -e /dev/lp1 ]; then
  unset RECTOVER_LPT2
  run --help
  grep -qx "  LPT2  file: $PWD/LPT2.PRN" <<<"$out" || e2e_fail "--help, LPT2 unset: $out"
fi

# On a terminal: the same text, on the normal screen, the terminal as it was.
E2E_STDIN=/dev/null e2e_start version --version
e2e_expect_status version 0
e2e_wait_row version 1 "rectover 1.30"
e2e_expect_sane version
e2e_start help --help
e2e_expect_status help 0
e2e_wait_text help "^  LPT4  file: $E2E_DIR/help/spool/lpt4.prn$"
e2e_expect_sane help
[ -z "$(e2e_stderr help)" ] || e2e_fail "--help on a terminal: standard error" help

e2e_pass
