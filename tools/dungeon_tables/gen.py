import os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import dungeon, expert
import maps
from defs import D, EXTRA_EX

MAPS = {"map10.txt": maps.den_text(), "map11.txt": maps.arena_text()}
for d in D:
    if "maps" in d:
        d["maps"] = {name: MAPS[name] for name in d["maps"]}
        d["map_files"] = list(d["maps"])
    dungeon(d)
    expert(d)
for d in EXTRA_EX:
    if d["name"] == "初心の迷宮":
        d["map_files"] = ["map3.txt"]
    expert(d)
print(len(D), "dungeons and", len(D) + len(EXTRA_EX), "expert forms")
