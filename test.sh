#!/bin/bash
# Installs what is missing, builds the test build (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test.
set -e
cd "$(dirname "$0")"
source ./setup.sh
velmira_setup
# Line tables only: sanitizer reports keep their file and line, and the build and its links
# stay quick enough for a two-core runner.
# Warnings fail the build: the code stays free of them.
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DVELMIRA_SANITIZE=ON -DVELMIRA_BENCH=OFF \
  -DVELMIRA_WERROR=ON >/dev/null
cmake --build build-test
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
cd build-test
ctest --output-on-failure -j "$(nproc)"
