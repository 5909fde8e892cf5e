#!/usr/bin/env bash
# Builds matrix.exe with mingw-w64 and runs the end-to-end cases of the Linux
# suite against it under Wine: the same input bytes, the same expected output
# bytes, reports and exit statuses, through pipes and files. Cases that test
# Linux itself (its error numbers, signals, a pseudo-terminal, resident
# memory) skip themselves, as does the one that starts the program by another
# name, which Wine starts by a name of its own; a few hold what only Windows
# does (its code pages, its number for a full disk).
# Usage: tests/wine_test.sh   (builds the windows and test presets first)
set -euo pipefail
# shellcheck source=SCRIPTDIR/../packaging/folders.sh
. "$(dirname "$(readlink -f "$0")")/../packaging/folders.sh"
cd "$(dirname "$0")/.."

# Warnings are errors here, as in every check of the project's own.
cmake --preset windows -DMATRIX_WERROR=ON >/dev/null
cmake --build --preset windows
cmake --preset test >/dev/null
cmake --build --preset test
tests/hardening_test.sh build/windows/matrix.exe
# Wine loads a program where it asks to be; the same program linked to ask
# for another address shows that the report's locations do not move with it.
elsewhere=build/windows-elsewhere
cmake --preset windows -B $elsewhere -DMATRIX_WERROR=ON \
  -DCMAKE_EXE_LINKER_FLAGS=-Wl,--image-base=0x7ff700000000 >/dev/null
cmake --build $elsewhere

# shellcheck source=SCRIPTDIR/wine.sh
. tests/wine.sh
wine_start build/windows/matrix.exe

# Every case runs; those about Linux itself skip themselves for a Windows program.
status=0
MATRIX_PROGRAM="$PWD/build/windows/matrix.exe" MATRIX_LAUNCHER="$wine" MATRIX_MODULE=matrix.exe \
  MATRIX_PROGRAM_ELSEWHERE="$PWD/$elsewhere/matrix.exe" build/test/matrix_process_tests || status=$?
wine_stop
exit $status
