# --help and --version, with and without a terminal: the text on standard
# output, status 0, nothing on standard error, the screen and the current
# directory left alone; --help resolves the printer ports as a print would,
# and lists the print queues that lpstat names.
source "$(dirname "$0")/lib.bash" "$1"

mkdir "$E2E_DIR/plain" "$E2E_DIR/bin"
cd "$E2E_DIR/plain"
# A stand-in lpstat, first on the PATH: no queues until a case gives some.
lpstat_says() {
  printf '#!/bin/sh\n[ "$*" = -e ] || exit 9\n%s\n' "$1" >"$E2E_DIR/bin/lpstat"
  chmod +x "$E2E_DIR/bin/lpstat"
}
lpstat_says "exit 0"
export PATH="$E2E_DIR/bin:$PATH"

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

# The system's print queues, each with a line that, pasted into a shell,
# makes a print go through lp to that queue, whatever its name holds.
lpstat_says "printf '%s\\n' dotmatrix office/duplex \"it's\" 'a\$b;c'"
run --help
[ $status -eq 0 ] && [ -z "$err" ] || e2e_fail "--help with queues: status $status, $err"
queues=$(sed -n '/^Print queues now/,/^$/p' <<<"$out")
[ "$(sed -n 3,4p <<<"$queues")" = "  dotmatrix      RECTOVER_LPT1='|lp -d dotmatrix -o raw'
  office/duplex  RECTOVER_LPT1='|lp -d office/duplex -o raw'" ] || e2e_fail "--help queues:
$queues"
[ "$(tail -n 1 <<<"$out")" = "The menu keys, the files and more: man rectover" ] ||
  e2e_fail "--help ends: $(tail -n 1 <<<"$out")"
printf '#!/bin/sh\nprintf "[%%s]" "$@" >"$LP_OUT"\necho >>"$LP_OUT"\ncat >>"$LP_OUT"\n' \
  >"$E2E_DIR/bin/lp"
chmod +x "$E2E_DIR/bin/lp"
mkdir "$E2E_DIR/print"
printf 'Hello queue\r\n' >"$E2E_DIR/print/NOTE.DOC"
printed=0
while read -r name line; do
  value=$(eval "$line" && printf '%s' "$RECTOVER_LPT1")
  RECTOVER_LPT1=$value LP_OUT=$E2E_DIR/lp.out "$E2E_BIN" "$E2E_DIR/print/NOTE.DOC" /p </dev/null \
    >/dev/null 2>"$E2E_DIR/err" || e2e_fail "printing through $line: $(cat "$E2E_DIR/err")"
  [ "$(head -n 1 "$E2E_DIR/lp.out")" = "[-d][$name][-o][raw]" ] ||
    e2e_fail "$line ran: $(head -n 1 "$E2E_DIR/lp.out")"
  grep -q "Hello queue" "$E2E_DIR/lp.out" || e2e_fail "$line printed nothing"
  printed=$((printed + 1))
done < <(tail -n +3 <<<"$queues" | sed '/^$/d')
[ $printed -eq 4 ] || e2e_fail "$printed queues printed through"

# An lpstat that fails or does not answer lists nothing, and --help goes on.
for stand_in in "echo dotmatrix; exit 1" "echo dotmatrix; exec sleep 30"; do
  lpstat_says "$stand_in"
  SECONDS=0
  run --help
  [ $status -eq 0 ] && [ $SECONDS -lt 10 ] ||
    e2e_fail "--help, lpstat '$stand_in': status $status, $SECONDS s"
  ! grep -q "Print queues" <<<"$out" || e2e_fail "--help, lpstat '$stand_in': $out"
done
lpstat_says "exit 0"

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
