#!/usr/bin/env bash
# Checks a Debian package of matrix: its file name, control file, manual page
# and changelog all carry VERSION, it holds the copyright, and the program it
# installs runs a dialogue. Given a build folder, it makes the package first.
# Usage: tests/deb_test.sh DEB|BUILD_DIR VERSION [LAUNCHER...]
set -euo pipefail
# shellcheck source=SCRIPTDIR/../packaging/folders.sh
. "$(dirname "$(readlink -f "$0")")/../packaging/folders.sh"
# The tools' words, which this script reads, as the C locale writes them.
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
deb=$1
version=$2
shift 2
# The program is started from where it is unpacked: beside the package or in
# the build folder, for a TMPDIR may be mounted where nothing can be started.
if [ -d "$deb" ]; then near=$deb; else near=$(dirname "$deb"); fi
work=$(mktemp -d "$near/deb-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
[ -d "$deb" ] && deb=$("$here/../packaging/make_deb.sh" "$deb" "$work")

fail() {
  echo "$(basename "$deb"): $*" >&2
  exit 1
}
field() { dpkg-deb --field "$deb" "$1"; }

[ "$(field Package)" = matrix ] || fail "the package is not called matrix"
[ "$(field Version)" = "$version" ] || fail "control says version $(field Version), not $version"
[ "$(basename "$deb")" = "matrix_${version}_$(field Architecture).deb" ] ||
  fail "the file name does not match version $version"

dpkg-deb -x "$deb" "$work/root"
# Each file is read whole, then its first line taken: a reader that stopped
# early would leave gzip writing into a closed pipe.
manual=$(gzip -dc "$work/root/usr/share/man/man1/matrix.1.gz")
manual=${manual%%$'\n'*}
[[ $manual == *"\"matrix $version\""* ]] || fail "the manual page's header is: $manual"
changelog=$work/root/usr/share/doc/matrix/changelog.gz
changes=$(gzip -dc "$changelog")
[[ ${changes%%$'\n'*} == "matrix ($version) "* ]] || fail "the changelog's top entry is: ${changes%%$'\n'*}"
# The manual is dated by that entry: the day its trailer names.
day=$(sed -n 's/^ -- .*, *\([0-9]* [A-Z][a-z]* [0-9]*\) .*/\1/p' <<<"$changes")
day=${day%%$'\n'*}
[[ $manual == ".TH MATRIX 1 $(date -d "$day" +%F) "* ]] ||
  fail "the manual page's header is: $manual; the changelog's top entry is of $day"
grep -q '^License: Expat' "$work/root/usr/share/doc/matrix/copyright" || fail "no licence"

"$here/check_dialogue.sh" "$work/root/usr/bin/matrix" "$@"
echo "$(basename "$deb") is version $version and installs a working matrix"
