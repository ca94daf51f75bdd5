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
#include "tables/item_categories.h"
#include "tables/name_lookup.h"
#include "tables/no_id.h"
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

  explicit Bindings(SDungeonFloorData& data) {
    BindNumbers(data);
    BindRanges(data);
    BindChances(data);
    BindModifiers(data);
    BindFlags(data);
  }

  // Numbers with their clamps.
  void BindNumbers(SDungeonFloorData& data) {
    ints.AddInt(SJ("固定乱数"), &data.fixedSeed, INT32_MIN, INT32_MAX);
    ints.AddInt(SJ("難易度"), &data.difficulty, 0, 256);
    ints.AddInt(SJ("マップの広さ"), &data.mapSize, 0, 256);
    ints.AddInt(SJ("部屋の多さ"), &data.roomCount, 0, 256);
    ints.AddInt(SJ("部屋の大きさ"), &data.roomSize, 0, 256);
    ints.AddInt(SJ("部屋連結頻度"), &data.roomJoinFrequency, 0, 256);
    ints.AddInt(SJ("通路の多さ"), &data.corridorAmount, 0, 256);
    ints.AddInt(SJ("壊せない壁の多さ"), &data.unbreakableWalls, 0, 256);
    ints.AddInt(SJ("部屋連結最大数"), &data.roomJoinMax, 0, 16);
    ints.AddInt(SJ("幅広通路頻度"), &data.wideCorridorFrequency, 0, 256);
    for (const char* k : {"モンスターハウス敵配置数最小", "MH配置最小数", "ＭＨ配置最小数"}) {
      ints.AddInt(SJ(k), &data.houseMonsterMin, 0, 37);
    }
    ints.AddInt(SJ("迷路の最大面積"), &data.mazeMaxArea, 25, INT32_MAX);
    ints.AddInt(SJ("配置アイテムの封印の深さ"), &data.placedSealDepth, 0, 3);
    ints.AddInt(SJ("ボーナスフロア出口階"), &data.bonusExitFloor, 0, 1000);
    ints.AddInt(SJ("ボーナスフロア階数"), &data.bonusFloorCount, 0, 99);
    ints.AddInt(SJ("限界レベル"), &data.levelLimit, 1, 999);
    ints.AddInt(SJ("限界最大ＨＰ"), &data.maxHpLimit, 1, 9999);
    ints.AddInt(SJ("限界最大HP"), &data.maxHpLimit, 1, 9999);
    ints.AddInt(SJ("限界ちから"), &data.strengthLimit, 1, 999);
    ints.AddInt(SJ("限界まもり"), &data.defenceLimit, 1, 999);
    ints.AddInt(SJ("限界魔力"), &data.magicLimit, 0, 9999);
    ints.AddInt(SJ("限界最大満腹度"), &data.maxFullnessLimit, 0, 999);
    ints.AddInt(SJ("敵の限界レベル"), &data.enemyLevelLimit, 0, 999);
    ints.AddInt(SJ("モンスター発生の間隔"), &data.spawnInterval, 0, INT32_MAX);
    ints.AddInt(SJ("泥棒中のモンスター発生間隔"), &data.thiefSpawnInterval, 0, INT32_MAX);
    ints.AddInt(SJ("モンスターの目覚めやすさ"), &data.monsterWakefulness, 0, 16);
    ints.AddInt(SJ("モンスターの最大数"), &data.maxMonsters, 0, 32);
    ints.AddInt(SJ("マップの状態がわかるまでのターン数"), &data.turnsUntilMapKnown, 0, INT32_MAX);
    ints.AddInt(SJ("火柱の基本ダメージ"), &data.firePillarBaseDamage, 0, 254);
    ints.AddInt(SJ("基本モンスター出現フロア"), &data.baseMonsterFloor, 0, 1000);
    ints.AddInt(SJ("基本アイテム出現フロア"), &data.baseItemFloor, 0, 1000);
    ints.AddInt(SJ("基本モンスターハウス出現フロア"), &data.baseMonsterHouseFloor, 0, 1000);

    uints.AddInt(SJ("ダメージ範囲の分母"), &data.damageRangeDenominator, 1u, 16777215u);
  }

  void BindRanges(SDungeonFloorData& data) {
    ranges.Add(SJ("モンスター配置数"), &data.monsterCount);
    ranges.Add(SJ("アイテム配置数"), &data.itemCount);
    ranges.Add(SJ("お金配置数"), &data.moneyCount);
    ranges.Add(SJ("配置金額"), &data.moneyAmount);
    ranges.Add(SJ("罠配置数"), &data.trapCount);
    for (const char* k : {"モンスターハウス敵配置数", "MH敵配置数", "ＭＨ敵配置数"}) {
      ranges.Add(SJ(k), &data.houseMonsterCount);
    }
    for (const char* k : {"モンスターハウスアイテム配置数", "MHアイテム配置数",
                          "ＭＨアイテム配置数"}) {
      ranges.Add(SJ(k), &data.houseItemCount);
    }
    for (const char* k : {"モンスターハウスお金配置数", "MHお金配置数", "ＭＨお金配置数"}) {
      ranges.Add(SJ(k), &data.houseMoneyCount);
    }
    for (const char* k : {"モンスターハウス罠配置数", "MH罠配置数", "ＭＨ罠配置数"}) {
      ranges.Add(SJ(k), &data.houseTrapCount);
    }
    ranges.Add(SJ("商品数"), &data.shopGoodsCount);
    ranges.Add(SJ("宝部屋のアイテム数"), &data.treasureItemCount);
    ranges.Add(SJ("固定アイテムの数"), &data.fixedItemCount);
    ranges.Add(SJ("ご褒美アイテムの数"), &data.rewardItemCount);
    ranges.Add(SJ("店の固定アイテムの数"), &data.shopFixedItemCount);
    ranges.Add(SJ("ボスモンスターの数"), &data.bossMonsterCount);
    ranges.Add(SJ("固定モンスターの数"), &data.fixedMonsterCount);
    ranges.Add(SJ("ダメージ範囲"), &data.damageRange);
  }

  void BindChances(SDungeonFloorData& data) {
    chances.Add(SJ("通路の行き止まりを部屋にする確率"), &data.deadEndRoomChance);
    chances.Add(SJ("部屋を丸める確率"), &data.roundRoomChance);
    chances.Add(SJ("店発生率"), &data.shopChance);
    for (const char* k : {"モンスターハウス発生率", "MH発生率", "ＭＨ発生率"}) {
      chances.Add(SJ(k), &data.monsterHouseChance);
    }
    for (const char* k : {"特殊モンスターハウス発生率", "特殊MH発生率", "特殊ＭＨ発生率"}) {
      chances.Add(SJ(k), &data.specialHouseChance);
    }
    chances.Add(SJ("宝部屋発生率"), &data.treasureRoomChance);
    chances.Add(SJ("宝部屋にお金のみ配置する確率"), &data.treasureMoneyOnlyChance);
    chances.Add(SJ("迷路発生率"), &data.mazeChance);
    chances.Add(SJ("水溜り部屋発生率"), &data.puddleRoomChance);
    chances.Add(SJ("池部屋発生率"), &data.pondRoomChance);
    chances.Add(SJ("コロシアム発生率"), &data.arenaChance);
    chances.Add(SJ("泉発生率"), &data.springChance);
    chances.Add(SJ("柱部屋発生率"), &data.pillarRoomChance);
    chances.Add(SJ("隠し部屋発生率"), &data.hiddenRoomChance);
    chances.Add(SJ("水路フロア率"), &data.waterwayFloorChance);
    chances.Add(SJ("水路分断部屋発生率"), &data.waterSplitRoomChance);
    chances.Add(SJ("溶岩フロア率"), &data.lavaFloorChance);
    chances.Add(SJ("氷フロア率"), &data.iceFloorChance);
    chances.Add(SJ("永遠フロア率"), &data.eternalFloorChance);
    chances.Add(SJ("全体水路フロア率"), &data.fullWaterwayFloorChance);
    chances.Add(SJ("半面水路フロア率"), &data.halfWaterwayFloorChance);
    chances.Add(SJ("柔らかい壁フロア率"), &data.softWallFloorChance);
    chances.Add(SJ("水路分断部屋にふっとびの罠を配置する確率"),
                &data.blowAwayTrapInSplitRoomChance);
    chances.Add(SJ("配置アイテムの呪い率"), &data.placedCurseChance);
    chances.Add(SJ("配置アイテムの封印率"), &data.placedSealChance);
    chances.Add(SJ("特殊大部屋の視界制限率"), &data.bigRoomSightLimitChance);
    chances.Add(SJ("視界制限率"), &data.sightLimitChance);
    chances.Add(SJ("ボーナス階段出現率"), &data.bonusStairsChance);
    chances.Add(SJ("仲間の攻撃命中率"), &data.allyHitChance);
    chances.Add(SJ("敵の攻撃命中率"), &data.enemyHitChance);
    chances.Add(SJ("投擲命中率"), &data.throwHitChance);
    chances.Add(SJ("罠発動率"), &data.trapTriggerChance);
    chances.Add(SJ("見えている罠発動率"), &data.visibleTrapTriggerChance);
    chances.Add(SJ("仲間の特技発動率"), &data.allySkillChance);
  }

  void BindModifiers(SDungeonFloorData& data) {
    modifiers.Add(SJ("獲得経験値変化"), &data.experienceChange);
    modifiers.Add(SJ("仲間が倒した敵の獲得経験値変化"), &data.allyKillExperienceChange);
    modifiers.Add(SJ("プレイヤーのHP変化"), &data.playerHpChange);
    modifiers.Add(SJ("プレイヤーのＨＰ変化"), &data.playerHpChange);
    modifiers.Add(SJ("プレイヤーの攻撃力変化"), &data.playerAttackChange);
    modifiers.Add(SJ("プレイヤーの防御力変化"), &data.playerDefenceChange);
    modifiers.Add(SJ("敵のHP変化"), &data.enemyHpChange);
    modifiers.Add(SJ("敵のＨＰ変化"), &data.enemyHpChange);
    modifiers.Add(SJ("敵の攻撃力変化"), &data.enemyAttackChange);
    modifiers.Add(SJ("敵の防御力変化"), &data.enemyDefenceChange);
    modifiers.Add(SJ("仲間のHP変化"), &data.allyHpChange);
    modifiers.Add(SJ("仲間のＨＰ変化"), &data.allyHpChange);
    modifiers.Add(SJ("仲間の攻撃力変化"), &data.allyAttackChange);
    modifiers.Add(SJ("仲間の防御力変化"), &data.allyDefenceChange);
    modifiers.Add(SJ("罠のダメージ変化"), &data.trapDamageChange);
    modifiers.Add(SJ("魂モンスターの初期レベル変化"), &data.soulMonsterLevelChange);
    modifiers.Add(SJ("仲間の限界レベル変化"), &data.allyLevelLimitChange);
    modifiers.Add(SJ("モンスターがアイテムを残す頻度変化"), &data.monsterDropFrequencyChange);
    modifiers.Add(SJ("罠にかけたときの経験値変化"), &data.trapCatchExperienceChange);
    modifiers.Add(SJ("罠で倒したときの経験値変化"), &data.trapKillExperienceChange);
    modifiers.Add(SJ("モンスター発生毎の間隔変化"), &data.spawnIntervalChange);
    modifiers.Add(SJ("火柱ダメージ"), &data.firePillarDamage);
  }

  void BindFlags(SDungeonFloorData& data) {
    flags.Add(SJ("部屋連結は長方形のみ"), &data.joinedRoomsRectangular);
    flags.Add(SJ("強化値が負の装備品は呪われている"), &data.negativeEquipmentCursed);
    flags.Add(SJ("MHがあるときは通常モンスターを減らす"), &data.fewerMonstersWithHouse);
    flags.Add(SJ("ＭＨがあるときは通常モンスターを減らす"), &data.fewerMonstersWithHouse);
    flags.Add(SJ("孤立部屋があれば柔らかい壁にする"), &data.softWallsForIsolatedRoom);
    flags.Add(SJ("迷路にも罠を配置"), &data.trapsInMazes);
    flags.Add(SJ("部屋の入り口にも罠を配置"), &data.trapsOnEntrances);
    flags.Add(SJ("部屋の孤立を許可"), &data.isolatedRoomsAllowed);
    flags.Add(SJ("孤立した部屋にワープを設置"), &data.warpInIsolatedRoom);
    flags.Add(SJ("配置アイテムの呪い状態を隠す"), &data.placedCurseHidden);
    flags.Add(SJ("配置アイテムの封印状態を隠す"), &data.placedSealHidden);
    for (const char* k : {"階段をＭＨに配置する", "階段をMHに配置する",
                          "階段をモンスターハウスに配置する"}) {
      flags.Add(SJ(k), &data.stairsInMonsterHouse);
    }
    for (const char* k : {"必ずＭＨから開始する", "必ずMHから開始する",
                          "必ずモンスターハウスから開始する"}) {
      flags.Add(SJ(k), &data.alwaysStartInMonsterHouse);
    }
    for (const char* k : {"ＭＨから開始しない", "MHから開始しない",
                          "モンスターハウスから開始しない"}) {
      flags.Add(SJ(k), &data.neverStartInMonsterHouse);
    }
    flags.Add(SJ("階段部屋から開始しない"), &data.neverStartInStairsRoom);
    flags.Add(SJ("開始部屋にモンスターがいない"), &data.noMonsterInStartRoom);
    flags.Add(SJ("ボーナス階段を壁の中に配置する"), &data.bonusStairsInWall);
    flags.Add(SJ("プレイヤーが倒した敵の経験値を仲間も得られる"), &data.alliesShareKillExperience);
    flags.Add(SJ("仲間が倒した敵の経験値をプレイヤーも得られる"), &data.playerSharesAllyExperience);
    flags.Add(SJ("罠が壊れる"), &data.trapsBreak);
    flags.Add(SJ("魔力使用"), &data.magicUsed);
    flags.Add(SJ("マップが初めから全表示"), &data.mapShownFromStart);
    flags.Add(SJ("アイテム位置が初めから全表示"), &data.itemPositionsShownFromStart);
    flags.Add(SJ("通路の状態が見える"), &data.corridorsVisible);
    flags.Add(SJ("モンスターの位置がわかる"), &data.monsterPositionsKnown);
    flags.Add(SJ("アイテムの位置がわかる"), &data.itemPositionsKnown);
    flags.Add(SJ("モンスターの固有アイテム"), &data.monstersCarryOwnItems);
    flags.Add(SJ("モンスターの姿が見えない"), &data.monstersInvisible);
    flags.Add(SJ("モンスターが撃った矢は拾えない"), &data.monsterArrowsUnpickable);
    flags.Add(SJ("すべての罠が見える"), &data.allTrapsVisible);
    flags.Add(SJ("敵が罠にかかる"), &data.enemiesTriggerTraps);
    flags.Add(SJ("罠を拾える"), &data.trapsPickable);
    flags.Add(SJ("投げた罠が足元で起動する"), &data.thrownTrapTriggersUnderfoot);
    flags.Add(SJ("仕掛けた罠を起動できる"), &data.setTrapsTriggerable);
    flags.Add(SJ("落とし穴で次のフロアに移動しない"), &data.pitfallKeepsFloor);
    flags.Add(SJ("同じ部屋にモンスターが発生する"), &data.spawnInPlayerRoom);
    flags.Add(SJ("強さをすべて初期化"), &data.resetAllStrength);
    flags.Add(SJ("見渡すことができる"), &data.lookAroundPossible);
    for (const char* k : {"特殊フロアに特殊モンスターハウスを配置しない",
                          "特殊フロアに特殊MHを配置しない", "特殊フロアに特殊ＭＨを配置しない"}) {
      flags.Add(SJ(k), &data.noSpecialHouseOnSpecialFloor);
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

namespace {

// The generator's shape settings.
void ResetLayoutSettings(SDungeonFloorData& data) {
  data.fixedSeed = -1;
  data.mapImage = -1;
  data.fixedMap.clear();
  data.difficulty = 64;
  data.mapSize = 192;
  data.roomCount = 160;
  data.roomSize = 160;
  data.roomJoinFrequency = 64;
  data.corridorAmount = 128;
  data.unbreakableWalls = 32;
  data.roomJoinMax = 3;
  data.joinedRoomsRectangular = true;
  data.wideCorridorFrequency = 0;
  data.deadEndRoomChance = SChance(1, 2);
  data.roundRoomChance = SChance();
}

// How many monsters, items, traps and goods a floor gets, and the item values drawn.
void ResetPlacementCounts(SDungeonFloorData& data, int floor) {
  // Each range carries its key's bounds; the defaults are clamped into them.
  const auto range = [](SBoundedRange& r, int32_t low, int32_t high, uint32_t count,
                        int32_t boundLow, int32_t boundHigh) {
    r = SBoundedRange(0, 0, 1, boundLow, boundHigh, 100);
    r.Set(low, high, count);
  };
  range(data.monsterCount, 7, 8, 1, 0, 37);
  range(data.itemCount, 4, 5, 1, 0, 1000);
  range(data.moneyCount, 0, 2, 2, 0, 1000);
  range(data.moneyAmount, 100, 700, 1, 1, 9999);
  if (floor < 100) {
    range(data.trapCount, floor / 16 + 2, floor / 16 + 4, 1, 0, 1000);
  } else {
    range(data.trapCount, 8, 10, 1, 0, 1000);
  }
  range(data.houseMonsterCount, 8, 12, 1, 0, 37);
  range(data.houseItemCount, 5, 8, 1, 0, 100);
  range(data.houseMoneyCount, 0, 4, 1, 0, 100);
  range(data.houseTrapCount, 4, 12, 1, 0, 100);
  range(data.shopGoodsCount, 9, 9, 1, 1, 100);
  range(data.treasureItemCount, 8, 8, 1, INT32_MIN, INT32_MAX);
  range(data.fixedItemCount, 0, 0, 1, 0, 100);
  range(data.rewardItemCount, 0, 0, 1, 0, 100);
  range(data.shopFixedItemCount, 0, 0, 1, 0, 100);
  range(data.bossMonsterCount, 0, 0, 1, 0, 100);
  range(data.fixedMonsterCount, 0, 0, 1, 0, 100);
  range(data.damageRange, 80, 120, 1, 0, 1000);

  data.itemValues.Clear();
  for (int32_t category : {1, 2}) {
    data.itemValues.Add(category, -1, 1);
    data.itemValues.Add(category, 0, 5);
    data.itemValues.Add(category, 1, 3);
    data.itemValues.Add(category, 2, 2);
    data.itemValues.Add(category, 3, 1);
  }
  for (int32_t category : {5, 6, 4}) {
    data.itemValues.Add(category, 0, 9);
    data.itemValues.Add(category, 1, 1);
  }
}

// The special rooms and floors, placed items, boxes and formulas.
void ResetRoomsAndFloorKinds(SDungeonFloorData& data) {
  data.negativeEquipmentCursed = true;
  data.fewerMonstersWithHouse = true;
  data.houseMonsterMin = 6;
  data.shopChance = SChance();
  data.specialtyShops.clear();
  data.monsterHouseChance = SChance();
  data.specialHouseChance = SChance();
  data.treasureRoomChance = SChance();
  data.treasureMoneyOnlyChance = SChance();
  data.mazeChance = SChance();
  data.mazeMaxArea = 256;
  data.puddleRoomChance = SChance();
  data.pondRoomChance = SChance();
  data.arenaChance = SChance();
  data.springChance = SChance();
  data.pillarRoomChance = SChance();
  data.hiddenRoomChance = SChance();
  data.waterwayFloorChance = SChance();
  data.waterSplitRoomChance = SChance();
  data.lavaFloorChance = SChance();
  data.iceFloorChance = SChance();
  data.eternalFloorChance = SChance();
  data.fullWaterwayFloorChance = SChance();
  data.halfWaterwayFloorChance = SChance();
  data.softWallFloorChance = SChance();
  data.softWallsForIsolatedRoom = true;
  data.trapsInMazes = false;
  data.trapsOnEntrances = false;
  data.isolatedRoomsAllowed = false;
  data.warpInIsolatedRoom = true;
  data.blowAwayTrapInSplitRoomChance = SChance();
  data.placedCurseChance = SChance(1, 8);
  data.placedSealChance = SChance();
  data.placedCurseHidden = true;
  data.placedSealHidden = false;
  data.placedSealDepth = 1;
  data.stairsInMonsterHouse = false;
  data.alwaysStartInMonsterHouse = false;
  data.neverStartInMonsterHouse = false;
  data.neverStartInStairsRoom = false;
  data.noMonsterInStartRoom = false;
  data.bigRoomSightLimitChance = SChance();
  data.sightLimitChance = SChance();
  data.traps = SDungeonFloorData::TrapTable();
  data.bonusStairsChance = SChance();
  data.bonusExitFloor = 0;
  data.bonusFloorCount = 0;
  data.bonusStairsInWall = false;
  data.boxChance = SChance();
  data.storageBoxWeight = 6;
  data.changeBoxWeight = 3;
  data.strengthenBoxWeight = 1;
  data.fixedItems.clear();
  data.rewardItems.clear();
  data.shopFixedItems.clear();
  data.bossMonsters.clear();
  data.fixedMonsters.clear();
  data.recoveryFormula.clear();
  data.allyRecoveryFormula.clear();
  data.soulPotRecoveryFormula.clear();
  data.hungerDamageFormula.clear();
  data.suffocationDamageFormula.clear();
  data.fullnessDecrease = 0.1;
}

// Stat changes, limits, hit chances, traps and spawning.
void ResetRules(SDungeonFloorData& data, int floor) {
  ResetList(data.experienceChange, 0, INT32_MAX);
  ResetList(data.allyKillExperienceChange, 0, INT32_MAX);
  ResetList(data.playerHpChange, 0, 9999);
  ResetList(data.playerAttackChange, 0, 99999);
  ResetList(data.playerDefenceChange, 0, 99999);
  ResetList(data.enemyHpChange, 0, 9999);
  ResetList(data.enemyAttackChange, 0, 99999);
  ResetList(data.enemyDefenceChange, 0, 99999);
  ResetList(data.allyHpChange, 0, 9999);
  ResetList(data.allyAttackChange, 0, 99999);
  ResetList(data.allyDefenceChange, 0, 99999);
  ResetList(data.trapDamageChange, 0, 99999);
  // Traps hit twice as hard from floor 100 on.
  data.trapDamageChange.SetOnlyMultiply(std::min(2, (floor + 100) / 100));
  ResetList(data.soulMonsterLevelChange, 0, 999);
  data.alliesShareKillExperience = true;
  data.playerSharesAllyExperience = true;
  data.damageRangeDenominator = 100;
  data.allyHitChance = SChance(15, 16);
  data.enemyHitChance = SChance(15, 16);
  data.throwHitChance = SChance(15, 16);
  data.trapTriggerChance = SChance(5, 6);
  data.visibleTrapTriggerChance = SChance();
  data.trapsBreak = true;
  data.allySkillChance = SChance(25, 100);
  data.levelLimit = 999;
  data.maxHpLimit = 9999;
  data.strengthLimit = 999;
  data.defenceLimit = 999;
  data.magicLimit = 999;
  data.maxFullnessLimit = 200;
  ResetList(data.allyLevelLimitChange, 0, 999);
  data.enemyLevelLimit = 99;
  data.magicUsed = true;
  data.mapShownFromStart = false;
  data.itemPositionsShownFromStart = false;
  data.corridorsVisible = false;
  data.monsterPositionsKnown = false;
  data.itemPositionsKnown = false;
  data.monstersCarryOwnItems = true;
  data.monstersInvisible = false;
  ResetList(data.monsterDropFrequencyChange, 0, 256);
  data.monsterArrowsUnpickable = true;
  data.allTrapsVisible = false;
  data.enemiesTriggerTraps = false;
  data.trapsPickable = false;
  data.thrownTrapTriggersUnderfoot = false;
  data.setTrapsTriggerable = false;
  ResetList(data.trapCatchExperienceChange, 0, INT32_MAX);
  data.trapCatchExperienceChange.SetOnlyZero();
  ResetList(data.trapKillExperienceChange, 0, INT32_MAX);
  data.trapKillExperienceChange.SetOnlyZero();
  data.trapDamageFormula.clear();
  data.pitfallKeepsFloor = false;
  data.spawnInterval = 50;
  ResetList(data.spawnIntervalChange, 0, INT32_MAX);
  data.spawnIntervalChange.SetOnlyAdd(5);
  data.thiefSpawnInterval = 2;
  data.spawnInPlayerRoom = false;
  data.monsterWakefulness = 8;
  data.maxMonsters = 32;
  data.turnsUntilMapKnown = 0;
  data.firePillarBaseDamage = 20;
  ResetList(data.firePillarDamage, 0, INT32_MAX);
  data.firePillarDamage.Push(SValueModifier(SValueModifier::kAdd, 0.0, INT32_MIN, 30));
  data.resetAllStrength = false;
  data.floorMagicGainFormula.clear();
  data.defeatMagicGainFormula.clear();
  data.lookAroundPossible = true;
  data.noSpecialHouseOnSpecialFloor = false;
  data.specialFloors.fill(SDungeonFloorData::SpecialFloorEntry());
  data.baseMonsterFloor = std::clamp(floor, 0, 1000);
  data.baseItemFloor = std::clamp(floor, 0, 1000);
  data.baseMonsterHouseFloor = std::clamp(floor, 0, 1000);
}

}  // namespace

void SDungeonFloorData::Reset(int floor, int) {
  ResetLayoutSettings(*this);
  ResetPlacementCounts(*this, floor);
  ResetRoomsAndFloorKinds(*this);
  ResetRules(*this, floor);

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
  if (kind == kNoId || !services.GetItemDef(kind, false, def) ||
      def.category != item_category::kTrap) {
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
