#!/usr/bin/env bash
# Whole-process cost of the release binary on a 50 x 50 manual dialogue
# (stdin from a file, stdout to a file): wall time against cat, peak memory,
# system calls and, as a diagnostic, instructions; then discarding a 1 GiB
# line against cat. Its files, the 1 GiB one among them, go in a folder of
# the tree's build/, not in TMPDIR, which is often a small tmpfs.
# Needs Google Benchmark's build (none of it here), python3, strace,
# /usr/bin/time and valgrind.
# Usage: bench/whole_process.sh [path/to/matrix]   (default build/release/matrix)
set -euo pipefail
# The tools' words, which this script reads, as the C locale writes them.
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
binary=${1:-$here/../build/release/matrix}
mkdir -p "$here/../build"
work=$(mktemp -d "$(cd "$here/../build" && pwd)/whole-process.XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 "$here/make_input.py" typed >"$work/in.txt"
python3 "$here/make_input.py" mixed >"$work/mixed.txt"
echo "input: $(wc -c <"$work/in.txt") bytes typed, $(wc -c <"$work/mixed.txt") bytes mixed;" \
  "binary: $binary"

# Wall time of the whole process, the figure a user sees, against cat of the
# same input: rounds of many runs each, the two programs in turns so that
# both see the same machine; the minimum and the median of the rounds.
runs=200 rounds=15
round_us() {
  local start end
  start=$(date +%s%N)
  for ((i = 0; i < runs; i++)); do "$@" <"$work/in.txt" >"$work/out.txt"; done
  end=$(date +%s%N)
  echo $(((end - start) / runs / 1000))
}
matrix_us=() cat_us=()
for ((r = 0; r < rounds; r++)); do
  matrix_us+=("$(round_us "$binary")")
  cat_us+=("$(round_us cat)")
done
python3 - "${matrix_us[*]}" "${cat_us[*]}" <<'PY'
import statistics, sys
m, c = ([int(x) for x in arg.split()] for arg in sys.argv[1:3])
print(f"wall time a run, min / median: matrix {min(m)} / {statistics.median(m):.0f} us,"
      f" cat {min(c)} / {statistics.median(c):.0f} us,"
      f" ratio {min(m) / min(c):.2f} / {statistics.median(m) / statistics.median(c):.2f}")
PY

peak=$(/usr/bin/time -f %M "$binary" <"$work/in.txt" 2>&1 >"$work/out.txt" | tail -n 1)
echo "peak resident memory: $peak KiB"

strace -f -c -o "$work/strace.txt" "$binary" <"$work/in.txt" >"$work/out.txt"
reads=$(awk '$NF == "read" {print $4}' "$work/strace.txt")
writes=$(awk '$NF == "write" {print $4}' "$work/strace.txt")
echo "system calls: ${reads:-0} read, ${writes:-0} write"

# Instructions, a diagnostic rather than a goal. glibc's start-up reads the
# environment, so the figure is also given for an empty one.
# Usage: instructions INPUT [COMMAND...], the command run in front of valgrind.
instructions() {
  local input=$1
  shift
  "$@" valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$binary" <"$input" \
    >"$work/out.txt" 2>"$work/cg.err"
  sed -n 's/.*Collected : //p' "$work/cg.err"
}
echo "instructions (callgrind, whole process): typed $(instructions "$work/in.txt")," \
  "mixed $(instructions "$work/mixed.txt")," \
  "typed with an empty environment $(instructions "$work/in.txt" env -i)"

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
