#!/bin/bash
# Plays many sessions of the driver's bot, a few at a time, each in a fresh game folder (a
# copy of the build's data) with a per-user store of its own, and prints one line per
# session as it ends:
#   session SEED RUNS SUSPEND TURNS DIFFICULTY runs R failures 0
#   session SEED RUNS SUSPEND TURNS DIFFICULTY FAIL <the bot's failure line> (folder F)
# A failed session keeps its game folder and output (the saves, logs and packages to look
# into); a passed one is removed. The exit status is 1 when a session failed.
#
#   tests/driver/bot_sessions.sh BUILD JOBS OUT < sessions
#
# BUILD is a build folder (its tests/velmira_driver and game/data are used), JOBS the number
# of sessions played at once, OUT a folder for the sessions' folders and outputs. Each line
# of the input names one session: "SEED RUNS SUSPEND-EVERY TURNS-PER-RUN DIFFICULTY".
set -u
if [ $# -ne 3 ]; then
  echo "usage: $0 BUILD JOBS OUT < sessions (lines: SEED RUNS SUSPEND TURNS DIFFICULTY)" >&2
  exit 2
fi
build=$(cd "$1" && pwd) || exit 2
jobs=$2
out=$3
mkdir -p "$out" || exit 2
out=$(cd "$out" && pwd)

play() {
  local build=$1 out=$2 seed=$3 runs=$4 suspend=$5 turns=$6 difficulty=$7
  local name="$seed-$runs-$suspend-$turns-$difficulty"
  local folder="$out/$name"
  rm -rf "$folder"
  mkdir -p "$folder/config"
  cp -r "$build/game/data" "$folder/"
  XDG_CONFIG_HOME="$folder/config" QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
    nice "$build/tests/velmira_driver" --game "$folder" --bot "$seed" --runs "$runs" \
    --suspend-every "$suspend" --turns-per-run "$turns" --difficulty "$difficulty" \
    > "$out/$name.out" 2>&1
  local status=$?
  local summary
  summary=$(grep '^bot runs ' "$out/$name.out" | tail -n 1)
  if [ $status -eq 0 ] && [ -n "$summary" ]; then
    echo "session $seed $runs $suspend $turns $difficulty runs $(echo "$summary" | cut -d' ' -f3) failures 0"
    rm -rf "$folder" "$out/$name.out"
    return 0
  fi
  local failure
  failure=$(grep '^FAIL' "$out/$name.out" | head -n 1 | cut -c1-300)
  echo "session $seed $runs $suspend $turns $difficulty FAIL ${failure:-exit $status} (folder $folder)"
  return 1
}
export -f play

grep -v '^[[:space:]]*\(#\|$\)' | xargs -P "$jobs" -L 1 bash -c 'play "$0" "$1" "$2" "$3" "$4" "$5" "$6"' "$build" "$out" ||
  exit 1
