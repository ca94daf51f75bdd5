# Helpers shared by the dungeon definitions.
import json
import os
from pools import ALL, TRAPS, first_floor

# The shipped tables; `ROOT` is where the generator writes (the shipped tables, or a scratch
# folder when gen.py --check compares what it gives with them).
REPO_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "text",
                                          "dungeon_traofajd"))
ROOT = REPO_ROOT


def set_root(path):
    global ROOT
    ROOT = path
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


def later(monster_rows, starts):
    """Monster rows with the named foes held back until the floor given for each (a row that
    would end before it is dropped): a learning dungeon's first floors hold a few weak kinds."""
    out = []
    for row in monster_rows:
        cells = row.split("|")
        if cells[0] in starts:
            first = max(int(cells[2]), starts[cells[0]])
            if first > int(cells[3]):
                continue
            cells[2] = str(first)
            row = "|".join(cells)
        out.append(row)
    return out


# The headings of the item pools in the item tables, as the item table names the categories.
KIND_LABELS = {
    "weapon": "武器", "shield": "盾", "arrow": "矢", "food": "食料", "potion": "水薬", "scroll": "巻物",
    "staff": "杖", "pen": "ペン", "stone": "魔法石", "pot": "壺", "charm": "お守り", "other": "その他",
}


def items(goal, kinds, scale=None, drop=(), extra=(), floor_only=(), no_shop=()):
    """Item rows from the pools: kinds lists the pool names; scale multiplies a pool's weights."""
    scale = scale or {}
    rows = []
    for kind in kinds:
        rows.append("// " + KIND_LABELS[kind])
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
# The first two rows of a monster table are comments: the editor's monster chart writes the
# number of monsters of each floor across its first two lanes, where a monster's name
# would lie under the numbers.
MONSTER_HEAD = ["// 出現モンスター: 名前、頻度、出てくる最初と最後の階（そのあとにボーナス階、位置、オプション）。",
                "// 画像表示（Shift+F5）では、この二行に階ごとの出現数が出るので、モンスターは三行目から書く。"]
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


# The first floors a factor above 1 leaves alone: every dungeon starts the heroine at level 1
# with 30 HP, so its first floors hold foes she can beat whatever its place in the story.
GENTLE_FLOORS = 2


def factor_rows(factor):
    """The strength rows for one factor (none for no factor or 1). A factor above 1 begins
    after the gentle first floors; one below 1 weakens every floor."""
    if factor is None or factor == 1:
        return []
    first = 1 if factor < 1 else GENTLE_FLOORS + 1
    return ["// 強さの調整: 敵のHPと攻撃力を、tools/dungeon_tables/balance.py で測った倍率にする。",
            "敵のHP変化|%d||base;*=%g" % (first, factor), "敵の攻撃力変化|%d||base;*=%g" % (first, factor)]


MONSTER_TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "text",
                             "モンスター.txt")
# The strongest attack a foe of the gentle first floors may have: with the top of the damage
# range (125 %) a blow of such a foe takes less than half of the heroine's 30 HP.
GENTLE_ATTACK = 12


def monster_attacks():
    """Monster name -> attack, read from the system's monster table."""
    attacks = {}
    with open(MONSTER_TABLE, encoding="utf-8") as f:
        for line in f:
            cells = line.rstrip("\n").split("\t")
            if len(cells) > 8 and cells[0] and not cells[0].startswith(("#", "//")) and cells[2].isdigit():
                attacks.setdefault(cells[0], int(cells[7]))
    return attacks


def attack_scale(floor_rows, floor):
    """The product of the "*=" factors of the rows of 敵の攻撃力変化 that cover the floor."""
    scale = 1.0
    for row in floor_rows:
        cells = row.split("|")
        if cells[0] != "敵の攻撃力変化" or len(cells) < 4:
            continue
        first = int(cells[1]) if cells[1] else 1
        last = int(cells[2]) if cells[2] else 10 ** 6
        if first <= floor <= last:
            for part in cells[3].split(";"):
                if part.startswith("*="):
                    scale *= float(part[2:])
    return scale


def gentle_start(monster_rows, floor_rows):
    """Monster rows whose foe would hit too hard on the gentle first floors start after
    them (a row that lies wholly within them is dropped)."""
    attacks = monster_attacks()
    out = []
    for row in monster_rows:
        cells = row.split("|")
        if len(cells) < 4 or cells[0].startswith(("//", "#")) or cells[0] not in attacks:
            out.append(row)
            continue
        first = int(cells[2]) if cells[2] else 1
        last = int(cells[3]) if cells[3] else 10 ** 6
        while first <= GENTLE_FLOORS and attacks[cells[0]] * attack_scale(floor_rows, first) > GENTLE_ATTACK:
            first += 1
        if first > last:
            continue
        cells[2] = str(first)
        out.append("|".join(cells))
    return out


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
    write(folder, "monster.txt", ["%s: monsters. %s" % (title, MONSTER_HELP)],
          MONSTER_HEAD + gentle_start(d["monster"], d["floor"]))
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
          MONSTER_HEAD + gentle_start(ex.get("monster", []), d.get("floor", []) + ex.get("floor", [])))
    write(folder, "monster_house.txt", ["%s: monster houses added to those of %s." % (title, base)], ex.get("house", []))
    for table, label in (("config_item", "item definitions"), ("config_ability", "abilities"),
                         ("config_monster", "monster records")):
        write(folder, table + ".txt", ["%s: changes to %s added to those of %s." % (title, label, base)],
              ex.get(table, []))
    # A fixed map lies beside the floor table that names it, so the expert form keeps copies.
    for name in d.get("map_files", []):
        # A map of a hand-written dungeon is not generated: it is read from the shipped tables.
        source = os.path.join(ROOT, base, name)
        if not os.path.exists(source):
            source = os.path.join(REPO_ROOT, base, name)
        with open(source, encoding="utf-8") as f:
            write_raw(folder, name, f.read())
