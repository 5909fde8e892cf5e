#!/usr/bin/env bash
# Whole-process cost of the release binary, stdin from a file and stdout to a
# file: the wall time of a 50 x 50 manual dialogue and of a 1 x 1 one against
# cat and against a program with none of the rules (bench/no_rules.c, built
# beside the binary as the release is), so that start-up and the work a
# number costs are seen apart; peak memory; system calls; instructions; then
# discarding a 1 GiB line against cat. Its files, the 1 GiB one among them,
# go in a folder of the tree's build/, not in TMPDIR, which is often a small
# tmpfs. Ends with status 1 where a number takes more than 1.10 times the
# no-rules program's instructions.
# Needs Google Benchmark's build (none of it here), python3, strace,
# /usr/bin/time and valgrind.
# Usage: bench/whole_process.sh [path/to/matrix]   (default build/bench/matrix)
set -euo pipefail
# shellcheck source=SCRIPTDIR/../packaging/folders.sh
. "$(dirname "$(readlink -f "$0")")/../packaging/folders.sh"
# The tools' words, which this script reads, as the C locale writes them.
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
binary=${1:-$here/../build/bench/matrix}
no_rules=$(dirname -- "$binary")/matrix_no_rules
[ -x "$no_rules" ] || {
  echo "whole_process.sh: no $no_rules beside the program: the bench preset builds it" >&2
  exit 1
}
# Instructions a number, which no load moves, against the no-rules program's,
# built beside it by the same compiler: both move with the compiler and the
# C library, and what the rules cost is what is left. Above this ratio the
# script fails; a rule that comes to cost more a number shows here first.
most_ratio=1.10
mkdir -p "$here/../build"
work=$(mktemp -d "$(cd "$here/../build" && pwd)/whole-process.XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 "$here/make_input.py" typed >"$work/typed.txt"
python3 "$here/make_input.py" mixed >"$work/mixed.txt"
printf '1\n1\n\n7\n\n' >"$work/one.txt"
echo "input: $(wc -c <"$work/typed.txt") bytes typed, $(wc -c <"$work/mixed.txt") bytes mixed;" \
  "binary: $binary"
# The yardstick does the same work as the program where both know how, or it
# measures something else.
for run in typed one; do
  "$binary" <"$work/$run.txt" >"$work/matrix.out"
  "$no_rules" <"$work/$run.txt" >"$work/no_rules.out"
  cmp -s "$work/matrix.out" "$work/no_rules.out" || {
    echo "whole_process.sh: $no_rules does not write what $binary writes for the $run input" >&2
    exit 1
  }
done

# Wall time of the whole process, the figure a user sees: rounds of many runs
# each, the three programs in turns so that all see the same machine; the
# minimum and the median of the rounds, and the program's against each other's.
runs=200 rounds=12
round_us() {
  local input=$1 start end
  shift
  start=$(date +%s%N)
  for ((i = 0; i < runs; i++)); do "$@" <"$input" >"$work/out.txt"; done
  end=$(date +%s%N)
  echo $(((end - start) / runs / 1000))
}
for run in typed one; do
  matrix_us=() no_rules_us=() cat_us=()
  for ((r = 0; r < rounds; r++)); do
    matrix_us+=("$(round_us "$work/$run.txt" "$binary")")
    no_rules_us+=("$(round_us "$work/$run.txt" "$no_rules")")
    cat_us+=("$(round_us "$work/$run.txt" cat)")
  done
  python3 - "$run" "${matrix_us[*]}" "${no_rules_us[*]}" "${cat_us[*]}" <<'PY'
import statistics, sys
name = {"typed": "50 x 50", "one": "1 x 1"}[sys.argv[1]]
m, n, c = ([int(x) for x in arg.split()] for arg in sys.argv[2:5])
def figure(xs):
    return f"{min(xs)} / {statistics.median(xs):.0f} us"
def ratio(xs, ys):
    return f"{min(xs) / min(ys):.2f} / {statistics.median(xs) / statistics.median(ys):.2f}"
print(f"wall time a run, {name}, min / median: matrix {figure(m)}, no rules {figure(n)},"
      f" cat {figure(c)}; matrix against no rules {ratio(m, n)}, against cat {ratio(m, c)}")
PY
done

peak=$(/usr/bin/time -f %M "$binary" <"$work/typed.txt" 2>&1 >"$work/out.txt" | tail -n 1)
echo "peak resident memory: $peak KiB"

strace -f -c -o "$work/strace.txt" "$binary" <"$work/typed.txt" >"$work/out.txt"
reads=$(awk '$NF == "read" {print $4}' "$work/strace.txt")
writes=$(awk '$NF == "write" {print $4}' "$work/strace.txt")
echo "system calls: ${reads:-0} read, ${writes:-0} write"

# Instructions, the stable figure for what the wall time shows of the work a
# number costs. glibc's start-up reads the environment, so it is empty here.
# Usage: instructions PROGRAM INPUT [OUTPUT]; OUTPUT is a regular file unless
# given: a character device is written at every statement.
instructions() {
  env -i valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$1" <"$2" \
    >"${3:-$work/out.txt}" 2>"$work/cg.err"
  sed -n 's/.*Collected : //p' "$work/cg.err"
}
typed=$(instructions "$binary" "$work/typed.txt")
one=$(instructions "$binary" "$work/one.txt")
no_rules_typed=$(instructions "$no_rules" "$work/typed.txt")
no_rules_one=$(instructions "$no_rules" "$work/one.txt")
echo "instructions (callgrind, empty environment, output to a file): 50 x 50 typed $typed," \
  "mixed $(instructions "$binary" "$work/mixed.txt"), 1 x 1 $one;" \
  "no rules: 50 x 50 typed $no_rules_typed, 1 x 1 $no_rules_one"
echo "instructions, 50 x 50 typed to /dev/null, written at every statement:" \
  "$(instructions "$binary" "$work/typed.txt" /dev/null)"
# The compiler, as the build folder beside the program names it.
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$(dirname -- "$binary")/CMakeCache.txt" 2>/dev/null || true)
compiler=$({ "${compiler:-c++}" --version 2>/dev/null || echo unknown; } | head -n 1)
ratio=$(python3 - "$typed" "$one" "$no_rules_typed" "$no_rules_one" "$compiler" <<'PY'
import sys
typed, one, no_rules_typed, no_rules_one = map(int, sys.argv[1:5])
matrix, no_rules = (typed - one) / 2500, (no_rules_typed - no_rules_one) / 2500
print(f"instructions a number ({sys.argv[5]}): matrix {matrix:.1f}, no rules {no_rules:.1f},"
      f" ratio {matrix / no_rules:.3f}", file=sys.stderr)
print(f"{matrix / no_rules:.3f}")
PY
)

# A 1 GiB line after the last value, discarded by the final DiscardLine.
{
  printf '1\n1\n\n7 '
  head -c $((1 << 30)) /dev/zero | tr '\0' 'x'
  printf '\n'
} >"$work/long.txt"
seconds() {
  local start end
  start=$(date +%s%N)
  "$@" <"$work/long.txt" >/dev/null
  end=$(date +%s%N)
  echo $((end - start))
}
cat "$work/long.txt" >/dev/null  # into the page cache first
# The best of seven runs each, taken in turns, so that both see the same machine.
matrix_long=0 cat_long=0
for _ in 1 2 3 4 5 6 7; do
  m=$(seconds "$binary") c=$(seconds cat)
  if ((matrix_long == 0 || m < matrix_long)); then matrix_long=$m; fi
  if ((cat_long == 0 || c < cat_long)); then cat_long=$c; fi
done
python3 - "$matrix_long" "$cat_long" <<'PY'
import sys
matrix_ns, cat_ns = int(sys.argv[1]), int(sys.argv[2])
gib = (1 << 30) / 1e9
print(f"1 GiB line: matrix {gib / (matrix_ns / 1e9):.2f} GB/s, cat {gib / (cat_ns / 1e9):.2f} GB/s,"
      f" ratio {matrix_ns / cat_ns:.2f}")
PY

if python3 -c 'import sys; sys.exit(float(sys.argv[1]) <= float(sys.argv[2]))' "$ratio" "$most_ratio"; then
  echo "whole_process.sh: a number takes $ratio times the no-rules program's instructions, above $most_ratio" >&2
  exit 1
fi
echo "a number takes $ratio times the no-rules program's instructions, within $most_ratio"
