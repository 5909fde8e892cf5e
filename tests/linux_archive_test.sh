#!/usr/bin/env bash
# Checks an archive for any Linux: its name carries VERSION, it holds in one
# folder of its name the program, the manual page, the licence and the page
# for Linux users as README, which lists exactly those files; every member is
# root's and dated by the changelog's top entry; the program is the one the
# Debian package DEB of the same build installs; no member holds the path of
# the sources it was built from; and the program unpacked from it runs a
# dialogue (through LAUNCHER, an emulator, for another machine). It is
# unpacked in the build/ of the tree this script is in, never in TMPDIR,
# which may be mounted where nothing can be started.
# Usage: tests/linux_archive_test.sh ARCHIVE VERSION DEB [LAUNCHER...]
set -euo pipefail
# shellcheck source=SCRIPTDIR/../packaging/folders.sh
. "$(dirname "$(readlink -f "$0")")/../packaging/folders.sh"
# The tools' words, which this script reads, as the C locale writes them.
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
tree=$(cd "$here/.." && pwd)
archive=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
version=$2
deb=$3
shift 3
mkdir -p "$tree/build"
work=$(mktemp -d "$tree/build/linux-archive-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "$(basename "$archive"): $*" >&2
  exit 1
}
# shellcheck source=SCRIPTDIR/page_blocks.sh
. "$here/page_blocks.sh"

folder=$(basename "$archive" .tar.gz)
[[ $folder == matrix-$version-linux-* ]] || fail "the file name does not match version $version"
printf '%s\n' "$folder/" "$folder/LICENSE" "$folder/README" "$folder/matrix" "$folder/matrix.1" \
  >"$work/expected"
tar -tzf "$archive" >"$work/names"
cmp -s "$work/names" "$work/expected" || fail "holds $(tr '\n' ' ' <"$work/names")"
# The page's list of what the archive holds is what it holds.
page_section "$tree/packaging/linux-readme.txt" "What the archive holds" | awk '/^    / { print $1 }' |
  sort >"$work/listed"
sed -n "s|^$folder/\(.\)|\1|p" "$work/names" | sort >"$work/held"
cmp -s "$work/held" "$work/listed" ||
  fail "its README lists $(tr '\n' ' ' <"$work/listed")"

date=$(date -u -d "@$(dpkg-parsechangelog -l "$tree/packaging/changelog" -STimestamp)" '+%F %R')
tar -tvzf "$archive" --utc | awk -v date="$date" '$2 != "0/0" || $4 " " $5 != date { print; bad = 1 }
  END { exit bad }' >"$work/undated" || fail "members not root's or not of $date: $(cat "$work/undated")"

tar -xzf "$archive" -C "$work"
unpacked=$work/$folder
cmp -s "$unpacked/README" "$tree/packaging/linux-readme.txt" || fail "README is not packaging/linux-readme.txt"
cmp -s "$unpacked/LICENSE" "$tree/LICENSE" || fail "LICENSE is not the licence"
manual=$(head -n 1 "$unpacked/matrix.1")
[[ $manual == *"\"matrix $version\""* ]] || fail "the manual page's header is: $manual"
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/bin/matrix >"$work/packaged"
cmp -s "$unpacked/matrix" "$work/packaged" || fail "matrix is not the program of $(basename "$deb")"
if grep -rlF "$tree" "$unpacked" >"$work/paths"; then
  fail "members hold the build's path $tree: $(cat "$work/paths")"
fi

"$here/check_dialogue.sh" "$unpacked/matrix" "$@"
echo "$(basename "$archive") holds the program of $(basename "$deb"), which runs a dialogue"
