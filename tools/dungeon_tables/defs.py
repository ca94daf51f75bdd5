# The built-in dungeons 3 to 29 and the expert forms of 1 to 29.
from common import ladder, items, traps, page, later
from blocks import backgrounds, spread, standard, reward, opening


def header(desc, diff, carry, money, player="無し", companions=0, cmin=0, forced=None,
           forbidden=None, kinds=None):
    rows = ["説明|" + page(d) for d in desc]
    rows += ["難易度|%d" % diff, "持ち込み数|%d" % carry, "持ち込み金額|%d" % money]
    if kinds:
        rows.append("持ち込み種類|" + "|".join(kinds))
    rows.append("プレイヤー|" + player)
    rows.append("仲間人数|%d" % companions)
    if cmin:
        rows.append("仲間人数最小|%d" % cmin)
    if forced:
        rows.append("強制仲間|" + forced)
    if forbidden:
        rows.append("禁止仲間|" + forbidden)
    return rows


def base(goal, clear, extra=(), start=("パン",), known=("回復の薬", "パン"), turns=1500):
    rows = ["目標階数|%d" % goal, "初期レベル|1", "初期ＨＰ|30", "初期ちから|10", "初期満腹度|100"]
    # The default starting item is already a loaf of bread.
    rows += ["所持品|" + s for s in start if s != "パン"]
    rows += ["個別識別状態|" + k for k in known]
    rows.append("フロアのターン制限|%d" % turns)
    rows += list(extra)
    rows.append("クリアメッセージ|" + clear)
    return rows


STD_KINDS = ["food", "arrow", "potion", "scroll", "staff", "pen", "stone", "pot", "charm",
             "weapon", "shield", "other"]


def ex_common(goal, monsters=None, items_=None, curse="15"):
    """The rows every expert form adds: more enemies, fewer and worse items. How much tougher
    the enemies are is the expert form's own strength factor (strength.json)."""
    rows = ["// 上級: 敵が多く、アイテムは少なく、呪われていることが多い。",
            "配置アイテムの呪い率|1||" + curse,
            "モンスター発生の間隔|1||30"]
    if monsters:
        rows += spread(goal, "モンスター配置数", monsters)
    if items_:
        rows += spread(goal, "アイテム配置数", items_)
    return rows


D = []

# ------------------------------------------------------------------ 3 初学の迷宮
G = 6
D.append(dict(
    number=3, name="初学の迷宮", title="初学の迷宮", summary="a short, gentle cave that teaches the first lessons: what items do, how shops and traps work.",
    header=header(["迷宮の歩き方をひと通り学ぶための、\n短い洞窟。",
                   "アイテムの多くは最初から\n正体がわかっている。",
                   "６階の模様の床を目指そう。\n持ち込みは５個まで。"], 2, 5, 1000),
    base=base(G, "初学の迷宮を踏破した！", known=("回復の薬", "パン", "識別の巻物", "大きなパン", "快癒の薬",
                                               "眠りの薬", "混乱の薬", "地図の巻物", "吹き飛ばしの杖"),
              start=("パン", "回復の薬"), extra=["識別状態|武器|100", "識別状態|盾|100"]),
    floor=backgrounds(G, ["洞窟白", "洞窟青"]) + [
        "マップの広さ|1|3|96", "マップの広さ|4||128", "部屋の多さ|1||112", "部屋の大きさ|1||144",
        "壊せない壁の多さ|1||16", "罠配置数|1|1|0", "罠配置数|2||1,3",
    ] + standard(G, monsters=("3,5", "4,6", "5,7"), items=("6,8",), shop=60, curse=("0", "0", "3"),
                 spawn=("60",), house=0) + traps(G, scale=1.0, drop=("封印の罠", "召喚の罠", "大岩の罠", "大地雷", "地雷", "火炎の罠", "つららの罠", "まもり落としの罠")) + [
        "// 教えの階: 枝分かれのない階と、中央の一部屋を囲む階。ときどき柱の部屋。",
        "特殊フロア|2|3|分岐無し|25",
        "特殊フロア|4|5|中央大部屋|25",
        "柱部屋発生率|2||20",
        "水溜り部屋発生率|1||15",
        "宝部屋発生率|4|5|10",
    ] + [
        "// 最初の階は学ぶための階: 敵は少なく、始まりの部屋にはおらず、",
        "// 攻撃も弱いので、初めての人もアイテムやキーを試す余裕がある。",
        "開始部屋にモンスターがいない|1|3|on",
        "モンスター配置数|1|2|2,4",
        "敵の攻撃力変化|1|2|base;*=0.75",
    ] + reward(G, ["大きなパン", "識別の巻物", "回復の薬"]),
    item=items(G, STD_KINDS, scale={"pen": 0.5, "stone": 0.5, "charm": 0.5},
               drop=("災厄の薬", "忘却の薬", "罠増やしの巻物", "混沌の巻物", "滅びの杖", "複写の壺",
                     "三元の剣", "破邪の剣", "身代わりのお守り", "壁抜けのお守り", "万能の薬")),
    # A short cave to learn the way: its foes are the weak families, at their written strength.
    # Floors 1 and 2 hold the three weakest kinds only; the others join from floor 3 and 4.
    monster=later(ladder(G, 2, 11, {"mochi": 100, "rat": 100, "bat": 60, "goblin": 80, "boar": 50,
                                   "bread": 40, "frog": 40, "weed": 30}),
                  {"小鬼": 3, "ぬまガエル": 3, "パン人形": 3, "うり坊": 4, "からみ草": 4}),
    ex=dict(desc=["学んだことを試す短い洞窟。\n毒ヘビや骨兵、毒キノコが行く手を阻み、\n落ちている道具も少ない。", "６階の模様の床を目指そう。\n持ち込みは５個まで。"], diff=5,
            floor=ex_common(G, monsters=["5,6", "6,8"], items_=["4,6"]),
            monster=ladder(G, 4, 10, {"snake": 60, "bone": 40, "shroom": 30})),
))

# ------------------------------------------------------------------ 4 武力の迷宮
G = 10
D.append(dict(
    number=4, name="武力の迷宮", title="武力の迷宮", summary="ten floors of armed foes and weapons: strength decides.",
    header=header(["腕力がものを言う、武具と強敵の迷宮。",
                   "武器と盾がよく落ちているが、\n杖や巻物はほとんどない。",
                   "10階の模様の床を目指そう。\n持ち込みは武器と盾だけ３個まで。"], 3, 3, 500,
                  kinds=["武器", "盾"]),
    base=base(G, "武力の迷宮を踏破した！", start=("パン", "銅の短剣", "木の盾"),
              extra=["レベルアップボーナス|5", "ちからボーナス量|2", "識別状態|武器|50", "識別状態|盾|50"]),
    floor=backgrounds(G, ["遺跡緑", "遺跡黒"]) + [
        "マップの広さ|1||160", "部屋の多さ|1||128", "部屋の大きさ|1||176", "壊せない壁の多さ|1||24",
        "罠配置数|1||1,3",
        "// 物語の早いうちに来る迷宮: 最初の階はモンスターのいる部屋からも、",
        "// モンスターハウスからも始まらない。",
        "開始部屋にモンスターがいない|1|3|on", "MHから開始しない|1|3|on",
    ] + standard(G, monsters=("3,5", "4,6", "5,7"), items=("5,7",), shop=25, curse=("5", "10", "15"),
                 house=10, house_count="6,9") + traps(G, drop=("封印の罠",)) + [
        "// 床には武器と盾が多く、ほかの迷宮より修正値が大きい。",
        "アイテム強化値|1||武器|-1,1|0,4|1,4|2,3|3,2|4,1",
        "アイテム強化値|1||盾|-1,1|0,4|1,4|2,3|3,2|4,1",
        "専門店|3||60|武器|盾",
        "専門店|3||40|基本",
        "// 後半は、装備の整った主人公に合わせて敵の攻撃が強くなる。",
        "敵の攻撃力変化|7||base;*=1.15",
        "// 開けた戦場: 大部屋一つの階と、四つに分かれた階。",
        "特殊フロア|3|8|大部屋|8",
        "特殊フロア|2|9|四分割|12",
        "柱部屋発生率|1||15",
        "幅広通路頻度|1||48",
    ] + reward(G, ["蒼鋼の剣", "蒼鋼の盾"]),
    item=items(G, ["food", "arrow", "potion", "weapon", "shield", "pot", "other"],
               scale={"weapon": 3.0, "shield": 3.0, "potion": 0.6, "pot": 0.5},
               extra=["// 魔法の品もわずかに落ちている。",
                      "識別の巻物|on|on|on|on|40|1", "解呪の巻物|on|on|on|on|20|1",
                      "武器強化の巻物|on|on|on|on|40|1", "盾強化の巻物|on|on|on|on|40|1",
                      "吹き飛ばしの杖|on|on|on|on|15|1"]),
    # The first floors meet a heroine of level 1 with a dagger: no foe above level 4 on the first three.
    monster=ladder(G, 1, 12, {"goblin": 100, "boar": 80, "bone": 80, "rat": 50, "thief": 30,
                              "guard": 60, "golem": 40, "snake": 40}, below=1),
    ex=dict(desc=["大鬼や重装兵、石人形が立ちはだかる\n武具の迷宮。落ちている武器や盾は\n呪われていることが多い。", "10階の模様の床を目指そう。\n持ち込みは武器と盾だけ３個まで。"], diff=7,
            floor=ex_common(G, monsters=["5,7", "6,8", "7,9"], curse="20"),
            monster=ladder(G, 6, 18, {"ogre": 60, "guard": 60, "golem": 40})),
))

# ------------------------------------------------------------------ 8 薄魔の迷宮
G = 10
D.append(dict(
    number=8, name="薄魔の迷宮", title="薄魔の迷宮", summary="magic runs thin: almost no scrolls, staves, pens or stones, and no magic power.",
    header=header(["魔の力が薄れた迷宮。",
                   "巻物や杖、ペンや魔法石はほとんど\n見つからず、魔力も使えない。",
                   "10階の模様の床を目指そう。\n持ち込みはできない。"], 3, 0, 0, companions=1),
    base=base(G, "薄魔の迷宮を踏破した！", start=("パン", "回復の薬")),
    floor=backgrounds(G, ["鍾乳洞", "砂漠"]) + [
        "マップの広さ|1||160", "部屋の多さ|1||144", "部屋の大きさ|1||144", "壊せない壁の多さ|1||40",
        "罠配置数|1||1,4", "魔力使用|1||off",
    ] + standard(G, monsters=("4,6", "5,7", "6,8"), items=("6,8",), shop=30, curse=("3", "8", "12")) +
      traps(G) + [
        "// 部屋と通路の格子。",
        "特殊フロア|2|9|格子部屋|12",
        "特殊フロア|2|9|格子通路|12",
        "部屋を丸める確率|1||20",
    ] + reward(G, ["命の薬", "大きなパン"]),
    item=items(G, ["food", "arrow", "potion", "pot", "charm", "weapon", "shield", "other"],
               scale={"food": 1.2, "arrow": 1.5, "potion": 1.3, "charm": 1.5},
               extra=["// 巻物と杖はこれだけで、めったに出ない。",
                      "識別の巻物|on|on|on|on|15|1", "解呪の巻物|on|off|on|on|5|3",
                      "吹き飛ばしの杖|on|off|on|on|5|2"]),
    monster=ladder(G, 2, 14, {"mochi": 60, "bat": 60, "rat": 60, "snake": 60, "shroom": 50, "frog": 50,
                              "wisp": 40, "crow": 40, "mage": 30, "weed": 40}),
    ex=dict(desc=["魔の力が薄れた階に、術師や呪い師、\n糸グモがひそむ。魔法に頼れないまま、\n呪いと毒に耐えよう。", "10階の模様の床を目指そう。\n持ち込みはできない。"], diff=7,
            floor=ex_common(G, monsters=["5,7", "6,8", "7,9"], items_=["4,6"]),
            monster=ladder(G, 6, 18, {"mage": 50, "curser": 40, "spider": 40})),
))

# ------------------------------------------------------------------ 27 時限の迷宮
G = 10
D.append(dict(
    number=27, name="時限の迷宮", title="時限の迷宮", summary="every floor must be left within a short count of turns.",
    header=header(["時間に追われる迷宮。",
                   "各階に長くはいられない。\n300ターンたつと床が崩れてしまう。",
                   "10階の模様の床を目指そう。\n持ち込みは３個まで。"], 4, 3, 300, companions=1),
    base=base(G, "時限の迷宮を踏破した！", turns=300, start=("パン", "地図の巻物"),
              known=("回復の薬", "パン", "地図の巻物", "俊足の薬")),
    floor=backgrounds(G, ["砂漠", "廃坑茶"]) + [
        "マップの広さ|1||128", "部屋の多さ|1||128", "部屋の大きさ|1||128", "壊せない壁の多さ|1||24",
        "罠配置数|1||1,3", "通路の状態が見える|1||on",
    ] + standard(G, monsters=("3,5", "4,6", "5,7"), items=("4,6",), shop=20, curse=("3", "6", "10"),
                 spawn=("40", "30")) + traps(G, extra=["罠出現|1||鈍足の罠|8"]) + [
        "// 脇道のない道筋と輪になった通路: 道は長く、時間は短い。",
        "特殊フロア|1|9|分岐無し|15",
        "特殊フロア|3|9|周回通路|15",
        "// 階段の場所が通路の形からしか分からないこともある。",
        "マップの状態がわかるまでのターン数|1||100",
    ] + reward(G, ["俊足の薬", "加速の杖"]),
    item=items(G, STD_KINDS, scale={"food": 0.6},
               extra=["// ここでは速さと見通しが何より役に立つ。",
                      "俊足の薬|on|on|on|on|60|1", "地図の巻物|on|on|on|on|80|1", "加速の杖|on|on|on|on|20|2"]),
    monster=ladder(G, 3, 15, {"rat": 80, "bat": 80, "boar": 60, "goblin": 60, "crow": 50, "dancer": 30,
                              "snake": 40, "thief": 30}),
    ex=dict(desc=["各階200ターンで床が崩れる。\n素早いカラスや骨犬が、急ぐ足をさらに阻む。", "10階の模様の床を目指そう。\n持ち込みは３個まで。"], diff=8,
            base=["フロアのターン制限|200"],
            floor=ex_common(G, monsters=["4,6", "5,7", "6,8"]),
            monster=ladder(G, 8, 19, {"crow": 50, "hound": 40})),
))

# ------------------------------------------------------------------ 7 変化の迷宮
G = 12
D.append(dict(
    number=7, name="変化の迷宮", title="変化の迷宮", summary="things change: the floors change their look every floor, items change in boxes and by scroll, rooms take odd shapes.",
    header=header(["移り変わる迷宮。階ごとに景色が変わり、\n部屋の形も定まらない。",
                   "変化の箱や変化の巻物でアイテムを\n化けさせよう。",
                   "12階の模様の床を目指そう。\n持ち込みは３個まで。"], 4, 3, 500, companions=1),
    base=base(G, "変化の迷宮を踏破した！", extra=["マップ背景が変化する間隔|1", "箱の大きさ||変化=8"],
              known=("回復の薬", "パン", "変化の巻物")),
    floor=[
        "// 背景は決めない: 階ごとに生成が新しい見た目を選ぶ。",
        "マップの広さ|1||160", "部屋の多さ|1||144", "部屋の大きさ|1||160", "壊せない壁の多さ|1||24",
        "罠配置数|1||2,4",
    ] + standard(G, monsters=("4,6", "5,7", "6,8"), items=("5,7",), shop=25, curse=("3", "8", "12")) +
      traps(G) + [
        "// 変化の箱、丸い部屋、柔らかい壁、形のある大部屋。",
        "箱出現率|1||40|保存=1|変化=8|強化=1",
        "部屋を丸める確率|1||40",
        "柔らかい壁フロア率|3||10",
        "特殊フロア|2|11|変形大部屋|12",
        "特殊フロア|4|11|螺旋大部屋|10",
    ] + reward(G, ["変化の巻物", "変身の杖", "合成の壺"]),
    item=items(G, STD_KINDS,
               extra=["// ここでは変化が当たり前。",
                      "変化の巻物|on|on|off|on|60|1", "変身の杖|on|on|off|on|30|2", "退化の杖|on|on|off|on|20|3",
                      "昇格の巻物|on|on|off|on|20|3", "化け身のお守り|on|on|off|on|10|4"]),
    monster=ladder(G, 3, 17, {"mochi": 60, "bread": 70, "goblin": 60, "frog": 60, "wisp": 60, "mage": 50,
                              "dancer": 40, "lantern": 40, "shroom": 40, "bat": 40}),
    ex=dict(desc=["化け提灯が姿を化かし、踊り子が心を惑わす。\n謎の卵から何が生まれるかもわからない。", "12階の模様の床を目指そう。\n持ち込みは３個まで。"], diff=8,
            floor=ex_common(G, monsters=["5,7", "6,8", "7,9"]),
            monster=ladder(G, 8, 22, {"lantern": 50, "dancer": 40, "egg": 30})),
))

# ------------------------------------------------------------------ 29 経験の迷宮
G = 12
D.append(dict(
    number=29, name="経験の迷宮", title="経験の迷宮", summary="fast levelling: more experience, a gentler curve, more monsters to fight.",
    header=header(["経験を積むための迷宮。\n倒した敵から多くの経験値が得られ、\nレベルが上がりやすい。",
                   "敵は多いが、成長すればきっと越えられる。",
                   "12階の模様の床を目指そう。\n持ち込みはできない。"], 4, 0, 0, companions=1),
    base=base(G, "経験の迷宮を踏破した！", start=("パン", "回復の薬"),
              extra=["経験値タイプ|5", "仲間経験値タイプ|4", "レベルが上がるとＨＰが全回復|on",
                     "ＨＰ成長|5,8", "レベルアップボーナス|3"]),
    floor=backgrounds(G, ["金属白", "金属黄", "金属紫"]) + [
        "マップの広さ|1||176", "部屋の多さ|1||160", "部屋の大きさ|1||160", "壊せない壁の多さ|1||24",
        "罠配置数|1||1,3", "獲得経験値変化|1||*=2", "仲間が倒した敵の獲得経験値変化|1||*=2",
    ] + standard(G, monsters=("6,8", "7,9", "8,10"), items=("5,7",), shop=25, curse=("3", "8", "12"),
                 spawn=("35", "30"), house=15, house_count="8,11") + traps(G) + [
        "// 輪の形: モンスターが回り込んでくる。",
        "特殊フロア|2|11|周回大部屋|12",
        "特殊フロア|2|11|周回四部屋|12",
        "// ボーナス階段から、モンスターでいっぱいの追加の二階へ下りられる。",
        "ボーナス階段出現率|4|10|15",
        "ボーナスフロア階数|4|10|2",
        "ボーナスフロア出口階|4|10|floor+1",
    ] + reward(G, ["成長の薬", "才覚の薬"]),
    bonus=[
        "// 4〜10階の先のボーナスフロア（下の行の階はボーナスフロアの1階・2階）。",
        "@ボーナスフロア設定|4|10",
        "モンスター配置数|1|2|10,12",
        "モンスターハウス発生率|1|2|50",
        "獲得経験値変化|1|2|*=3",
    ],
    item=items(G, STD_KINDS, extra=["成長の薬|on|on|on|on|10|4"]),
    monster=ladder(G, 2, 20, {"mochi": 80, "rat": 80, "bread": 60, "goblin": 60, "boar": 60, "bone": 50,
                              "frog": 50, "mole": 40, "crab": 40, "guard": 40}),
    ex=dict(desc=["重装兵や大鬼、石人形がひしめく、\n経験の迷宮の上級編。\n倒せば大きく育つが、敵の数も多い。", "12階の模様の床を目指そう。\n持ち込みはできない。"], diff=8,
            floor=ex_common(G, monsters=["7,9", "8,10", "9,11"]),
            monster=ladder(G, 8, 24, {"guard": 50, "ogre": 40, "golem": 40})),
))

# ------------------------------------------------------------------ 9 仕掛の迷宮
G = 14
D.append(dict(
    number=9, name="仕掛の迷宮", title="仕掛の迷宮", summary="a trapped labyrinth: many traps, even in mazes and doorways, and maze rooms and corridors.",
    header=header(["罠と仕掛けに満ちた迷宮。",
                   "通路も部屋の入り口も油断できない。\n迷路の部屋も多い。",
                   "14階の模様の床を目指そう。\n持ち込みは３個まで。"], 5, 3, 500, companions=2),
    base=base(G, "仕掛の迷宮を踏破した！", known=("回復の薬", "パン", "罠消しの巻物")),
    floor=backgrounds(G, ["遺跡黒", "廃墟茶", "廃墟白"]) + [
        "マップの広さ|1||176", "部屋の多さ|1||144", "部屋の大きさ|1||160", "壊せない壁の多さ|1||40",
        "罠配置数|1|4|4,7", "罠配置数|5|9|6,9", "罠配置数|10||8,12",
        "迷路にも罠を配置|1||on", "部屋の入り口にも罠を配置|1||on", "罠発動率|1||7,8",
    ] + standard(G, monsters=("4,6", "5,7", "6,8"), items=("5,7",), shop=25, curse=("3", "8", "12"),
                 house=10) + traps(G, scale=1.5) + [
        "// 迷路の部屋、迷路の通路、ときどき階全体が迷路。",
        "迷路発生率|1||35",
        "迷路の最大面積|1||400",
        "特殊フロア|2|13|迷路状通路|15",
        "特殊フロア|6|13|大迷路|5",
        "モンスターハウス罠配置数|1||8,14",
    ] + reward(G, ["罠見の盾", "罠知らせのお守り"]),
    item=items(G, STD_KINDS, extra=["// 罠への備え。",
                                    "罠消しの巻物|on|on|on|on|40|1", "罠見の盾|on|on|on|on|10|4",
                                    "罠知らせのお守り|on|on|on|on|10|4", "罠避けのペン|on|on|on|on|15|3"]),
    monster=ladder(G, 4, 20, {"goblin": 60, "thief": 60, "monkey": 50, "puppet": 60, "spider": 50, "mage": 40,
                              "bone": 40, "snake": 40, "mole": 30}),
    ex=dict(desc=["罠は一階に９個から14個。\n踏めば必ず作動する。\nからくり人形や火薬玉も待ち構えている。", "14階の模様の床を目指そう。\n持ち込みは３個まで。"], diff=9,
            floor=ex_common(G, monsters=["5,7", "6,8", "7,9"]) + ["罠配置数|1||9,14", "罠発動率|1||1,1"],
            monster=ladder(G, 10, 26, {"puppet": 50, "spider": 40, "bomb": 40})),
))

# ------------------------------------------------------------------ 10 御魂の迷宮
G = 14
D.append(dict(
    number=10, name="御魂の迷宮", title="御魂の迷宮", summary="souls and allies: soul pots and hearts lie about, pond rooms, and companions may come along.",
    header=header(["魂が宿る迷宮。魂の壺でモンスターを捕まえ、\n仲間として連れて歩こう。",
                   "仲間を２人まで連れて行ける。",
                   "14階の模様の床を目指そう。\n持ち込みは５個まで。"], 5, 5, 1000, companions=2),
    base=base(G, "御魂の迷宮を踏破した！", start=("パン", "銅の短剣", "木の盾", "魂の壺", "魂の壺"),
              known=("回復の薬", "パン", "魂の壺"),
              extra=["魂モンスターが憑依できる|on", "箱の大きさ||保存=12"]),
    floor=backgrounds(G, ["神殿白", "神殿青", "神殿茶"]) + [
        "マップの広さ|1||176", "部屋の多さ|1||144", "部屋の大きさ|1||176", "壊せない壁の多さ|1||24",
        "罠配置数|1||2,4", "仲間の特技発動率|1||35", "魂モンスターの初期レベル変化|1||+=floor/3",
    ] + standard(G, monsters=("4,6", "5,7", "6,8"), items=("5,7",), shop=25, curse=("3", "8", "12"),
                 house=10) + traps(G) + [
        "// 水: 池の部屋と水路の階、二つに分かれた階、輪になった部屋。",
        "池部屋発生率|1||30",
        "水路フロア率|5||15",
        "特殊フロア|2|13|二分割|10",
        "特殊フロア|2|13|周回部屋|10",
        "箱出現率|3||25|保存=6|変化=2|強化=2",
    ] + reward(G, ["魂の壺", "魂の壺", "命の薬"]),
    item=items(G, STD_KINDS, extra=["// 魂と、その階のモンスターの心。",
                                    "魂の壺|on|on|on|on|40|1", "心化の杖|on|on|on|on|10|3"]),
    monster=ladder(G, 3, 20, {"mochi": 60, "boar": 60, "frog": 60, "weed": 40, "wisp": 60, "lizard": 40,
                              "ice": 40, "crab": 40, "crow": 40, "leech": 30}),
    ex=dict(desc=["手にする魂の壺は最初のひとつだけ。\nヒルや牙魚、化け提灯の中から、\n頼れる仲間を選ぼう。", "14階の模様の床を目指そう。\n持ち込みは５個まで。"], diff=9,
            base=["所持品|無し", "所持品|パン", "所持品|魂の壺"],
            floor=ex_common(G, monsters=["5,7", "6,8", "7,9"]),
            monster=ladder(G, 10, 26, {"leech": 40, "fish": 40, "lantern": 40})),
))

# ------------------------------------------------------------------ 11 発掘の迷宮
G = 15
D.append(dict(
    number=11, name="発掘の迷宮", title="発掘の迷宮", summary="digging: rooms without corridors, hidden rooms, soft walls, pickaxes and moles.",
    header=header(["掘り進む迷宮。通路のない階も多く、\n壁の向こうに隠し部屋が眠っている。",
                   "つるはしを持ち込むのもいい。",
                   "15階の模様の床を目指そう。\n持ち込みは３個まで。"], 6, 3, 500, companions=2),
    base=base(G, "発掘の迷宮を踏破した！", start=("パン", "つるはし"), known=("回復の薬", "パン", "崩壊の巻物")),
    floor=backgrounds(G, ["廃坑白", "廃坑緑", "廃坑茶"]) + [
        "マップの広さ|1||176", "部屋の多さ|1||144", "部屋の大きさ|1||144", "壊せない壁の多さ|1||8",
        "罠配置数|1||2,4",
    ] + standard(G, monsters=("4,6", "5,7", "6,8"), items=("4,6",), shop=20, curse=("3", "8", "12"),
                 gold=("100,400", "200,700", "300,1000")) + traps(G) + [
        "// 隠し部屋、水の向こうの宝、柔らかい壁、通路のない階。",
        "// 掘ることを覚える最初の階では隠し部屋は少なく、その後は四部屋に一つ。",
        "// そのため階段が壁の向こうにあることはめったにない。",
        "隠し部屋発生率|1|3|10",
        "隠し部屋発生率|4||25",
        "宝部屋発生率|2||20",
        "宝部屋のアイテム数|1||6,9",
        "宝部屋にお金のみ配置する確率|1||30",
        "柔らかい壁フロア率|1||25",
        "孤立部屋があれば柔らかい壁にする|1||on",
        "特殊フロア|2|14|通路無し|20",
    ] + reward(G, ["岩砕きの槌", "崩壊の巻物"]),
    item=items(G, STD_KINDS, extra=["// 掘るための道具。",
                                    "つるはし|on|on|on|on|40|1", "岩砕きの槌|on|on|on|on|8|6",
                                    "崩壊の巻物|on|on|on|on|25|3", "壁抜けのお守り|on|off|on|on|2|10"]),
    monster=ladder(G, 3, 21, {"mole": 100, "rat": 60, "golem": 60, "bone": 50, "snake": 40, "spider": 40,
                              "bat": 40, "goblin": 40, "puppet": 30}),
    ex=dict(desc=["モグラが壁を掘り進み、岩人形や大鬼が\n隠し部屋を守る。掘り当てる宝も大きい。", "15階の模様の床を目指そう。\n持ち込みは３個まで。"], diff=10,
            floor=ex_common(G, monsters=["5,7", "6,8", "7,9"]),
            monster=ladder(G, 10, 28, {"mole": 60, "golem": 50, "ogre": 40})),
))

# ------------------------------------------------------------------ 12 魔窟の迷宮
G = 15
D.append(dict(
    number=12, name="魔窟の迷宮", title="魔窟の迷宮", summary="a den of monsters: monster houses on most floors, named houses with their own layouts.",
    header=header(["モンスターの巣窟。ほとんどの階に\nモンスターハウスが待ち受ける。",
                   "名のある群れは、大部屋や三つの部屋を\n丸ごと占めることもある。",
                   "15階の模様の床を目指そう。\n持ち込みは５個まで。"], 6, 5, 1000, companions=2),
    base=base(G, "魔窟の迷宮を踏破した！", start=("パン", "眠りの杖"), known=("回復の薬", "パン", "眠りの杖")),
    floor=backgrounds(G, ["遺跡黒", "廃墟緑", "神殿茶"]) + [
        "マップの広さ|1||176", "部屋の多さ|1||144", "部屋の大きさ|1||176", "壊せない壁の多さ|1||32",
        "罠配置数|1||2,4",
    ] + standard(G, monsters=("3,5", "4,6", "5,7"), items=("5,7",), shop=20, curse=("3", "8", "12"),
                 house=70, house_count="9,13") + traps(G) + [
        "モンスターハウスアイテム配置数|1||6,9",
        "モンスターハウス敵配置数最小|1||8",
        "特殊モンスターハウス発生率|3||35",
        "// 横に並んだ三部屋と、名前付きのハウスが連れてくる大部屋。",
        "特殊フロア|2|14|三分割|12",
        "// 10階は手書きの階: 魔窟そのもの。",
        "固定マップ|10|10|map10.txt",
        "モンスター配置数|10|10|4,5",
    ] + reward(G, ["眠りの魔法石", "大きなパン", "命の薬"]),
    item=items(G, STD_KINDS, extra=["// 囲まれたときの逃げ道。",
                                    "眠りの杖|on|on|on|on|40|1", "眠りの魔法石|on|on|on|on|20|3",
                                    "金縛りの巻物|on|on|on|on|30|1"]),
    monster=ladder(G, 3, 21, {"goblin": 80, "rat": 60, "boar": 60, "bone": 60, "bat": 60, "ogre": 40,
                              "spider": 40, "hound": 30, "bug": 30, "frog": 40}),
    house=[
        "#小鬼の砦|100|3||",
        "小鬼|100|1|6", "小鬼の戦士|100|3|12", "小鬼の親分|60|8", "小鬼の王|20|12",
        "#大広間の群れ|60|5||大部屋",
        "フロア出現|100",
        "#沼の巣|60|4||水路",
        "ぬまガエル|100|1|8", "鉄砲ガエル|100|4", "ヒル|80|6", "牙魚|60|8", "大ヒル|40|11",
        "#三部屋の獣たち|50|6||三分割",
        "うり坊|100|1|8", "突進イノシシ|100|4", "骨犬|60|9", "岩イノシシ|60|10", "骨狼|30|13",
    ],
    maps={"map10.txt": None},
    ex=dict(desc=["モンスターハウスには12体から16体が\nひしめく。大鬼、骨犬、\n数を増やす虫の群れに備えよう。", "15階の模様の床を目指そう。\n持ち込みは５個まで。"], diff=10,
            floor=ex_common(G, monsters=["4,6", "5,7", "6,8"]) + ["モンスターハウス敵配置数|1||12,16"],
            monster=ladder(G, 10, 28, {"ogre": 50, "hound": 40, "bug": 40})),
))

# ------------------------------------------------------------------ 6 終式の迷宮
G = 20
D.append(dict(
    number=6, name="終式の迷宮", title="終式の迷宮", summary="the last of the basic trials: twenty floors of every usual kind, ending in floors split into halves, thirds and quarters.",
    header=header(["基本の試練の締めくくりとなる、\n二十階の迷宮。",
                   "これまでに学んだすべてが試される。",
                   "20階の模様の床を目指そう。\n持ち込みは５個まで。"], 6, 5, 1000, companions=2),
    base=base(G, "終式の迷宮を踏破した！", start=("パン", "回復の薬"), turns=2000),
    floor=backgrounds(G, ["洞窟白", "遺跡緑", "神殿青", "廃墟白"]) + [
        "マップの広さ|1|5|160", "マップの広さ|6||192", "部屋の多さ|1||160", "部屋の大きさ|1||160",
        "壊せない壁の多さ|1||32", "罠配置数|1|6|2,4", "罠配置数|7|14|3,6", "罠配置数|15||5,8",
    ] + standard(G, monsters=("4,6", "5,7", "6,8", "7,9"), items=("5,7",), shop=25, curse=("3", "8", "12", "15"),
                 house=12) + traps(G) + [
        "// 分かれた階: 二つ、三つ、四つに分かれ、それぞれに階段の部屋がある。",
        "特殊フロア|4|19|フロア二分割|8",
        "特殊フロア|8|19|フロア三分割|8",
        "特殊フロア|12|19|フロア四分割|8",
        "宝部屋発生率|5||8",
        "柱部屋発生率|1||10",
        "迷路発生率|6||8",
        "視界制限率|15||15",
    ] + reward(G, ["破邪の剣", "清浄の盾", "命の薬"]),
    item=items(G, STD_KINDS),
    monster=ladder(G, 3, 30, {"mochi": 40, "rat": 40, "bat": 40, "goblin": 50, "boar": 50, "bone": 50,
                              "snake": 40, "frog": 40, "shroom": 40, "mage": 40, "lizard": 40, "golem": 40,
                              "crow": 40, "guard": 40, "spider": 40, "ogre": 40, "curser": 30}),
    ex=dict(desc=["基本の試練の締めくくりを、さらに厳しく。\n二十階の道のりに、\n大鬼や呪い師、飛竜が待つ。", "20階の模様の床を目指そう。\n持ち込みは５個まで。"], diff=10,
            floor=ex_common(G, monsters=["5,7", "6,8", "7,9", "8,10"]),
            monster=ladder(G, 10, 36, {"ogre": 40, "curser": 40, "wyvern": 30})),
))

# ------------------------------------------------------------------ 28 決闘の迷宮
G = 12
D.append(dict(
    number=28, name="決闘の迷宮", title="決闘の迷宮", summary="duels: few ordinary monsters, and every third floor a boss waits in a big room.",
    header=header(["一騎打ちの迷宮。雑魚は少ないが、\n三階ごとに強敵が待ち構える。",
                   "11階は闘技場。その主を倒して先へ進もう。",
                   "12階の模様の床を目指そう。\n持ち込みは５個まで。"], 6, 5, 1000, companions=1),
    base=base(G, "決闘の迷宮を踏破した！", start=("パン", "回復の薬"), extra=["レベルアップボーナス|5"]),
    floor=backgrounds(G, ["神殿茶", "廃墟茶"]) + [
        "マップの広さ|1||160", "部屋の多さ|1||128", "部屋の大きさ|1||176", "壊せない壁の多さ|1||32",
        "罠配置数|1||1,3",
    ] + standard(G, monsters=("2,4", "3,5", "3,5"), items=("6,8",), shop=30, curse=("3", "8", "12"),
                 spawn=("80",)) + traps(G) + [
        "// ボスの階: 3・6・9階は中央の一部屋に、ボスとその階のモンスター二体がいる。",
        "特殊フロア|3|3|中央大部屋|100",
        "特殊フロア|6|6|中央大部屋|100",
        "特殊フロア|9|9|中央大部屋|100",
        "ボスモンスター|3|3|小鬼の戦士|Lv:+=3",
        "ボスモンスター|6|6|突進イノシシ|Lv:+=4",
        "ボスモンスター|9|9|術師|Lv:+=3",
        
        "モンスター配置数|3|3|2",
        "モンスター配置数|6|6|2",
        "モンスター配置数|9|9|2",
        "// 11階は手書きの闘技場（map11.txt）: 主と二体の護衛が待つ。",
        "固定マップ|11|11|map11.txt",
    ] + reward(G, ["鉄壁の大盾", "大太刀"]),
    item=items(G, STD_KINDS, scale={"weapon": 1.5, "shield": 1.5}),
    monster=ladder(G, 3, 18, {"goblin": 60, "boar": 60, "bone": 60, "guard": 50, "mage": 40, "snake": 40,
                              "lizard": 40, "ogre": 30}),
    maps={"map11.txt": None},
    ex=dict(desc=["三階に小鬼の親分、六階に岩イノシシ、\n九階に大術師が加わって待ち構える。\n雑魚も大鬼や重装兵ばかり。", "12階の模様の床を目指そう。\n持ち込みは５個まで。"], diff=10,
            floor=ex_common(G) + ["// ボスがさらに強くなって再び現れる。", "ボスモンスター|3|3|無し",
                                  "ボスモンスター|6|6|無し", "ボスモンスター|9|9|無し",
                                  "ボスモンスター|3|3|小鬼の親分", "ボスモンスター|6|6|岩イノシシ",
                                  "ボスモンスター|9|9|大術師"],
            monster=ladder(G, 8, 22, {"ogre": 50, "guard": 50})),
))

# ------------------------------------------------------------------ 13 混沌の迷宮
G = 20
D.append(dict(
    number=13, name="混沌の迷宮", title="混沌の迷宮", summary="chaos: every named layout can turn up, with ice, lava and water mixed in.",
    header=header(["すべてが入り混じる混沌の迷宮。\nどんな形の階が現れるかわからない。",
                   "ここを越えた者には、\nすべての道が開かれるという。",
                   "20階の模様の床を目指そう。\n持ち込みは５個まで。"], 7, 5, 1000, companions=3),
    base=base(G, "混沌の迷宮を踏破した！", start=("パン", "回復の薬"), turns=2000,
              extra=["マップ背景が変化する間隔|2"]),
    floor=[
        "// 背景は決めない: 一階おきに見た目が変わる。",
        "マップの広さ|1||192", "部屋の多さ|1||160", "部屋の大きさ|1||160", "壊せない壁の多さ|1||32",
        "罠配置数|1|9|2,5", "罠配置数|10||4,7",
    ] + standard(G, monsters=("4,6", "5,7", "6,8", "7,9"), items=("5,7",), shop=20, curse=("5", "10", "15", "20"),
                 house=12) + traps(G) + [
        "// 四つの形の組（1〜6、7〜11、12〜16、17〜20）がそれぞれときどき現れる。",
        "特殊フロア|1||1|6",
        "特殊フロア|1||2|6",
        "特殊フロア|1||3|6",
        "特殊フロア|1||4|6",
        "氷フロア率|5||8",
        "溶岩フロア率|8||8",
        "水路フロア率|3||12",
        "視界制限率|10||10",
        "迷路発生率|1||10",
        "柱部屋発生率|1||10",
        "宝部屋発生率|5||8",
        "特殊モンスターハウス発生率|5||30",
    ] + reward(G, ["万能の薬", "命の薬", "合成の壺"]),
    item=items(G, STD_KINDS, scale={"scroll": 1.2}, extra=["混沌の巻物|on|on|on|on|20|1"]),
    monster=ladder(G, 4, 30, {"mochi": 30, "bat": 30, "rat": 30, "boar": 40, "weed": 30, "goblin": 40,
                              "bone": 40, "snake": 40, "frog": 40, "thief": 30, "bread": 30, "wisp": 40,
                              "shroom": 30, "mage": 40, "lizard": 40, "golem": 40, "ice": 40, "crow": 40,
                              "mole": 30, "lantern": 40, "crab": 30, "monkey": 30, "guard": 40, "dancer": 30,
                              "spider": 30, "puppet": 30, "leech": 30, "ogre": 40, "fish": 20, "curser": 30,
                              "hound": 30, "bomb": 30, "bug": 30}),
    house=[
        "#混沌の大広間|100|5||大部屋",
        "フロア出現|100",
        "#混沌の迷路|60|8||大迷路",
        "フロア出現|100",
    ],
    ex=dict(desc=["さらに深い混沌。どんな形の階にも、\n飛竜や死神、呪い師が入り混じって現れる。", "20階の模様の床を目指そう。\n持ち込みは５個まで。"], diff=11,
            floor=ex_common(G, monsters=["5,7", "6,8", "7,9", "8,10"]),
            monster=ladder(G, 12, 36, {"wyvern": 40, "reaper": 30, "curser": 40})),
))

# ------------------------------------------------------------------ 23 複数要素ダンジョン
G = 20
D.append(dict(
    number=23, name="複数要素ダンジョン", title="複数要素ダンジョン", summary="many elements at once: traps that can be picked up, souls, change boxes, dark floors and water.",
    header=header(["いくつもの要素が重なり合うダンジョン。",
                   "罠を拾い、魂を捕え、箱でアイテムを化けさせ、\n暗い階を進む。",
                   "20階の模様の床を目指そう。\n持ち込みは５個まで。"], 8, 5, 1000, companions=2),
    base=base(G, "複数要素ダンジョンを踏破した！", start=("パン", "魂の壺"), turns=2000,
              extra=["魂モンスターが憑依できる|on"]),
    floor=backgrounds(G, ["鍾乳洞", "遺跡黒", "金属紫", "廃坑緑"]) + [
        "マップの広さ|1||192", "部屋の多さ|1||160", "部屋の大きさ|1||160", "壊せない壁の多さ|1||32",
        "罠配置数|1||3,6", "罠を拾える|1||on", "敵が罠にかかる|1||on",
    ] + standard(G, monsters=("4,6", "5,7", "6,8", "7,9"), items=("5,7",), shop=20, curse=("5", "10", "15", "20"),
                 house=12) + traps(G) + [
        "箱出現率|1||30|保存=3|変化=4|強化=3",
        "視界制限率|6||20",
        "水路フロア率|4||15",
        "池部屋発生率|1||15",
        "専門店|3||30|巻物|杖",
        "専門店|3||70|基本",
        "特殊フロア|5||周回四部屋|8",
        "特殊フロア|5||フロア三分割|8",
    ] + reward(G, ["合成の壺", "増設の魔法石"]),
    item=items(G, STD_KINDS, extra=["魂の壺|on|on|on|on|20|1"]),
    # The first floors meet a heroine of level 1: bats and goblins come before the rest.
    monster=ladder(G, 4, 30, {"bat": 30, "goblin": 30, "thief": 40, "wisp": 40, "mage": 40, "lizard": 40, "ice": 40, "mole": 30,
                              "lantern": 40, "crab": 30, "monkey": 40, "dancer": 40, "spider": 40, "puppet": 40,
                              "leech": 30, "ogre": 40, "fish": 30, "curser": 30, "bomb": 40, "bug": 40}),
    ex=dict(desc=["罠を拾い、魂を捕え、箱で化けさせ、\n暗い階を進む。そのすべてに、\n飛竜と死神の一族が加わる。", "20階の模様の床を目指そう。\n持ち込みは５個まで。"], diff=12,
            floor=ex_common(G, monsters=["5,7", "6,8", "7,9", "8,10"]),
            monster=ladder(G, 12, 36, {"wyvern": 40, "reaper": 30})),
))

# ------------------------------------------------------------------ 22 絆の迷宮
G = 16
D.append(dict(
    number=22, name="絆の迷宮", title="絆の迷宮", summary="the bond: companions must come, and the run ends when one of them falls.",
    header=header(["仲間との絆が試される迷宮。",
                   "仲間を１人以上連れて行くこと。\n仲間が一人でも倒れると冒険は終わる。",
                   "16階の模様の床を目指そう。\n持ち込みは５個まで。"], 7, 5, 1000, companions=3, cmin=1),
    base=base(G, "絆の迷宮を踏破した！", start=("パン", "回復の薬", "癒しの杖"), known=("回復の薬", "パン", "癒しの杖"),
              extra=["仲間が倒れると終了|on", "仲間の初期レベル|3", "仲間のＨＰ成長量変化|*=1.2"]),
    floor=backgrounds(G, ["神殿白", "神殿青"]) + [
        "マップの広さ|1||176", "部屋の多さ|1||144", "部屋の大きさ|1||160", "壊せない壁の多さ|1||24",
        "罠配置数|1||2,4", "仲間の特技発動率|1||40", "仲間のHP変化|1||*=1.2",
    ] + standard(G, monsters=("4,6", "5,7", "6,8"), items=("5,7",), shop=25, curse=("3", "8", "12"), house=10) +
      traps(G) + [
        "特殊フロア|2||周回部屋|10",
        "特殊フロア|2||四分割|10",
        "宝部屋発生率|4||8",
    ] + reward(G, ["命の薬", "癒しの杖"]),
    item=items(G, STD_KINDS, extra=["癒しの杖|on|on|on|on|30|1", "癒しの巻物|on|on|on|on|30|1"]),
    monster=ladder(G, 4, 26, {"goblin": 50, "boar": 50, "bone": 50, "wisp": 40, "mage": 40, "lizard": 40,
                              "golem": 40, "crow": 40, "guard": 40, "dancer": 30, "spider": 30, "ogre": 30,
                              "hound": 30}),
    ex=dict(desc=["仲間が一人でも倒れれば冒険は終わる。\n大鬼と骨犬の群れから、仲間を守り抜こう。", "16階の模様の床を目指そう。\n持ち込みは５個まで。"], diff=11,
            floor=ex_common(G, monsters=["5,7", "6,8", "7,9"]),
            monster=ladder(G, 12, 32, {"ogre": 40, "hound": 40})),
))

# ------------------------------------------------------------------ 26 団結の迷宮
G = 16
D.append(dict(
    number=26, name="団結の迷宮", title="団結の迷宮", summary="unity: the whole party, all three companions, goes in together against crowds.",
    header=header(["全員の団結が試される迷宮。",
                   "三人の仲間全員を連れて挑む。\n敵の群れは大きい。",
                   "16階の模様の床を目指そう。\n持ち込みは３個まで。"], 7, 3, 500, companions=3, cmin=3,
                  forced="vaz,zid,voz"),
    base=base(G, "団結の迷宮を踏破した！", start=("パン", "回復の薬"), extra=["仲間の初期レベル|5"]),
    floor=backgrounds(G, ["金属白", "金属紫"]) + [
        "マップの広さ|1||192", "部屋の多さ|1||144", "部屋の大きさ|1||176", "壊せない壁の多さ|1||24",
        "罠配置数|1||2,4", "仲間の特技発動率|1||40",
        "プレイヤーが倒した敵の経験値を仲間も得られる|1||on", "仲間が倒した敵の経験値をプレイヤーも得られる|1||on",
    ] + standard(G, monsters=("6,8", "7,9", "8,10"), items=("5,7",), shop=25, curse=("3", "8", "12"),
                 house=20, house_count="10,14") + traps(G) + [
        "特殊フロア|2||周回四部屋|12",
        "特殊フロア|2||大部屋|6",
    ] + reward(G, ["鼓舞の巻物", "命の薬"]),
    item=items(G, STD_KINDS, extra=["鼓舞の巻物|on|on|on|on|20|1"]),
    monster=ladder(G, 4, 28, {"goblin": 50, "rat": 40, "bone": 50, "thief": 30, "mage": 40, "golem": 40,
                              "guard": 50, "dancer": 30, "puppet": 40, "ogre": 40, "hound": 30, "bug": 30}),
    ex=dict(desc=["三人の仲間全員で挑む。\n敵は一階に７体から11体。\n大鬼とからくり兵の群れを、\n力を合わせて越えよう。", "16階の模様の床を目指そう。\n持ち込みは３個まで。"], diff=11,
            floor=ex_common(G, monsters=["7,9", "8,10", "9,11"]),
            monster=ladder(G, 12, 34, {"ogre": 40, "puppet": 40})),
))

# ------------------------------------------------------------------ 24 罠師の迷宮
G = 18
D.append(dict(
    number=24, name="罠師の迷宮", title="罠師の迷宮", summary="the trap master: traps can be picked up, set, set off and thrown; trapping a foe gives experience.",
    header=header(["罠を使いこなす罠師の迷宮。\n罠は拾って仕掛け直し、\n投げつけることもできる。",
                   "敵も罠にかかる。罠で敵を倒せば経験になる。",
                   "18階の模様の床を目指そう。\n持ち込みは５個まで。"], 8, 5, 1000, companions=2),
    base=base(G, "罠師の迷宮を踏破した！", start=("パン", "罠見の盾")),
    floor=backgrounds(G, ["廃墟茶", "遺跡黒", "廃坑茶"]) + [
        "マップの広さ|1||176", "部屋の多さ|1||144", "部屋の大きさ|1||160", "壊せない壁の多さ|1||32",
        "罠配置数|1|6|5,8", "罠配置数|7|12|7,10", "罠配置数|13||9,13",
        "罠を拾える|1||on", "仕掛けた罠を起動できる|1||on", "投げた罠が足元で起動する|1||on", "敵が罠にかかる|1||on",
        "罠にかけたときの経験値変化|1||+=floor*3", "罠で倒したときの経験値変化|1||base;*=2",
        "部屋の入り口にも罠を配置|1||on", "すべての罠が見える|1|3|on",
    ] + standard(G, monsters=("4,6", "5,7", "6,8"), items=("5,7",), shop=25, curse=("3", "8", "12"), house=12) +
      traps(G, scale=1.5) + [
        "特殊フロア|3||大迷路|5",
        "特殊フロア|2||迷路状通路|8",
        "迷路発生率|1||20",
        "迷路にも罠を配置|1||on",
        "モンスターハウス罠配置数|1||10,16",
    ] + reward(G, ["罠呼びのペン", "罠知らせのお守り"]),
    item=items(G, STD_KINDS, extra=["罠増やしの巻物|on|on|on|on|30|1", "罠呼びのペン|on|on|on|on|15|2"]),
    # The traps fight on her side, so the foes come stronger than the floor count alone says.
    monster=ladder(G, 5, 30, {"goblin": 50, "boar": 60, "rat": 50, "thief": 40, "monkey": 40, "puppet": 50,
                              "spider": 40, "guard": 40, "ogre": 40, "bomb": 40, "mole": 30}),
    ex=dict(desc=["罠の使い手が試される迷宮。\n火薬玉は爆発で誘爆し、からくり兵は\n罠の届かない所から矢を放つ。", "18階の模様の床を目指そう。\n持ち込みは５個まで。"], diff=12,
            floor=ex_common(G, monsters=["5,7", "6,8", "7,9"]),
            monster=ladder(G, 12, 34, {"bomb": 40, "puppet": 40})),
))

# ------------------------------------------------------------------ 25 魂魄の迷宮
G = 18
D.append(dict(
    number=25, name="魂魄の迷宮", title="魂魄の迷宮", summary="spirits: the dead walk, souls are everywhere and the heroine may take a soul's body.",
    header=header(["死者の魂がさまよう迷宮。\n魂の壺で捕えた魂に憑依して戦える。",
                   "魂の壺と心がよく見つかる。仲間は２人まで。",
                   "18階の模様の床を目指そう。\n持ち込みは５個まで。"], 8, 5, 1000, companions=2),
    base=base(G, "魂魄の迷宮を踏破した！", start=("パン", "魂の壺", "魂の壺"), known=("回復の薬", "パン", "魂の壺"),
              extra=["魂モンスターが憑依できる|on", "憑依中の満腹度減少量|0.05"]),
    floor=backgrounds(G, ["廃墟白", "廃墟緑", "神殿青"]) + [
        "マップの広さ|1||176", "部屋の多さ|1||144", "部屋の大きさ|1||160", "壊せない壁の多さ|1||24",
        "罠配置数|1||2,5", "魂モンスターの初期レベル変化|1||+=floor/2",
    ] + standard(G, monsters=("4,6", "5,7", "6,8"), items=("5,7",), shop=25, curse=("5", "10", "15"), house=12) +
      traps(G) + [
        "視界制限率|4||20",
        "池部屋発生率|1||15",
        "特殊フロア|3||螺旋大部屋|8",
        "特殊フロア|3||変形大部屋|8",
    ] + reward(G, ["魂の壺", "魂の壺", "鎮魂の剣"]),
    item=items(G, STD_KINDS, extra=["魂の壺|on|on|on|on|50|1", "心化の杖|on|on|on|on|15|2", "鎮魂の剣|on|on|on|on|8|4"]),
    # A foe comes in only once the floors reach its level less one: the heroine starts at level 1.
    monster=ladder(G, 3, 30, {"wisp": 100, "bone": 80, "lantern": 80, "hound": 60, "reaper": 30, "bat": 40,
                              "shroom": 30, "curser": 30}, below=1),
    ex=dict(desc=["死神や化け提灯がさまよう、魂の迷宮の深み。\n捕えた魂に憑依して立ち向かおう。", "18階の模様の床を目指そう。\n持ち込みは５個まで。"], diff=12,
            floor=ex_common(G, monsters=["5,7", "6,8", "7,9"]),
            monster=ladder(G, 8, 38, {"reaper": 50, "lantern": 40})),
))

# ------------------------------------------------------------------ 5 歩縛の迷宮
G = 18
D.append(dict(
    number=5, name="歩縛の迷宮", title="歩縛の迷宮", summary="bound feet: waterways, lakes, ice and lava limit every step.",
    header=header(["足を縛る迷宮。水路や池、凍った床、\n溶岩が行く手を阻む。",
                   "水渡りのペンが助けになる。",
                   "18階の模様の床を目指そう。\n持ち込みは５個まで。"], 8, 5, 1000, companions=2),
    base=base(G, "歩縛の迷宮を踏破した！", start=("パン", "水渡りのペン")),
    floor=backgrounds(G, ["洞窟青", "鍾乳洞"]) + [
        "マップの広さ|1||192", "部屋の多さ|1||144", "部屋の大きさ|1||176", "壊せない壁の多さ|1||24",
        "罠配置数|1||2,4",
    ] + standard(G, monsters=("4,6", "5,7", "6,8"), items=("5,7",), shop=20, curse=("3", "8", "12"), house=10) +
      traps(G) + [
        "// どこも水: 水路、全体や半分が水の階、分かれた部屋、池、水たまり。",
        "水路フロア率|1||45",
        "全体水路フロア率|3||20",
        "半面水路フロア率|1||30",
        "水路分断部屋発生率|1||40",
        "水路分断部屋にふっとびの罠を配置する確率|1||50",
        "池部屋発生率|1||30",
        "水溜り部屋発生率|1||30",
        "// 凍った階と溶岩の階。",
        "氷フロア率|3||15",
        "溶岩フロア率|6||12",
    ] + reward(G, ["水渡りのペン", "潮騒の槍"]),
    item=items(G, STD_KINDS, extra=["水渡りのペン|on|on|on|on|30|1", "水はけの杖|on|on|on|on|20|1",
                                    "日照りの巻物|on|on|on|on|20|2", "凍結の巻物|on|on|on|on|20|2"]),
    monster=ladder(G, 4, 28, {"frog": 80, "crab": 70, "leech": 70, "fish": 70, "ice": 50, "lizard": 50,
                              "crow": 40, "bat": 40, "snake": 30}),
    ex=dict(desc=["水路には牙魚、氷の床には氷玉、\n溶岩には火トカゲ。足場ごとに、\nその場を得意とする敵が待つ。", "18階の模様の床を目指そう。\n持ち込みは５個まで。"], diff=12,
            floor=ex_common(G, monsters=["5,7", "6,8", "7,9"]),
            monster=ladder(G, 6, 34, {"fish": 50, "ice": 40, "lizard": 40})),
))

# ------------------------------------------------------------------ 16 共存の迷宮
G = 20
D.append(dict(
    number=16, name="共存の迷宮", title="共存の迷宮", summary="living together: monsters grow by fighting each other, allies and souls share the way.",
    header=header(["モンスターと共に生きる迷宮。\nモンスター同士も争い、\n倒した相手の力を得て育つ。",
                   "魂の壺や心で、敵を味方に変えていこう。",
                   "20階の模様の床を目指そう。\n持ち込みは５個まで。"], 8, 5, 1000, companions=2),
    base=base(G, "共存の迷宮を踏破した！", start=("パン", "魂の壺"), turns=2000,
              extra=["モンスターが同士討ちでランクアップ|on", "モンスターのレベルアップ|2", "魂モンスターが憑依できる|on"]),
    floor=backgrounds(G, ["遺跡緑", "廃墟緑", "廃坑緑"]) + [
        "マップの広さ|1||192", "部屋の多さ|1||160", "部屋の大きさ|1||160", "壊せない壁の多さ|1||24",
        "罠配置数|1||2,5", "仲間の特技発動率|1||35", "敵が罠にかかる|1||on",
    ] + standard(G, monsters=("5,7", "6,8", "7,9", "7,9"), items=("5,7",), shop=25, curse=("3", "8", "12", "15"),
                 house=12) + traps(G) + [
        "池部屋発生率|1||20",
        "水溜り部屋発生率|1||20",
        "特殊フロア|2||周回部屋|8",
        "特殊フロア|2||中央大部屋|8",
    ] + reward(G, ["魂の壺", "心化の杖"]),
    item=items(G, STD_KINDS, extra=["魂の壺|on|on|on|on|30|1", "心化の杖|on|on|on|on|15|2", "混乱の薬|on|on|on|on|30|1"]),
    monster=ladder(G, 4, 30, {"mochi": 40, "boar": 40, "weed": 40, "goblin": 40, "frog": 40, "bread": 40,
                              "shroom": 40, "mole": 40, "crab": 40, "monkey": 40, "spider": 40, "leech": 30,
                              "ogre": 40, "bug": 40, "egg": 30, "wyvern": 30}),
    ex=dict(desc=["モンスター同士の争いはさらに激しい。\n飛竜や増える虫が、\n倒した相手の力で育っていく。", "20階の模様の床を目指そう。\n持ち込みは５個まで。"], diff=12,
            floor=ex_common(G, monsters=["6,8", "7,9", "8,10", "8,10"]),
            monster=ladder(G, 12, 36, {"wyvern": 40, "bug": 40})),
))

# ------------------------------------------------------------------ 15 勇気の迷宮
G = 20
D.append(dict(
    number=15, name="勇気の迷宮", title="勇気の迷宮", summary="courage: nothing may be brought in, no shops, dark floors, and stairs and starts inside monster houses.",
    header=header(["勇気だけを携えて挑む迷宮。\n持ち込みはできず、店もない。",
                   "暗い階が続き、階段が\nモンスターハウスの奥にあることも多い。",
                   "20階の模様の床を目指そう。"], 9, 0, 0, companions=0),
    base=base(G, "勇気の迷宮を踏破した！", start=("パン",), turns=2000),
    floor=backgrounds(G, ["遺跡黒", "廃坑白", "廃墟茶"]) + [
        "マップの広さ|1||176", "部屋の多さ|1||144", "部屋の大きさ|1||160", "壊せない壁の多さ|1||32",
        "罠配置数|1||2,5",
    ] + standard(G, monsters=("4,6", "5,7", "6,8", "7,9"), items=("5,7",), shop=0, curse=("5", "10", "15", "20"),
                 house=30, house_count="8,12") + traps(G) + [
        "// 暗い階、モンスターハウスの中の階段、ときどきハウスの中から始まる。",
        "// 最初の二階は明るく、暗くなる前に慣れておける。",
        "視界制限率|3||40",
        "特殊大部屋の視界制限率|3||50",
        "階段をＭＨに配置する|1||on",
        "必ずＭＨから開始する|10|10|on",
        "モンスターハウス発生率|10|10|100",
        "必ずＭＨから開始する|19|19|on",
        "モンスターハウス発生率|19|19|100",
        "宝部屋発生率|3||15",
        "特殊フロア|3||大部屋|8",
    ] + reward(G, ["命の薬", "銀の剣", "銀の盾"]),
    item=items(G, STD_KINDS),
    # She comes with nothing but bread: the first floor holds foes of her own level.
    monster=ladder(G, 2, 30, {"goblin": 50, "boar": 50, "bone": 60, "snake": 40, "wisp": 40, "shroom": 30,
                              "lizard": 40, "golem": 40, "crow": 40, "lantern": 40, "guard": 40, "ogre": 40,
                              "hound": 40, "bomb": 30}, below=1),
    ex=dict(desc=["持ち込みも店もない暗い階を、\n骨犬と死神がうろつく。\n勇気だけが頼りの二十階。", "20階の模様の床を目指そう。"], diff=13,
            floor=ex_common(G, monsters=["5,7", "6,8", "7,9", "8,10"]),
            monster=ladder(G, 14, 38, {"hound": 40, "reaper": 30})),
))

# ------------------------------------------------------------------ 14 知識の迷宮
G = 20
D.append(dict(
    number=14, name="知識の迷宮", title="知識の迷宮", summary="knowledge: nothing is known, identification is rare, curses are hidden; shops teach prices.",
    header=header(["知識が頼りの迷宮。アイテムはどれも\n正体不明で、識別の巻物も少ない。",
                   "店の値段や使った手ごたえから、\n正体を見抜こう。",
                   "20階の模様の床を目指そう。\n持ち込みは５個まで。"], 8, 5, 1000, companions=2),
    base=base(G, "知識の迷宮を踏破した！", start=("パン",), known=("パン",), turns=2000),
    floor=backgrounds(G, ["神殿茶", "金属黄", "神殿白"]) + [
        "マップの広さ|1||176", "部屋の多さ|1||160", "部屋の大きさ|1||144", "壊せない壁の多さ|1||32",
        "罠配置数|1||2,5", "配置アイテムの呪い状態を隠す|1||on",
    ] + standard(G, monsters=("4,6", "5,7", "6,8", "7,9"), items=("6,8",), shop=45, curse=("8", "12", "15", "20"),
                 house=10) + traps(G) + [
        "専門店|2||40|水薬|巻物",
        "専門店|2||30|杖|壺",
        "専門店|2||30|基本",
        "特殊フロア|2||格子部屋|10",
        "特殊フロア|2||中央大部屋|8",
    ] + reward(G, ["鑑定の巻物", "識別の巻物", "識別の巻物"]),
    item=items(G, STD_KINDS, scale={"potion": 1.3, "scroll": 1.3, "staff": 1.3, "pot": 1.3},
               drop=("識別の巻物", "鑑定の巻物", "見極めの壺"),
               extra=["// 識別の手段は少ない。", "識別の巻物|on|on|on|on|15|1", "鑑定の巻物|on|off|on|on|3|10"]),
    monster=ladder(G, 4, 30, {"mage": 70, "curser": 50, "thief": 40, "monkey": 40, "dancer": 40, "wisp": 40,
                              "shroom": 40, "bread": 40, "goblin": 40, "spider": 40, "puppet": 40, "egg": 30}),
    ex=dict(desc=["正体のわからない道具ばかりの階で、\n呪い師と術師が呪いと杖を振るう。\n見抜く力がすべて。", "20階の模様の床を目指そう。\n持ち込みは５個まで。"], diff=12,
            floor=ex_common(G, monsters=["5,7", "6,8", "7,9", "8,10"]),
            monster=ladder(G, 6, 36, {"curser": 50, "mage": 40})),
))

# ------------------------------------------------------------------ 21 強者の迷宮
G = 15
D.append(dict(
    number=21, name="強者の迷宮", title="強者の迷宮", summary="the strong: only a few monsters, each of them far tougher than usual and worth much experience.",
    header=header(["強者だけが棲む迷宮。敵の数は少ないが、\nどれも並外れて強い。",
                   "一体を倒すごとに多くの経験が得られる。",
                   "15階の模様の床を目指そう。\n持ち込みは５個まで。"], 9, 5, 1000, companions=2),
    base=base(G, "強者の迷宮を踏破した！", start=("パン", "回復の薬", "回復の薬")),
    floor=backgrounds(G, ["金属紫", "神殿茶"]) + [
        "マップの広さ|1||160", "部屋の多さ|1||128", "部屋の大きさ|1||176", "壊せない壁の多さ|1||32",
        "罠配置数|1||1,3",
        "// 少なくて強い: HPは二倍で攻撃も鋭く、経験値も二倍。",
        "// 最初の二階は穏やかで、レベル1の主人公でも最初の戦いに勝てる。",
        "敵のHP変化|1|2|base;*=1.5", "敵の攻撃力変化|1|2|base;*=1.1",
        "敵のHP変化|3||base;*=2", "敵の攻撃力変化|3||base;*=1.3", "敵の防御力変化|1||*=1.2", "獲得経験値変化|1||*=2.5",
        "モンスターの最大数|1||8",
    ] + standard(G, monsters=("2,3", "2,4", "3,4"), items=("6,8",), shop=25, curse=("3", "8", "12"),
                 spawn=("120", "100")) + traps(G) + [
        "特殊フロア|2||大部屋|8",
        "特殊フロア|2||中央大部屋|8",
        "柱部屋発生率|1||20",
    ] + reward(G, ["剛力の薬", "命の薬"]),
    item=items(G, STD_KINDS, scale={"weapon": 1.3, "shield": 1.3}),
    monster=ladder(G, 4, 28, {"boar": 60, "bone": 60, "golem": 60, "lizard": 50, "guard": 60, "ogre": 60,
                              "hound": 50, "wyvern": 30, "crab": 40}, below=1),
    ex=dict(desc=["数少ない敵は、大鬼と飛竜の一族。\nどれも並外れて強いが、\n一体ごとの経験も大きい。", "15階の模様の床を目指そう。\n持ち込みは５個まで。"], diff=13,
            floor=ex_common(G),
            monster=ladder(G, 12, 34, {"ogre": 50, "wyvern": 40})),
))

# ------------------------------------------------------------------ 20 封魔の迷宮
G = 22
D.append(dict(
    number=20, name="封魔の迷宮", title="封魔の迷宮", summary="sealed magic: many items lie sealed, some deeply, and seal-casting foes roam.",
    header=header(["魔が封じられた迷宮。\n拾うアイテムの多くは封印されている。",
                   "解呪の巻物で封印を解きながら進もう。",
                   "22階の模様の床を目指そう。\n持ち込みは５個まで。"], 9, 5, 1000, companions=2),
    base=base(G, "封魔の迷宮を踏破した！", start=("パン", "解呪の巻物", "回復の薬"), known=("回復の薬", "パン", "解呪の巻物"),
              turns=2000, extra=["状態異常|封印=50"]),
    floor=backgrounds(G, ["神殿青", "金属紫", "廃墟白"]) + [
        "マップの広さ|1||176", "部屋の多さ|1||160", "部屋の大きさ|1||160", "壊せない壁の多さ|1||32",
        "罠配置数|1||2,5",
        "// 置かれたアイテムの多くは封印されていて、封印が隠れていたり深かったりする。",
        "配置アイテムの封印率|1|7|25", "配置アイテムの封印率|8|15|35", "配置アイテムの封印率|16||45",
        "配置アイテムの封印状態を隠す|10||on", "配置アイテムの封印の深さ|1|10|1", "配置アイテムの封印の深さ|11||2",
    ] + standard(G, monsters=("4,6", "5,7", "6,8", "7,9"), items=("6,8",), shop=25, curse=("5", "8", "12", "15"),
                 house=10) + traps(G, extra=["罠出現|3||封印の罠|8"]) + [
        "専門店|3||50|巻物",
        "専門店|3||50|基本",
        "特殊フロア|2||四分割|8",
        "特殊フロア|2||三分割|8",
    ] + opening("3,5") + reward(G, ["封じ避けのお守り", "解呪の巻物"]),
    item=items(G, STD_KINDS, extra=["解呪の巻物|on|on|on|on|60|1", "封じ避けのお守り|on|on|on|on|10|3"]),
    monster=ladder(G, 4, 32, {"curser": 80, "mage": 60, "thief": 40, "wisp": 40, "bone": 40, "golem": 40,
                              "lantern": 40, "dancer": 40, "puppet": 40, "spider": 40, "ogre": 40, "hound": 30}),
    ex=dict(desc=["拾うアイテムの半分が封印されている。\n呪い師と死神が、さらに封じ、奪いにくる。", "22階の模様の床を目指そう。\n持ち込みは５個まで。"], diff=13,
            floor=ex_common(G, monsters=["5,7", "6,8", "7,9", "8,10"]) + ["配置アイテムの封印率|1||50"] + opening("4,6"),
            monster=ladder(G, 14, 38, {"curser": 50, "reaper": 30})),
))

# ------------------------------------------------------------------ 18 凝縮の迷宮
G = 10
D.append(dict(
    number=18, name="凝縮の迷宮", title="凝縮の迷宮", summary="condensed: small crowded floors packed with monsters, items and traps.",
    header=header(["すべてが詰め込まれた迷宮。\n狭い階に、敵もアイテムも罠も\nぎっしりと詰まっている。",
                   "階は少ないが、一歩ごとに何かが起きる。",
                   "10階の模様の床を目指そう。\n持ち込みは５個まで。"], 9, 5, 1000, companions=1),
    base=base(G, "凝縮の迷宮を踏破した！", start=("パン", "回復の薬")),
    floor=backgrounds(G, ["廃坑茶", "金属黄"]) + [
        "マップの広さ|1||64", "部屋の多さ|1||96", "部屋の大きさ|1||112", "壊せない壁の多さ|1||8",
        "罠配置数|1||6,9", "獲得経験値変化|1||*=1.5",
    ] + standard(G, monsters=("7,9", "8,10", "9,11"), items=("9,12",), money=("3,5",), shop=30,
                 curse=("5", "10", "15"), spawn=("25", "20"), house=20, house_count="8,11") + traps(G) + [
        "特殊フロア|2||通路無し|10",
        "特殊フロア|2||フロア四分割|8",
        # The floors are so small that even three foes often wake beside her first step.
    ] + opening("2,3") + reward(G, ["複写の壺", "命の薬"]),
    item=items(G, STD_KINDS),
    # Goblins and snakes fill the first floors until the strong families' first ranks arrive.
    monster=ladder(G, 5, 28, {"ogre": 50, "guard": 50, "golem": 40, "spider": 50, "puppet": 40, "lizard": 40,
                               "ice": 40, "dancer": 30, "bug": 40, "bomb": 30, "hound": 30, "goblin": 50,
                               "snake": 50}),
    ex=dict(desc=["狭い階に敵が８体から12体。\n数を増やす虫と飛竜が、一歩ごとに迫ってくる。", "10階の模様の床を目指そう。\n持ち込みは５個まで。"], diff=13,
            floor=ex_common(G, monsters=["8,10", "9,11", "10,12"]) + opening("3,4"),
            monster=ladder(G, 16, 34, {"bug": 40, "wyvern": 40})),
))

# ------------------------------------------------------------------ 19 既知の迷宮
G = 25
D.append(dict(
    number=19, name="既知の迷宮", title="既知の迷宮", summary="known: the whole map, every item, trap and monster is shown from the start, and items come identified.",
    header=header(["すべてが明かされた迷宮。\n地図もアイテムも罠もモンスターも、\n初めから見えている。",
                   "アイテムはすべて正体がわかる。\n知っていることを生かして深くへ進もう。",
                   "25階の模様の床を目指そう。\n持ち込みは５個まで。"], 9, 5, 1000, companions=2),
    base=base(G, "既知の迷宮を踏破した！", start=("パン", "回復の薬"), turns=2000,
              extra=["識別状態|全て|100", "アイテムの性能が識別済み|on", "アイテムのランクが識別済み|on"]),
    floor=backgrounds(G, ["砂漠", "金属白", "神殿白"]) + [
        "マップの広さ|1||192", "部屋の多さ|1||160", "部屋の大きさ|1||160", "壊せない壁の多さ|1||32",
        "罠配置数|1||3,6",
        "マップが初めから全表示|1||on", "アイテム位置が初めから全表示|1||on", "すべての罠が見える|1||on",
        "モンスターの位置がわかる|1||on", "アイテムの位置がわかる|1||on", "通路の状態が見える|1||on",
        "見えている罠発動率|1||1,4",
    ] + standard(G, monsters=("4,6", "5,7", "6,8", "7,9"), items=("5,7",), shop=25, curse=("5", "10", "15", "20"),
                 house=12) + traps(G) + [
        "特殊フロア|2||分岐無し|8",
        "特殊フロア|2||格子通路|8",
    ] + opening("2,4") + reward(G, ["万能の薬", "蒼鋼の剣"]),
    item=items(G, STD_KINDS, drop=("識別の巻物", "鑑定の巻物", "見極めの壺")),
    monster=ladder(G, 3, 34, {"goblin": 40, "boar": 40, "bone": 40, "snake": 40, "frog": 30, "shroom": 30,
                              "mage": 40, "lizard": 40, "golem": 40, "ice": 40, "crow": 40, "lantern": 40,
                              "guard": 40, "spider": 40, "ogre": 40, "curser": 30, "wyvern": 30, "hound": 30}, below=1),
    ex=dict(desc=["すべてが見えていても、\n飛竜と死神からは逃げきれない。\n知っていることを生かして進もう。", "25階の模様の床を目指そう。\n持ち込みは５個まで。"], diff=13,
            floor=ex_common(G, monsters=["6,8", "7,9", "8,10", "9,11"]) + opening("3,5"),
            monster=ladder(G, 16, 40, {"wyvern": 40, "reaper": 40})),
))

# ------------------------------------------------------------------ 17 深遠の迷宮
G = 50
D.append(dict(
    number=17, name="深遠の迷宮", title="深遠の迷宮", summary="the abyss: fifty floors down through every terrain, darker and deadlier with depth.",
    header=header(["果てしなく深い迷宮。五十階の底まで、\nあらゆる地形と強敵が続く。",
                   "最後の試練にふさわしい深淵を目指そう。",
                   "50階の模様の床を目指そう。\n持ち込みは５個まで。"], 11, 5, 1000, companions=3),
    base=base(G, "深遠の迷宮を踏破した！", start=("パン", "回復の薬"), turns=2500,
              extra=["モンスター出現ループ|40,30,40,1"]),
    floor=backgrounds(G, ["洞窟白", "洞窟茶", "遺跡緑", "遺跡黒", "鍾乳洞", "金属紫", "神殿茶", "廃墟白",
                          "廃坑茶", "廃坑緑"]) + [
        "マップの広さ|1|10|160", "マップの広さ|11||208", "部屋の多さ|1||160", "部屋の大きさ|1||160",
        "壊せない壁の多さ|1||40",
        "罠配置数|1|10|2,4", "罠配置数|11|30|4,7", "罠配置数|31||6,10",
    ] + standard(G, monsters=("4,6", "5,7", "6,8", "7,9", "8,10"), items=("5,7",), shop=20,
                 curse=("5", "10", "15", "20", "25"), spawn=("50", "40", "35", "30"), house=12) + traps(G) + [
        "視界制限率|10||10", "視界制限率|30||25",
        "氷フロア率|15||6", "溶岩フロア率|25||6", "水路フロア率|5||10",
        "宝部屋発生率|5||8", "迷路発生率|5||8", "柱部屋発生率|1||8", "隠し部屋発生率|10||10",
        "特殊フロア|5||1|3", "特殊フロア|5||2|3", "特殊フロア|5||3|3", "特殊フロア|5||4|3",
        "特殊モンスターハウス発生率|10||25",
    ] + reward(G, ["三元の剣", "満腹の盾", "万能の薬"]),
    item=items(G, STD_KINDS),
    monster=ladder(G, 4, 50, {"mochi": 20, "rat": 20, "bat": 20, "boar": 30, "goblin": 30, "bone": 30,
                              "snake": 30, "frog": 30, "bread": 20, "wisp": 30, "shroom": 30, "mage": 30,
                              "lizard": 30, "golem": 30, "ice": 30, "crow": 30, "mole": 30, "lantern": 30,
                              "crab": 30, "monkey": 30, "guard": 30, "dancer": 30, "spider": 30, "puppet": 30,
                              "leech": 30, "ogre": 30, "fish": 20, "curser": 30, "wyvern": 30, "hound": 30,
                              "bomb": 30, "bug": 30, "egg": 20, "reaper": 30}, last=40),
    house=[
        "#深淵の大広間|100|10||大部屋",
        "フロア出現|100",
        "#深淵の水辺|60|10||水路",
        "フロア出現|100",
    ],
    ex=dict(desc=["果てしない深淵の、さらに奥。\n五十階の底まで、\n死神と竜王の一族が待ち受ける。", "50階の模様の床を目指そう。\n持ち込みは５個まで。"], diff=14,
            floor=ex_common(G, monsters=["5,7", "6,8", "7,9", "8,10", "9,11"]),
            monster=ladder(G, 20, 50, {"reaper": 40, "wyvern": 40}, last=40)),
))

# ------------------------------------------------------------------ expert forms of the first two
EXTRA_EX = [
    dict(number=1, name="初心の迷宮", title="初心の迷宮",
         header=header([], 1, 0, 0, player="ヴェルミラ"),
         ex=dict(desc=["熟練者のための初心の迷宮。\n浅い洞窟に、小鬼の戦士や毒ヘビが\n待ち受けている。", "４階の模様の床を目指そう。"],
                 diff=3, floor=ex_common(4, monsters=["4,5", "5,7"]),
                 monster=["小鬼の戦士|30|3|4", "毒ヘビ|40|2|4"])),
    dict(number=2, name="試練の迷宮", title="試練の迷宮",
         header=header([], 2, 3, 500, player="無し"),
         ex=dict(desc=["骨騎士や眠りキノコ、大蛇がうろつく、\nいっそう厳しい八階層の試練。", "８階の模様の床を目指そう。\n持ち込みは３個まで。"],
                 diff=5, floor=ex_common(8, monsters=["5,7", "6,8"]),
                 monster=["骨騎士|30|5|8", "眠りキノコ|30|5|8", "大蛇|40|4|8"])),
]
