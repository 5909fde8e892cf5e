#!/usr/bin/env bash
# Checks that the script tests touch only what they made, and skip only where
# a tool is missing, as ctest runs them from BUILD_DIR (its CTEST): each of
# them stopped by its own time leaves nothing in the build folder or its
# TMPDIR; a tool missing from PATH skips page_commands, naming its package;
# a status 77 of a command the test starts is a failure, and a skip of the
# test's own a skip; and, as root, whatever names the fresh id leaves in a
# folder anyone may write, a line end in one too, only they are removed.
# Usage: tests/script_harness_test.sh SOURCE_DIR WORK_DIR BUILD_DIR CTEST
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/scratch.sh
. "$here/scratch.sh"
build_dir=$(cd "$3" && pwd)
ctest=$4
scratch script-harness

# Prints, NUL-separated, the command ctest runs for the test NAME. ctest
# reads the build folder's list of tests from a copy: run there, even to list
# them, it would write its log anew, which CI reads after the suite.
mkdir "$work/tests"
cp "$build_dir/CTestTestfile.cmake" "$work/tests/"
registered() {
  "$ctest" --test-dir "$work/tests" --show-only=json-v1 | python3 -c '
import json, sys
for test in json.load(sys.stdin)["tests"]:
    if test["name"] == sys.argv[1]:
        sys.stdout.write("".join(arg + "\0" for arg in test["command"]))' "$1"
}

# What the scripts named PREFIX_test.sh make in the shared temporary
# folders: as root, where the fresh id cannot reach the build folder, its
# scratch is there, named PREFIX.XXXXXX.
shared_scratch() { find /tmp /var/tmp /dev/shm -maxdepth 1 -name "$1.*" 2>/dev/null | LC_ALL=C sort; }

# Runs the test NAME, of the script PREFIX_test.sh, as ctest would, with its
# time cut to SECONDS, in a folder and with a TMPDIR of its own; keeps its
# words in $work/NAME.log. It must have made its scratch by then, in the
# build folder, TMPDIR or a shared temporary folder, and left none of them
# otherwise than it found them.
overrun() {
  local name=$1 prefix=$2 seconds=$3 command before_build before_shared status=0 pid made=""
  mapfile -d '' -t command < <(registered "$name")
  # A test whose tool is missing here is registered as a skip alone.
  [ "${command[3]:-}" != skip ] || {
    echo "$name is skipped here, and not stopped"
    return
  }
  [ "${command[1]:-}" = "$here/run_script_test.sh" ] ||
    fail "$name does not run under a time of its own: ${command[*]}"
  command[2]=$seconds
  mkdir "$work/$name" "$work/$name/tmp"
  before_build=$(ls -A "$build_dir")
  before_shared=$(shared_scratch "$prefix")
  (cd "$work/$name" && TMPDIR=$work/$name/tmp exec "${command[@]}") >"$work/$name.log" 2>&1 &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    if [ "$(ls -A "$build_dir")" != "$before_build" ] || [ "$(shared_scratch "$prefix")" != "$before_shared" ] ||
      [ -n "$(find "$work/$name/tmp" -mindepth 1 -maxdepth 1 ! -name 'script-test.*')" ]; then
      made=yes
    fi
    sleep 0.1
  done
  wait "$pid" || status=$?
  [ -n "$made" ] || fail "$name made no scratch in its $seconds s: $(cat "$work/$name.log")"
  { [ $status -eq 1 ] && grep -q "stopped after its $seconds s" "$work/$name.log"; } ||
    fail "$name, stopped after $seconds s, ended with status $status: $(cat "$work/$name.log")"
  ! grep -q "left behind" "$work/$name.log" || fail "$name, stopped: $(cat "$work/$name.log")"
  [ "$(ls -A "$build_dir")" = "$before_build" ] ||
    fail "$name, stopped after $seconds s, left in the build folder: $(comm -13 <(echo "$before_build") <(ls -A "$build_dir"))"
  [ "$(shared_scratch "$prefix")" = "$before_shared" ] ||
    fail "$name, stopped after $seconds s, left: $(comm -13 <(echo "$before_shared") <(shared_scratch "$prefix"))"
  { [ -z "$(ls -A "$work/$name/tmp")" ] && [ "$(ls -A "$work/$name")" = tmp ]; } ||
    fail "$name, stopped after $seconds s, left in its folder or TMPDIR: $(ls -A "$work/$name" "$work/$name/tmp")"
}
# Each is stopped well before it would end: lintian's takes some 3 s.
overrun page_commands page_commands 4
overrun version version 4
overrun release_day release_day 4
# Lintian's packages the program: where only the script tests run, it is not built.
if [ -x "$build_dir/matrix" ]; then
  overrun debian_package_lintian lintian 1
else
  echo "the program is not built in $build_dir: lintian's test is not stopped"
fi
echo "each script test stopped by its own time leaves nothing behind"

# --- A skip is a missing tool's, or the test's own; a status 77 is no skip.

# Runs the command COMMAND... in $work, ctest's way; prints its status and
# keeps its words in $work/said.
status_of() {
  local status=0
  (cd "$work" && "$@") >"$work/said" 2>&1 || status=$?
  echo $status
}
mapfile -d '' -t page_commands < <(registered page_commands)
no_busybox=$(path_without busybox "$work/no-busybox")
status=$(status_of env PATH="$no_busybox" "${page_commands[@]}")
said="page_commands skipped: busybox is not installed: it comes with Debian's package busybox (apt-get install busybox)"
{ [ "$status" = 77 ] && grep -q -x -F "$said" "$work/said"; } ||
  fail "page_commands without busybox ended with status $status: $(cat "$work/said")"
# A busybox that cannot be run is none.
mkdir "$work/unrunnable"
cp "$(command -v busybox)" "$work/unrunnable/busybox"
chmod a-x "$work/unrunnable/busybox"
status=$(status_of env PATH="$work/unrunnable:$no_busybox" "${page_commands[@]}")
{ [ "$status" = 77 ] && grep -q -x -F "$said" "$work/said"; } ||
  fail "page_commands with a busybox that cannot be run ended with status $status: $(cat "$work/said")"
# A test that skips itself, and one whose command ends with 77, run as ctest
# runs a script test.
printf '. %s\nskip "%s"\n' "$(sh_quoted "$here/scratch.sh")" "a reason of its own" >"$work/skips_test.sh"
printf 'set -e\nbash -c "exit 77"\necho not reached\n' >"$work/command_test.sh"
status=$(status_of "$here/run_script_test.sh" 10 "$work/skips_test.sh" "$source_dir" "$work")
{ [ "$status" = 77 ] && grep -q -x "skips skipped: a reason of its own" "$work/said"; } ||
  fail "a test that skips itself ended with status $status: $(cat "$work/said")"
status=$(status_of "$here/run_script_test.sh" 10 "$work/command_test.sh")
{ [ "$status" = 1 ] && grep -q "status 77, which is no skip" "$work/said"; } ||
  fail "a test whose command ends with status 77 ended with status $status: $(cat "$work/said")"
echo "a missing tool skips, naming its package; a skip is the test's own, and any other status 77 a failure"

# --- As root: what the fresh id leaves is removed, whatever its names, and
# nothing else. A line end in a name would have split it into a path of its
# own, here a relative one, for safety: the folder clean-up stands in.
[ "$(id -u)" = 0 ] || {
  echo "as a user, no other id can be taken: the fresh id's names are tried as root"
  exit 0
}
id=$(fresh_id)
as_id "$id" / -- true 2>/dev/null || {
  echo "as root, no other id can be taken here (setpriv): the fresh id's names are not tried"
  exit 0
}
mkdir "$work/names" "$work/names/base" "$work/names/victim"
echo root >"$work/names/victim/file"
chmod 755 "$work" "$work/names"
# shellcheck disable=SC2016 # expanded by the id's shell
as_id "$id" / -- sh -c 'mkdir "$1" && echo id >"$2"' sh "/tmp/matrix-names.$id
victim" "/tmp/matrix-names.$id 'quoted'"
status=0
(cd "$work/names" && clean_up_after "$id" "$work/names/base") >"$work/said" 2>&1 || status=$?
[ "$status" = 1 ] || fail "clean_up_after ended with status $status on the id's leftovers: $(cat "$work/said")"
[ -z "$(find /tmp -maxdepth 1 -name "matrix-names.$id*")" ] || fail "clean_up_after left the id's names in /tmp"
[ "$(cat "$work/names/victim/file")" = root ] || fail "clean_up_after removed root's victim/file"
grep -q -F -- "$(printf '%q' "/tmp/matrix-names.$id
victim")" "$work/said" || fail "clean_up_after named the leftovers otherwise: $(cat "$work/said")"
echo "as root, the fresh id's leftovers, a name with a line end too, are removed and nothing else"
