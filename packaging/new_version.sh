#!/usr/bin/env bash
# Raises the version to VERSION everywhere a release carries it: project() in
# CMakeLists.txt, a new entry at the top of packaging/changelog with each
# CHANGE an item of it, the maintainer of the entry below and the date now,
# and the released file names the README gives. Refuses, changing nothing, a
# VERSION that is not three numbers joined by dots or not above the current
# one (as dpkg orders versions), an empty CHANGE, one of several lines or one
# with a word no line of 80 columns can hold, a checkout with uncommitted
# changes, which its edits would mix with, and a tree that
# packaging/check_version.sh refuses as it stands. Works on the tree it lies
# in, from any folder and through a symbolic link.
# Usage: packaging/new_version.sh VERSION CHANGE...
set -euo pipefail
# shellcheck source=SCRIPTDIR/folders.sh
. "$(dirname "$(readlink -f "$0")")/folders.sh"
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
[ $# -ge 2 ] || {
  echo "usage: packaging/new_version.sh VERSION CHANGE..." >&2
  exit 2
}
new=$1
shift
items=("$@")
if ! [[ $new =~ ^$three_numbers$ ]]; then
  [[ ! $new =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] ||
    refuse "\"$new\" has a number with a leading zero: write each of its three numbers without one, as 1.0.2"
  refuse "\"$new\" is not a version of three numbers joined by dots, as 1.2.3"
fi
for ((i = 0; i < ${#items[@]}; i++)); do
  # Which change, where there are several.
  nth=""
  [ ${#items[@]} = 1 ] || nth=" $((i + 1)) of ${#items[@]}"
  [[ ${items[i]} =~ [^[:space:]] ]] || refuse "the change$nth is empty: say in a line what the release brings"
  [[ ${items[i]} != *$'\n'* ]] || refuse "the change$nth is of several lines: give it as one, which is wrapped"
  read -r -a words <<<"${items[i]}"
  for word in "${words[@]}"; do
    [ "$(columns "$word")" -le 76 ] || refuse "the change$nth holds a word wider than 76 columns, which no line of 80 can wrap: $word"
  done
done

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
  # Each change as an item, its words filled within 80 columns.
  for item in "${items[@]}"; do
    read -r -a words <<<"$item"
    line="  *"
    for word in "${words[@]}"; do
      if [ "$line" != "  *" ] && [ $(($(columns "$line") + 1 + $(columns "$word"))) -gt 80 ]; then
        printf '%s\n' "$line"
        line="   "
      fi
      line+=" $word"
    done
    printf '%s\n' "$line"
  done
  printf '\n -- %s  %s\n\n' "$(field Maintainer)" "$(date -u -R -d "@$now")"
  cat packaging/changelog
} >packaging/changelog.new
mv CMakeLists.txt.new CMakeLists.txt
mv README.md.new README.md
mv packaging/changelog.new packaging/changelog

packaging/check_version.sh >/dev/null
echo "matrix is now version $new, dated $(field Date): CMakeLists.txt, packaging/changelog and README.md"
