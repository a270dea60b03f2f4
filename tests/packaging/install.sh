# make install puts exactly the programs, their manual pages, the README and
# the examples under PREFIX inside DESTDIR; the manual pages read cleanly;
# make uninstall takes them away again and leaves other files alone.
source "$(dirname "$0")/lib.bash" "$@"

root=$PK_DIR/root
prefix=/opt/rv
pk_make install DESTDIR="$root" PREFIX="$prefix"
pk_same "installed files" "$(pk_expected_files "$prefix")" "$(pk_files "$root")"
cmp "$PK_SRC/README.md" "$root$prefix/share/doc/rectover/README.md" || pk_fail "README differs"

# The installed programs run from where they were put.
for program in rectover rectover-preview; do
  version=$("$root$prefix/bin/$program" --version) || pk_fail "$program --version failed"
  [ "$version" = "$program $PK_VERSION" ] || pk_fail "installed $program --version: $version"
done

# groff finds nothing to warn about, and man shows every section.
for page in rectover rectover-preview; do
  file=$root$prefix/share/man/man1/$page.1.gz
  warnings=$(zcat "$file" | groff -man -ww -z 2>&1)
  [ -z "$warnings" ] || pk_fail "groff on $page.1: $warnings"
  shown=$(MANWIDTH=80 man -l "$file" 2>&1)
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES "BUGS AND LIMITS"; do
    grep -qx "$section" <<<"$shown" || pk_fail "man -l $page.1 shows no $section"
  done
done
shown=$(MANWIDTH=80 man -l "$root$prefix/share/man/man1/rectover.1.gz" 2>&1)
for section in "MENU KEYS" ENVIRONMENT FILES; do
  grep -qx "$section" <<<"$shown" || pk_fail "man -l rectover.1 shows no $section"
done

# Uninstalling removes our files and our own directories, nothing else.
touch "$root$prefix/bin/other" "$root$prefix/share/man/man1/other.1.gz"
pk_make uninstall DESTDIR="$root" PREFIX="$prefix"
pk_same "files left after uninstalling" "$(printf '%s\n' "$prefix/bin/other" "$prefix/share/man/man1/other.1.gz")" "$(pk_files "$root")"
[ ! -e "$root$prefix/share/doc/rectover" ] || pk_fail "share/doc/rectover is still there"
[ -d "$root$prefix/bin" ] || pk_fail "uninstalling removed bin/"

pk_pass
