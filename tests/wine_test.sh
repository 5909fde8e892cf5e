#!/usr/bin/env bash
# Builds matrix.exe with mingw-w64 and runs the end-to-end cases of the Linux
# suite against it under Wine: the same input bytes, the same expected output
# bytes, reports and exit statuses, through pipes and files. Cases that test
# Linux itself (its error numbers, /dev/full, signals, a pseudo-terminal,
# resident memory) are left out.
# Usage: tests/wine_test.sh   (after the release build, which has the tests)
set -euo pipefail
cd "$(dirname "$0")/.."

wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver64 || command -v wineserver || echo /usr/lib/wine/wineserver64)
[ -x "$wine" ] || { echo "Wine (wine64) is not installed" >&2; exit 1; }

cmake --preset windows >/dev/null
cmake --build --preset windows
[ -x build/release/matrix_process_tests ] || { cmake --preset release >/dev/null && cmake --build --preset release; }

export WINEPREFIX="$PWD/build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The first start makes the prefix and talks about it on standard error; get
# that done before any test reads standard error.
if ! printf '' | "$wine" build/windows/matrix.exe >/dev/null 2>"build/wine-start.log"; then
  echo "Wine cannot start matrix.exe here:" >&2
  cat build/wine-start.log >&2
  exit 1
fi
# The prefix's own start-up goes on in the background and may restart the
# server; a test that connects meanwhile loses its connection. Wait until that
# server is gone, then keep one running for the whole suite.
"$wineserver" -w || true
"$wineserver" -p 300 || true

cases='DialogueProcessTest.*:Limits/*:Streams/StreamFaultTest.EndsAsTheRulesSay/InputEmpty'
cases+=':FaultProcessTest.InputOfOnlyCtrlZIsAnEmptyInput:FaultProcessTest.InputEndingAtEveryByte'
linux_only='DialogueProcessTest.FullOutputDeviceIsAFailure'
status=0
MATRIX_PROGRAM="$PWD/build/windows/matrix.exe" MATRIX_LAUNCHER="$wine" MATRIX_MODULE=matrix.exe \
  build/release/matrix_process_tests --gtest_filter="$cases-$linux_only" || status=$?
"$wineserver" -k || true
exit $status
