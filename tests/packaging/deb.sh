# make deb builds rectover_VERSION_ARCH.deb: the installed files under /usr,
# the libraries' packages (libunistring's too) and the font package as
# dependencies, programs that run from the unpacked package, and nothing
# lintian calls an error or a warning.
source "$(dirname "$0")/lib.bash" "$@"

deb=$PK_BUILD/rectover_${PK_VERSION}_$(dpkg --print-architecture).deb
rm -f "$deb"
pk_make deb
[ -f "$deb" ] || pk_fail "no $deb"

info=$(dpkg-deb -I "$deb")
field() { sed -n "s/^ $1: //p" <<<"$info"; }
[ "$(field Package)" = rectover ] || pk_fail "Package: $(field Package)"
[ "$(field Version)" = "$PK_VERSION" ] || pk_fail "Version: $(field Version)"
depends=$(field Depends)
for package in libc6 libncursesw6 libcairo2 'libunistring[0-9]+' fonts-dejavu-core; do
  grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || pk_fail "Depends lacks $package: $depends"
done

listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | sort)
pk_same "packaged files" "$(pk_expected_files /usr)" "$listed"

dpkg-deb -x "$deb" "$PK_DIR/unpacked"
for program in usr/bin/rectover usr/bin/rectover-preview usr/lib/cups/filter/rectover-cups; do
  [ "$("$PK_DIR/unpacked/$program" --version)" = "$(basename "$program") $PK_VERSION" ] ||
    pk_fail "packaged $program --version"
done
grep -Eq "(^|, )cups( |,|$)" <<<"$(field Recommends)" || pk_fail "Recommends lacks cups"

# lintian, as Debian checks its own packages; its notes (I:) do not fail.
if ! lintian --fail-on error,warning --display-info "$deb" >"$PK_DIR/lintian" 2>&1; then
  pk_fail "lintian:
$(grep -v '^running with root privileges' "$PK_DIR/lintian")"
fi

pk_pass
