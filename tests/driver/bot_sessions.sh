#!/bin/bash
# Plays many sessions of the driver's bot, a few at a time, each in a fresh game folder (a
# copy of the build's data) with a per-user store of its own, and prints one line per
# session as it ends:
#   session SEED RUNS SUSPEND TURNS DIFFICULTY runs R failures 0
#   session SEED RUNS SUSPEND TURNS DIFFICULTY FAIL <the bot's failure line> (folder F)
# A failed session keeps its game folder and output (the saves, logs and packages to look
# into); a passed one is removed. At the end, the coverage of all sessions together (for
# the sessions whose bot printed it, --all-dungeons):
#   total sessions S failed F runs R suspensions S new_process_continues P runs_bringing_items B storage_visits V
#   total dungeons N of 58: <names>            (and "missing: <names>" when any)
#   total menu_states M: <ids>
#   total item_commands C: <labels>
#   total camp_places K: <names>
#   total key_presses P: <key> <count> (<share of P>%), ...   (every dungeon key the bot has)
#   total key_presses never: <keys>                     (when any key was never pressed)
#   total thrown trap_throws T items_waited W over_traps O taken_by_traps K   (items the bot threw
#     at traps, thrown items that waited over the cell they came down on, over a trap, and
#     those a trap burnt, swallowed or blew up)
# The exit status is 1 when a session failed.
#
#   tests/driver/bot_sessions.sh BUILD JOBS OUT < sessions
#
# BUILD is a build folder (its tests/velmira_driver and game/data are used), JOBS the number
# of sessions played at once, OUT a folder for the sessions' folders and outputs. Each line
# of the input names one session: "SEED RUNS SUSPEND-EVERY TURNS-PER-RUN DIFFICULTY
# [more driver options]", e.g. "7 40 10 60 normal --all-dungeons --new-process-every 3".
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
  shift 7
  local name="$seed-$runs-$suspend-$turns-$difficulty"
  local folder="$out/$name"
  rm -rf "$folder"
  mkdir -p "$folder/config"
  cp -r "$build/game/data" "$folder/"
  XDG_CONFIG_HOME="$folder/config" QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
    nice "$build/tests/velmira_driver" --game "$folder" --bot "$seed" --runs "$runs" \
    --suspend-every "$suspend" --turns-per-run "$turns" --difficulty "$difficulty" "$@" \
    > "$out/$name.out" 2>&1
  local status=$?
  grep '^coverage' "$out/$name.out" > "$out/$name.coverage"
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

rm -f "$out"/*.coverage
grep -v '^[[:space:]]*\(#\|$\)' | xargs -P "$jobs" -L 1 bash -c 'play "$@"' play "$build" "$out" | tee "$out/sessions.log"
status=${PIPESTATUS[1]}

# The coverage of all sessions together.
ls "$build/game/data/text/dungeon_traofajd" | grep -vx '倉庫' > "$out/dungeons.list"
awk '
  FILENAME ~ /dungeons\.list$/ { total++; all[total] = $0; next }
  /^session / { sessions++; if ($7 == "FAIL") failed++; else runs += $8 }
  FILENAME ~ /\.coverage$/ && $1 == "coverage" {
    for (i = 2; i < NF; i += 2) sum[$i] += $(i + 1)
  }
  FILENAME ~ /\.coverage$/ && $1 == "coverage-key-presses" {
    for (i = 2; i < NF; i += 2) {
      if (!($i in presses)) order[++keys] = $i
      presses[$i] += $(i + 1)
      allPresses += $(i + 1)
    }
    next
  }
  FILENAME ~ /\.coverage$/ && $1 == "coverage-thrown" {
    for (i = 2; i < NF; i += 2) thrown[$i] += $(i + 1)
    next
  }
  FILENAME ~ /\.coverage$/ && $1 ~ /^coverage-/ {
    n = split($2, parts, ",")
    for (i = 1; i <= n; i++) if (parts[i] != "") seen[$1, parts[i]] = 1
  }
  END {
    printf "total sessions %d failed %d runs %d suspensions %d new_process_continues %d runs_bringing_items %d storage_visits %d\n",
      sessions, failed, runs, sum["suspensions"], sum["new_process_continues"], sum["runs_bringing_items"], sum["storage_visits"]
    for (d = 1; d <= total; d++) {
      name = all[d]
      if (("coverage-dungeons", name) in seen) { entered++; names = names (names == "" ? "" : ",") name }
      else missing = missing (missing == "" ? "" : ",") name
    }
    printf "total dungeons %d of %d: %s\n", entered, total, names
    if (missing != "") printf "total dungeons missing: %s\n", missing
    split("coverage-menu-states coverage-item-commands coverage-camp", kinds, " ")
    split("menu_states item_commands camp_places", labels, " ")
    for (k = 1; k <= 3; k++) {
      list = ""; count = 0
      for (key in seen) {
        split(key, part, SUBSEP)
        if (part[1] == kinds[k]) { list = list (list == "" ? "" : ",") part[2]; count++ }
      }
      printf "total %s %d: %s\n", labels[k], count, list
    }
    if (keys > 0) {
      list = ""; never = ""
      for (k = 1; k <= keys; k++) {
        name = order[k]
        list = list sprintf("%s%s %d (%.1f%%)", list == "" ? "" : ", ", name, presses[name],
                            allPresses > 0 ? 100 * presses[name] / allPresses : 0)
        if (presses[name] == 0) never = never (never == "" ? "" : ",") name
      }
      printf "total key_presses %d: %s\n", allPresses, list
      if (never != "") printf "total key_presses never: %s\n", never
    }
    printf "total thrown trap_throws %d items_waited %d over_traps %d taken_by_traps %d\n",
      thrown["trap_throws"], thrown["items_waited"], thrown["over_traps"], thrown["taken_by_traps"]
  }' "$out/dungeons.list" "$out/sessions.log" "$out"/*.coverage
[ "$status" -eq 0 ] || exit 1
