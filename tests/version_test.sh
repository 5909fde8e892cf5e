#!/usr/bin/env bash
# Checks the raising of the version and the release's refusal of one that
# disagrees, on copies of the source tree in a scratch folder under WORK_DIR:
# packaging/new_version.sh raises it in every file that carries it, dated
# now, and refuses a bad version or change with the files left as they were;
# packaging/release.sh refuses, before it builds anything or writes to dist/,
# each way of raising it by hand that a release would only fail on later.
# Usage: tests/version_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
# shellcheck source=SCRIPTDIR/../packaging/folders.sh
. "$(dirname "$(readlink -f "$0")")/../packaging/folders.sh"
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/scratch.sh
. "$here/scratch.sh"
# shellcheck source=SCRIPTDIR/page_blocks.sh
. "$here/page_blocks.sh"
# What it starts beyond the sources: git, and the changelog's parser.
skip_unless_installed git git dpkg-parsechangelog dpkg-dev
# As root, releasing.md's command for the notes runs as a fresh id of no
# account (scratch.sh).
[ "$(id -u)" != 0 ] || again_as_fresh_id
scratch version

# shellcheck source=SCRIPTDIR/../packaging/version_files.sh
. "$source_dir/packaging/version_files.sh"

pristine=$work/pristine
copy_sources "$pristine"
# A maintainer whose name is not ASCII: the trailer, 78 characters and 83
# bytes, is as wide as lintian takes.
sed -i '0,/^ -- /s/^ -- .*>  / -- Jiří Dvořáček <jiri.dvoracek@example.org>  /' "$pristine/packaging/changelog"
old=$("$pristine/packaging/check_version.sh")
old_re=${old//./\\.}
# Versions above the current one, whatever it is.
major=${old%%.*}
new=$((major + 1)).0.0
newer=$((major + 2)).0.0
# The README names the current version in prose too, above its released
# files: that is no file's name, and stays as it is.
sed -i "2a The first public build was matrix-$old, from an older tree." "$pristine/README.md"
first_name_line=$(grep -n -m 1 -E "$(released_name "$old_re")" "$pristine/README.md" | cut -d: -f1)
tree=$work/tree
# A fresh copy of the sources in $tree, with a dist/ of an earlier release.
fresh() {
  rm -rf "$tree"
  cp -a "$pristine" "$tree"
  mkdir "$tree/dist"
  echo earlier >"$tree/dist/matrix_earlier.deb"
}
# Its input's words on one line, one space apart.
one_line() { tr -s ' \n' '  ' | sed 's/^ //; s/ $//'; }
# FIELD of the changelog's entry in $tree that has OFFSET entries above it.
entry() { dpkg-parsechangelog -l "$tree/packaging/changelog" --offset "$1" --count 1 -S "$2"; }
# The files a version is raised in are those of the pristine copy.
as_before() {
  local file
  for file in CMakeLists.txt README.md packaging/changelog; do
    cmp -s "$pristine/$file" "$tree/$file" || fail "$1: $file was changed"
  done
}

# --- Raising the version: one call changes every file that carries it, run
# through a symbolic link from another folder. The first change names both
# versions, as a change may; the second, an item of its own, fills a line of
# 80 characters, more in bytes.
fresh
change="Brings $new after $old: shows the largest value in a wider field, with a line long enough that it is wrapped over in the changelog's entry."
second="Přidává řádek: příliš žluťoučký kůň úpěl ďábelské ódy, a to přesně na šířku."
ln -s "$tree/packaging/new_version.sh" "$work/raise"
before=$(date +%s)
(cd "$work" && ./raise "$new" "$change" "$second") >"$work/out" 2>&1 ||
  fail "new_version.sh $new failed: $(cat "$work/out")"
after=$(date +%s)
[ "$("$tree/packaging/check_version.sh")" = "$new" ] || fail "after new_version.sh $new the version does not agree"
grep -q "^project(matrix VERSION ${new//./\\.} " "$tree/CMakeLists.txt" || fail "project() was not raised to $new"
[ "$(entry 0 Maintainer)" = "$(entry 1 Maintainer)" ] || fail "the new entry's maintainer is $(entry 0 Maintainer)"
{ [ "$(entry 0 Distribution)" = "$(entry 1 Distribution)" ] && [ "$(entry 0 Urgency)" = "$(entry 1 Urgency)" ]; } ||
  fail "the new entry is for $(entry 0 Distribution), urgency $(entry 0 Urgency)"
{ [ "$(entry 0 Timestamp)" -ge "$before" ] && [ "$(entry 0 Timestamp)" -le "$after" ]; } ||
  fail "the new entry is dated $(entry 0 Date), not now"
[ "$(entry 0 Changes | sed -n 's/^  //p' | one_line)" = "* $change * $second" ] ||
  fail "the new entry's changes are: $(entry 0 Changes)"
grep -q -x -F "  * $second" "$tree/packaging/changelog" ||
  fail "a change of 76 characters is not an item of one line: $(entry 0 Changes)"
[ "$(entry 1 Version)" = "$old" ] || fail "the entry below the new one is $(entry 1 Version), not $old"
# Columns are characters, as a maintainer's name outside ASCII has them.
[ "$(LC_ALL=C.UTF-8 wc -L <"$tree/packaging/changelog")" -le 80 ] ||
  fail "the changelog has a line wider than 80 columns"
[ "$(grep -c -E "$(released_name "${new//./\\.}")" "$tree/README.md")" = \
  "$(grep -c -E "$(released_name "$old_re")" "$pristine/README.md")" ] ||
  fail "the README's released file names were not all raised"
# The old version stands on only in the entries that were there: below the
# new entry the changelog is the old one, the other two files differ only
# where they carried the version, and no other file is touched.
below=$(awk 'NR > 1 && /^[^ \t]/ { print NR; exit }' "$tree/packaging/changelog")
tail -n +"$below" "$tree/packaging/changelog" >"$work/below"
cmp -s "$work/below" "$pristine/packaging/changelog" ||
  fail "below the new entry, the changelog is not the one before"
for file in CMakeLists.txt README.md; do
  diff <(diff "$pristine/$file" "$tree/$file" | grep '^<' | sed "s/$old_re/$new/g") \
    <(diff "$pristine/$file" "$tree/$file" | grep '^>' | sed 's/^>/</') >/dev/null ||
    fail "$file was changed beyond its version: $(diff "$pristine/$file" "$tree/$file")"
done
grep -q -x -F "The first public build was matrix-$old, from an older tree." "$tree/README.md" ||
  fail "new_version.sh took the README's prose for a released file's name"
changed=$(diff -r -q "$pristine" "$tree" | grep -v '^Only in .*: dist$' || true)
[ "$(wc -l <<<"$changed")" = 3 ] || fail "new_version.sh changed other files than the three: $changed"

# --- Refused, with every file as it was: each case is SETUP|VERSION|MESSAGE,
# the setup run in the tree before the call.
# A checkout of the tree, its files all committed.
checkout() {
  git init -q && git add -A && git -c user.name=t -c user.email=t@example.org commit -q -m tree
}
# shellcheck disable=SC2034 # expanded where a refusal's setting is run
no_parser_path=$(path_without dpkg-parsechangelog "$work/no-parser")
refusals=(
  ":|1.0|\"1.0\" is not a version of three numbers joined by dots"
  ":|$new.1|\"$new.1\" is not a version of three numbers"
  ":|v$new|\"v$new\" is not a version of three numbers"
  ":|$((major + 1)).01.0|\"$((major + 1)).01.0\" has a number with a leading zero"
  ":|$old|$old is not above the current version, $old"
  ":|0.0.0|0.0.0 is not above the current version, $old"
  "checkout && echo more >>LICENSE|$new|the checkout has changes not committed:
 M LICENSE
commit or stash them first"
  "PATH=\$no_parser_path|$new|dpkg-parsechangelog is not installed: it comes with Debian's package dpkg-dev"
)
for case in "${refusals[@]}"; do
  IFS='|' read -r -d '' setup version message <<<"$case" || true
  message=${message%$'\n'}
  fresh
  status=0
  (cd "$tree" && eval "$setup" && packaging/new_version.sh "$version" "A change.") >"$work/out" 2>&1 || status=$?
  [ $status = 1 ] || fail "new_version.sh $version after $setup exited with $status: $(cat "$work/out")"
  said=$(cat "$work/out")
  [[ $said == *"$message"* ]] || fail "new_version.sh $version after $setup said: $said"
  [ "$(grep -c '^packaging/' <<<"$said")" = 1 ] || fail "new_version.sh $version after $setup said more than one thing: $said"
  [[ $said == *"nothing was changed"* ]] || fail "new_version.sh $version did not say it changed nothing"
  as_before "new_version.sh $version after $setup"
done
# An empty change, alone or among others, each case CHANGES|MESSAGE.
for case in " |the change is empty" "A change.| |the change 2 of 2 is empty"; do
  IFS='|' read -r -a changes <<<"$case"
  fresh
  status=0
  (cd "$tree" && packaging/new_version.sh "$new" "${changes[@]:0:${#changes[@]}-1}") >"$work/out" 2>&1 || status=$?
  { [ $status = 1 ] && grep -q "${changes[-1]}" "$work/out"; } || fail "an empty change was taken: $(cat "$work/out")"
  as_before "an empty change among \"$case\""
done

# --- The release refuses a version raised by hand in some of its places, or
# a top entry lintian would refuse, each case NAME|EDIT|MESSAGE, the edit run
# in the tree: nothing is built, and dist/ stays as it was.
set_project() { sed -i "s/^project(matrix VERSION [^ ]* /project(matrix VERSION $1 /" CMakeLists.txt; }
raise() { packaging/new_version.sh "$new" "A change." >/dev/null; }
restore() { cp "$pristine/$1" "$1"; }
# Gives the top entry's trailer the date of the trailer below, or the date DATE.
top_dated() { sed -i "0,/^ -- /s/^\\( -- .*>  \\).*/\\1${1:-$(entry 1 Date)}/" packaging/changelog; }
# A day of this year, and the weekday after its own.
some_day="15 Jun $(date -u +%Y) 09:00:00 +0000"
next_weekday=$(date -u -d "$some_day + 1 day" +%a)
# The copy's own entries: the top one's distribution and urgency, which a
# raise keeps, and the line of the last entry's trailer.
distribution=$(dpkg-parsechangelog -l "$pristine/packaging/changelog" -S Distribution)
urgency=$(dpkg-parsechangelog -l "$pristine/packaging/changelog" -S Urgency)
last_trailer=$(grep -n '^ -- ' "$pristine/packaging/changelog" | tail -n 1 | cut -d: -f1)
# A release that goes on to build meets a cmake that only says so.
no_build=$work/no-build
mkdir "$no_build"
printf '#!/bin/sh\necho "cmake started: the release builds" >&2\nexit 1\n' >"$no_build/cmake"
chmod +x "$no_build/cmake"
disagreements=(
  "project() raised alone|set_project $new|packaging/changelog line 1: its top entry is version $old, and project() in CMakeLists.txt says $new."
  "the changelog's entry added at its end|raise && { tail -n +7 packaging/changelog && head -n 6 packaging/changelog; } >c && mv c packaging/changelog|Add the entry of $new at the top of packaging/changelog"
  "project() left behind|raise && restore CMakeLists.txt|Raise the VERSION in project() in CMakeLists.txt to $new."
  "the README left behind|raise && restore README.md|README.md line $first_name_line: it names a released file matrix-$old"
  "the new entry dated as the one below|raise && top_dated|not after the entry below it, $old"
  "the new entry numbered as the one below|raise && restore CMakeLists.txt && restore README.md && sed -i '1s/($new)/($old)/' packaging/changelog|its top entry, $old, is not numbered above the entry below it, $old."
  "a heading without parentheses|raise && sed -i '1s/(\\($new\\))/\\1/' packaging/changelog|packaging/changelog line 1: dpkg-parsechangelog warns: badly formatted heading line: \"matrix $new $distribution; urgency=$urgency\"."
  "a heading without parentheses, told by no field of it|raise && sed -i '1s/(\\($new\\))/\\1/' packaging/changelog|the heading \"matrix (VERSION) DISTRIBUTION; urgency=URGENCY\""
  "an item written without its indent|raise && sed -i '3a * Second item, written by hand.' packaging/changelog|line 4: dpkg-parsechangelog warns: badly formatted heading line: \"* Second item, written by hand.\"."
  "an item without its indent, told by the top entry's own heading|raise && sed -i '3a * Second item, written by hand.' packaging/changelog|the heading \"matrix ($new) $distribution; urgency=$urgency\", the changes indented"
  "a top entry without its trailer|raise && sed -i 5d packaging/changelog|line 6: dpkg-parsechangelog warns: found start of entry where expected more change data or trailer: \"matrix ($old)"
  "a top entry with a Debian revision|raise && sed -i '1s/($new)/($new-1)/' packaging/changelog|its top entry is version $new-1, which has a Debian revision, -1: a release's version is three numbers"
  "a top entry dated after now|raise && top_dated '$(date -u -R -d '+1 day')'|line 5: the top entry is dated $(date -u -R -d '+1 day' | cut -c 1-16)"
  "a top entry's line wider than 80 columns|raise && sed -i \"3s/.*/  * \$(printf '%038d' 0) \$(printf '%038d' 0)/\" packaging/changelog|line 3: a line of the top entry is wider than 80 columns, which lintian refuses"
  "no changelog|rm packaging/changelog|packaging/changelog: it is missing"
  "a weekday not the date's|raise && top_dated '$next_weekday, ${some_day#*, }'|line 5: the top entry is dated $next_weekday, ${some_day#*, }"
  "one space before the date|raise && sed -i '0,/^ -- /s/>  /> /' packaging/changelog|line 5: dpkg-parsechangelog warns: badly formatted trailer line"
  "the entry below badly formed|raise && sed -i '$((last_trailer + 6))s/>  /> /' packaging/changelog|line $((last_trailer + 6)): dpkg-parsechangelog warns: badly formatted trailer line"
)
for case in "${disagreements[@]}"; do
  IFS='|' read -r name edit message <<<"$case"
  fresh
  (cd "$tree" && eval "$edit") || fail "$name: the edit failed"
  status=0
  # With CDPATH exported, as some users' start-up files have it.
  (cd "$tree" && PATH=$no_build:$PATH CDPATH=".:$work" packaging/release.sh) >"$work/out" 2>&1 || status=$?
  [ $status = 1 ] || fail "$name: the release exited with $status: $(cat "$work/out")"
  [ "$(grep -c -F -- "$message" "$work/out")" = 1 ] || fail "$name: the release said, not once: $(cat "$work/out")"
  grep -q -F "packaging/new_version.sh VERSION CHANGE" "$work/out" || fail "$name: the release did not name packaging/new_version.sh"
  { [ "$(ls "$tree/dist")" = matrix_earlier.deb ] && [ ! -e "$tree/build" ]; } ||
    fail "$name: the release built or wrote to dist/ before refusing"
  # new_version.sh refuses to raise a version in a tree refused already.
  status=0
  (cd "$tree" && packaging/new_version.sh "$newer" "A change.") >"$work/out" 2>&1 || status=$?
  { [ $status = 1 ] && grep -q -F "packaging/check_version.sh refuses the tree as it stands" "$work/out"; } ||
    fail "$name: new_version.sh raised a version in a tree refused: $(cat "$work/out")"
done

# --- releasing.md's day runs the README's test command and the scripts there
# are, and its command for the release's notes prints the new entry's change.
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
    dpkg-parsechangelog*)
      fresh
      notes=$(cd "$tree" && packaging/new_version.sh "$new" "$change" >/dev/null && eval "$command")
      [ "$(one_line <<<"$notes")" = "* $change" ] ||
        fail "releasing.md's notes of a release that brings \"$change\" are: $notes" ;;
  esac
done
echo "new_version.sh raises the version in every file; the release refuses ${#disagreements[@]} disagreements before it builds"
