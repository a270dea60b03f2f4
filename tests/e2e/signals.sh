# SIGTERM and SIGHUP end the program with 128 + the signal, and a crash
# (here SIGSEGV, an abort, a file size limit passed) dies of its signal; every
# way out leaves the terminal as it was.
source "$(dirname "$0")/lib.bash" "$1"

for case in TERM:143 HUP:129 SEGV:139 ABRT:134 XFSZ:153; do
  sig=${case%%:*}
  session=sig$sig
  e2e_start "$session"
  e2e_wait_row "$session" 10 "                      RectoVER has found a COLOR Adapter."
  kill -"$sig" "$(e2e_pid "$session")"
  e2e_expect_status "$session" "${case#*:}"
  e2e_expect_sane "$session"
done

e2e_pass
