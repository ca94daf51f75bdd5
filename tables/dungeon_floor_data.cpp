#include "tables/dungeon_floor_data.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

#include "platform/sjis.h"
#include "shell/error_log.h"
#include "shell/file.h"
#include "shell/safe_path.h"
#include "tables/dungeon_table_host.h"
#include "tables/dungeon_table_services.h"
#include "tables/floor_layout_names.h"
#include "tables/formula_evaluator.h"
#include "tables/name_lookup.h"
#include "tables/text_field.h"
#include "tables/trap_damage_formula.h"
#include "tables/value_modifier_binding.h"
#include "tables/value_modifier_convert.h"

namespace {

enum FloorSpecialKey {
  kMapImage = 1,
  kFullnessDecrease = 3,
  kSpecialtyShop = 7,
  kRecoveryFormula = 8,
  kAllyRecoveryFormula = 9,
  kSoulPotRecoveryFormula = 10,
  kHungerFormula = 11,
  kSuffocationFormula = 12,
  kPuzzle = 13,
  kItemValues = 14,
  kTrapDamageFormula = 15,
  kSpecialFloor = 16,
  kTraps = 17,
  kFloorMagicFormula = 18,
  kDefeatMagicFormula = 19,
  kBoxes = 20,
  kFixedMap = 21,
  kShopFixedItems = 22,
  kFixedItems = 24,
  kRewardItems = 26,
  kBossMonsters = 28,
  kFixedMonsters = 30,
};

const std::map<std::string, int>& FloorSpecialKeys() {
  static const std::map<std::string, int> keys = {
      {SJ("マップ背景"), kMapImage},
      {SJ("満腹度減少速度"), kFullnessDecrease},
      {SJ("専門店"), kSpecialtyShop},
      {SJ("自動回復の計算式"), kRecoveryFormula},
      {SJ("仲間の自動回復の計算式"), kAllyRecoveryFormula},
      {SJ("魂の壺の自動回復の計算式"), kSoulPotRecoveryFormula},
      {SJ("魂の壷の自動回復の計算式"), kSoulPotRecoveryFormula},
      {SJ("空腹ダメージの計算式"), kHungerFormula},
      {SJ("窒息ダメージの計算式"), kSuffocationFormula},
      {SJ("パズルダンジョン"), kPuzzle},
      {SJ("アイテム強化値"), kItemValues},
      {SJ("罠にかけたときのダメージ計算式"), kTrapDamageFormula},
      {SJ("特殊フロア"), kSpecialFloor},
      {SJ("罠出現"), kTraps},
      {SJ("フロア移動時の魔力獲得量計算式"), kFloorMagicFormula},
      {SJ("モンスター撃破時の魔力獲得量計算式"), kDefeatMagicFormula},
      {SJ("箱出現率"), kBoxes},
      {SJ("固定マップ"), kFixedMap},
      {SJ("店の固定アイテム"), kShopFixedItems},
      {SJ("固定アイテム"), kFixedItems},
      {SJ("ご褒美アイテム"), kRewardItems},
      {SJ("ボスモンスター"), kBossMonsters},
      {SJ("固定モンスター"), kFixedMonsters},
  };
  return keys;
}

// The variables each formula key is evaluated with later by the game, all set to a
// sample value, so that a faulty formula is reported under its own row.
const std::vector<const char*>& FormulaVariables(int code) {
  static const std::vector<const char*> recovery = {"HP", "ＨＰ", "maxHP", "最大HP",
                                                    "最大ＨＰ"};
  static const std::vector<const char*> soulPot = {"HP",       "ＨＰ",     "maxHP", "最大HP",
                                                   "最大ＨＰ", "weight", "重さ"};
  static const std::vector<const char*> floorMagic = {"turn", "ターン", "limit", "限界ターン"};
  static const std::vector<const char*> defeatMagic = {"rank", "ランク"};
  switch (code) {
    case kSoulPotRecoveryFormula: return soulPot;
    case kFloorMagicFormula: return floorMagic;
    case kDefeatMagicFormula: return defeatMagic;
    default: return recovery;
  }
}

void TryFormula(int code, const std::string& text, CErrorLog& log) {
  if (text.empty()) return;  // the built-in rule applies
  CFormulaEvaluator eval;
  if (code == kTrapDamageFormula)
    BindTrapDamageVariables(eval, {1, 1, 1, 1, 1, 1, 1});  // exactly what play binds
  else
    for (const char* name : FormulaVariables(code)) eval.SetVariable(SJ(name), 1.0, true);
  eval.Evaluate(text, 1.0);
  eval.ReportErrors(log);
}

void ResetList(SValueModifierList& list, int min, int max) {
  list.Clear();
  list.min = min;
  list.max = max;
}

// "name=rest" split at the first '='; false without one.
bool SplitFloorAssignment(const std::string& cell, std::string& name, std::string& rest) {
  const size_t eq = cell.find('=');
  if (eq == std::string::npos) return false;
  name = cell.substr(0, eq);
  rest = cell.substr(eq + 1);
  return true;
}

// An optional sign and decimal digits making up the whole text, saturated to 32 bits.
bool ParseDecimal(const std::string& text, int32_t& out) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i >= text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    if (v < (int64_t{1} << 40)) v = v * 10 + (text[i] - '0');
  }
  out = SaturateInt<int32_t>(negative ? -v : v);
  return true;
}

int32_t TruncateToInt(double v) { return std::isnan(v) ? 0 : SaturateDouble<int32_t>(v); }

}  // namespace

struct SDungeonFloorData::Bindings {
  BindingTable ints;
  BindingTable uints;
  BindingTable ranges;
  BindingTable chances;
  BindingTable modifiers;
  BindingTable flags;

  explicit Bindings(SDungeonFloorData& t) {
    ints.AddInt(SJ("固定乱数"), &t.fixedSeed, INT32_MIN, INT32_MAX);
    ints.AddInt(SJ("難易度"), &t.difficulty, 0, 256);
    ints.AddInt(SJ("マップの広さ"), &t.mapSize, 0, 256);
    ints.AddInt(SJ("部屋の多さ"), &t.roomCount, 0, 256);
    ints.AddInt(SJ("部屋の大きさ"), &t.roomSize, 0, 256);
    ints.AddInt(SJ("部屋連結頻度"), &t.roomJoinFrequency, 0, 256);
    ints.AddInt(SJ("通路の多さ"), &t.corridorAmount, 0, 256);
    ints.AddInt(SJ("壊せない壁の多さ"), &t.unbreakableWalls, 0, 256);
    ints.AddInt(SJ("部屋連結最大数"), &t.roomJoinMax, 0, 16);
    ints.AddInt(SJ("幅広通路頻度"), &t.wideCorridorFrequency, 0, 256);
    for (const char* k : {"モンスターハウス敵配置数最小", "MH配置最小数", "ＭＨ配置最小数"}) {
      ints.AddInt(SJ(k), &t.houseMonsterMin, 0, 37);
    }
    ints.AddInt(SJ("迷路の最大面積"), &t.mazeMaxArea, 25, INT32_MAX);
    ints.AddInt(SJ("配置アイテムの封印の深さ"), &t.placedSealDepth, 0, 3);
    ints.AddInt(SJ("ボーナスフロア出口階"), &t.bonusExitFloor, 0, 1000);
    ints.AddInt(SJ("ボーナスフロア階数"), &t.bonusFloorCount, 0, 99);
    ints.AddInt(SJ("限界レベル"), &t.levelLimit, 1, 999);
    ints.AddInt(SJ("限界最大ＨＰ"), &t.maxHpLimit, 1, 9999);
    ints.AddInt(SJ("限界最大HP"), &t.maxHpLimit, 1, 9999);
    ints.AddInt(SJ("限界ちから"), &t.strengthLimit, 1, 999);
    ints.AddInt(SJ("限界まもり"), &t.defenceLimit, 1, 999);
    ints.AddInt(SJ("限界魔力"), &t.magicLimit, 0, 9999);
    ints.AddInt(SJ("限界最大満腹度"), &t.maxFullnessLimit, 0, 999);
    ints.AddInt(SJ("敵の限界レベル"), &t.enemyLevelLimit, 0, 999);
    ints.AddInt(SJ("モンスター発生の間隔"), &t.spawnInterval, 0, INT32_MAX);
    ints.AddInt(SJ("泥棒中のモンスター発生間隔"), &t.thiefSpawnInterval, 0, INT32_MAX);
    ints.AddInt(SJ("モンスターの目覚めやすさ"), &t.monsterWakefulness, 0, 16);
    ints.AddInt(SJ("モンスターの最大数"), &t.maxMonsters, 0, 32);
    ints.AddInt(SJ("マップの状態がわかるまでのターン数"), &t.turnsUntilMapKnown, 0, INT32_MAX);
    ints.AddInt(SJ("火柱の基本ダメージ"), &t.firePillarBaseDamage, 0, 254);
    ints.AddInt(SJ("基本モンスター出現フロア"), &t.baseMonsterFloor, 0, 1000);
    ints.AddInt(SJ("基本アイテム出現フロア"), &t.baseItemFloor, 0, 1000);
    ints.AddInt(SJ("基本モンスターハウス出現フロア"), &t.baseMonsterHouseFloor, 0, 1000);

    uints.AddInt(SJ("ダメージ範囲の分母"), &t.damageRangeDenominator, 1u, 16777215u);

    ranges.Add(SJ("モンスター配置数"), &t.monsterCount);
    ranges.Add(SJ("アイテム配置数"), &t.itemCount);
    ranges.Add(SJ("お金配置数"), &t.moneyCount);
    ranges.Add(SJ("配置金額"), &t.moneyAmount);
    ranges.Add(SJ("罠配置数"), &t.trapCount);
    for (const char* k : {"モンスターハウス敵配置数", "MH敵配置数", "ＭＨ敵配置数"}) {
      ranges.Add(SJ(k), &t.houseMonsterCount);
    }
    for (const char* k : {"モンスターハウスアイテム配置数", "MHアイテム配置数",
                          "ＭＨアイテム配置数"}) {
      ranges.Add(SJ(k), &t.houseItemCount);
    }
    for (const char* k : {"モンスターハウスお金配置数", "MHお金配置数", "ＭＨお金配置数"}) {
      ranges.Add(SJ(k), &t.houseMoneyCount);
    }
    for (const char* k : {"モンスターハウス罠配置数", "MH罠配置数", "ＭＨ罠配置数"}) {
      ranges.Add(SJ(k), &t.houseTrapCount);
    }
    ranges.Add(SJ("商品数"), &t.shopGoodsCount);
    ranges.Add(SJ("宝部屋のアイテム数"), &t.treasureItemCount);
    ranges.Add(SJ("固定アイテムの数"), &t.fixedItemCount);
    ranges.Add(SJ("ご褒美アイテムの数"), &t.rewardItemCount);
    ranges.Add(SJ("店の固定アイテムの数"), &t.shopFixedItemCount);
    ranges.Add(SJ("ボスモンスターの数"), &t.bossMonsterCount);
    ranges.Add(SJ("固定モンスターの数"), &t.fixedMonsterCount);
    ranges.Add(SJ("ダメージ範囲"), &t.damageRange);

    chances.Add(SJ("通路の行き止まりを部屋にする確率"), &t.deadEndRoomChance);
    chances.Add(SJ("部屋を丸める確率"), &t.roundRoomChance);
    chances.Add(SJ("店発生率"), &t.shopChance);
    for (const char* k : {"モンスターハウス発生率", "MH発生率", "ＭＨ発生率"}) {
      chances.Add(SJ(k), &t.monsterHouseChance);
    }
    for (const char* k : {"特殊モンスターハウス発生率", "特殊MH発生率", "特殊ＭＨ発生率"}) {
      chances.Add(SJ(k), &t.specialHouseChance);
    }
    chances.Add(SJ("宝部屋発生率"), &t.treasureRoomChance);
    chances.Add(SJ("宝部屋にお金のみ配置する確率"), &t.treasureMoneyOnlyChance);
    chances.Add(SJ("迷路発生率"), &t.mazeChance);
    chances.Add(SJ("水溜り部屋発生率"), &t.puddleRoomChance);
    chances.Add(SJ("池部屋発生率"), &t.pondRoomChance);
    chances.Add(SJ("コロシアム発生率"), &t.arenaChance);
    chances.Add(SJ("泉発生率"), &t.springChance);
    chances.Add(SJ("柱部屋発生率"), &t.pillarRoomChance);
    chances.Add(SJ("隠し部屋発生率"), &t.hiddenRoomChance);
    chances.Add(SJ("水路フロア率"), &t.waterwayFloorChance);
    chances.Add(SJ("水路分断部屋発生率"), &t.waterSplitRoomChance);
    chances.Add(SJ("溶岩フロア率"), &t.lavaFloorChance);
    chances.Add(SJ("氷フロア率"), &t.iceFloorChance);
    chances.Add(SJ("永遠フロア率"), &t.eternalFloorChance);
    chances.Add(SJ("全体水路フロア率"), &t.fullWaterwayFloorChance);
    chances.Add(SJ("半面水路フロア率"), &t.halfWaterwayFloorChance);
    chances.Add(SJ("柔らかい壁フロア率"), &t.softWallFloorChance);
    chances.Add(SJ("水路分断部屋にふっとびの罠を配置する確率"), &t.blowAwayTrapInSplitRoomChance);
    chances.Add(SJ("配置アイテムの呪い率"), &t.placedCurseChance);
    chances.Add(SJ("配置アイテムの封印率"), &t.placedSealChance);
    chances.Add(SJ("特殊大部屋の視界制限率"), &t.bigRoomSightLimitChance);
    chances.Add(SJ("視界制限率"), &t.sightLimitChance);
    chances.Add(SJ("ボーナス階段出現率"), &t.bonusStairsChance);
    chances.Add(SJ("仲間の攻撃命中率"), &t.allyHitChance);
    chances.Add(SJ("敵の攻撃命中率"), &t.enemyHitChance);
    chances.Add(SJ("投擲命中率"), &t.throwHitChance);
    chances.Add(SJ("罠発動率"), &t.trapTriggerChance);
    chances.Add(SJ("見えている罠発動率"), &t.visibleTrapTriggerChance);
    chances.Add(SJ("仲間の特技発動率"), &t.allySkillChance);

    modifiers.Add(SJ("獲得経験値変化"), &t.experienceChange);
    modifiers.Add(SJ("仲間が倒した敵の獲得経験値変化"), &t.allyKillExperienceChange);
    modifiers.Add(SJ("プレイヤーのHP変化"), &t.playerHpChange);
    modifiers.Add(SJ("プレイヤーのＨＰ変化"), &t.playerHpChange);
    modifiers.Add(SJ("プレイヤーの攻撃力変化"), &t.playerAttackChange);
    modifiers.Add(SJ("プレイヤーの防御力変化"), &t.playerDefenceChange);
    modifiers.Add(SJ("敵のHP変化"), &t.enemyHpChange);
    modifiers.Add(SJ("敵のＨＰ変化"), &t.enemyHpChange);
    modifiers.Add(SJ("敵の攻撃力変化"), &t.enemyAttackChange);
    modifiers.Add(SJ("敵の防御力変化"), &t.enemyDefenceChange);
    modifiers.Add(SJ("仲間のHP変化"), &t.allyHpChange);
    modifiers.Add(SJ("仲間のＨＰ変化"), &t.allyHpChange);
    modifiers.Add(SJ("仲間の攻撃力変化"), &t.allyAttackChange);
    modifiers.Add(SJ("仲間の防御力変化"), &t.allyDefenceChange);
    modifiers.Add(SJ("罠のダメージ変化"), &t.trapDamageChange);
    modifiers.Add(SJ("魂モンスターの初期レベル変化"), &t.soulMonsterLevelChange);
    modifiers.Add(SJ("仲間の限界レベル変化"), &t.allyLevelLimitChange);
    modifiers.Add(SJ("モンスターがアイテムを残す頻度変化"), &t.monsterDropFrequencyChange);
    modifiers.Add(SJ("罠にかけたときの経験値変化"), &t.trapCatchExperienceChange);
    modifiers.Add(SJ("罠で倒したときの経験値変化"), &t.trapKillExperienceChange);
    modifiers.Add(SJ("モンスター発生毎の間隔変化"), &t.spawnIntervalChange);
    modifiers.Add(SJ("火柱ダメージ"), &t.firePillarDamage);

    flags.Add(SJ("部屋連結は長方形のみ"), &t.joinedRoomsRectangular);
    flags.Add(SJ("強化値が負の装備品は呪われている"), &t.negativeEquipmentCursed);
    flags.Add(SJ("MHがあるときは通常モンスターを減らす"), &t.fewerMonstersWithHouse);
    flags.Add(SJ("ＭＨがあるときは通常モンスターを減らす"), &t.fewerMonstersWithHouse);
    flags.Add(SJ("孤立部屋があれば柔らかい壁にする"), &t.softWallsForIsolatedRoom);
    flags.Add(SJ("迷路にも罠を配置"), &t.trapsInMazes);
    flags.Add(SJ("部屋の入り口にも罠を配置"), &t.trapsOnEntrances);
    flags.Add(SJ("部屋の孤立を許可"), &t.isolatedRoomsAllowed);
    flags.Add(SJ("孤立した部屋にワープを設置"), &t.warpInIsolatedRoom);
    flags.Add(SJ("配置アイテムの呪い状態を隠す"), &t.placedCurseHidden);
    flags.Add(SJ("配置アイテムの封印状態を隠す"), &t.placedSealHidden);
    for (const char* k : {"階段をＭＨに配置する", "階段をMHに配置する",
                          "階段をモンスターハウスに配置する"}) {
      flags.Add(SJ(k), &t.stairsInMonsterHouse);
    }
    for (const char* k : {"必ずＭＨから開始する", "必ずMHから開始する",
                          "必ずモンスターハウスから開始する"}) {
      flags.Add(SJ(k), &t.alwaysStartInMonsterHouse);
    }
    for (const char* k : {"ＭＨから開始しない", "MHから開始しない",
                          "モンスターハウスから開始しない"}) {
      flags.Add(SJ(k), &t.neverStartInMonsterHouse);
    }
    flags.Add(SJ("階段部屋から開始しない"), &t.neverStartInStairsRoom);
    flags.Add(SJ("開始部屋にモンスターがいない"), &t.noMonsterInStartRoom);
    flags.Add(SJ("ボーナス階段を壁の中に配置する"), &t.bonusStairsInWall);
    flags.Add(SJ("プレイヤーが倒した敵の経験値を仲間も得られる"), &t.alliesShareKillExperience);
    flags.Add(SJ("仲間が倒した敵の経験値をプレイヤーも得られる"), &t.playerSharesAllyExperience);
    flags.Add(SJ("罠が壊れる"), &t.trapsBreak);
    flags.Add(SJ("魔力使用"), &t.magicUsed);
    flags.Add(SJ("マップが初めから全表示"), &t.mapShownFromStart);
    flags.Add(SJ("アイテム位置が初めから全表示"), &t.itemPositionsShownFromStart);
    flags.Add(SJ("通路の状態が見える"), &t.corridorsVisible);
    flags.Add(SJ("モンスターの位置がわかる"), &t.monsterPositionsKnown);
    flags.Add(SJ("アイテムの位置がわかる"), &t.itemPositionsKnown);
    flags.Add(SJ("モンスターの固有アイテム"), &t.monstersCarryOwnItems);
    flags.Add(SJ("モンスターの姿が見えない"), &t.monstersInvisible);
    flags.Add(SJ("モンスターが撃った矢は拾えない"), &t.monsterArrowsUnpickable);
    flags.Add(SJ("すべての罠が見える"), &t.allTrapsVisible);
    flags.Add(SJ("敵が罠にかかる"), &t.enemiesTriggerTraps);
    flags.Add(SJ("罠を拾える"), &t.trapsPickable);
    flags.Add(SJ("投げた罠が足元で起動する"), &t.thrownTrapTriggersUnderfoot);
    flags.Add(SJ("仕掛けた罠を起動できる"), &t.setTrapsTriggerable);
    flags.Add(SJ("落とし穴で次のフロアに移動しない"), &t.pitfallKeepsFloor);
    flags.Add(SJ("同じ部屋にモンスターが発生する"), &t.spawnInPlayerRoom);
    flags.Add(SJ("強さをすべて初期化"), &t.resetAllStrength);
    flags.Add(SJ("見渡すことができる"), &t.lookAroundPossible);
    for (const char* k : {"特殊フロアに特殊モンスターハウスを配置しない",
                          "特殊フロアに特殊MHを配置しない", "特殊フロアに特殊ＭＨを配置しない"}) {
      flags.Add(SJ(k), &t.noSpecialHouseOnSpecialFloor);
    }
  }
};

bool SDungeonFloorData::SpecialFloorEntry::operator==(const SpecialFloorEntry& o) const {
  const auto same = [](const SChance& a, const SChance& b) {
    return a.numerator == b.numerator && a.denominator == b.denominator;
  };
  return same(chance, o.chance) && monsterHouseSet == o.monsterHouseSet &&
         shopSet == o.shopSet && treasureRoomSet == o.treasureRoomSet &&
         same(monsterHouseChance, o.monsterHouseChance) && same(shopChance, o.shopChance) &&
         same(treasureRoomChance, o.treasureRoomChance);
}

SDungeonFloorData::BindingsSlot::BindingsSlot() = default;
SDungeonFloorData::BindingsSlot::BindingsSlot(const BindingsSlot&) {}
SDungeonFloorData::BindingsSlot& SDungeonFloorData::BindingsSlot::operator=(
    const BindingsSlot&) {
  return *this;  // keep the bindings over this object's own fields
}
SDungeonFloorData::BindingsSlot::~BindingsSlot() = default;

SDungeonFloorData::SDungeonFloorData() { Reset(0, 0); }

SDungeonFloorData::~SDungeonFloorData() = default;

std::string SDungeonFloorData::GetFileName() const { return "floor.txt"; }

SDungeonFloorData::Bindings& SDungeonFloorData::GetBindings() {
  if (!m_bindings.bindings) m_bindings.bindings = std::make_unique<Bindings>(*this);
  return *m_bindings.bindings;
}

void SDungeonFloorData::Reset(int floor, int) {
  fixedSeed = -1;
  mapImage = -1;
  fixedMap.clear();
  difficulty = 64;
  mapSize = 192;
  roomCount = 160;
  roomSize = 160;
  roomJoinFrequency = 64;
  corridorAmount = 128;
  unbreakableWalls = 32;
  roomJoinMax = 3;
  joinedRoomsRectangular = true;
  wideCorridorFrequency = 0;
  deadEndRoomChance = SChance(1, 2);
  roundRoomChance = SChance();

  // Each range carries its key's bounds; the defaults are clamped into them.
  const auto range = [](SBoundedRange& r, int32_t low, int32_t high, uint32_t count,
                        int32_t boundLow, int32_t boundHigh) {
    r = SBoundedRange(0, 0, 1, boundLow, boundHigh, 100);
    r.Set(low, high, count);
  };
  range(monsterCount, 7, 8, 1, 0, 37);
  range(itemCount, 4, 5, 1, 0, 1000);
  range(moneyCount, 0, 2, 2, 0, 1000);
  range(moneyAmount, 100, 700, 1, 1, 9999);
  if (floor < 100) {
    range(trapCount, floor / 16 + 2, floor / 16 + 4, 1, 0, 1000);
  } else {
    range(trapCount, 8, 10, 1, 0, 1000);
  }
  range(houseMonsterCount, 8, 12, 1, 0, 37);
  range(houseItemCount, 5, 8, 1, 0, 100);
  range(houseMoneyCount, 0, 4, 1, 0, 100);
  range(houseTrapCount, 4, 12, 1, 0, 100);
  range(shopGoodsCount, 9, 9, 1, 1, 100);
  range(treasureItemCount, 8, 8, 1, INT32_MIN, INT32_MAX);
  range(fixedItemCount, 0, 0, 1, 0, 100);
  range(rewardItemCount, 0, 0, 1, 0, 100);
  range(shopFixedItemCount, 0, 0, 1, 0, 100);
  range(bossMonsterCount, 0, 0, 1, 0, 100);
  range(fixedMonsterCount, 0, 0, 1, 0, 100);
  range(damageRange, 80, 120, 1, 0, 1000);

  itemValues.Clear();
  for (int32_t category : {1, 2}) {
    itemValues.Add(category, -1, 1);
    itemValues.Add(category, 0, 5);
    itemValues.Add(category, 1, 3);
    itemValues.Add(category, 2, 2);
    itemValues.Add(category, 3, 1);
  }
  for (int32_t category : {5, 6, 4}) {
    itemValues.Add(category, 0, 9);
    itemValues.Add(category, 1, 1);
  }

  negativeEquipmentCursed = true;
  fewerMonstersWithHouse = true;
  houseMonsterMin = 6;
  shopChance = SChance();
  specialtyShops.clear();
  monsterHouseChance = SChance();
  specialHouseChance = SChance();
  treasureRoomChance = SChance();
  treasureMoneyOnlyChance = SChance();
  mazeChance = SChance();
  mazeMaxArea = 256;
  puddleRoomChance = SChance();
  pondRoomChance = SChance();
  arenaChance = SChance();
  springChance = SChance();
  pillarRoomChance = SChance();
  hiddenRoomChance = SChance();
  waterwayFloorChance = SChance();
  waterSplitRoomChance = SChance();
  lavaFloorChance = SChance();
  iceFloorChance = SChance();
  eternalFloorChance = SChance();
  fullWaterwayFloorChance = SChance();
  halfWaterwayFloorChance = SChance();
  softWallFloorChance = SChance();
  softWallsForIsolatedRoom = true;
  trapsInMazes = false;
  trapsOnEntrances = false;
  isolatedRoomsAllowed = false;
  warpInIsolatedRoom = true;
  blowAwayTrapInSplitRoomChance = SChance();
  placedCurseChance = SChance(1, 8);
  placedSealChance = SChance();
  placedCurseHidden = true;
  placedSealHidden = false;
  placedSealDepth = 1;
  stairsInMonsterHouse = false;
  alwaysStartInMonsterHouse = false;
  neverStartInMonsterHouse = false;
  neverStartInStairsRoom = false;
  noMonsterInStartRoom = false;
  bigRoomSightLimitChance = SChance();
  sightLimitChance = SChance();
  traps = TrapTable();
  bonusStairsChance = SChance();
  bonusExitFloor = 0;
  bonusFloorCount = 0;
  bonusStairsInWall = false;
  boxChance = SChance();
  storageBoxWeight = 6;
  changeBoxWeight = 3;
  strengthenBoxWeight = 1;
  fixedItems.clear();
  rewardItems.clear();
  shopFixedItems.clear();
  bossMonsters.clear();
  fixedMonsters.clear();
  recoveryFormula.clear();
  allyRecoveryFormula.clear();
  soulPotRecoveryFormula.clear();
  hungerDamageFormula.clear();
  suffocationDamageFormula.clear();
  fullnessDecrease = 0.1;

  ResetList(experienceChange, 0, INT32_MAX);
  ResetList(allyKillExperienceChange, 0, INT32_MAX);
  ResetList(playerHpChange, 0, 9999);
  ResetList(playerAttackChange, 0, 99999);
  ResetList(playerDefenceChange, 0, 99999);
  ResetList(enemyHpChange, 0, 9999);
  ResetList(enemyAttackChange, 0, 99999);
  ResetList(enemyDefenceChange, 0, 99999);
  ResetList(allyHpChange, 0, 9999);
  ResetList(allyAttackChange, 0, 99999);
  ResetList(allyDefenceChange, 0, 99999);
  ResetList(trapDamageChange, 0, 99999);
  // Traps hit twice as hard from floor 100 on.
  trapDamageChange.SetOnlyMultiply(std::min(2, (floor + 100) / 100));
  ResetList(soulMonsterLevelChange, 0, 999);
  alliesShareKillExperience = true;
  playerSharesAllyExperience = true;
  damageRangeDenominator = 100;
  allyHitChance = SChance(15, 16);
  enemyHitChance = SChance(15, 16);
  throwHitChance = SChance(15, 16);
  trapTriggerChance = SChance(5, 6);
  visibleTrapTriggerChance = SChance();
  trapsBreak = true;
  allySkillChance = SChance(25, 100);
  levelLimit = 999;
  maxHpLimit = 9999;
  strengthLimit = 999;
  defenceLimit = 999;
  magicLimit = 999;
  maxFullnessLimit = 200;
  ResetList(allyLevelLimitChange, 0, 999);
  enemyLevelLimit = 99;
  magicUsed = true;
  mapShownFromStart = false;
  itemPositionsShownFromStart = false;
  corridorsVisible = false;
  monsterPositionsKnown = false;
  itemPositionsKnown = false;
  monstersCarryOwnItems = true;
  monstersInvisible = false;
  ResetList(monsterDropFrequencyChange, 0, 256);
  monsterArrowsUnpickable = true;
  allTrapsVisible = false;
  enemiesTriggerTraps = false;
  trapsPickable = false;
  thrownTrapTriggersUnderfoot = false;
  setTrapsTriggerable = false;
  ResetList(trapCatchExperienceChange, 0, INT32_MAX);
  trapCatchExperienceChange.SetOnlyZero();
  ResetList(trapKillExperienceChange, 0, INT32_MAX);
  trapKillExperienceChange.SetOnlyZero();
  trapDamageFormula.clear();
  pitfallKeepsFloor = false;
  spawnInterval = 50;
  ResetList(spawnIntervalChange, 0, INT32_MAX);
  spawnIntervalChange.SetOnlyAdd(5);
  thiefSpawnInterval = 2;
  spawnInPlayerRoom = false;
  monsterWakefulness = 8;
  maxMonsters = 32;
  turnsUntilMapKnown = 0;
  firePillarBaseDamage = 20;
  ResetList(firePillarDamage, 0, INT32_MAX);
  firePillarDamage.Push(SValueModifier(SValueModifier::kAdd, 0.0, INT32_MIN, 30));
  resetAllStrength = false;
  floorMagicGainFormula.clear();
  defeatMagicGainFormula.clear();
  lookAroundPossible = true;
  noSpecialHouseOnSpecialFloor = false;
  specialFloors.fill(SpecialFloorEntry());
  baseMonsterFloor = std::clamp(floor, 0, 1000);
  baseItemFloor = std::clamp(floor, 0, 1000);
  baseMonsterHouseFloor = std::clamp(floor, 0, 1000);

  bonusSectionActive = false;
  bonusSectionSkip = false;
  // Every include bracket closes within one load; nothing saved may outlive it.
  savedActive.clear();
  savedSkip.clear();
}

void SDungeonFloorData::OnIncludeBegin() {
  savedActive.push_back(bonusSectionActive ? 1 : 0);
  savedSkip.push_back(bonusSectionSkip ? 1 : 0);
  bonusSectionActive = false;
  bonusSectionSkip = false;
}

void SDungeonFloorData::OnIncludeEnd() {
  if (!savedActive.empty()) {
    bonusSectionActive = savedActive.back() != 0;
    savedActive.pop_back();
  }
  if (!savedSkip.empty()) {
    bonusSectionSkip = savedSkip.back() != 0;
    savedSkip.pop_back();
  }
}

int SDungeonFloorData::GetItemTableFloor(int currentFloor) const {
  return baseItemFloor > 0 ? baseItemFloor : currentFloor;
}
int SDungeonFloorData::GetMonsterTableFloor(int currentFloor) const {
  return baseMonsterFloor > 0 ? baseMonsterFloor : currentFloor;
}
int SDungeonFloorData::GetMonsterHouseTableFloor(int currentFloor) const {
  return baseMonsterHouseFloor > 0 ? baseMonsterHouseFloor : currentFloor;
}

void SDungeonFloorData::ParseLine(IDungeonTableHost& host, CFormulaEvaluator& eval,
                                  const std::string& key, std::string_view cursor) {
  const std::string fromCell = ReadTextField(cursor);
  const std::string toCell = ReadTextField(cursor);
  int32_t from = 1;
  int32_t to = INT32_MAX;
  if (!fromCell.empty()) eval.EvaluateInt(fromCell, from);
  if (!toCell.empty()) eval.EvaluateInt(toCell, to);
  const std::string value = ReadTextField(cursor);
  const int floor = host.GetFloor();

  if (key == SJ("@ボーナスフロア設定")) {
    bonusSectionActive = from <= floor && floor <= to;
    bonusSectionSkip = !bonusSectionActive;
    return;
  }
  if (bonusSectionSkip) return;
  int compared = floor;
  if (bonusSectionActive) {
    // A bonus section's rows count bonus floors behind its floors; the floor itself is
    // not one of them.
    if (host.GetSubFloor() == 0) return;
    compared = host.GetSubFloor();
  }
  if (compared < from || compared > to) return;
  ApplyRow(host, eval, key, value, cursor);
}

void SDungeonFloorData::ApplyRow(IDungeonTableHost& host, CFormulaEvaluator& eval,
                                 const std::string& key, const std::string& value,
                                 std::string_view cursor) {
  Bindings& b = GetBindings();
  if (b.ints.SetInt(key, value, eval) == 0) return;
  if (b.uints.SetUint(key, value, eval) == 0) return;
  if (b.ranges.SetRange(key, value, eval) == 0) return;
  if (b.chances.SetChance(key, value, eval) == 0) return;
  if (b.modifiers.SetModifierList(key, value, eval) == 0) return;
  if (b.flags.SetBool(key, value, eval) == 0) return;

  const auto& specials = FloorSpecialKeys();
  const auto found = specials.find(key);
  if (found == specials.end()) {
    host.GetErrorLog().ReportDetail(SJ("この項目はありません"), key);
    return;
  }
  ParseSpecial(host, eval, found->second, key, value, cursor);
}

void SDungeonFloorData::ParseSpecial(IDungeonTableHost& host, CFormulaEvaluator& eval,
                                     int code, const std::string& key,
                                     const std::string& value, std::string_view cursor) {
  CErrorLog& log = host.GetErrorLog();
  IDungeonTableServices& services = GetTableServices(host);

  switch (code) {
    case kMapImage: {
      if (IsNoneKeyword(value)) {
        mapImage = -1;
        return;
      }
      const int number = services.GetMapImageNumber(value);
      if (number < 0) {
        log.ReportDetail(SJ("存在しないマップ画像です"), key);
        return;
      }
      mapImage = number;
      return;
    }

    case kFullnessDecrease: {
      const double result = eval.Evaluate(value, fullnessDecrease, 0.0, 200.0);
      // A NaN is not clamped by the evaluator; it must not reach the hunger rules.
      if (!std::isnan(result)) fullnessDecrease = result;
      return;
    }

    case kSpecialtyShop:
      ParseSpecialtyShop(log, eval, value, cursor);
      return;

    case kRecoveryFormula:
    case kAllyRecoveryFormula:
    case kSoulPotRecoveryFormula:
    case kHungerFormula:
    case kSuffocationFormula:
    case kTrapDamageFormula:
    case kFloorMagicFormula:
    case kDefeatMagicFormula:
      *FormulaField(code) = value;
      TryFormula(code, value, log);
      return;

    case kPuzzle:
      if (!value.empty() && value != "off") SetPuzzleRules();
      return;

    case kItemValues:
      ParseItemValues(eval, value, cursor);
      return;

    case kSpecialFloor:
      ParseSpecialFloor(log, eval, value, cursor);
      return;

    case kTraps:
      ParseTraps(log, services, value, cursor);
      return;

    case kBoxes:
      ParseBoxes(log, eval, value, cursor);
      return;

    case kFixedMap:
      ParseFixedMap(host, value);
      return;

    case kShopFixedItems:
    case kFixedItems:
    case kRewardItems: {
      std::vector<SItemSpec>& list = code == kShopFixedItems ? shopFixedItems
                                     : code == kFixedItems   ? fixedItems
                                                             : rewardItems;
      if (IsNoneKeyword(value)) {
        list.clear();
        return;
      }
      if (code != kShopFixedItems && value == SJ("空")) {
        list.emplace_back();  // a slot that places no item
        return;
      }
      SItemSpec spec;
      if (spec.Parse(value, std::string(cursor), eval, log) == 0) list.push_back(spec);
      return;
    }

    case kBossMonsters:
    case kFixedMonsters: {
      std::vector<SMonsterSpec>& list = code == kBossMonsters ? bossMonsters : fixedMonsters;
      if (IsNoneKeyword(value)) {
        list.clear();
        return;
      }
      SMonsterSpec spec;
      if (spec.Parse(value, std::string(cursor), eval, log) == 0) list.push_back(spec);
      return;
    }
  }
}

std::string* SDungeonFloorData::FormulaField(int code) {
  switch (code) {
    case kRecoveryFormula: return &recoveryFormula;
    case kAllyRecoveryFormula: return &allyRecoveryFormula;
    case kSoulPotRecoveryFormula: return &soulPotRecoveryFormula;
    case kHungerFormula: return &hungerDamageFormula;
    case kSuffocationFormula: return &suffocationDamageFormula;
    case kTrapDamageFormula: return &trapDamageFormula;
    case kFloorMagicFormula: return &floorMagicGainFormula;
    default: return &defeatMagicGainFormula;
  }
}

void SDungeonFloorData::ParseSpecialtyShop(CErrorLog& log, CFormulaEvaluator& eval,
                                           const std::string& value, std::string_view cursor) {
  if (IsNoneKeyword(value)) {
    specialtyShops.clear();
    return;
  }
  SpecialtyShop shop;
  shop.weight = TruncateToInt(eval.Evaluate(value, 0.0, 0.0, INT32_MAX));
  const std::string kindCell = ReadTextField(cursor);
  if (kindCell != SJ("基本")) {
    ApplyItemKindCell(shop.kinds, kindCell, log);
    while (!cursor.empty()) ApplyItemKindCell(shop.kinds, ReadTextField(cursor), log);
  }
  specialtyShops.push_back(std::move(shop));
}

void SDungeonFloorData::ParseItemValues(CFormulaEvaluator& eval, const std::string& value,
                                        std::string_view cursor) {
  if (IsNoneKeyword(value)) {
    itemValues.Clear();
    return;
  }
  const int category = GetNameLookup().GetItemCategoryNumber(value);
  if (category == 0) return;
  itemValues.RemoveCategory(category);
  for (std::string cell = ReadTextField(cursor); !cell.empty(); cell = ReadTextField(cursor)) {
    const size_t comma = cell.find(',');
    const std::string valueText = cell.substr(0, comma);
    const std::string weightText =
        comma == std::string::npos ? std::string() : cell.substr(comma + 1);
    const int32_t v = TruncateToInt(eval.Evaluate(valueText, 0.0));
    const int32_t w = TruncateToInt(eval.Evaluate(weightText, 0.0, 0.0, INT32_MAX));
    itemValues.Add(category, v, w);
  }
}

void SDungeonFloorData::ParseSpecialFloor(CErrorLog& log, CFormulaEvaluator& eval,
                                          const std::string& value, std::string_view cursor) {
  if (IsNoneKeyword(value)) {
    specialFloors.fill(SpecialFloorEntry());
    return;
  }
  const std::string chanceCell = ReadTextField(cursor);
  const bool clear = IsNoneKeyword(chanceCell);
  SpecialFloorEntry record;
  while (!cursor.empty()) {
    std::string name, chance;
    if (!SplitFloorAssignment(ReadTextField(cursor), name, chance)) continue;
    if (name == "MH" || name == SJ("ＭＨ")) {
      record.monsterHouseSet = true;
      eval.ParseChance(chance, record.monsterHouseChance);
    } else if (name == SJ("店")) {
      record.shopSet = true;
      eval.ParseChance(chance, record.shopChance);
    } else if (name == SJ("宝部屋")) {
      record.treasureRoomSet = true;
      eval.ParseChance(chance, record.treasureRoomChance);
    }
  }

  const int layout = GetFloorLayoutNumber(value);
  if (layout != 0) {
    if (clear) {
      specialFloors.at(layout) = SpecialFloorEntry();
    } else {
      eval.ParseChance(chanceCell, record.chance);
      specialFloors.at(layout) = record;
    }
    return;
  }

  int32_t group = 0;
  eval.EvaluateInt(value, group);
  int first = 0;
  int last = -1;
  switch (group) {
    case 1: first = 1; last = 6; break;
    case 2: first = 7; last = 11; break;
    case 3: first = 12; last = 16; break;
    case 4: first = 17; last = 20; break;
    default:
      log.ReportDetail(SJ("特殊フロアの指定が不正です"), value);
      return;
  }
  if (!clear) {
    record.chance = SChance(0, 1);
    eval.ParseChance(chanceCell, record.chance);
  }
  for (int i = first; i <= last; ++i) {
    specialFloors.at(i) = clear ? SpecialFloorEntry() : record;
  }
}

void SDungeonFloorData::ParseTraps(CErrorLog& log, IDungeonTableServices& services,
                                   const std::string& value, std::string_view cursor) {
  int32_t weight = 8;
  if (!ParseDecimal(ReadTextField(cursor), weight)) weight = 8;

  const std::string rankWord = "rank";
  if (value.compare(0, rankWord.size(), rankWord) == 0 && value.size() > rankWord.size() &&
      value[rankWord.size()] == '=') {
    int32_t rank = 0;
    if (!ParseDecimal(value.substr(rankWord.size() + 1), rank)) {
      log.Report(SJ("罠のランク指定が不正です"));
      return;
    }
    for (int32_t kind = kFirstTrapKind; kind <= kLastTrapKind; ++kind) {
      SItemDefFields def;
      if (services.GetItemDef(static_cast<uint16_t>(kind), false, def) && def.rank == rank) {
        AddTrap(kind, weight);
      }
    }
    return;
  }

  const uint16_t kind = GetNameLookup().GetItemKindByName(value);
  SItemDefFields def;
  if (kind == 0xFFFF || !services.GetItemDef(kind, false, def) ||
      def.category != kTrapCategory) {
    log.ReportDetail(SJ("存在しない罠です"), value);
    return;
  }
  AddTrap(kind == kTrapKindAlias ? kLastTrapKind : kind, weight);
}

void SDungeonFloorData::AddTrap(int32_t kind, int32_t weight) {
  if (kind == kTrapKindAlias) return;
  const auto it = std::find(traps.kinds.begin(), traps.kinds.end(), kind);
  if (it != traps.kinds.end()) {
    traps.weights.at(static_cast<size_t>(it - traps.kinds.begin())) = weight;
  } else {
    traps.kinds.push_back(kind);
    traps.weights.push_back(weight);
  }
  // The total is summed afresh (saturated) rather than corrected by differences, so
  // huge weights cannot overflow it.
  int64_t total = 0;
  for (int32_t w : traps.weights) total += w;
  traps.total = SaturateInt<int32_t>(total);
}

void SDungeonFloorData::ParseBoxes(CErrorLog& log, CFormulaEvaluator& eval,
                                   const std::string& value, std::string_view cursor) {
  eval.ParseChance(value, boxChance);
  for (std::string cell = ReadTextField(cursor); !cell.empty(); cell = ReadTextField(cursor)) {
    std::string name, formula;
    if (!SplitFloorAssignment(cell, name, formula)) name = cell;
    int32_t* weight = nullptr;
    if (name == SJ("保存")) {
      weight = &storageBoxWeight;
    } else if (name == SJ("変化")) {
      weight = &changeBoxWeight;
    } else if (name == SJ("強化")) {
      weight = &strengthenBoxWeight;
    }
    if (!weight) {
      log.ReportDetail(SJ("存在しない箱です"), name);
      continue;
    }
    eval.EvaluateInt(formula, *weight);
  }
}

void SDungeonFloorData::ParseFixedMap(IDungeonTableHost& host, const std::string& value) {
  CErrorLog& log = host.GetErrorLog();
  // The map lies beside this table's own file, inside the dungeon; a value that would
  // lead out of it is refused like a file that cannot be opened.
  if (!IsSafeRelativePath(value)) {
    log.ReportDetail(SJ("固定マップのファイルが開けません"), value);
    return;
  }
  const std::string& own = GetResolvedPath();
  size_t cut = std::string::npos;
  for (size_t i = 0; i < own.size(); ++i) {
    const auto c = static_cast<unsigned char>(own[i]);
    if (sjis::IsLeadByte(c) && i + 1 < own.size()) {
      ++i;
      continue;
    }
    if (c == '\\' || c == '/') cut = i;
  }
  std::string folder;
  if (cut != std::string::npos) {
    folder = own.substr(0, cut + 1);
  } else {
    // Read from a replay's stored copy: the map still lies in the dungeon's own folder.
    const std::string name = host.GetDungeonName();
    folder = std::string(host.IsBuiltinDungeon(name) ? kBuiltinFolder : kUserFolder) + name +
             "\\";
  }
  fixedMap = folder + value;
  CFile file;
  if (file.Read(fixedMap) != 0) log.ReportDetail(SJ("固定マップのファイルが開けません"), value);
}

void SDungeonFloorData::SetPuzzleRules() {
  damageRange.Set(1, 1, 1);
  damageRangeDenominator = 0;  // damage is not randomised
  allyHitChance = SChance(1, 1);
  enemyHitChance = SChance(1, 1);
  throwHitChance = SChance(1, 1);
  trapTriggerChance = SChance(1, 1);
  mapShownFromStart = true;
  itemPositionsShownFromStart = true;
  corridorsVisible = true;
  monsterPositionsKnown = true;
  itemPositionsKnown = true;
  pitfallKeepsFloor = true;
  spawnInterval = 0;
  spawnIntervalChange.SetOnlyZero();
  monsterDropFrequencyChange.SetOnlyZero();
}
