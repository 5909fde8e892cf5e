#!/usr/bin/env bash
# Builds the fuzz targets and runs each for a bounded time over a copy of its
# seed corpus. Exits non-zero on any finding; a finding's input is left in
# build/fuzz/findings/ and belongs in the ordinary tests as a regression case.
# Usage: fuzz/run.sh [seconds per target, default 60]
set -euo pipefail
# shellcheck source=SCRIPTDIR/../packaging/folders.sh
. "$(dirname "$(readlink -f "$0")")/../packaging/folders.sh"
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
mkdir -p build/fuzz/findings
status=0
for target in console_reader dialogue; do
  corpus=build/fuzz/corpus/$target
  mkdir -p "$corpus"
  cp fuzz/corpus/$target/* "$corpus/"
  # libFuzzer cuts every input to -max_len, a seed too: the largest input
  # sets it, where that is above the 4096 bytes the mutations work within.
  largest=$(find "$corpus" -type f -printf '%s\n' | sort -n | tail -n 1)
  max_len=$((largest > 4096 ? largest : 4096))
  echo "== $target: $seconds s, inputs up to $max_len bytes"
  if ! build/fuzz/${target}_fuzzer "$corpus" -max_total_time="$seconds" -max_len="$max_len" \
      -print_final_stats=1 -artifact_prefix=build/fuzz/findings/$target- \
      2>build/fuzz/$target.log; then
    status=1
    tail -n 40 build/fuzz/$target.log
  fi
  grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' build/fuzz/$target.log || true
  echo "corpus: $(find "$corpus" -type f | wc -l) inputs"
done
exit $status
