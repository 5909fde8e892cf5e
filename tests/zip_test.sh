#!/usr/bin/env bash
# Checks the Windows archive: it holds matrix.exe, the Windows page as
# README.txt and the licence (with CR LF line ends) in matrix-VERSION-win64/,
# and the matrix.exe unpacked from it runs a dialogue under Wine. It is
# unpacked in the build/ of the tree this script is in, never in TMPDIR, which
# may be mounted where nothing can be started.
# Usage: tests/zip_test.sh matrix-VERSION-win64.zip VERSION
set -euo pipefail
# shellcheck source=SCRIPTDIR/../packaging/folders.sh
. "$(dirname "$(readlink -f "$0")")/../packaging/folders.sh"
# The tools' words, which this script reads, as the C locale writes them.
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
version=$2
folder=matrix-$version-win64
mkdir -p "$here/../build"
work=$(mktemp -d "$(cd "$here/../build" && pwd)/zip-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "$(basename "$zip"): $*" >&2
  exit 1
}

[ "$(basename "$zip")" = "$folder.zip" ] || fail "the file name does not match version $version"
python3 - "$zip" "$work" <<'PYTHON'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as archive:
    print("\n".join(archive.namelist()), file=open(sys.argv[2] + "/names", "w"))
    archive.extractall(sys.argv[2])
PYTHON
printf '%s\n' "$folder/LICENSE.txt" "$folder/README.txt" "$folder/matrix.exe" >"$work/expected"
cmp -s "$work/names" "$work/expected" || fail "holds $(tr '\n' ' ' <"$work/names")"
for text in LICENSE.txt README.txt; do
  if grep -q $'[^\r]$' "$work/$folder/$text"; then fail "$text has a line without CR LF"; fi
done
grep -q 'the matrix authors' "$work/$folder/LICENSE.txt" || fail "LICENSE.txt is not the licence"
# The page written for Windows users, not the README of the source tree.
sed 's/$/\r/' "$here/../packaging/windows-readme.txt" >"$work/page"
cmp -s "$work/page" "$work/$folder/README.txt" ||
  fail "README.txt is not packaging/windows-readme.txt with CR LF line ends"

# shellcheck source=SCRIPTDIR/wine.sh
. "$here/wine.sh"
wine_start "$work/$folder/matrix.exe"
status=0
"$here/check_dialogue.sh" "$work/$folder/matrix.exe" "$wine" || status=$?
wine_stop
[ $status -eq 0 ] && echo "$(basename "$zip") holds a matrix.exe that runs under Wine"
exit $status
