#!/bin/bash
# Installs what is missing, builds the test build (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test.
set -e
cd "$(dirname "$0")"
source ./setup.sh
velmira_setup
# The test build is compiled by clang: with the sanitizers it compiles the test programs in
# half of GCC's time and the game's code in three quarters, which keeps the suite inside a
# two-core runner's budget. The game itself is built by GCC (run.sh); the code is kept free
# of the warnings of both. A test build configured with another compiler is made anew.
if [ -f build-test/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' build-test/CMakeCache.txt; then
  rm -rf build-test
fi
export CC=clang CXX=clang++
# The C library's allocator asks for transparent huge pages for its heap (where the system
# gives them on request): the compiler, the linker and CTest then take a tenth of the page
# faults they took, which made compiling 7 to 15 % and starting CTest's entries a quarter
# quicker. The sanitized programs keep their own allocator and are not affected.
export GLIBC_TUNABLES=${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1
# Line tables only: sanitizer reports keep their file and line, and the build and its links
# stay quick enough for a two-core runner.
# Warnings fail the build: the code stays free of them.
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DVELMIRA_SANITIZE=ON -DVELMIRA_BENCH=OFF \
  -DVELMIRA_WERROR=ON >/dev/null
cmake --build build-test
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
# Reports name modules and offsets only on the first pass: every process that draws text
# leaves a few font-library caches behind, and matching them to their suppression made the
# sanitizer read the debug data of the program and of every library it loaded, most of a
# second of processor time per process, although nothing was reported.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:symbolize=0 UBSAN_OPTIONS=print_stacktrace=1:symbolize=0
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:symbolize=0
cd build-test
# One test more than there are cores: a test that waits (for a program it started, a timer or
# the disk) would otherwise leave its core idle.
jobs=$(( $(nproc) + 1 ))
if ! ctest --output-on-failure -j "$jobs"; then
  # The failed tests again, with their reports given in functions, files and lines.
  echo "Running the failed tests again with symbolized sanitizer reports:"
  export ASAN_OPTIONS=${ASAN_OPTIONS%:symbolize=0} UBSAN_OPTIONS=${UBSAN_OPTIONS%:symbolize=0}
  export LSAN_OPTIONS=${LSAN_OPTIONS%:symbolize=0}
  ctest --output-on-failure --rerun-failed -j "$jobs" || true
  exit 1
fi
