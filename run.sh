#!/bin/bash
# Installs what is missing, builds the release build and starts the game.
# "./run.sh tessark" starts the table editor instead.
set -e
cd "$(dirname "$0")"
source ./setup.sh
velmira_setup
# Neither the tests nor the benchmarks: a change to the code they measure must never keep
# the game from building.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMIRA_TESTS=OFF -DVELMIRA_BENCH=OFF >/dev/null
cmake --build build
case "${1:-}" in
  tessark) shift; exec ./build/game/Tessark "$@" ;;
  *) exec ./build/game/velmira "$@" ;;
esac
