# shellcheck shell=bash
# Sourced by check_version.sh and new_version.sh: how the files that carry a
# release's version write it, and what the two scripts need to read them.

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

# Prints which of the COMMANDs the files are read with is missing, and the
# package it comes with, and fails; prints nothing where none is.
# Usage: needs COMMAND PACKAGE [COMMAND PACKAGE ...]
needs() {
  while [ $# -ge 2 ]; do
    command -v "$1" >/dev/null || {
      echo "$1 is not installed: it comes with Debian's package $2 (apt-get install $2)"
      return 1
    }
    shift 2
  done
}
