# Hand-drawn floors, written as one character per cell and turned into the fixed-map text:
#   '#' diggable wall, '<' hard wall, '=' corridor floor, '~' water, lower-case letters room floor
#   of that room, 'P' a hard-wall pillar inside room a.


def grid(art, pillar_room="a"):
    rows = []
    width = max(len(r) for r in art)
    for r in art:
        r = r.ljust(width, "#")
        cells = []
        for ch in r:
            if ch == "#":
                cells.append("[ ")
            elif ch == "<":
                cells.append("< ")
            elif ch == "=":
                cells.append(". ")
            elif ch == "~":
                cells.append("/ ")
            elif ch == "P":
                cells.append("<" + pillar_room)
            elif ch.islower():
                cells.append("." + ch)
            else:
                raise ValueError(ch)
        rows.append("".join(cells).rstrip() if False else "".join(cells))
    return rows


ARENA = [
    "##############################",
    "#bbbbb########################",
    "#bbbbb=======#################",
    "#bbbbb######=#################",
    "#bbbbb######=#################",
    "############=#################",
    "######aaaaaaaaaaaaaaaaaa######",
    "#####aaaaaaaaaaaaaaaaaaaa#####",
    "####aaaaPaaaaaaaaaaaPaaaaa####",
    "####aaaaaaaaaaaaaaaaaaaaaa####",
    "####aaaaaaaaaaaaaaaaaaaaaa####",
    "####aaaaPaaaaaaaaaaaPaaaaa####",
    "#####aaaaaaaaaaaaaaaaaaaa#####",
    "######aaaaaaaaaaaaaaaaaa######",
    "##############################",
]


def arena_text():
    out = ["// 決闘の迷宮 11階: 闘技場。控えの間から通路を抜けると、柱の立つ円い闘技場で主が待つ。"]
    out += grid(ARENA)
    out += ["#キャラクター",
            "3,2\t主人公",
            "14,9\t大鬼",
            "10,8\t小鬼の戦士",
            "10,11\t小鬼の戦士",
            "#床",
            "23,10\t階段",
            "2,3\t回復の薬",
            "4,4\t大きなパン"]
    return "\n".join(out) + "\n"


DEN = [
    "################################################",
    "#bbbbbbb########################################",
    "#bbbbbbb===============================#dddddd##",
    "#bbbbbbb###########=##################=#dddddd##",
    "#bbbbbbb###########=##################==dddddd##",
    "####=##############=####################dddddd##",
    "####=######aaaaaaaaaaaaaaaaaaaaaa#######dddddd##",
    "####=######aaaaaaaaaaaaaaaaaaaaaa##########=####",
    "####=######aaaaaaaaaaaaaaaaaaaaaa##########=####",
    "####=======aaaaaaaaaaaaaaaaaaaaaa==========#####",
    "####=######aaaaaaaaaaaaaaaaaaaaaa#######=#######",
    "####=######aaaaaaaaaaaaaaaaaaaaaa#######=#######",
    "####=######aaaaaaaaaaaaaaaaaaaaaa#######=#######",
    "####=######################=############=#######",
    "#ccccccc###################=########eeeeeee#####",
    "#ccccccc###################=########eeeeeee#####",
    "#ccccccc=======================~~~==eeeeeee#####",
    "#ccccccc############################eeeeeee#####",
    "#ccccccc############################eeeeeee#####",
    "################################################",
]


def den_text():
    out = ["// 魔窟の迷宮 10階: 魔窟そのもの。中央の大広間はモンスターハウス。",
           "// まわりの部屋と通路を回り込むか、広間を突っ切るかは腕次第。"]
    out += grid(DEN)
    out += ["#キャラクター",
            "3,3\t主人公",
            "#床",
            "40,16\t階段",
            "#オプション",
            "ランダム配置",
            "モンスターハウス\ta"]
    return "\n".join(out) + "\n"
