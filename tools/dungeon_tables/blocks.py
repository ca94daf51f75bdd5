# Floor-table blocks the dungeon definitions share.


def backgrounds(goal, names):
    """マップ背景 rows: the floors are split into len(names) equal bands."""
    rows = []
    n = len(names)
    for i, name in enumerate(names):
        a = 1 + i * goal // n
        b = (i + 1) * goal // n
        if i == n - 1:
            b = goal
        rows.append("マップ背景|%d|%d|%s" % (a, b, name))
    return rows


def spread(goal, key, values):
    """Rows of one range key over equal bands of floors: values[i] holds for band i."""
    rows = []
    n = len(values)
    for i, v in enumerate(values):
        a = 1 + i * goal // n
        b = goal if i == n - 1 else (i + 1) * goal // n
        rows.append("%s|%d|%d|%s" % (key, a, b, v))
    return rows


def standard(goal, monsters=("4,6", "5,7", "6,8"), items=("5,7",), money=("1,3",),
             gold=("50,300", "100,500", "200,800"), shop=30, goods="6,9", curse=("0", "5", "10"),
             spawn=("50", "40"), house=0, house_count="6,9"):
    rows = []
    rows += spread(goal, "モンスター配置数", list(monsters))
    rows += spread(goal, "アイテム配置数", list(items))
    rows += spread(goal, "お金配置数", list(money))
    rows += spread(goal, "配置金額", list(gold))
    rows += spread(goal, "配置アイテムの呪い率", list(curse))
    rows += spread(goal, "モンスター発生の間隔", list(spawn))
    if shop:
        rows.append("店発生率|2|%d|%d" % (max(2, goal - 1), shop))
        rows.append("商品数|1||%s" % goods)
    if house:
        rows.append("モンスターハウス発生率|2|%d|%d" % (max(2, goal - 1), house))
        rows.append("モンスターハウス敵配置数|1||%s" % house_count)
    return rows


def reward(goal, names):
    rows = ["ご褒美アイテム|%d|%d|%s" % (goal, goal, n) for n in names]
    rows.append("ご褒美アイテムの数|%d|%d|0" % (goal, goal))
    return rows


def opening(monsters, first=1, last=2):
    """A late dungeon's first floors meet a heroine of level 1 with 30 HP: they hold fewer foes
    than the rest, so that she rarely starts among several (a later row of a range key takes
    the place of an earlier one on its floors)."""
    return ["// 最初の階: まだ弱いうちは敵が少ない。",
            "モンスター配置数|%d|%d|%s" % (first, last, monsters)]
