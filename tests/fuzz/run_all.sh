#!/bin/bash
# Runs every libFuzzer target for a number of seconds through run.sh, at most JOBS (3) at
# once, and prints the last line of each run (executions, coverage and findings) in target
# order, then the targets whose run failed.
#
#   tests/fuzz/run_all.sh SECONDS [JOBS]
set -eu

if [ $# -lt 1 ]; then
  echo "usage: $0 SECONDS [JOBS]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=$1
jobs=${2:-3}
case $seconds$jobs in ''|*[!0-9]*) echo "SECONDS and JOBS must be whole numbers" >&2; exit 2 ;; esac
build=${BUILD_DIR:-$root/build-fuzz}
out=$(mktemp -d "${TMPDIR:-/tmp}/velmira-fuzz-all.XXXXXX")
trap 'rm -rf "$out"' EXIT INT TERM HUP

targets=$(cd "$root/tests/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//')
# Build everything first, so the parallel runs do not build over each other.
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DVELMIRA_FUZZ=ON -DVELMIRA_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "${FUZZ_JOBS:-3}" --target $targets

running=0
for target in $targets; do
  ( "$root/tests/fuzz/run.sh" "$target" "$seconds" >"$out/$target.log" 2>&1; echo $? >"$out/$target.status" ) &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

failed=""
for target in $targets; do
  tail -n 1 "$out/$target.log"
  [ "$(cat "$out/$target.status")" = 0 ] || failed="$failed $target"
done
if [ -n "$failed" ]; then
  echo "failed:$failed"
  for target in $failed; do
    echo "---- $target"
    tail -n 40 "$out/$target.log"
  done
  exit 1
fi
