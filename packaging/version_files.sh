# shellcheck shell=bash
# Sourced by check_version.sh and new_version.sh: how the files that carry a
# release's version write it.

# The endings of the released files' names the README gives after their
# version, as extended regular expressions: the source archive, the Windows
# archive and each Linux archive (and its folder) after matrix-VERSION; each
# Debian package after matrix_VERSION.
archive_ending='\.tar\.gz|-win64\.zip|-linux-(x86_64|aarch64|i686)'
package_ending='_(amd64|arm64|i386)\.deb'

# The extended regular expression of a released file's name whose version
# matches the extended regular expression VERSION.
released_name() {
  printf 'matrix-%s(%s)|matrix_%s(%s)' "$1" "$archive_ending" "$1" "$package_ending"
}

# The extended regular expression of a version as the README's names and
# project() give it: numbers joined by dots.
# shellcheck disable=SC2034 # read by the scripts that source this file
version_numbers='[0-9]+(\.[0-9]+)*'

# The extended regular expression of a release's version: three numbers
# joined by dots, none with a leading zero.
# shellcheck disable=SC2034 # read by the scripts that source this file
version_number='(0|[1-9][0-9]*)'
# shellcheck disable=SC2034
three_numbers="$version_number\\.$version_number\\.$version_number"

# The width of TEXT in columns: its characters, counted in UTF-8, as lintian
# counts a changelog's, where a byte count would make a Czech name too wide.
columns() (
  LC_ALL=C.UTF-8
  echo "${#1}"
)
