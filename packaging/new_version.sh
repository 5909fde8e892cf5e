#!/usr/bin/env bash
# Raises the version to VERSION everywhere a release carries it: project() in
# CMakeLists.txt, a new entry at the top of packaging/changelog with CHANGE as
# its line, the maintainer of the entry below and the date now, and the
# released file names the README gives. Refuses, changing nothing, a VERSION
# that is not three numbers joined by dots or not above the current one (as
# dpkg orders versions), an empty CHANGE or one of several lines, a checkout
# with uncommitted changes, which its edits would mix with, and a tree that
# packaging/check_version.sh refuses as it stands. Works on the tree it lies
# in, from any folder and through a symbolic link.
# Usage: packaging/new_version.sh VERSION CHANGE
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
export LC_ALL=C
# shellcheck source=SCRIPTDIR/version_files.sh
. packaging/version_files.sh
# shellcheck source=SCRIPTDIR/needs.sh
. packaging/needs.sh

refuse() {
  echo "packaging/new_version.sh: $*; nothing was changed" >&2
  exit 1
}
[ $# -eq 2 ] || {
  echo "usage: packaging/new_version.sh VERSION CHANGE" >&2
  exit 2
}
new=$1
change=$2
number='(0|[1-9][0-9]*)'
[[ $new =~ ^$number\.$number\.$number$ ]] ||
  refuse "\"$new\" is not a version of three numbers joined by dots, as 1.2.3"
[[ $change =~ [^[:space:]] ]] || refuse "the change is empty: say in a line what the release brings"
[[ $change != *$'\n'* ]] || refuse "the change is of several lines: give it as one, which is wrapped"

missing=$(needs dpkg-parsechangelog dpkg-dev dpkg dpkg) || refuse "$missing"
if [ -e .git ]; then
  missing=$(needs git git) || refuse "$missing"
  changes=$(git status --porcelain --untracked-files=no 2>&1) || refuse "git cannot read the checkout: $changes"
  [ -z "$changes" ] ||
    refuse "the checkout has changes not committed:
$changes
commit or stash them first, so that the new version is a commit of its own"
fi
old=$(packaging/check_version.sh) ||
  refuse "packaging/check_version.sh refuses the tree as it stands, as said above"
dpkg --compare-versions "$new" gt "$old" || refuse "$new is not above the current version, $old"

field() { dpkg-parsechangelog -l packaging/changelog -S "$1"; }
now=$(date +%s)
[ "$now" -gt "$(field Timestamp)" ] ||
  refuse "the clock says $(date -u -R -d "@$now"), not after the top entry's date, $(field Date)"

# Each file is written beside itself first, and all of them replace the old
# ones only once every one is written.
trap 'rm -f CMakeLists.txt.new packaging/changelog.new README.md.new' EXIT
old_pattern=${old//./\\.}
sed "s/^project(matrix VERSION $old_pattern /project(matrix VERSION $new /" CMakeLists.txt >CMakeLists.txt.new
sed -E "s/matrix-$old_pattern($archive_ending)/matrix-$new\\1/g; s/matrix_$old_pattern($package_ending)/matrix_$new\\1/g" \
  README.md >README.md.new
{
  printf 'matrix (%s) %s; urgency=%s\n\n' "$new" "$(field Distribution)" "$(field Urgency)"
  # The change as an item, its words wrapped within 76 columns.
  printf '%s\n' "$change" | awk '
    {
      line = "  *"
      for (i = 1; i <= NF; i++) {
        if (line != "  *" && length(line) + 1 + length($i) > 76) {
          print line
          line = "   "
        }
        line = line " " $i
      }
      print line
    }'
  printf '\n -- %s  %s\n\n' "$(field Maintainer)" "$(date -u -R -d "@$now")"
  cat packaging/changelog
} >packaging/changelog.new
mv CMakeLists.txt.new CMakeLists.txt
mv README.md.new README.md
mv packaging/changelog.new packaging/changelog

packaging/check_version.sh >/dev/null
echo "matrix is now version $new, dated $(field Date): CMakeLists.txt, packaging/changelog and README.md"
