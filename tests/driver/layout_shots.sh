#!/bin/sh
# Plays the first floor of every one of the twenty named layouts in the running game
# through the headless driver (LayoutDriverTest with all layouts) and lists the
# screenshots it leaves. Usage: tests/driver/layout_shots.sh [BUILD_DIR] (default build-test).
set -e
build=${1:-build-test}
cmake --build "$build" -j 2 --target velmira_driver dungeon_sim test_app_integration
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy VELMIRA_ALL_LAYOUTS=1
"$build/tests/test_app_integration" --gtest_filter='LayoutDriverTest.*'
ls -1 "$build"/screenshots/layout_*.png
