# Helpers for the packaging tests. A test script sources this file with the
# source directory, the build directory and the version as its arguments.
#
#   source "$(dirname "$0")/lib.bash" "$@"

set -euo pipefail

PK_SRC=$(realpath "${1:?usage: $0 SOURCE_DIR BUILD_DIR VERSION}")
PK_BUILD=$(realpath "${2:?usage: $0 SOURCE_DIR BUILD_DIR VERSION}")
PK_VERSION=${3:?usage: $0 SOURCE_DIR BUILD_DIR VERSION}
PK_DIR=$(mktemp -d "${TMPDIR:-/tmp}/rv-packaging.XXXXXX")
PK_NAME=$(basename "$0" .sh)
trap 'rm -rf "$PK_DIR"' EXIT

pk_fail() {
  echo "$PK_NAME: FAIL: $1" >&2
  exit 1
}

pk_pass() {
  echo "$PK_NAME: ok"
  exit 0
}

# pk_make TARGET [VARIABLE=VALUE...]: runs a target of the top Makefile on
# this build directory, as a user would.
pk_make() {
  make -s -C "$PK_SRC" BUILD="$PK_BUILD" "$@" >"$PK_DIR/make.log" 2>&1 ||
    { cat "$PK_DIR/make.log" >&2; pk_fail "make $*"; }
}

# The examples as the repository holds them (never a spool file or a saved
# configuration that a run left beside them).
pk_examples() {
  if git -C "$PK_SRC" rev-parse --git-dir >/dev/null 2>&1; then
    git -C "$PK_SRC" ls-files examples
  else
    (cd "$PK_SRC" && find examples -type f \( -name '*.DOC' -o -name '*.DPS' \))
  fi | sed 's|^examples/||' | sort
}

# pk_expected_files PREFIX: every file an installation puts under PREFIX,
# sorted.
pk_expected_files() {
  {
    echo "$1/bin/rectover"
    echo "$1/bin/rectover-preview"
    echo "$1/share/man/man1/rectover.1.gz"
    echo "$1/share/man/man1/rectover-preview.1.gz"
    echo "$1/share/man/man1/rectover-cups.1.gz"
    echo "$1/share/ppd/rectover/rectover-escp.ppd"
    # The spooler's filter where the spooler looks, whatever the prefix.
    echo "$(cups-config --serverbin 2>/dev/null || echo /usr/lib/cups)/filter/rectover-cups"
    echo "$1/share/doc/rectover/README.md"
    echo "$1/share/doc/rectover/changelog.gz"
    echo "$1/share/doc/rectover/copyright"
    echo "$1/share/doc/rectover/docs/preview-sheet.png"
    pk_examples | sed "s|^|$1/share/doc/rectover/examples/|"
  } | sort
}

# pk_files ROOT: every file (not directory) under ROOT, as absolute paths
# below it, sorted.
pk_files() {
  (cd "$1" && find . ! -type d | sed 's|^\.||' | sort)
}

# pk_same WHAT EXPECTED ACTUAL: fails with both lists unless they are equal.
pk_same() {
  [ "$2" = "$3" ] || pk_fail "$1 differ:
--- expected
$2
--- got
$3"
}
