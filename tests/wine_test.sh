#!/usr/bin/env bash
# Builds matrix.exe with mingw-w64 and runs the end-to-end cases of the Linux
# suite against it under Wine: the same input bytes, the same expected output
# bytes, reports and exit statuses, through pipes and files. Cases that test
# Linux itself (its error numbers, /dev/full, signals, a pseudo-terminal,
# resident memory) are left out.
# Usage: tests/wine_test.sh   (builds the test preset if it is not built)
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset windows >/dev/null
cmake --build --preset windows
[ -x build/test/matrix_process_tests ] || { cmake --preset test >/dev/null && cmake --build --preset test; }

. tests/wine.sh
wine_start build/windows/matrix.exe

cases='DialogueProcessTest.*:Limits/*:Streams/StreamFaultTest.EndsAsTheRulesSay/InputEmpty'
cases+=':FaultProcessTest.InputOfOnlyCtrlZIsAnEmptyInput:FaultProcessTest.InputEndingAtEveryByte'
linux_only='DialogueProcessTest.FullOutputDeviceIsAFailure'
status=0
MATRIX_PROGRAM="$PWD/build/windows/matrix.exe" MATRIX_LAUNCHER="$wine" MATRIX_MODULE=matrix.exe \
  build/test/matrix_process_tests --gtest_filter="$cases-$linux_only" || status=$?
wine_stop
exit $status
