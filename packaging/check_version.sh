#!/usr/bin/env bash
# Checks, before anything is built, that the three places a release's version
# is written agree: project() in CMakeLists.txt, the top entry of
# packaging/changelog and the released file names the README gives; and that
# the top entry is numbered above, and dated after, the entry below it. The
# release is named and dated by them, and lintian and the README's download
# check would refuse it only after every build. Prints the version. Where
# they disagree, names the file, what it holds and what to do, and exits 1.
# Usage: packaging/check_version.sh
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C

# Writes the file's fault and the way out of it, and stops.
# Usage: refuse FILE WHAT_IT_HOLDS WHAT_TO_DO
refuse() {
  printf '%s: %s\n  %s\n' "$1" "$2" "$3" >&2
  printf '  Or undo the edits (git checkout -- CMakeLists.txt packaging/changelog README.md) and run\n' >&2
  printf '  packaging/new_version.sh VERSION CHANGE, which raises all three together.\n' >&2
  exit 1
}

version=$(sed -n 's/^project(matrix VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || {
  echo "CMakeLists.txt: no version in project(matrix VERSION ...)" >&2
  exit 1
}

# FIELD of the changelog's entry that has OFFSET entries above it; empty
# where there is none.
entry() { dpkg-parsechangelog -l packaging/changelog --offset "$1" --count 1 -S "$2"; }

top=$(entry 0 Version)
if [ "$top" != "$version" ]; then
  if dpkg --compare-versions "$top" lt "$version"; then
    to_do="Add the entry of $version at the top of packaging/changelog, above that of $top, in its form and dated now (date -R -u)."
  else
    to_do="Raise the VERSION in project() in CMakeLists.txt to $top."
  fi
  refuse packaging/changelog "its top entry is version $top, and project() in CMakeLists.txt says $version." "$to_do"
fi

below=$(entry 1 Version)
if [ -n "$below" ]; then
  dpkg --compare-versions "$top" gt "$below" ||
    refuse packaging/changelog "its top entry, $top, is not numbered above the entry below it, $below." \
      "Give the top entry, project() and the README's file names one version, above $below."
  [ "$(entry 0 Timestamp)" -gt "$(entry 1 Timestamp)" ] ||
    refuse packaging/changelog \
      "its top entry, $top, is dated $(entry 0 Date), not after the entry below it, $below, of $(entry 1 Date)." \
      "Date the top entry now: its trailer's date as date -R -u writes it."
fi

# Each released file name the README gives, as matrix-VERSION or matrix_VERSION,
# carries the version whole: 1.2.3 is not taken for a part of 1.2.3.4.
while read -r name; do
  [ -n "$name" ] || continue
  [ "${name#matrix?}" = "$version" ] ||
    refuse README.md "it names its released files as $name (line $(grep -n -m 1 -F "$name" README.md | cut -d: -f1)), and project() in CMakeLists.txt says $version." \
      "Give every released file name in README.md version $version."
done < <(grep -o -E 'matrix[-_][0-9]+(\.[0-9]+)+' README.md | sort -u)

echo "$version"
