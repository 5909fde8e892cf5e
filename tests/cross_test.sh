#!/usr/bin/env bash
# The whole suite for another Linux machine, under Debian's user-mode
# emulator: the program and its unit tests cross-built and run through ctest
# (the package's tests too), then every process test of this machine's build
# driving the cross-built program through the emulator.
# Usage: tests/cross_test.sh arm64|i386   (builds the ARCH-test preset, then
# this machine's test preset for its process tests)
set -euo pipefail
# shellcheck source=SCRIPTDIR/../packaging/folders.sh
. "$(dirname "$(readlink -f "$0")")/../packaging/folders.sh"
cd "$(dirname "$0")/.."
case ${1:-} in
  arm64 | i386) emulator=$(tests/emulator.sh "$1") ;;
  *) echo "usage: tests/cross_test.sh arm64|i386" >&2; exit 2 ;;
esac

cmake --workflow --preset "$1-test"
cmake --preset test >/dev/null
cmake --build --preset test

# The emulator's own memory, some 10 MiB, is counted in the program's peak
# resident memory, which that case bounds at 4 MiB; everything else applies.
emulator_only='FaultProcessTest.GibibyteLineIsDiscardedInConstantMemory'
MATRIX_PROGRAM="$PWD/build/$1-test/matrix" MATRIX_LAUNCHER="$emulator" \
  build/test/matrix_process_tests --gtest_filter="-$emulator_only"
