#!/usr/bin/env bash
# Prints the command that runs a program built for Debian architecture ARCH
# here: nothing for this machine's own, else Debian's user-mode emulator.
# Usage: tests/emulator.sh ARCH
set -euo pipefail
[ "$1" = "$(dpkg --print-architecture)" ] && exit 0
case $1 in
  arm64) name=qemu-aarch64-static ;;
  i386) name=qemu-i386-static ;;
  *) echo "tests/emulator.sh: no emulator known for $1" >&2; exit 1 ;;
esac
command -v "$name" || { echo "tests/emulator.sh: $name is not installed" >&2; exit 1; }
