# Helpers shared by the dungeon definitions.
import json
import os
from pools import ALL, TRAPS, first_floor

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "text", "dungeon_traofajd")
MARK = "#velmira builtin table"

# Monster families: the four rank names and the rank-0 level (rank k adds 7, 7, 10 roughly;
# the levels are taken from the monster table).
FAMILIES = {
    "mochi": (["モチ玉", "大モチ玉", "焼きモチ玉", "鏡モチ玉"], [1, 8, 16, 26]),
    "bat": (["ちびコウモリ", "吸血コウモリ", "夜コウモリ", "闇コウモリ"], [2, 9, 17, 27]),
    "rat": (["かじりネズミ", "大ネズミ", "鉄歯ネズミ", "ネズミ王"], [1, 8, 16, 26]),
    "boar": (["うり坊", "突進イノシシ", "岩イノシシ", "大牙イノシシ"], [3, 10, 18, 28]),
    "weed": (["からみ草", "吸い寄せ草", "大食い草", "魔女の草"], [4, 11, 19, 29]),
    "goblin": (["小鬼", "小鬼の戦士", "小鬼の親分", "小鬼の王"], [2, 9, 17, 27]),
    "bone": (["骨兵", "骨騎士", "骨将軍", "骨の王"], [5, 12, 20, 30]),
    "snake": (["毒ヘビ", "大蛇", "眠りヘビ", "大毒蛇"], [4, 11, 19, 29]),
    "frog": (["ぬまガエル", "鉄砲ガエル", "毒ガエル", "王様ガエル"], [3, 10, 18, 28]),
    "thief": (["コソ泥", "盗賊", "大盗賊", "怪盗"], [5, 12, 20, 30]),
    "bread": (["パン人形", "焼き色パン人形", "黒パン人形", "パンの王様"], [3, 10, 18, 28]),
    "wisp": (["ゆらめき", "さまよう魂", "怨霊", "亡霊王"], [8, 15, 23, 33]),
    "shroom": (["毒キノコ", "眠りキノコ", "惑わしキノコ", "大キノコ"], [6, 13, 21, 31]),
    "mage": (["見習い術師", "術師", "大術師", "賢者"], [9, 16, 24, 34]),
    "lizard": (["火トカゲ", "炎トカゲ", "溶岩トカゲ", "火竜の子"], [10, 17, 25, 35]),
    "golem": (["石人形", "岩人形", "鋼人形", "金剛人形"], [12, 19, 27, 37]),
    "ice": (["氷玉", "雪玉", "吹雪玉", "永久凍玉"], [10, 17, 25, 35]),
    "crow": (["カラス", "大ガラス", "嵐ガラス", "雷鳥"], [8, 15, 23, 33]),
    "mole": (["モグラ", "穴掘りモグラ", "岩モグラ", "大地モグラ"], [9, 16, 24, 34]),
    "lantern": (["化け提灯", "狐火", "鬼火", "業火の霊"], [14, 21, 29, 39]),
    "crab": (["ヤドカリ", "大ヤドカリ", "鉄ヤドカリ", "城ヤドカリ"], [11, 18, 26, 36]),
    "monkey": (["いたずら猿", "盗み猿", "ひったくり猿", "大盗猿"], [12, 19, 27, 37]),
    "guard": (["見回り兵", "重装兵", "近衛兵", "鉄の騎士"], [15, 22, 30, 40]),
    "dancer": (["踊り子", "舞姫", "魔性の舞姫", "幻の舞姫"], [16, 23, 31, 41]),
    "spider": (["糸グモ", "毒グモ", "影グモ", "女王グモ"], [13, 20, 28, 38]),
    "puppet": (["からくり人形", "ぜんまい兵", "鉄の番人", "機甲兵"], [17, 24, 32, 42]),
    "leech": (["ヒル", "大ヒル", "吸血ヒル", "ヒルの女王"], [14, 21, 29, 39]),
    "ogre": (["大鬼", "赤鬼", "青鬼", "鬼の頭領"], [18, 25, 33, 43]),
    "fish": (["牙魚", "鬼牙魚", "大牙魚", "海の主"], [15, 22, 30, 40]),
    "curser": (["呪い師", "呪術師", "大呪術師", "魔導師"], [20, 27, 35, 45]),
    "wyvern": (["飛竜の子", "飛竜", "大飛竜", "竜王"], [24, 31, 39, 49]),
    "hound": (["骨犬", "骨狼", "地獄犬", "冥府の番犬"], [19, 26, 34, 44]),
    "bomb": (["火薬玉", "大火薬玉", "炸裂玉", "爆炎玉"], [16, 23, 31, 41]),
    "bug": (["ぶんれつ虫", "増殖虫", "群れ虫", "虫の女王"], [18, 25, 33, 43]),
    "egg": (["謎の卵", "ひび割れ卵", "金の卵", "竜の卵"], [10, 17, 25, 35]),
    "reaper": (["死神見習い", "死神", "大死神", "冥王"], [28, 35, 43, 53]),
}


def name_of(family, rank):
    return FAMILIES[family][0][rank]


def level_curve(goal, lo, hi):
    """The target monster level of floor F, from lo on floor 1 to hi on the last floor."""
    def lv(f):
        if goal <= 1:
            return lo
        return lo + (hi - lo) * (f - 1) / (goal - 1)
    return lv


def ladder(goal, lo, hi, families, below=3, above=5, last=None):
    """Monster rows: every rank of the given families appears on the floors whose target level
    lies from `below` under its level to `above` over it. families: {family: weight}."""
    last = last or goal
    lv = level_curve(last, lo, hi)
    rows = []
    for fam, weight in families.items():
        names, levels = FAMILIES[fam]
        for rank in range(4):
            floors = [f for f in range(1, last + 1)
                      if levels[rank] - below <= lv(f) <= levels[rank] + above]
            if not floors:
                continue
            rows.append((names[rank], weight, floors[0], floors[-1]))
    rows.sort(key=lambda r: (r[2], r[3]))
    return ["%s|%d|%d|%d" % r for r in rows]


def items(goal, kinds, scale=None, drop=(), extra=(), floor_only=(), no_shop=()):
    """Item rows from the pools: kinds lists the pool names; scale multiplies a pool's weights."""
    scale = scale or {}
    rows = []
    for kind in kinds:
        rows.append("// " + kind)
        for name, weight, frac in ALL[kind]:
            if name in drop:
                continue
            w = max(1, int(round(weight * scale.get(kind, 1.0))))
            shop = "off" if (name in no_shop or kind in no_shop) else "on"
            f = first_floor(frac, goal)
            rows.append("%s|on|%s|on|on|%d|%d" % (name, shop, w, f))
    rows.extend(extra)
    return rows


def traps(goal, drop=(), scale=1.0, extra=()):
    rows = []
    for name, weight, frac in TRAPS:
        if name in drop:
            continue
        rows.append("罠出現|%d||%s|%d" % (first_floor(frac, goal), name, max(1, int(round(weight * scale)))))
    rows.extend(extra)
    return rows


def write(folder, name, comments, rows):
    path = os.path.join(ROOT, folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    out = []
    for c in comments:
        out.append("## " + c)
    out.append(MARK)
    out += [table_line(r) for r in rows]
    write_text(path, "\n".join(out) + "\n")


def write_raw(folder, name, text):
    path = os.path.join(ROOT, folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    write_text(path, text)


def write_text(path, text):
    """Writes the file only when its text changes, so the build converts only the tables
    that did."""
    if os.path.exists(path):
        with open(path, encoding="utf-8", newline="") as f:
            if f.read() == text:
                return
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


FLOOR_HELP = "Rows: key TAB first floor TAB last floor TAB value (extra cells for some keys)."
ITEM_HELP = ("Cells: item, on the floor, in shops, by change, as treasure (\"off\" = no), weight, "
             "first floor.")
MONSTER_HELP = "Cells: monster, weight, first floor, last floor (then options)."
HOUSE_HELP = ("Rows \"#name\" open a named monster house (weight, floors, then a layout name or "
              "水路); the rows below it are its monsters.")


STRENGTH_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "strength.json")


def strength_rows(folder):
    """The rows that scale every foe's HP and attack by the factor balance.py measured for the
    dungeon, so that its difficulty follows its place in the story. They come first, and the
    dungeon's own rows for these values multiply them ("base")."""
    with open(STRENGTH_FILE, encoding="utf-8") as f:
        factor = json.load(f)["factors"].get(folder)
    return factor_rows(factor)


def factor_rows(factor):
    """The strength rows for one factor (none for no factor or 1)."""
    if factor is None or factor == 1:
        return []
    return ["// Balance: the foes' HP and attack scaled by what tools/dungeon_tables/balance.py measured.",
            "敵のHP変化|1||base;*=%g" % factor, "敵の攻撃力変化|1||base;*=%g" % factor]


def page(text):
    """One description page as its table cell: a page that breaks into lines goes in double
    quotes with "\\n" where a line ends (the build turns it into the line feed the
    description window breaks at)."""
    if "\n" not in text:
        return text
    return '"' + text.replace("\n", "\\n") + '"'


def table_line(row):
    """A row as the table file holds it: comments as they are, cells tab-separated without
    trailing empty ones."""
    if row.startswith("//"):
        return row
    cells = [c.strip() for c in row.split("|")]
    while cells and cells[-1] == "":
        cells.pop()
    return "\t".join(cells)


def dungeon(d):
    """Writes the nine tables of one dungeon description (see defs.py)."""
    folder = d["name"]
    title = d["title"]
    write(folder, "header.txt", ["%s (built-in dungeon %d): %s Rows: key TAB value." % (title, d["number"], d["summary"])],
          d["header"])
    write(folder, "base.txt", ["%s: rules of the run. Rows: key TAB value." % title], d["base"])
    write(folder, "floor.txt", ["%s: floor settings. %s" % (title, FLOOR_HELP)] + d.get("floor_notes", []),
          strength_rows(folder) + d["floor"] + d.get("bonus", []))
    write(folder, "item.txt", ["%s: items. %s" % (title, ITEM_HELP)], d["item"])
    write(folder, "monster.txt", ["%s: monsters. %s" % (title, MONSTER_HELP)], d["monster"])
    write(folder, "monster_house.txt", ["%s: special monster houses. %s" % (title, HOUSE_HELP)] if d.get("house") else
          ["%s: special monster houses (none)." % title], d.get("house", []))
    for table, label in (("config_item", "item definitions"), ("config_ability", "abilities"),
                         ("config_monster", "monster records")):
        rows = d.get(table, [])
        write(folder, table + ".txt", ["%s: changes to %s%s" % (title, label, "." if rows else " (none).")], rows)
    for name, text in d.get("maps", {}).items():
        write_raw(folder, name, text)


def expert(d):
    """Writes the expert form: every table names the normal dungeon as its base and adds rows."""
    ex = d["ex"]
    folder = "Ex" + d["name"]
    title = "Ex" + d["title"]
    base = d["name"]
    # The header is not included from the base dungeon: the entry rules are repeated here.
    rules = [r for r in d["header"] if not r.startswith("説明|") and not r.startswith("難易度|")]
    header = (["基本ダンジョン|" + base] + ["説明|" + page(line) for line in ex["desc"]] +
              ["難易度|%d" % ex["diff"]] + rules)
    write(folder, "header.txt",
          ["%s (built-in dungeon %d, expert): the tables of %s with harder rows after them. Rows: key TAB value."
           % (title, d["number"] + 32, base)], header)
    write(folder, "base.txt", ["%s: rules added to those of %s." % (title, base)], ex.get("base", []))
    write(folder, "floor.txt", ["%s: floor rows added to those of %s. %s" % (title, base, FLOOR_HELP)],
          strength_rows(folder) + ex.get("floor", []))
    write(folder, "item.txt", ["%s: item rows added to those of %s. %s" % (title, base, ITEM_HELP)], ex.get("item", []))
    write(folder, "monster.txt", ["%s: monster rows added to those of %s. %s" % (title, base, MONSTER_HELP)],
          ex.get("monster", []))
    write(folder, "monster_house.txt", ["%s: monster houses added to those of %s." % (title, base)], ex.get("house", []))
    for table, label in (("config_item", "item definitions"), ("config_ability", "abilities"),
                         ("config_monster", "monster records")):
        write(folder, table + ".txt", ["%s: changes to %s added to those of %s." % (title, label, base)],
              ex.get(table, []))
    # A fixed map lies beside the floor table that names it, so the expert form keeps copies.
    for name in d.get("map_files", []):
        with open(os.path.join(ROOT, base, name), encoding="utf-8") as f:
            write_raw(folder, name, f.read())
