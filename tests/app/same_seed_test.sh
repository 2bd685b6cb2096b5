#!/usr/bin/env bash
# The program's own headless bot run, twice with one seed and once with another, for a stretch of
# play: the two runs of the seed must log the same trace line for every second (places, the
# teacher, notebooks, numbers drawn), and the other seed a different one.
# Usage: same_seed_test.sh VORTELAK SECONDS
set -euo pipefail
bin=$1
seconds=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

trace() { # seed run-name
  mkdir -p "$work/$2"
  VORTELAK_DATA_DIR="$work/$2" ALSOFT_DRIVERS=null "$bin" --headless --autoplay-trace \
    --autoplay-seconds "$seconds" --seed "$1" >/dev/null 2>&1
  grep -o 'autoplay: trace .*' "$work/$2/vortelak.log" > "$work/$2.trace" || true
}
trace 7 first &
trace 7 second &
trace 8 other &
wait

lines=$(wc -l < "$work/first.trace")
[ "$lines" -ge 10 ] || { echo "FAIL: only $lines trace lines in the first run"; exit 1; }
if ! diff "$work/first.trace" "$work/second.trace" > "$work/diff"; then
  echo "FAIL: one seed played two runs; they part here:"
  head -4 "$work/diff"
  exit 1
fi
if cmp -s "$work/first.trace" "$work/other.trace"; then
  echo "FAIL: another seed played the same run"
  exit 1
fi
echo "same seed, same run: $lines s of play alike; another seed parts from it"
