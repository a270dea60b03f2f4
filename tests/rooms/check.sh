#!/usr/bin/env bash
# Holds the code to the rooms of ARCHITECTURE.md: every folder of src/ is a
# room of its table, every include of another room's header is an arrow the
# table allows, every allowed arrow points to a room lower in the table, and
# neither the table nor the includes close a circle of rooms.
#   tests/rooms/check.sh SOURCE_DIR
set -uo pipefail
root=${1:?usage: check.sh SOURCE_DIR}
failures=0
fail() {
  echo "rooms: $*" >&2
  failures=$((failures + 1))
}

# The table: "| `room/` | what lives there | `below/` `other/` |", top room first.
declare -A allowed=() position=()
rooms=()
while IFS= read -r row; do
  room=$(sed -E 's/^\| `([a-z]+)\/`.*/\1/' <<<"$row")
  below=$(sed -E 's/.*\|([^|]*)\|[[:space:]]*$/\1/' <<<"$row" | grep -oE '`[a-z]+/`' | tr -d '`/' |
    tr '\n' ' ')
  position[$room]=${#rooms[@]}
  rooms+=("$room")
  allowed[$room]=" $below"
done < <(grep -E '^\| `[a-z]+/` \|' "$root/ARCHITECTURE.md")
[ ${#rooms[@]} -gt 0 ] || { echo "rooms: ARCHITECTURE.md has no table of rooms" >&2; exit 1; }

# The table itself: each allowed arrow goes down to a room of the table.
table_arrows=""
for room in "${rooms[@]}"; do
  for below in ${allowed[$room]}; do
    if [ -z "${position[$below]+x}" ]; then
      fail "ARCHITECTURE.md: $room/ may include $below/, which is no room of the table"
    elif [ "${position[$below]}" -le "${position[$room]}" ]; then
      fail "ARCHITECTURE.md: $room/ may include $below/, which stands above it in the table"
    fi
    table_arrows+="$room $below"$'\n'
  done
done

# Every folder of src/ is a room, and nothing lies outside a room.
for dir in "$root"/src/*/; do
  dir=$(basename "$dir")
  [ -n "${position[$dir]+x}" ] || fail "src/$dir/ is not a room of ARCHITECTURE.md's table"
done
for file in "$root"/src/*; do
  [ -f "$file" ] && fail "src/$(basename "$file") lies in no room"
done
for room in "${rooms[@]}"; do
  [ -d "$root/src/$room" ] || fail "ARCHITECTURE.md names $room/, which src/ does not hold"
done

# The includes: an include of "other/..." from src/room/ is an arrow room -> other.
code_arrows=""
while IFS=: read -r file line text; do
  from=${file#"$root"/src/}
  from=${from%%/*}
  to=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*/\1/' <<<"$text")
  [ "$to" = "$from" ] && continue
  if [ -z "${position[$to]+x}" ]; then
    fail "${file#"$root"/}:$line includes \"$to/...\", which is no room"
  elif [[ "${allowed[$from]-}" != *" $to "* ]]; then
    fail "${file#"$root"/}:$line: $from/ -> $to/ is not an arrow ARCHITECTURE.md allows"
  fi
  code_arrows+="$from $to"$'\n'
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' "$root/src" \
  --include='*.h' --include='*.cpp')

# Circles: tsort names the rooms of any loop.
for what in table code; do
  arrows=table_arrows
  [ $what = code ] && arrows=code_arrows
  if ! loop=$(sort -u <<<"${!arrows}" | grep . | tsort 2>&1 >/dev/null); then
    fail "the $what's arrows close a circle of rooms: $(grep -v 'input contains a loop' <<<"$loop" |
      sed 's/^tsort: //' | tr '\n' ' ')"
  fi
done

arrows=$(sort -u <<<"$code_arrows" | grep -c .)
if [ $failures -gt 0 ]; then
  echo "rooms: $failures fault(s)" >&2
  exit 1
fi
echo "rooms: ${#rooms[@]} rooms, $arrows arrows between them, each one the table allows; no circle"
