# make install puts exactly the programs (the spooler's filter in the
# spooler's filter directory), the PPD, their manual pages, the documents
# (README with what it links to, changelog, copyright) and the examples under
# PREFIX inside DESTDIR; the manual pages read cleanly; make uninstall takes
# them away again and leaves other files alone.
source "$(dirname "$0")/lib.bash" "$@"

root=$PK_DIR/root
prefix=/opt/rv
doc=$root$prefix/share/doc/rectover
pk_make install DESTDIR="$root" PREFIX="$prefix"
pk_same "installed files" "$(pk_expected_files "$prefix")" "$(pk_files "$root")"
cmp "$PK_SRC/README.md" "$doc/README.md" || pk_fail "README differs"

# Every file the README links to (a picture, a page) stands beside the
# installed README as it stands beside the README of the sources.
links=$(grep -o '](\([^)#]*\))' "$PK_SRC/README.md" | sed 's/^](//; s/)$//' | grep -v '^[a-z]*:' || true)
[ -n "$links" ] || pk_fail "no link found in README.md"
while IFS= read -r link; do
  cmp "$PK_SRC/$link" "$doc/$link" || pk_fail "README links to $link, not installed beside it"
done <<<"$links"

# The copyright file is LICENSE in Debian's machine-readable form: its
# copyright line, and its text with each line indented and an empty one as " .".
copyright=$(sed -n 's/^Copyright (c) //p' "$PK_SRC/LICENSE")
grep -qx "Copyright: $copyright" "$doc/copyright" || pk_fail "copyright does not name: $copyright"
text=$(awk 'on { print } last == "" && /^License: Expat$/ { on = 1 } { last = $0 }' "$doc/copyright" |
  sed 's/^ //; s/^\.$//')
pk_same "licence text in copyright" "$(sed '1,/^Copyright /d' "$PK_SRC/LICENSE" | sed '/./,$!d')" "$text"

# The changelog is in Debian's format, newest entry first, for this version.
zcat "$doc/changelog.gz" >"$PK_DIR/changelog"
version=$(dpkg-parsechangelog -l "$PK_DIR/changelog" -S Version) || pk_fail "changelog unreadable"
[ "$version" = "$PK_VERSION" ] || pk_fail "the changelog's newest entry is $version, not $PK_VERSION"

# The installed programs run from where they were put.
filter=$root$(cups-config --serverbin 2>/dev/null || echo /usr/lib/cups)/filter/rectover-cups
for program in rectover rectover-preview rectover-cups; do
  path=$root$prefix/bin/$program
  [ "$program" != rectover-cups ] || path=$filter
  version=$("$path" --version) || pk_fail "$program --version failed"
  [ "$version" = "$program $PK_VERSION" ] || pk_fail "installed $program --version: $version"
done

# groff finds nothing to warn about, and man shows every section.
for page in rectover rectover-preview rectover-cups; do
  file=$root$prefix/share/man/man1/$page.1.gz
  warnings=$(zcat "$file" | groff -man -ww -z 2>&1)
  [ -z "$warnings" ] || pk_fail "groff on $page.1: $warnings"
  shown=$(MANWIDTH=80 man -l "$file" 2>&1)
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES "BUGS AND LIMITS"; do
    grep -qx "$section" <<<"$shown" || pk_fail "man -l $page.1 shows no $section"
  done
  # The licence as LICENSE names it, with its copyright line.
  notice=$(sed -n '/^COPYRIGHT$/,/^SEE ALSO$/p' <<<"$shown" | tr -s ' \n' '  ')
  for words in "Copyright (c) $copyright." "under the $(head -n 1 "$PK_SRC/LICENSE"):"; do
    grep -qF "$words" <<<"$notice" || pk_fail "$page.1's COPYRIGHT does not say: $words"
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
