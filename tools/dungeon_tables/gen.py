"""Writes the built-in dungeons' tables under data/text/dungeon_traofajd.

  gen.py           writes the tables
  gen.py --check   writes them into a scratch folder and lists every shipped table that
                   differs from what the generator gives (exit status 1), so a hand edit of a
                   generated table, or a change of the definitions not carried into the tables,
                   is caught
"""
import filecmp
import os
import shutil
import sys
import tempfile
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common
from common import dungeon, expert
import maps
from defs import D, EXTRA_EX
from descriptions import normal_page, expert_page


def generate():
    the_maps = {"map10.txt": maps.den_text(), "map11.txt": maps.arena_text()}
    for d in D:
        # Each form is described by one full page (descriptions.py).
        d["header"] = ["説明|" + common.page(normal_page(d["name"]))] + [
            r for r in d["header"] if not r.startswith("説明|")]
        d["ex"]["desc"] = [expert_page(d["name"])]
        if "maps" in d:
            d["maps"] = {name: the_maps[name] for name in d["maps"]}
            d["map_files"] = list(d["maps"])
        dungeon(d)
        expert(d)
    for d in EXTRA_EX:
        d["ex"]["desc"] = [expert_page(d["name"])]
        if d["name"] == "初心の迷宮":
            d["map_files"] = ["map3.txt"]
        expert(d)
    return len(D), len(D) + len(EXTRA_EX)


def check():
    scratch = tempfile.mkdtemp(prefix="dungeon_tables_")
    try:
        common.set_root(scratch)
        generate()
        differ = []
        for folder, _, files in os.walk(scratch):
            for name in files:
                made = os.path.join(folder, name)
                shipped = os.path.join(common.REPO_ROOT, os.path.relpath(made, scratch))
                if not os.path.exists(shipped) or not filecmp.cmp(made, shipped, shallow=False):
                    differ.append(os.path.relpath(made, scratch))
        for name in sorted(differ):
            print("differs from the generator: " + name)
        return 1 if differ else 0
    finally:
        shutil.rmtree(scratch)


if __name__ == "__main__":
    if sys.argv[1:] == ["--check"]:
        sys.exit(check())
    normal, expert_forms = generate()
    print(normal, "dungeons and", expert_forms, "expert forms")
