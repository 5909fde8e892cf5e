#!/usr/bin/env bash
# Checks the source archive: unpacked into an empty folder, it builds with the
# release preset, and the program runs a dialogue. A file that building needs
# and the archive lacks fails the build. The folder is in the build/ of the
# tree this script is in, never in TMPDIR, which may be mounted where nothing
# can be started; git finds no checkout around it there.
# Usage: tests/source_archive_test.sh matrix-VERSION.tar.gz VERSION
set -euo pipefail
# shellcheck source=SCRIPTDIR/../packaging/folders.sh
. "$(dirname "$(readlink -f "$0")")/../packaging/folders.sh"
here=$(cd "$(dirname "$0")" && pwd)
archive=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
version=$2
mkdir -p "$here/../build"
work=$(mktemp -d "$(cd "$here/../build" && pwd)/source-archive-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
export GIT_CEILING_DIRECTORIES=$work

[ "$(basename "$archive")" = "matrix-$version.tar.gz" ] ||
  { echo "$(basename "$archive"): the file name does not match version $version" >&2; exit 1; }
tar -xzf "$archive" -C "$work"
[ "$(ls "$work")" = "matrix-$version" ] ||
  { echo "$(basename "$archive") does not unpack into matrix-$version/" >&2; exit 1; }
cd "$work/matrix-$version"
if ! { cmake --preset release && cmake --build --preset release; } >"$work/build.log" 2>&1; then
  cat "$work/build.log"
  echo "$(basename "$archive") does not build" >&2
  exit 1
fi
"$here/check_dialogue.sh" build/release/matrix
echo "$(basename "$archive") builds a working matrix"
