#!/usr/bin/env python3
"""Makes the list of functions the dungeon simulator's code is laid out by.

A start of the simulator is mostly page faults, and each fault on its code maps the 64 KiB
around it. Listed first, the functions a start runs share a few of those windows instead of
being spread over all of them. The functions of a turn come before them, hottest first, so
that the turn's code stays together as well.

    tools/code_order/make_order.py BUILD [OUT]

BUILD is a release build folder (run.sh's "build"); its simulator is run under callgrind on a
few starts and on long runs of several dungeons, with the build's game folder. OUT defaults to
the list next to this script. Needs valgrind. Run it again when the start's code has changed
much: a function missing from the list is only laid out after the listed ones.
"""
import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# Commands whose start is laid out: a run that stops at once, a catalog of one floor, a floor.
STARTS = [
    ["run", "--dungeon", "団結の迷宮", "--seed", "3", "--turns", "0"],
    ["catalog", "--dungeon", "団結の迷宮", "--seeds", "3-3", "--floors", "1-1"],
    ["catalog", "--dungeon", "初心の迷宮", "--seeds", "1-1", "--floors", "1-1"],
    ["floor", "--dungeon", "初心の迷宮", "--seed", "1", "--floor", "1"],
]
# Runs whose turns are laid out.
TURNS = [
    ["run", "--dungeon", name, "--seed", str(seed), "--turns", "2000", "--bot", str(seed)]
    for name, seed in (("団結の迷宮", 3), ("初心の迷宮", 2), ("変化の迷宮", 4), ("魔窟の迷宮", 5))
]

NAME = re.compile(r"c?fn=\((\d+)\)(?: (.*))?")


def self_costs(path):
    """Instructions spent in each function itself, by mangled name."""
    names = {}
    cost = collections.Counter()
    current = None
    call_follows = False
    with open(path, errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith(("fn=", "cfn=")):
                m = NAME.match(line)
                if m.group(2):
                    names[m.group(1)] = m.group(2)
                if line.startswith("fn="):
                    current = names.get(m.group(1))
                continue
            if line.startswith("calls="):
                call_follows = True  # the next cost line is the callee's, not this function's
                continue
            if line[:1].isdigit() or line[:1] in "+-*":
                if call_follows:
                    call_follows = False
                    continue
                parts = line.split()
                if current and len(parts) >= 2 and parts[1].isdigit():
                    cost[current] += int(parts[1])
    return cost


def profile(sim, game, commands, folder, tag):
    total = collections.Counter()
    for i, command in enumerate(commands):
        out = os.path.join(folder, "%s%d.cg" % (tag, i))
        subprocess.run(["valgrind", "--tool=callgrind", "--demangle=no", "--callgrind-out-file=" + out,
                        sim] + command + ["--game", game],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        total.update(self_costs(out))
    return total


def listed(name):
    # Addresses, the start below main and the split-off cold parts are not laid out.
    return not name.startswith(("0x", "(below")) and ".cold" not in name and name != "???"


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    build = sys.argv[1]
    out = sys.argv[2] if len(sys.argv) == 3 else os.path.join(HERE, "dungeon_sim.order")
    sim = os.path.join(build, "tools", "dungeon_sim")
    folder = tempfile.mkdtemp(prefix="code_order.")
    try:
        # The runs write their records into a copy of the game's data, not the build's.
        game = os.path.join(folder, "game")
        shutil.copytree(os.path.join(build, "game", "data"), os.path.join(game, "data"), symlinks=True)
        turns = profile(sim, game, TURNS, folder, "turn")
        starts = profile(sim, game, STARTS, folder, "start")
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    order, seen, counts = [], set(), []
    for costs in (turns, starts):
        for name, cost in costs.most_common():
            if cost > 0 and listed(name) and name not in seen:
                seen.add(name)
                order.append(name)
        counts.append(len(order))
    with open(out, "w") as f:
        f.write("\n".join(order) + "\n")
    print("%d functions: %d of the turns, %d more of the starts" % (len(order), counts[0], counts[1] - counts[0]))

if __name__ == "__main__":
    main()
