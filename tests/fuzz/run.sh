#!/bin/sh
# Runs one libFuzzer target for a number of seconds on a corpus seeded from the test
# fixtures, building the fuzz targets first when needed.
#
#   tests/fuzz/run.sh TARGET SECONDS [extra libFuzzer options...]
#
# TARGET is a file name of tests/fuzz without "fuzz_" and ".cpp" (settings, save_body, ...)
# or the full target name. The build lives in build-fuzz (BUILD_DIR overrides it), the
# corpus in build-fuzz/corpus/TARGET (kept between runs, so later runs start where the last
# one ended), and crash inputs in build-fuzz/crashes/TARGET. The target's temp folders go
# into a private temp folder that is removed when this script ends, however the fuzzer ends.
# The last line printed is "TARGET executions N coverage C features F findings K": N from
# libFuzzer's final report, C and F (covered edges and features) from its last status
# line, K the crash inputs this run left in build-fuzz/crashes/TARGET.
set -eu

if [ $# -lt 2 ]; then
  echo "usage: $0 TARGET SECONDS [libFuzzer options...]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
target=$1
seconds=$2
shift 2
case $target in fuzz_*) ;; *) target=fuzz_$target ;; esac
if [ ! -f "$root/tests/fuzz/$target.cpp" ]; then
  echo "no fuzz target $target" >&2
  exit 2
fi
case $seconds in ''|*[!0-9]*) echo "SECONDS must be a whole number" >&2; exit 2 ;; esac

build=${BUILD_DIR:-$root/build-fuzz}
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DVELMIRA_FUZZ=ON -DVELMIRA_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "${FUZZ_JOBS:-3}" --target "$target"

corpus=$build/corpus/$target
crashes=$build/crashes/$target
mkdir -p "$corpus" "$crashes"
# Seed: every fixture file, named by its content so repeated seeding adds nothing twice.
find "$root/tests/fixtures" -type f ! -name '.gitattributes' ! -name '*.py' | while IFS= read -r f; do
  sum=$(sha1sum "$f" | cut -c1-40)
  [ -f "$corpus/$sum" ] || cp "$f" "$corpus/$sum"
done

# The targets write and flush files for every input: their temp folders go into memory
# (/dev/shm, when it is a memory file system) so that a flush does not wait for a disk.
# FUZZ_TMPDIR names another parent.
parent=${FUZZ_TMPDIR:-}
if [ -z "$parent" ]; then
  parent=${TMPDIR:-/tmp}
  if [ -d /dev/shm ] && [ -w /dev/shm ] && [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ]; then
    parent=/dev/shm
  fi
fi
scratch=$(mktemp -d "$parent/velmira-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT INT TERM HUP
log=$scratch/log.txt
status=0
before=$(find "$crashes" -type f | wc -l)
TMPDIR=$scratch "$build/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$crashes/" "$@" "$corpus" >"$log" 2>&1 || status=$?
grep -v '^#[0-9]*[[:space:]]*\(NEW\|REDUCE\|pulse\)' "$log" | tail -n 30
# The private temp folder must be empty of the target's folders by now (they remove
# themselves at exit); anything left is reported before the trap clears it.
left=$(find "$scratch" -mindepth 1 -maxdepth 1 ! -name log.txt | wc -l)
[ "$left" -eq 0 ] || echo "$target left $left temp folder(s) behind" >&2
runs=$(sed -n 's/^stat::number_of_executed_units:[[:space:]]*//p' "$log" | tail -n 1)
cov=$(sed -n 's/^#[0-9]*[[:space:]].* cov: \([0-9]*\) ft: \([0-9]*\).*/\1 \2/p' "$log" | tail -n 1)
findings=$(( $(find "$crashes" -type f | wc -l) - before ))
echo "$target executions ${runs:-unknown} coverage ${cov% *} features ${cov#* } findings $findings"
exit "$status"
