# shellcheck shell=bash
# Sourced by the scripts that start commands a machine may lack: one message
# for a missing command, naming the Debian package it comes with.

# Prints the first of the COMMANDs that is missing, or cannot be run, and
# the package it comes with, and fails; prints nothing where none is.
# Usage: needs COMMAND PACKAGE [COMMAND PACKAGE ...]
needs() {
  local found
  while [ $# -ge 2 ]; do
    # Where it can be run: the shell's lookup also names a file of that name
    # that cannot be, where it finds no other.
    { found=$(type -P -- "$1") && [ -x "$found" ]; } || {
      echo "$1 is not installed: it comes with Debian's package $2 (apt-get install $2)"
      return 1
    }
    shift 2
  done
}
