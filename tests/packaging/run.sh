# make run builds both programs, rectover-preview too, and then starts
# rectover on the sample letter (here without keys, so it ends at once).
source "$(dirname "$0")/lib.bash" "$@"

preview=$PK_BUILD/rectover-preview
mv "$preview" "$PK_DIR/rectover-preview"
trap '[ -e "$preview" ] || mv "$PK_DIR/rectover-preview" "$preview"; rm -rf "$PK_DIR"' EXIT

# Whatever the program says without keys and a terminal, make has run it.
make -C "$PK_SRC" BUILD="$PK_BUILD" run </dev/null >"$PK_DIR/make.log" 2>&1 || true
[ -x "$preview" ] || { cat "$PK_DIR/make.log" >&2; pk_fail "make run left no $preview"; }
version=$("$preview" --version) || pk_fail "rectover-preview --version failed"
[ "$version" = "rectover-preview $PK_VERSION" ] || pk_fail "rectover-preview --version: $version"
grep -q "cd examples && $PK_BUILD/rectover LETTER" "$PK_DIR/make.log" ||
  { cat "$PK_DIR/make.log" >&2; pk_fail "make run did not start rectover"; }

pk_pass
