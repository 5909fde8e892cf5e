#!/usr/bin/env bash
# Checks the raising of the version and the release's refusal of one that
# disagrees, on copies of the source tree in a scratch folder under WORK_DIR:
# packaging/new_version.sh raises it in every file that carries it, dated
# now, and refuses a bad version or change with the files left as they were;
# packaging/release.sh refuses, before it builds anything or writes to dist/,
# each way of raising it by hand that a release would only fail on later.
# Usage: tests/version_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$1" && pwd)
mkdir -p "$2"
work=$(mktemp -d "$(cd "$2" && pwd)/version.XXXXXX")
trap 'rm -rf "$work"' EXIT
export LC_ALL=C
# shellcheck source=SCRIPTDIR/page_blocks.sh
. "$here/page_blocks.sh"

fail() {
  echo "$*" >&2
  exit 1
}

pristine=$work/pristine
mkdir "$pristine"
tar -C "$source_dir" --exclude=./build --exclude=./dist --exclude=./.git -cf - . | tar -C "$pristine" -xf -
old=$("$pristine/packaging/check_version.sh")
tree=$work/tree
# A fresh copy of the sources in $tree, with a dist/ of an earlier release.
fresh() {
  rm -rf "$tree"
  cp -a "$pristine" "$tree"
  mkdir "$tree/dist"
  echo earlier >"$tree/dist/matrix_earlier.deb"
}
# FIELD of the changelog's entry in $tree that has OFFSET entries above it.
entry() { dpkg-parsechangelog -l "$tree/packaging/changelog" --offset "$1" --count 1 -S "$2"; }
# The files a version is raised in are those of the pristine copy.
as_before() {
  local file
  for file in CMakeLists.txt README.md packaging/changelog; do
    cmp -s "$pristine/$file" "$tree/$file" || fail "$1: $file was changed"
  done
}

# --- Raising the version: one call changes every file that carries it.
fresh
change="Shows the largest value in a wider field, with a line long enough that it is wrapped twice over in the changelog's entry."
before=$(date +%s)
(cd "$tree" && packaging/new_version.sh 9.0.0 "$change") >"$work/out" 2>&1 ||
  fail "new_version.sh 9.0.0 failed: $(cat "$work/out")"
after=$(date +%s)
[ "$("$tree/packaging/check_version.sh")" = 9.0.0 ] || fail "after new_version.sh 9.0.0 the version does not agree"
grep -q '^project(matrix VERSION 9\.0\.0 ' "$tree/CMakeLists.txt" || fail "project() was not raised to 9.0.0"
[ "$(entry 0 Maintainer)" = "$(entry 1 Maintainer)" ] || fail "the new entry's maintainer is $(entry 0 Maintainer)"
{ [ "$(entry 0 Distribution)" = "$(entry 1 Distribution)" ] && [ "$(entry 0 Urgency)" = "$(entry 1 Urgency)" ]; } ||
  fail "the new entry is for $(entry 0 Distribution), urgency $(entry 0 Urgency)"
{ [ "$(entry 0 Timestamp)" -ge "$before" ] && [ "$(entry 0 Timestamp)" -le "$after" ]; } ||
  fail "the new entry is dated $(entry 0 Date), not now"
[ "$(entry 0 Changes | sed -n 's/^  \*//p; s/^    //p' | tr -s ' \n' '  ' | sed 's/^ //; s/ $//')" = "$change" ] ||
  fail "the new entry's change is: $(entry 0 Changes)"
[ "$(entry 1 Version)" = "$old" ] || fail "the entry below the new one is $(entry 1 Version), not $old"
awk 'length > 80 { exit 1 }' "$tree/packaging/changelog" || fail "the changelog has a line wider than 80 columns"
[ "$(grep -c -E 'matrix[-_]9\.0\.0' "$tree/README.md")" = "$(grep -c -E "matrix[-_]${old//./\\.}" "$pristine/README.md")" ] ||
  fail "the README's released file names were not all raised"
# Only the old entry still names the old version.
found=$(cd "$tree" && { grep -r -F -- "$old" . || true; })
[ "$found" = "./packaging/changelog:$(head -n 1 "$pristine/packaging/changelog")" ] ||
  fail "after new_version.sh, more than the old changelog entry names $old: $found"

# --- Refused, with every file as it was: each case is ARGUMENTS|MESSAGE,
# the arguments as words, the change last.
refusals=(
  "1.0|\"1.0\" is not a version of three numbers joined by dots"
  "9.0.0.1|\"9.0.0.1\" is not a version of three numbers"
  "v9.0.0|\"v9.0.0\" is not a version of three numbers"
  "9.01.0|\"9.01.0\" is not a version of three numbers"
  "$old|$old is not above the current version, $old"
  "0.0.0|0.0.0 is not above the current version, $old"
)
for case in "${refusals[@]}"; do
  version=${case%%|*}
  message=${case#*|}
  fresh
  status=0
  (cd "$tree" && packaging/new_version.sh "$version" "A change.") >"$work/out" 2>&1 || status=$?
  [ $status = 1 ] || fail "new_version.sh $version exited with $status: $(cat "$work/out")"
  grep -q -F -- "$message" "$work/out" || fail "new_version.sh $version said: $(cat "$work/out")"
  grep -q -F "nothing was changed" "$work/out" || fail "new_version.sh $version did not say it changed nothing"
  as_before "new_version.sh $version"
done
fresh
status=0
(cd "$tree" && packaging/new_version.sh 9.0.0 " ") >"$work/out" 2>&1 || status=$?
{ [ $status = 1 ] && grep -q "the change is empty" "$work/out"; } || fail "an empty change was taken: $(cat "$work/out")"
as_before "an empty change"

# --- The release refuses a version raised by hand in some of its places,
# each case NAME|EDIT|MESSAGE, the edit run in the tree: nothing is built,
# and dist/ stays as it was.
set_project() { sed -i "s/^project(matrix VERSION [^ ]* /project(matrix VERSION $1 /" CMakeLists.txt; }
raise() { packaging/new_version.sh 9.0.0 "A change." >/dev/null; }
restore() { cp "$pristine/$1" "$1"; }
trailer_of_below() { sed -i "0,/^ -- /s/^\\( -- .*>  \\).*/\\1$(entry 1 Date)/" packaging/changelog; }
# A release that goes on to build meets a cmake that only says so.
no_build=$work/no-build
mkdir "$no_build"
printf '#!/bin/sh\necho "cmake started: the release builds" >&2\nexit 1\n' >"$no_build/cmake"
chmod +x "$no_build/cmake"
disagreements=(
  "project() raised alone|set_project 9.0.0|packaging/changelog: its top entry is version $old, and project() in CMakeLists.txt says 9.0.0."
  "the changelog's entry added at its end|raise && { tail -n +7 packaging/changelog && head -n 6 packaging/changelog; } >c && mv c packaging/changelog|Add the entry of 9.0.0 at the top of packaging/changelog"
  "project() left behind|raise && restore CMakeLists.txt|Raise the VERSION in project() in CMakeLists.txt to 9.0.0."
  "the README left behind|raise && restore README.md|README.md: it names its released files as matrix-$old"
  "the new entry dated as the one below|raise && trailer_of_below|not after the entry below it, $old"
  "the new entry numbered as the one below|raise && restore CMakeLists.txt && restore README.md && sed -i '1s/(9.0.0)/($old)/' packaging/changelog|its top entry, $old, is not numbered above the entry below it, $old."
)
for case in "${disagreements[@]}"; do
  IFS='|' read -r name edit message <<<"$case"
  fresh
  (cd "$tree" && eval "$edit") || fail "$name: the edit failed"
  status=0
  (cd "$tree" && PATH=$no_build:$PATH packaging/release.sh) >"$work/out" 2>&1 || status=$?
  [ $status = 1 ] || fail "$name: the release exited with $status: $(cat "$work/out")"
  grep -q -F -- "$message" "$work/out" || fail "$name: the release said: $(cat "$work/out")"
  grep -q -F "packaging/new_version.sh VERSION CHANGE" "$work/out" || fail "$name: the release did not name packaging/new_version.sh"
  { [ "$(ls "$tree/dist")" = matrix_earlier.deb ] && [ ! -e "$tree/build" ]; } ||
    fail "$name: the release built or wrote to dist/ before refusing"
  # new_version.sh refuses to raise a version that disagrees already.
  status=0
  (cd "$tree" && packaging/new_version.sh 9.9.9 "A change.") >"$work/out" 2>&1 || status=$?
  { [ $status = 1 ] && grep -q -F "the version is not the same in every file" "$work/out"; } ||
    fail "$name: new_version.sh raised a version that disagrees: $(cat "$work/out")"
done

# --- releasing.md's day runs the README's test command and the scripts there are.
n=$(page_blocks "$source_dir/doc/releasing.md" "The release day" "$work/day")
[ "$n" -gt 0 ] || fail "releasing.md gives no command for the release day"
readme_tests=$(page_section "$source_dir/README.md" "Two commands" | sed -n 's/^    \(cmake --workflow .*\)/\1/p')
for ((i = 1; i <= n; i++)); do
  command=$(sed 's/^ *//' "$work/day/$i")
  case $command in
    "cmake --workflow "*)
      [ "$command" = "$readme_tests" ] || fail "releasing.md's test command is not the README's: $command" ;;
    packaging/*)
      [ -x "$source_dir/${command%% *}" ] || fail "releasing.md runs ${command%% *}, which is no script of the tree" ;;
  esac
done
echo "new_version.sh raises the version in every file; the release refuses ${#disagreements[@]} disagreements before it builds"
