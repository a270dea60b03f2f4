# The preview's memory: a page printed over and over keeps each glyph once
# per place, so a 16 MB stream of "abcdefgh" CR (what a document whose lines
# end in CR alone prints) peaks below 64 MB; and where memory runs out (a
# small ulimit -v) it ends with one line on standard error and status 1,
# leaving no output and an old one as it was. Run only in the plain build:
# the sanitizers reserve more address space than any such limit.
#
#   bash tests/memory/preview.sh path/to/rectover-preview
set -euo pipefail

preview=$(realpath "${1:?usage: $0 path/to/rectover-preview}")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
fail() {
  echo "preview memory: $*" >&2
  exit 1
}

size=$((16 * 1024 * 1024))
(yes $'abcdefgh\r' | tr -d '\n' | head -c $size >overprint.prn) || true  # yes ends on SIGPIPE
[ "$(stat -c %s overprint.prn)" -eq $size ] || fail "no overprint stream could be made"
/usr/bin/time -f %M -o peak "$preview" overprint.prn overprint.pdf 2>err ||
  fail "the overprint stream ended with status $?: $(cat err)"
peak_kb=$(tail -n 1 peak)
[ "$peak_kb" -lt $((64 * 1024)) ] || fail "the overprint stream peaked at $peak_kb KB"

# A page that really holds much: 176 lines of 480 places on a 24 by 22 inch
# form, each place printed with four glyphs.
{
  printf '\e0\eC\0\026\eM\017'
  for _ in $(seq 176); do
    for c in A B C D; do
      printf "%0480d\r" 0 | tr 0 "$c"
    done
    printf '\n'
  done
} >full.prn
printf 'x\f' >small.prn

# The least address space (in 4 MB steps) in which a small page is drawn,
# then a little more than that for the full page.
limit=0
for mb in $(seq 8 4 256); do
  if (ulimit -v $((mb * 1024)) && "$preview" small.prn small.pdf) 2>/dev/null; then
    limit=$(((mb + 8) * 1024))
    break
  fi
done
[ "$limit" -gt 0 ] || fail "no small page could be drawn within 256 MB"

for old in "" "an old picture"; do
  rm -f full.pdf
  [ -z "$old" ] || printf '%s' "$old" >full.pdf
  status=0
  (ulimit -v "$limit" && exec "$preview" --width 24 full.prn full.pdf) 2>err || status=$?
  [ "$status" -eq 1 ] || fail "status $status within $limit KB (want 1): $(cat err)"
  [ "$(wc -l <err)" -eq 1 ] && grep -q '^rectover-preview: .*out of memory$' err ||
    fail "standard error within $limit KB: $(cat err)"
  if [ -z "$old" ]; then
    [ ! -e full.pdf ] || fail "an output was left within $limit KB"
  else
    [ "$(cat full.pdf)" = "$old" ] || fail "the old output changed within $limit KB"
  fi
  left=$(ls -A | grep -Ev '^(overprint\.prn|overprint\.pdf|full\.prn|full\.pdf|small\.prn|small\.pdf|peak|err)$' || true)
  [ -z "$left" ] || fail "left behind: $left"
done
"$preview" --width 24 full.prn full.pdf 2>/dev/null || fail "the full page failed without a limit"
echo "preview memory: ok (overprint peak $peak_kb KB; out of memory within $((limit / 1024)) MB)"
