#!/usr/bin/env python3
"""Measures how hard the built-in dungeons are, and sets the foes' strength so that each
dungeon is harder than the one before it in the story.

  balance.py measure   --sim SIM --game GAME [--seeds 200] [--jobs 4] [--ex] [--runs FILE]
  balance.py calibrate --sim SIM --game SCRATCH_GAME [--seeds 100] [--jobs 4] [--ex] [--only NAME...] [--around]

`measure` plays every dungeon with the simulator's careful player (`dungeon_sim run --careful`,
seeds 1..N, with the party the camp's entry gives) and prints, in story order, the goal rate,
the median floor reached, the mean progress (floors cleared over the floors to clear; a goal
counts 1) and the median turns.

`calibrate` looks for each dungeon's factor on its foes' HP and attack that brings its mean
progress to the target of its place in the story (seeds 1001.., so the measurement afterwards
uses other floors), and writes the factors to strength.json. It rewrites the converted floor
tables of the game folder it is given, so give it a scratch copy; then run gen.py and rebuild
the game data.
"""
import argparse
import json
import math
import os
import re
import statistics
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
STRENGTH_FILE = os.path.join(HERE, "strength.json")

# The order the story opens the dungeons in (scenes/story_progress.cpp).
STORY = ["初心", "試練", "武力", "初学", "時限", "薄魔", "経験", "変化", "御魂", "仕掛", "終式", "決闘",
         "魔窟", "発掘", "混沌", "複数要素", "絆", "団結", "罠師", "魂魄", "歩縛", "共存", "勇気", "知識",
         "強者", "封魔", "凝縮", "既知", "深遠"]
# The mean progress each dungeon aims at, in story order: it never rises from one dungeon to
# the next, so no later dungeon is easier than an earlier one. The values follow what the
# careful player reaches where the story's difficulty already fell smoothly, and take a step
# down where the dungeon's own rules make a new kind of trial (the monster dens from 魔窟 on,
# the spirits from 魂魄 on). From 魂魄 to 凝縮 the heroine, who starts every dungeon at level
# 1, meets foes she cannot outgrow on the first floors, where no factor above 1 acts; their
# progress lies alike, and the later ones are made no easier than the earlier. The two first dungeons are written by hand and keep their
# strength; their values are what they were measured at.
TARGETS = [0.97, 0.95, 0.85, 0.85, 0.75, 0.74, 0.66, 0.645, 0.63, 0.54, 0.50, 0.45,
           0.30, 0.29, 0.29, 0.29, 0.29, 0.285, 0.26, 0.21, 0.21, 0.21, 0.21, 0.21,
           0.20, 0.20, 0.20, 0.14, 0.067]
# The expert form of a dungeon aims at this share of the normal form's progress.
EX_SHARE = 0.6
HAND_WRITTEN = {"初心の迷宮", "試練の迷宮"}
# 初学 is the short cave that teaches the way: gentle whatever its place in the story, its
# foes keep their written strength (factor 1) and it is not calibrated.
GENTLE = {"初学の迷宮"}
sys.path.insert(0, HERE)
from common import MARK, factor_rows, table_line  # noqa: E402

KNOB_COMMENT = factor_rows(2)[0]


def folder_name(short, ex=False):
    name = short + ("ダンジョン" if short == "複数要素" else "の迷宮")
    return "Ex" + name if ex else name


def target(index, ex=False):
    """The mean progress the dungeon at `index` (0-based) in the story aims at."""
    return TARGETS[index] * EX_SHARE if ex else TARGETS[index]


def table_dir(game):
    return os.path.join(game, "data", "text", "dungeon_traofajd")


def goal_floor(game, name):
    for folder in (name, name[2:] if name.startswith("Ex") else name):
        path = os.path.join(table_dir(game), folder, "base.txt")
        if not os.path.exists(path):
            continue
        with open(path, encoding="cp932", errors="replace") as f:
            for line in f:
                m = re.match(r"目標階数\t(\d+)", line)
                if m:
                    return int(m.group(1))
    raise SystemExit("no goal floor for " + name)


# The simulator runs at a low priority unless --no-nice asks for a measurement that must end soon.
NICE = ["nice"]


def play(sim, game, name, seed):
    """One run: (turns, the floor reached, the result, the starts of floors 1-2 with a foe
    awake beside her)."""
    out = subprocess.run(NICE + [sim, "run", "--dungeon", name, "--seed", str(seed), "--seed2", str(seed),
                          "--careful", str(seed), "--turns", "200000", "--game", game],
                         capture_output=True, text=True).stdout
    m = re.search(r"^turns (\d+) floors (\d+) result (\S+)", out, re.M)
    r = re.search(r"^reached (\d+) level \d+ beside (\d+)", out, re.M)
    if not m or not r:
        return None
    return int(m.group(1)), int(r.group(1)), m.group(3), int(r.group(2))


def play_all(args, jobs):
    """jobs: [(name, seed)] -> {name: [(turns, floor, result, starts beside a foe)]}"""
    results = {}
    with ThreadPoolExecutor(args.jobs) as pool:
        for (name, _), r in zip(jobs, pool.map(lambda j: play(args.sim, args.game, *j), jobs)):
            if r is None:
                raise SystemExit("the simulator gave no result for %s" % name)
            results.setdefault(name, []).append(r)
    return results


def progress(runs, goal):
    return statistics.mean(1.0 if res == "goal" else min(1.0, (floor - 1) / max(1, goal - 1))
                           for _, floor, res, _ in runs)


def heaviest_blow(sim, game, name):
    """(blow, HP, monster, floor): the heaviest blow a foe of floors 1-2 can strike her."""
    out = subprocess.run(["nice", sim, "blows", "--dungeon", name, "--floors", "1-2", "--game", game],
                         capture_output=True, text=True).stdout
    best = None
    for m in re.finditer(r"^floor (\d+) blow (\d+) of (\d+) hp level \d+ attack \d+ (.+)$", out, re.M):
        blow = (int(m.group(2)), int(m.group(3)), m.group(4), int(m.group(1)))
        if best is None or blow[0] > best[0]:
            best = blow
    if best is None:
        raise SystemExit("the simulator gave no blows for %s" % name)
    return best


def names(ex):
    return [folder_name(s, ex) for s in STORY]


def measure(args):
    dungeons = [n for n in names(args.ex) if not args.only or n in args.only]
    jobs = [(n, s) for n in dungeons for s in range(1, args.seeds + 1)]
    results = play_all(args, jobs)
    if args.runs:
        with open(args.runs, "w", encoding="utf-8") as f:
            for n in dungeons:
                for turns, floor, res, _ in results[n]:
                    f.write("%s %d %d %s\n" % (n, turns, floor, res))
    print("| # | dungeon | goal floor | goals | median floor | mean progress (± s.e.) | target | median turns "
          "| heaviest blow floors 1-2 | starts beside a foe |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for n in dungeons:
        i = names(args.ex).index(n)
        runs = results[n]
        goal = goal_floor(args.game, n)
        each = [1.0 if res == "goal" else min(1.0, (f - 1) / max(1, goal - 1)) for _, f, res, _ in runs]
        se = statistics.stdev(each) / math.sqrt(len(each))
        blow = heaviest_blow(args.sim, args.game, n)
        print("| %d | %s | %d | %d/%d | %g | %.3f ± %.3f | %.3f | %g | %d/%d (%s, floor %d) | %d |" % (
            i + 1, n, goal, sum(1 for r in runs if r[2] == "goal"), len(runs),
            statistics.median(r[1] for r in runs), statistics.mean(each), se, target(i, args.ex),
            statistics.median(r[0] for r in runs), blow[0], blow[1], blow[2], blow[3],
            sum(r[3] for r in runs)), flush=True)


def set_factor(game, name, factor):
    """Writes the strength rows into the converted floor table, as gen.py would."""
    path = os.path.join(table_dir(game), name, "floor.txt")
    with open(path, "rb") as f:
        lines = f.read().decode("cp932").split("\r\n")
    if KNOB_COMMENT in lines:
        at = lines.index(KNOB_COMMENT)
        del lines[at:at + 3]
    at = lines.index(MARK) + 1
    lines[at:at] = [table_line(r) for r in factor_rows(factor)]
    with open(path, "wb") as f:
        f.write("\r\n".join(lines).encode("cp932"))


def calibrate(args):
    todo = {n: i for i, n in enumerate(names(args.ex))
            if (args.ex or (n not in HAND_WRITTEN and n not in GENTLE)) and (not args.only or n in args.only)}
    goals = {n: goal_floor(args.game, n) for n in todo}
    # Bisection over the logarithm of the factor; a larger factor makes the dungeon harder.
    # With --around, the search stays within a factor of 1.6 of the stored one.
    with open(STRENGTH_FILE, encoding="utf-8") as f:
        known = json.load(f)["factors"]
    lo, hi = {}, {}
    for n in todo:
        middle = known.get(n, 1.0) if args.around else math.sqrt(0.25 * 3.0)
        spread = 1.6 if args.around else math.sqrt(3.0 / 0.25)
        lo[n], hi[n] = math.log(middle / spread), math.log(middle * spread)
    seeds = range(1001, 1001 + args.seeds)
    for step in range(args.steps):
        factor = {n: round(math.exp((lo[n] + hi[n]) / 2), 3) for n in todo}
        for n in todo:
            set_factor(args.game, n, factor[n])
        results = play_all(args, [(n, s) for n in todo for s in seeds])
        for n, i in todo.items():
            p = progress(results[n], goals[n])
            if p > target(i, args.ex):
                lo[n] = math.log(factor[n])
            else:
                hi[n] = math.log(factor[n])
            print("step %d %s factor %g progress %.3f target %.3f" % (step + 1, n, factor[n], p, target(i, args.ex)),
                  flush=True)
    # Read again: another calibration may have written its dungeons meanwhile.
    with open(STRENGTH_FILE, encoding="utf-8") as f:
        stored = json.load(f)
    for n in todo:
        stored["factors"][n] = round(math.exp((lo[n] + hi[n]) / 2), 2)
        set_factor(args.game, n, stored["factors"][n])
    with open(STRENGTH_FILE, "w", encoding="utf-8") as f:
        json.dump(stored, f, ensure_ascii=False, indent=1, sort_keys=True)
        f.write("\n")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("mode", choices=["measure", "calibrate"])
    p.add_argument("--sim", required=True)
    p.add_argument("--game", required=True)
    p.add_argument("--seeds", type=int, default=200)
    p.add_argument("--jobs", type=int, default=3)
    p.add_argument("--steps", type=int, default=6)
    p.add_argument("--ex", action="store_true", help="the expert forms")
    p.add_argument("--runs", help="measure: also write every run to this file")
    p.add_argument("--only", nargs="*", help="these dungeons (folder names) alone")
    p.add_argument("--around", action="store_true", help="calibrate: search near the stored factors")
    p.add_argument("--no-nice", action="store_true", help="run the simulator at normal priority")
    args = p.parse_args()
    args.sim, args.game = os.path.abspath(args.sim), os.path.abspath(args.game)
    if args.no_nice:
        NICE.clear()
    measure(args) if args.mode == "measure" else calibrate(args)


if __name__ == "__main__":
    sys.exit(main())
