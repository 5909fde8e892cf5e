#!/usr/bin/env bash
# Runs a built or unpacked matrix on a short manual dialogue through pipes and
# checks every byte it writes and its exit status.
# Usage: tests/check_dialogue.sh PROGRAM [LAUNCHER...]   (the launcher runs it: Wine, an emulator)
set -euo pipefail
program=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%s' 'Zadej pocet radku:Zadej pocet sloupcu:Pro plneni automaticky zadej "a":' >"$work/expected"
printf 'Zadej prvky matice oddelene mezerou, novy radek=ENTER\r\n\r\n  4  -2 \r\n\r\n' >>"$work/expected"
printf 'Maximum = 4\r\nPocet vyskytu = 1\r\n' >>"$work/expected"
# Wine's loader now and then fails one of its own assertions as Wine exits,
# after the program has ended, and now and then Wine cannot map its shared
# page before the program starts; such a run is made again, twice at most.
for _ in 1 2 3; do
  status=0
  # A pipe, whose writer's status is not the program's.
  "$@" "$program" < <(printf '1\n2\n\n4 -2\n\n') >"$work/actual" 2>"$work/error" || status=$?
  { grep -q -E 'Inconsistency detected by ld\.so:|wine: failed to map the shared user data' "$work/error" &&
    [ $# -gt 0 ]; } || break
  echo "$program: the launcher failed by itself; the run is made again:" >&2
  cat "$work/error" >&2
done
if [ "$status" -ne 0 ] || ! cmp -s "$work/expected" "$work/actual" || [ -s "$work/error" ]; then
  echo "$program: exit status $status; standard output:"
  od -c "$work/actual"
  echo "standard error:"
  cat "$work/error"
  exit 1
fi
