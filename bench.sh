#!/usr/bin/env bash
# Builds the release preset, runs every benchmark under bench/ with five repetitions, taken in
# turns with the other benchmarks of its file, and prints one table: path, ours, baseline, the
# median ratio of paired repetitions with its minimum and maximum, goal, met.
# A benchmark that exits non-zero, prints no row or cannot measure a row is a FAILED row, and
# bench.sh then exits non-zero. Arguments go to every benchmark (e.g. --benchmark_repetitions=9).
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
rm_setup

cmake --preset release -DRM_BUILD_BENCH=ON >/dev/null
cmake --build --preset release -j 3
rows=$(mktemp)
out=$(mktemp)
trap 'rm -f "$rows" "$out"' EXIT
found=0
failed=0
# The display-memory benchmark writes and reads a recording of several gigabytes; it runs last, so
# that the disk and memory traffic it leaves behind falls on no other row.
last=build/release/bench/bench_displaymemory
order=()
for b in build/release/bench/bench_*; do
  [ "$b" = "$last" ] || order+=("$b")
done
for b in "${order[@]}" "$last"; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  found=1
  name=$(basename "$b")
  echo "== $name"
  # Repetitions of a benchmark and of its baseline take turns in random order, so that a change
  # of load on a shared machine falls on both sides of a ratio alike.
  status=0
  "$b" --benchmark_color=false --benchmark_repetitions=5 \
    --benchmark_enable_random_interleaving=true "$@" >"$out" 2>&1 || status=$?
  grep -v 'ROW' "$out" || true
  if [ "$status" -ne 0 ]; then
    printf 'ROW\t%s\t-\t-\t-\t-\tFAILED (exit %s)\n' "$name" "$status" >>"$rows"
    failed=1
  elif ! grep -q 'ROW' "$out"; then
    printf 'ROW\t%s\t-\t-\t-\t-\tFAILED (no row)\n' "$name" >>"$rows"
    failed=1
  fi
  grep -o 'ROW.*' "$out" >>"$rows" || true
done
[ "$found" -eq 1 ] || { echo "No benchmarks built." >&2; exit 1; }
grep -q 'NOT MEASURED' "$rows" && failed=1
echo
{
  printf 'path\tours\tbaseline\tratio [min-max]\tgoal\tmet\n'
  cut -f2- "$rows"
} | column -t -s $'\t'
exit "$failed"
