#!/usr/bin/env bash
# Runs one script test for ctest, which gives it a timeout of its own some
# seconds longer than SECONDS. The test runs in a process group of its own;
# after SECONDS that whole group gets one SIGTERM, at once, and the test's
# exit trap removes its scratch, which the SIGKILL of ctest's timeout would
# leave; ten seconds later, SIGKILL. A SIGTERM, SIGINT or SIGHUP of this
# script's own is passed on to the group the same way. The test ends with 77,
# ctest's status for a skipped test, only where it skipped itself, saying why
# (scratch.sh's skip): a status 77 of anything else, a command it started or
# the test run again as another id, is a failure, and says so.
# Usage: tests/run_script_test.sh SECONDS SCRIPT [ARG...]
set -euo pipefail
# shellcheck source=SCRIPTDIR/../packaging/folders.sh
. "$(dirname "$(readlink -f "$0")")/../packaging/folders.sh"
seconds=$1
script=$2
shift 2
name=$(basename "$script")
notes=$(mktemp -d "${TMPDIR:-/tmp}/script-test.XXXXXX")
trap 'rm -rf "$notes"' EXIT
export MATRIX_SKIP_NOTE=$notes/skipped

# Each in a process group of its own, the group's id its first process's.
set -m
bash "$script" "$@" &
test_group=$!
{
  sleep "$seconds"
  : >"$notes/stopped"
  kill -TERM -- "-$test_group"
  sleep 10
  kill -KILL -- "-$test_group"
} 2>/dev/null &
watch_group=$!
set +m
trap 'kill -TERM -- "-$test_group" 2>/dev/null || true' TERM INT HUP

# A signal of this script's own ends a wait early: wait again.
status=0
while kill -0 "$test_group" 2>/dev/null; do
  status=0
  wait "$test_group" || status=$?
done
kill -KILL -- "-$watch_group" 2>/dev/null || true
wait "$watch_group" 2>/dev/null || true

if [ -e "$notes/stopped" ]; then
  echo "$name: stopped after its $seconds s" >&2
  exit 1
fi
[ $status -ne 77 ] || [ -s "$MATRIX_SKIP_NOTE" ] || {
  echo "$name: status 77, which is no skip of the test's own, but a command's: a failure" >&2
  exit 1
}
exit "$status"
