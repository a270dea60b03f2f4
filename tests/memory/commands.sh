# Memory stays flat over a long session: ten thousand menu commands from a key
# script (dialogs, saves, prints into a spool file) reach a peak at most
# 128 KB above that of a thousand. Run only in the plain build: the
# sanitizers' bookkeeping grows with every allocation.
#
#   bash tests/memory/commands.sh SOURCE_DIR path/to/rectover
set -euo pipefail

src=${1:?usage: $0 SOURCE_DIR path/to/rectover}
export RECTOVER_BIN=${2:?usage: $0 SOURCE_DIR path/to/rectover}
read -r _ _ short_kb < <("$src/bench/run-commands" 1000)
read -r _ _ long_kb < <("$src/bench/run-commands" 10000)
if [ "$long_kb" -gt $((short_kb + 128)) ]; then
  echo "commands: peak $long_kb KB after 10000 commands, $short_kb KB after 1000" >&2
  exit 1
fi
echo "commands: ok (peak $short_kb KB after 1000 commands, $long_kb KB after 10000)"
