#!/usr/bin/env bash
# Checks, before anything is built, that the three places a release's version
# is written agree: project() in CMakeLists.txt, the top entry of
# packaging/changelog and the released file names the README gives; that the
# top entry's heading and trailer are in the form of Debian's changelogs, its
# weekday its date's; and that it is numbered above, and dated after, the
# entry below it. The release is named and dated by them, and lintian and the
# README's download check would refuse it only after every build. Prints the
# version. Where they disagree, names the file and line, what it holds and
# what to do, and exits 1.
# Usage: packaging/check_version.sh
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
export LC_ALL=C
# shellcheck source=SCRIPTDIR/version_files.sh
. packaging/version_files.sh
missing=$(needs dpkg-parsechangelog dpkg-dev dpkg dpkg) || {
  echo "packaging/check_version.sh: $missing" >&2
  exit 1
}

# Writes the fault at FILE's LINE (none for the whole file) and the way out
# of it, and stops.
# Usage: refuse FILE LINE WHAT_IT_HOLDS WHAT_TO_DO
refuse() {
  printf '%s%s: %s\n  %s\n' "$1" "${2:+ line $2}" "$3" "$4" >&2
  printf '  Or undo the edits and run packaging/new_version.sh VERSION CHANGE, which raises all three\n' >&2
  printf '  together: git checkout HEAD -- CMakeLists.txt packaging/changelog README.md undoes edits\n' >&2
  printf '  not committed yet, git revert COMMIT those of a commit.\n' >&2
  exit 1
}

version=$(sed -n 's/^project(matrix VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || {
  echo "CMakeLists.txt: no version in project(matrix VERSION ...)" >&2
  exit 1
}

# The top entry's heading, its first line, and its trailer, the first line
# that starts with " --" before the next entry's heading.
heading=$(head -n 1 packaging/changelog)
heading_form="^matrix \\(($version_numbers)\\) [A-Za-z0-9][A-Za-z0-9.+-]*( [A-Za-z0-9][A-Za-z0-9.+-]*)*; urgency=(low|medium|high|emergency|critical)(, [A-Za-z0-9-]+=[^ ,]+)*\$"
[[ $heading =~ $heading_form ]] ||
  refuse packaging/changelog 1 "the top entry's heading, \"$heading\", is not in the form of Debian's changelogs." \
    "Write it as matrix ($version) unstable; urgency=medium: the version in parentheses."
top=${BASH_REMATCH[1]}
trailer=$(awk 'NR > 1 && /^ --/ { print NR ":" $0; exit } NR > 1 && /^[^ \t]/ { exit }' packaging/changelog)
[ -n "$trailer" ] ||
  refuse packaging/changelog 1 "the top entry, $top, ends in no trailer before the next entry." \
    "End it with a line \" -- NAME <EMAIL>  DATE\", the date as date -R -u writes it."
line=${trailer%%:*}
trailer=${trailer#*:}
day='(Mon|Tue|Wed|Thu|Fri|Sat|Sun), ([0-9]{1,2}) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) ([0-9]{4})'
trailer_form="^ -- [^ <>]([^<>]*[^ <>])? <[^ <>]+@[^ <>]+>  ($day [0-9]{2}:[0-9]{2}:[0-9]{2} [+-][0-9]{4})\$"
if ! [[ $trailer =~ $trailer_form ]]; then
  one_space='> [^ ]'
  if [[ $trailer =~ $one_space ]]; then
    what="one space stands between the maintainer's address and the date, where Debian's form has two."
  else
    what="\"$trailer\" is not a trailer in the form of Debian's changelogs."
  fi
  refuse packaging/changelog "$line" "the top entry's trailer: $what" \
    "Write it as \" -- NAME <EMAIL>  DATE\": one space before and after --, two before the date, the date as date -R -u writes it."
fi
date=${BASH_REMATCH[2]}
timestamp=$(date -u -d "${date#*, }" +%s 2>/dev/null) ||
  refuse packaging/changelog "$line" "the top entry is dated $date, which is no time of any day." \
    "Date it now, as date -R -u writes the date."
calendar_day="${BASH_REMATCH[4]} ${BASH_REMATCH[5]} ${BASH_REMATCH[6]}"
read -r weekday weekday_name <<<"$(date -u -d "$calendar_day" '+%a %A')"
[ "$weekday" = "${BASH_REMATCH[3]}" ] ||
  refuse packaging/changelog "$line" "the top entry is dated $date, and $calendar_day is a $weekday_name." \
    "Give it its weekday, $weekday, or date it now, as date -R -u writes the date."

if [ "$top" != "$version" ]; then
  if dpkg --compare-versions "$top" lt "$version"; then
    to_do="Add the entry of $version at the top of packaging/changelog, above that of $top, in its form and dated now (date -R -u)."
  else
    to_do="Raise the VERSION in project() in CMakeLists.txt to $top."
  fi
  refuse packaging/changelog 1 "its top entry is version $top, and project() in CMakeLists.txt says $version." "$to_do"
fi

# The entries below, as Debian's parser reads them: the first fault it finds,
# at its line, once.
warnings=$({ dpkg-parsechangelog -l packaging/changelog --all -S Version 2>&1 >/dev/null || true; } |
  sed 's/^dpkg-parsechangelog: [a-z]*: *//')
if [ -n "$warnings" ]; then
  first=$(head -n 1 <<<"$warnings")
  at=$(sed -n 's/^.*(l\([0-9]*\)): .*/\1/p' <<<"$first")
  shown=$(sed -n 's/^LINE: //p' <<<"$warnings" | head -n 1)
  refuse packaging/changelog "$at" "dpkg-parsechangelog finds ${first#*): }${shown:+: \"$shown\"}." \
    "Write each entry below the top one in the form the top one has."
fi
# FIELD of the entry below the top one; empty where there is none.
below() { dpkg-parsechangelog -l packaging/changelog --offset 1 --count 1 -S "$1"; }
below_version=$(below Version)
if [ -n "$below_version" ]; then
  dpkg --compare-versions "$top" gt "$below_version" ||
    refuse packaging/changelog 1 "its top entry, $top, is not numbered above the entry below it, $below_version." \
      "Give the top entry, project() and the README's file names one version, above $below_version."
  [ "$timestamp" -gt "$(below Timestamp)" ] ||
    refuse packaging/changelog "$line" \
      "its top entry, $top, is dated $date, not after the entry below it, $below_version, of $(below Date)." \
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
