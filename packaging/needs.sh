# shellcheck shell=bash
# Sourced by the scripts that start commands a machine may lack: one message
# for a missing command, naming the Debian package it comes with.

# Prints the first of the COMMANDs that is missing and the package it comes
# with, and fails; prints nothing where none is.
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
