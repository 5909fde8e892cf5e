#!/usr/bin/env bash
# Checks, before anything is built, that the three places a release's version
# is written agree: project() in CMakeLists.txt, the top entry of
# packaging/changelog and the released file names the README gives; that
# every entry is in the form of Debian's changelogs, as dpkg-parsechangelog
# reads them; that the top one is three numbers, dated on a day that exists,
# with its weekday, and not after now, with no change line wider than 80
# columns, as lintian measures them;
# and that it is numbered above, and dated after, the entry below it. The
# release is named and dated by them, and lintian, the README's download
# check and the archives' dates would refuse it only after every build.
# Prints the version. Where they disagree, names the file and line, what it
# holds and what to do, and exits 1.
# Usage: packaging/check_version.sh
set -euo pipefail
# shellcheck source=SCRIPTDIR/folders.sh
. "$(dirname "$(readlink -f "$0")")/folders.sh"
cd "$(dirname "$(readlink -f "$0")")/.."
export LC_ALL=C
# shellcheck source=SCRIPTDIR/version_files.sh
. packaging/version_files.sh
# shellcheck source=SCRIPTDIR/needs.sh
. packaging/needs.sh
missing=$(needs dpkg-parsechangelog dpkg-dev dpkg dpkg) || {
  echo "packaging/check_version.sh: $missing" >&2
  exit 1
}

# Writes the fault at FILE's LINE (none for the whole file) and the way out
# of it, and stops.
# Usage: refuse FILE LINE WHAT_IT_HOLDS WHAT_TO_DO
refuse() {
  printf '%s%s: %s\n  %s\n' "$1" "${2:+ line $2}" "$3" "$4" >&2
  printf '  Or undo the edits and run packaging/new_version.sh VERSION CHANGE..., which raises all three\n' >&2
  printf '  together: git checkout HEAD -- CMakeLists.txt packaging/changelog README.md undoes edits\n' >&2
  printf '  not committed yet, git revert COMMIT those of a commit.\n' >&2
  exit 1
}

version=$(sed -n 's/^project(matrix VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || {
  echo "CMakeLists.txt: no version in project(matrix VERSION ...)" >&2
  exit 1
}

[ -f packaging/changelog ] ||
  refuse packaging/changelog "" "it is missing: the release is named and dated by its top entry." \
    "Restore it, git checkout HEAD -- packaging/changelog, and raise the version from there."

# The form of every entry, the top one too, as Debian's parser reads it: its
# first warning, at its line, with the line it quotes, once. The advice gives
# the form with the top entry's own fields as the parser reads them, and
# names the ones it cannot read.
fault=$({ dpkg-parsechangelog -l packaging/changelog --all -S Version 2>&1 >/dev/null || true; } |
  sed 's/^dpkg-parsechangelog: [a-z]*: *//' |
  awk '/\(l[0-9]+\): / { print; if (getline > 0 && sub(/^LINE: /, "")) print; exit }')
if [ -n "$fault" ]; then
  first=$(head -n 1 <<<"$fault")
  quoted=$(sed -n 2p <<<"$fault")
  at=$(sed -n 's/^.*(l\([0-9]*\)): .*/\1/p' <<<"$first")
  [ "$at" -gt 0 ] || at=""
  # FIELD of the top entry as the parser reads it, or PLACEHOLDER where it reads none.
  top_field() {
    local value
    value=$(dpkg-parsechangelog -l packaging/changelog -S "$1" 2>/dev/null) || true
    [[ -n $value && $value != unknown ]] || value=$2
    printf '%s' "$value"
  }
  refuse packaging/changelog "$at" "dpkg-parsechangelog warns: ${first#*): }${quoted:+: \"$quoted\"}." \
    "Write it in the form of Debian's changelogs: the heading \"matrix ($(top_field Version VERSION)) $(top_field Distribution DISTRIBUTION); urgency=$(top_field Urgency URGENCY)\", the changes indented by two spaces, and the trailer \" -- NAME <EMAIL>  DATE\", two spaces before the date as date -R -u writes it."
fi

# A release's version is three numbers, as project() takes it.
field() { dpkg-parsechangelog -l packaging/changelog "$@"; }
top=$(field -S Version)
if ! [[ $top =~ ^$three_numbers$ ]]; then
  case $top in
    *:*) what="has an epoch, ${top%%:*}:" ;;
    *-*) what="has a Debian revision, -${top##*-}" ;;
    *) what="is not three numbers" ;;
  esac
  refuse packaging/changelog 1 "its top entry is version $top, which $what: a release's version is three numbers joined by dots, as project() in CMakeLists.txt takes it." \
    "Give the top entry, project() and the README's file names one version of three numbers, as 1.2.3."
fi

# What that parser leaves to lintian and to the archives, after the build:
# the top entry's date must be a time of a day that exists, not after now,
# with that day's own weekday, and its lines at most 80 columns wide.
date=$(field -S Date)
line=$(awk 'NR > 1 && /^ -- / { print NR; exit }' packaging/changelog)
weekday=""
time=$date
[[ $date != *", "* ]] || { weekday=${date%%, *} && time=${date#*, }; }
timestamp=$(date -u -d "$time" +%s 2>/dev/null) ||
  refuse packaging/changelog "$line" "the top entry is dated $date, which is no time of any day." \
    "Date it now, as date -R -u writes the date."
now=$(date +%s)
[ "$timestamp" -le "$now" ] ||
  refuse packaging/changelog "$line" "the top entry is dated $date, after now, $(date -u -R -d "@$now"): the archives' files would be dated in the future." \
    "Date it now, as date -R -u writes the date."
read -r day month year _ <<<"$time"
read -r own_weekday own_weekday_name <<<"$(date -u -d "$day $month $year" '+%a %A')"
[ "$weekday" = "$own_weekday" ] ||
  refuse packaging/changelog "$line" "the top entry is dated $date, and $day $month $year is a $own_weekday_name." \
    "Give it its weekday, $own_weekday, or date it now, as date -R -u writes the date."
# The lines lintian measures: the top entry's changes, not its heading or its
# trailer, in characters, and not a line of one word after its indent and
# bullet, such as a URL, which no wrap could shorten.
wide=""
number=1
while IFS= read -r text && [ -z "$wide" ]; do
  number=$((number + 1))
  [ "$(columns "$text")" -le 80 ] || [[ $text =~ ^[[:space:].o*+-]*[^[:space:]]+$ ]] || wide=$number
done < <(sed -n "2,$((line - 1))p" packaging/changelog)
[ -z "$wide" ] ||
  refuse packaging/changelog "$wide" "a line of the top entry is wider than 80 columns, which lintian refuses: \"$(sed -n "${wide}p" packaging/changelog)\"." \
    "Wrap it within 80 columns, the next line indented by four spaces."

if [ "$top" != "$version" ]; then
  if dpkg --compare-versions "$top" lt "$version"; then
    to_do="Add the entry of $version at the top of packaging/changelog, above that of $top, in its form and dated now (date -R -u)."
  else
    to_do="Raise the VERSION in project() in CMakeLists.txt to $top."
  fi
  refuse packaging/changelog 1 "its top entry is version $top, and project() in CMakeLists.txt says $version." "$to_do"
fi

# The top entry is numbered above, and dated after, the entry below it.
below_version=$(field --offset 1 --count 1 -S Version)
if [ -n "$below_version" ]; then
  dpkg --compare-versions "$top" gt "$below_version" ||
    refuse packaging/changelog 1 "its top entry, $top, is not numbered above the entry below it, $below_version." \
      "Give the top entry, project() and the README's file names one version, above $below_version."
  [ "$timestamp" -gt "$(field --offset 1 --count 1 -S Timestamp)" ] ||
    refuse packaging/changelog "$line" \
      "its top entry, $top, is dated $date, not after the entry below it, $below_version, of $(field --offset 1 --count 1 -S Date)." \
      "Date the top entry now: its trailer's date as date -R -u writes it."
fi

# Each released file name the README gives carries the version whole: 1.2.3
# is not taken for a part of 1.2.3.4, and a version named in prose is no
# file's.
while IFS=: read -r line name; do
  [[ $name =~ ^matrix[-_]($version_numbers) ]]
  [ "${BASH_REMATCH[1]}" = "$version" ] ||
    refuse README.md "$line" "it names a released file $name, and project() in CMakeLists.txt says $version." \
      "Give every released file name in README.md version $version."
done < <(grep -n -o -E "$(released_name "$version_numbers")" README.md)

echo "$version"
