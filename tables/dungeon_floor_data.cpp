/*
 * Turns the text rows of a floor table into the rules of one dungeon floor: layout, placement
 * counts, chances, stat changes and formulas. Reset writes defaults, and must run before the rows
 * because handlers add to lists or keep old values. ParseLine then compares each row's floor span
 * with the floor the host reports, and ApplyRow looks the keyword up in a static key table. The
 * bound field is written directly, or ParseSpecial picks a handler. Rows work in reading order,
 * and two bonus section flags, saved and restored around includes, decide how spans are read.
 */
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

// Codes that a Special entry of the key table carries to ParseSpecial, where each has its case.
// The eight formula codes are also switched on in FormulaField, and some of them in
// FormulaVariables, so a new formula code has to be added in those places too. Gaps in the
// numbering have no effect here.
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

// Every keyword of the table, in the order the rows' keys are tried: the numbers, then
// the other kinds of field, then the rows the table reads itself.
const std::vector<SBoundKey<SDungeonFloorData>>& FloorKeys() {
  using K = SBoundKey<SDungeonFloorData>;
  // The position in this vector matters beyond the search order: Keywords is derived from it, and
  // ApplyRow uses the index found there to pick the entry here. Several spellings may point at one
  // field, such as the three that write houseMonsterMin, and then the last row that applies
  // decides. Int and Uint entries carry their limits as the last two arguments, while Range
  // entries name none because the limits sit in the range object that Reset builds.
  static const std::vector<K> keys = {
      K::Int("固定乱数", &SDungeonFloorData::fixedSeed, INT32_MIN, INT32_MAX),
      K::Int("難易度", &SDungeonFloorData::difficulty, 0, 256),
      K::Int("マップの広さ", &SDungeonFloorData::mapSize, 0, 256),
      K::Int("部屋の多さ", &SDungeonFloorData::roomCount, 0, 256),
      K::Int("部屋の大きさ", &SDungeonFloorData::roomSize, 0, 256),
      K::Int("部屋連結頻度", &SDungeonFloorData::roomJoinFrequency, 0, 256),
      K::Int("通路の多さ", &SDungeonFloorData::corridorAmount, 0, 256),
      K::Int("壊せない壁の多さ", &SDungeonFloorData::unbreakableWalls, 0, 256),
      K::Int("部屋連結最大数", &SDungeonFloorData::roomJoinMax, 0, 16),
      K::Int("幅広通路頻度", &SDungeonFloorData::wideCorridorFrequency, 0, 256),
      K::Int("モンスターハウス敵配置数最小", &SDungeonFloorData::houseMonsterMin, 0, 37),
      K::Int("MH配置最小数", &SDungeonFloorData::houseMonsterMin, 0, 37),
      K::Int("ＭＨ配置最小数", &SDungeonFloorData::houseMonsterMin, 0, 37),
      K::Int("迷路の最大面積", &SDungeonFloorData::mazeMaxArea, 25, INT32_MAX),
      K::Int("配置アイテムの封印の深さ", &SDungeonFloorData::placedSealDepth, 0, 3),
      K::Int("ボーナスフロア出口階", &SDungeonFloorData::bonusExitFloor, 0, 1000),
      K::Int("ボーナスフロア階数", &SDungeonFloorData::bonusFloorCount, 0, 99),
      K::Int("限界レベル", &SDungeonFloorData::levelLimit, 1, 999),
      K::Int("限界最大ＨＰ", &SDungeonFloorData::maxHpLimit, 1, 9999),
      K::Int("限界最大HP", &SDungeonFloorData::maxHpLimit, 1, 9999),
      K::Int("限界ちから", &SDungeonFloorData::strengthLimit, 1, 999),
      K::Int("限界まもり", &SDungeonFloorData::defenceLimit, 1, 999),
      K::Int("限界魔力", &SDungeonFloorData::magicLimit, 0, 9999),
      K::Int("限界最大満腹度", &SDungeonFloorData::maxFullnessLimit, 0, 999),
      K::Int("敵の限界レベル", &SDungeonFloorData::enemyLevelLimit, 0, 999),
      K::Int("モンスター発生の間隔", &SDungeonFloorData::spawnInterval, 0, INT32_MAX),
      K::Int("泥棒中のモンスター発生間隔", &SDungeonFloorData::thiefSpawnInterval, 0, INT32_MAX),
      K::Int("モンスターの目覚めやすさ", &SDungeonFloorData::monsterWakefulness, 0, 16),
      K::Int("モンスターの最大数", &SDungeonFloorData::maxMonsters, 0, 32),
      K::Int("マップの状態がわかるまでのターン数", &SDungeonFloorData::turnsUntilMapKnown, 0, INT32_MAX),
      K::Int("火柱の基本ダメージ", &SDungeonFloorData::firePillarBaseDamage, 0, 254),
      K::Int("基本モンスター出現フロア", &SDungeonFloorData::baseMonsterFloor, 0, 1000),
      K::Int("基本アイテム出現フロア", &SDungeonFloorData::baseItemFloor, 0, 1000),
      K::Int("基本モンスターハウス出現フロア", &SDungeonFloorData::baseMonsterHouseFloor, 0, 1000),
      K::Uint("ダメージ範囲の分母", &SDungeonFloorData::damageRangeDenominator, 1u, 16777215u),
      K::Range("モンスター配置数", &SDungeonFloorData::monsterCount),
      K::Range("アイテム配置数", &SDungeonFloorData::itemCount),
      K::Range("お金配置数", &SDungeonFloorData::moneyCount),
      K::Range("配置金額", &SDungeonFloorData::moneyAmount),
      K::Range("罠配置数", &SDungeonFloorData::trapCount),
      K::Range("モンスターハウス敵配置数", &SDungeonFloorData::houseMonsterCount),
      K::Range("MH敵配置数", &SDungeonFloorData::houseMonsterCount),
      K::Range("ＭＨ敵配置数", &SDungeonFloorData::houseMonsterCount),
      K::Range("モンスターハウスアイテム配置数", &SDungeonFloorData::houseItemCount),
      K::Range("MHアイテム配置数", &SDungeonFloorData::houseItemCount),
      K::Range("ＭＨアイテム配置数", &SDungeonFloorData::houseItemCount),
      K::Range("モンスターハウスお金配置数", &SDungeonFloorData::houseMoneyCount),
      K::Range("MHお金配置数", &SDungeonFloorData::houseMoneyCount),
      K::Range("ＭＨお金配置数", &SDungeonFloorData::houseMoneyCount),
      K::Range("モンスターハウス罠配置数", &SDungeonFloorData::houseTrapCount),
      K::Range("MH罠配置数", &SDungeonFloorData::houseTrapCount),
      K::Range("ＭＨ罠配置数", &SDungeonFloorData::houseTrapCount),
      K::Range("商品数", &SDungeonFloorData::shopGoodsCount),
      K::Range("宝部屋のアイテム数", &SDungeonFloorData::treasureItemCount),
      K::Range("固定アイテムの数", &SDungeonFloorData::fixedItemCount),
      K::Range("ご褒美アイテムの数", &SDungeonFloorData::rewardItemCount),
      K::Range("店の固定アイテムの数", &SDungeonFloorData::shopFixedItemCount),
      K::Range("ボスモンスターの数", &SDungeonFloorData::bossMonsterCount),
      K::Range("固定モンスターの数", &SDungeonFloorData::fixedMonsterCount),
      K::Range("ダメージ範囲", &SDungeonFloorData::damageRange),
      K::Chance("通路の行き止まりを部屋にする確率", &SDungeonFloorData::deadEndRoomChance),
      K::Chance("部屋を丸める確率", &SDungeonFloorData::roundRoomChance),
      K::Chance("店発生率", &SDungeonFloorData::shopChance),
      K::Chance("モンスターハウス発生率", &SDungeonFloorData::monsterHouseChance),
      K::Chance("MH発生率", &SDungeonFloorData::monsterHouseChance),
      K::Chance("ＭＨ発生率", &SDungeonFloorData::monsterHouseChance),
      K::Chance("特殊モンスターハウス発生率", &SDungeonFloorData::specialHouseChance),
      K::Chance("特殊MH発生率", &SDungeonFloorData::specialHouseChance),
      K::Chance("特殊ＭＨ発生率", &SDungeonFloorData::specialHouseChance),
      K::Chance("宝部屋発生率", &SDungeonFloorData::treasureRoomChance),
      K::Chance("宝部屋にお金のみ配置する確率", &SDungeonFloorData::treasureMoneyOnlyChance),
      K::Chance("迷路発生率", &SDungeonFloorData::mazeChance),
      K::Chance("水溜り部屋発生率", &SDungeonFloorData::puddleRoomChance),
      K::Chance("池部屋発生率", &SDungeonFloorData::pondRoomChance),
      K::Chance("コロシアム発生率", &SDungeonFloorData::arenaChance),
      K::Chance("泉発生率", &SDungeonFloorData::springChance),
      K::Chance("柱部屋発生率", &SDungeonFloorData::pillarRoomChance),
      K::Chance("隠し部屋発生率", &SDungeonFloorData::hiddenRoomChance),
      K::Chance("水路フロア率", &SDungeonFloorData::waterwayFloorChance),
      K::Chance("水路分断部屋発生率", &SDungeonFloorData::waterSplitRoomChance),
      K::Chance("溶岩フロア率", &SDungeonFloorData::lavaFloorChance),
      K::Chance("氷フロア率", &SDungeonFloorData::iceFloorChance),
      K::Chance("永遠フロア率", &SDungeonFloorData::eternalFloorChance),
      K::Chance("全体水路フロア率", &SDungeonFloorData::fullWaterwayFloorChance),
      K::Chance("半面水路フロア率", &SDungeonFloorData::halfWaterwayFloorChance),
      K::Chance("柔らかい壁フロア率", &SDungeonFloorData::softWallFloorChance),
      K::Chance("水路分断部屋にふっとびの罠を配置する確率", &SDungeonFloorData::blowAwayTrapInSplitRoomChance),
      K::Chance("配置アイテムの呪い率", &SDungeonFloorData::placedCurseChance),
      K::Chance("配置アイテムの封印率", &SDungeonFloorData::placedSealChance),
      K::Chance("特殊大部屋の視界制限率", &SDungeonFloorData::bigRoomSightLimitChance),
      K::Chance("視界制限率", &SDungeonFloorData::sightLimitChance),
      K::Chance("ボーナス階段出現率", &SDungeonFloorData::bonusStairsChance),
      K::Chance("仲間の攻撃命中率", &SDungeonFloorData::allyHitChance),
      K::Chance("敵の攻撃命中率", &SDungeonFloorData::enemyHitChance),
      K::Chance("投擲命中率", &SDungeonFloorData::throwHitChance),
      K::Chance("罠発動率", &SDungeonFloorData::trapTriggerChance),
      K::Chance("見えている罠発動率", &SDungeonFloorData::visibleTrapTriggerChance),
      K::Chance("仲間の特技発動率", &SDungeonFloorData::allySkillChance),
      K::Modifiers("獲得経験値変化", &SDungeonFloorData::experienceChange),
      K::Modifiers("仲間が倒した敵の獲得経験値変化", &SDungeonFloorData::allyKillExperienceChange),
      K::Modifiers("プレイヤーのHP変化", &SDungeonFloorData::playerHpChange),
      K::Modifiers("プレイヤーのＨＰ変化", &SDungeonFloorData::playerHpChange),
      K::Modifiers("プレイヤーの攻撃力変化", &SDungeonFloorData::playerAttackChange),
      K::Modifiers("プレイヤーの防御力変化", &SDungeonFloorData::playerDefenceChange),
      K::Modifiers("敵のHP変化", &SDungeonFloorData::enemyHpChange),
      K::Modifiers("敵のＨＰ変化", &SDungeonFloorData::enemyHpChange),
      K::Modifiers("敵の攻撃力変化", &SDungeonFloorData::enemyAttackChange),
      K::Modifiers("敵の防御力変化", &SDungeonFloorData::enemyDefenceChange),
      K::Modifiers("仲間のHP変化", &SDungeonFloorData::allyHpChange),
      K::Modifiers("仲間のＨＰ変化", &SDungeonFloorData::allyHpChange),
      K::Modifiers("仲間の攻撃力変化", &SDungeonFloorData::allyAttackChange),
      K::Modifiers("仲間の防御力変化", &SDungeonFloorData::allyDefenceChange),
      K::Modifiers("罠のダメージ変化", &SDungeonFloorData::trapDamageChange),
      K::Modifiers("魂モンスターの初期レベル変化", &SDungeonFloorData::soulMonsterLevelChange),
      K::Modifiers("仲間の限界レベル変化", &SDungeonFloorData::allyLevelLimitChange),
      K::Modifiers("モンスターがアイテムを残す頻度変化", &SDungeonFloorData::monsterDropFrequencyChange),
      K::Modifiers("罠にかけたときの経験値変化", &SDungeonFloorData::trapCatchExperienceChange),
      K::Modifiers("罠で倒したときの経験値変化", &SDungeonFloorData::trapKillExperienceChange),
      K::Modifiers("モンスター発生毎の間隔変化", &SDungeonFloorData::spawnIntervalChange),
      K::Modifiers("火柱ダメージ", &SDungeonFloorData::firePillarDamage),
      K::Flag("部屋連結は長方形のみ", &SDungeonFloorData::joinedRoomsRectangular),
      K::Flag("強化値が負の装備品は呪われている", &SDungeonFloorData::negativeEquipmentCursed),
      K::Flag("MHがあるときは通常モンスターを減らす", &SDungeonFloorData::fewerMonstersWithHouse),
      K::Flag("ＭＨがあるときは通常モンスターを減らす", &SDungeonFloorData::fewerMonstersWithHouse),
      K::Flag("孤立部屋があれば柔らかい壁にする", &SDungeonFloorData::softWallsForIsolatedRoom),
      K::Flag("迷路にも罠を配置", &SDungeonFloorData::trapsInMazes),
      K::Flag("部屋の入り口にも罠を配置", &SDungeonFloorData::trapsOnEntrances),
      K::Flag("部屋の孤立を許可", &SDungeonFloorData::isolatedRoomsAllowed),
      K::Flag("孤立した部屋にワープを設置", &SDungeonFloorData::warpInIsolatedRoom),
      K::Flag("配置アイテムの呪い状態を隠す", &SDungeonFloorData::placedCurseHidden),
      K::Flag("配置アイテムの封印状態を隠す", &SDungeonFloorData::placedSealHidden),
      K::Flag("階段をＭＨに配置する", &SDungeonFloorData::stairsInMonsterHouse),
      K::Flag("階段をMHに配置する", &SDungeonFloorData::stairsInMonsterHouse),
      K::Flag("階段をモンスターハウスに配置する", &SDungeonFloorData::stairsInMonsterHouse),
      K::Flag("必ずＭＨから開始する", &SDungeonFloorData::alwaysStartInMonsterHouse),
      K::Flag("必ずMHから開始する", &SDungeonFloorData::alwaysStartInMonsterHouse),
      K::Flag("必ずモンスターハウスから開始する", &SDungeonFloorData::alwaysStartInMonsterHouse),
      K::Flag("ＭＨから開始しない", &SDungeonFloorData::neverStartInMonsterHouse),
      K::Flag("MHから開始しない", &SDungeonFloorData::neverStartInMonsterHouse),
      K::Flag("モンスターハウスから開始しない", &SDungeonFloorData::neverStartInMonsterHouse),
      K::Flag("階段部屋から開始しない", &SDungeonFloorData::neverStartInStairsRoom),
      K::Flag("開始部屋にモンスターがいない", &SDungeonFloorData::noMonsterInStartRoom),
      K::Flag("ボーナス階段を壁の中に配置する", &SDungeonFloorData::bonusStairsInWall),
      K::Flag("プレイヤーが倒した敵の経験値を仲間も得られる", &SDungeonFloorData::alliesShareKillExperience),
      K::Flag("仲間が倒した敵の経験値をプレイヤーも得られる", &SDungeonFloorData::playerSharesAllyExperience),
      K::Flag("罠が壊れる", &SDungeonFloorData::trapsBreak),
      K::Flag("魔力使用", &SDungeonFloorData::magicUsed),
      K::Flag("マップが初めから全表示", &SDungeonFloorData::mapShownFromStart),
      K::Flag("アイテム位置が初めから全表示", &SDungeonFloorData::itemPositionsShownFromStart),
      K::Flag("通路の状態が見える", &SDungeonFloorData::corridorsVisible),
      K::Flag("モンスターの位置がわかる", &SDungeonFloorData::monsterPositionsKnown),
      K::Flag("アイテムの位置がわかる", &SDungeonFloorData::itemPositionsKnown),
      K::Flag("モンスターの固有アイテム", &SDungeonFloorData::monstersCarryOwnItems),
      K::Flag("モンスターの姿が見えない", &SDungeonFloorData::monstersInvisible),
      K::Flag("モンスターが撃った矢は拾えない", &SDungeonFloorData::monsterArrowsUnpickable),
      K::Flag("すべての罠が見える", &SDungeonFloorData::allTrapsVisible),
      K::Flag("敵が罠にかかる", &SDungeonFloorData::enemiesTriggerTraps),
      K::Flag("罠を拾える", &SDungeonFloorData::trapsPickable),
      K::Flag("投げた罠が足元で起動する", &SDungeonFloorData::thrownTrapTriggersUnderfoot),
      K::Flag("仕掛けた罠を起動できる", &SDungeonFloorData::setTrapsTriggerable),
      K::Flag("落とし穴で次のフロアに移動しない", &SDungeonFloorData::pitfallKeepsFloor),
      K::Flag("同じ部屋にモンスターが発生する", &SDungeonFloorData::spawnInPlayerRoom),
      K::Flag("強さをすべて初期化", &SDungeonFloorData::resetAllStrength),
      K::Flag("見渡すことができる", &SDungeonFloorData::lookAroundPossible),
      K::Flag("特殊フロアに特殊モンスターハウスを配置しない", &SDungeonFloorData::noSpecialHouseOnSpecialFloor),
      K::Flag("特殊フロアに特殊MHを配置しない", &SDungeonFloorData::noSpecialHouseOnSpecialFloor),
      K::Flag("特殊フロアに特殊ＭＨを配置しない", &SDungeonFloorData::noSpecialHouseOnSpecialFloor),
      K::Special("マップ背景", kMapImage),
      K::Special("満腹度減少速度", kFullnessDecrease),
      K::Special("専門店", kSpecialtyShop),
      K::Special("自動回復の計算式", kRecoveryFormula),
      K::Special("仲間の自動回復の計算式", kAllyRecoveryFormula),
      K::Special("魂の壺の自動回復の計算式", kSoulPotRecoveryFormula),
      K::Special("魂の壷の自動回復の計算式", kSoulPotRecoveryFormula),
      K::Special("空腹ダメージの計算式", kHungerFormula),
      K::Special("窒息ダメージの計算式", kSuffocationFormula),
      K::Special("パズルダンジョン", kPuzzle),
      K::Special("アイテム強化値", kItemValues),
      K::Special("罠にかけたときのダメージ計算式", kTrapDamageFormula),
      K::Special("特殊フロア", kSpecialFloor),
      K::Special("罠出現", kTraps),
      K::Special("フロア移動時の魔力獲得量計算式", kFloorMagicFormula),
      K::Special("モンスター撃破時の魔力獲得量計算式", kDefeatMagicFormula),
      K::Special("箱出現率", kBoxes),
      K::Special("固定マップ", kFixedMap),
      K::Special("店の固定アイテム", kShopFixedItems),
      K::Special("固定アイテム", kFixedItems),
      K::Special("ご褒美アイテム", kRewardItems),
      K::Special("ボスモンスター", kBossMonsters),
      K::Special("固定モンスター", kFixedMonsters),
  };
  return keys;
}

// The variables each formula key is evaluated with later by the game, all set to a
// sample value, so that a faulty formula is reported under its own row.
const std::vector<const char*>& FormulaVariables(int code) {
  // A quantity can be written in several ways, so each spelling is set as a variable of its own.
  // If one were left out, a formula using it would be tried without that variable and could be
  // reported although play accepts it.
  static const std::vector<const char*> recovery = {"HP", "ＨＰ", "maxHP", "最大HP",
                                                    "最大ＨＰ"};
  static const std::vector<const char*> soulPot = {"HP",       "ＨＰ",     "maxHP", "最大HP",
                                                   "最大ＨＰ", "weight", "重さ"};
  static const std::vector<const char*> floorMagic = {"turn", "ターン", "limit", "限界ターン"};
  static const std::vector<const char*> defeatMagic = {"rank", "ランク"};
  // The default serves the player's and allies' recovery, hunger and suffocation, which all work
  // from current and maximum HP. The trap damage formula does not come through here, because
  // TryFormula binds its variables separately. A formula code with other variables needs its own
  // case, or it would be tried with the HP names.
  switch (code) {
    case kSoulPotRecoveryFormula: return soulPot;
    case kFloorMagicFormula: return floorMagic;
    case kDefeatMagicFormula: return defeatMagic;
    default: return recovery;
  }
}

// Evaluates a formula once while the table is being read, purely to collect its errors. It uses an
// evaluator of its own, so the sample variables and the errors of the trial do not mix with the
// evaluator that reads the cells of the rows. The text is already stored by the time this runs, so
// a formula that is reported here still stays in its field.
void TryFormula(int code, const std::string& text, CErrorLog& log) {
  if (text.empty()) return;  // the built-in rule applies
  CFormulaEvaluator eval;
  if (code == kTrapDamageFormula)
    BindTrapDamageVariables(eval, {1, 1, 1, 1, 1, 1, 1});  // exactly what play binds
  else
    for (const char* name : FormulaVariables(code)) eval.SetVariable(SJ(name), 1.0, true);
  // The result is dropped. With the sample value 1 for each variable it says nothing about play,
  // and just the errors gathered on the way are of use.
  eval.Evaluate(text, 1.0);
  eval.ReportErrors(log);
}

// Empties a modifier list and gives it the limits for its results. Callers that want a default
// modifier must add it after this call, since clearing afterwards would lose it.
void ResetList(SValueModifierList& list, int min, int max) {
  list.Clear();
  list.min = min;
  list.max = max;
}

// "name=rest" split at the first '='; false without one.
bool SplitFloorAssignment(const std::string& cell, std::string& name, std::string& rest) {
  // Only the first '=' splits, so "a=b=c" gives "a" and "b=c", and "=x" gives an empty name. A
  // byte search is enough for Shift-JIS text, because '=' is 0x3D and trail bytes start at 0x40.
  // Without a '=' both outputs keep their old contents. Neither output may be the same string as
  // the cell, since name is written before rest is cut from it.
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
    // Digits stop being added once the value reaches 2^40, though the rest are still checked. The
    // value then stays below about 1.1e13, far from overflowing 64 bits, yet is well past the
    // 32-bit range. Twenty nines stop growing at 9999999999999 after thirteen digits and come out
    // as 2147483647, or as -2147483648 with a minus sign.
    if (v < (int64_t{1} << 40)) v = v * 10 + (text[i] - '0');
  }
  out = SaturateInt<int32_t>(negative ? -v : v);
  return true;
}

// NaN has to be caught before the conversion, as it compares false with both ends of a range and
// has no integer value. It becomes 0, so a weight or value computed as NaN counts as zero.
int32_t TruncateToInt(double v) { return std::isnan(v) ? 0 : SaturateDouble<int32_t>(v); }

}  // namespace

// Chances are compared by their parts and not by their ratio, so 1/2 and 2/4 count as different.
// The three set flags take part too: an entry that explicitly gives a chance differs from one that
// leaves it out, even when the stored chances are equal. A field added to the entry must be added
// here as well.
bool SDungeonFloorData::SpecialFloorEntry::operator==(const SpecialFloorEntry& o) const {
  const auto same = [](const SChance& a, const SChance& b) {
    return a.numerator == b.numerator && a.denominator == b.denominator;
  };
  return same(chance, o.chance) && monsterHouseSet == o.monsterHouseSet &&
         shopSet == o.shopSet && treasureRoomSet == o.treasureRoomSet &&
         same(monsterHouseChance, o.monsterHouseChance) && same(shopChance, o.shopChance) &&
         same(treasureRoomChance, o.treasureRoomChance);
}

// Gives a new object usable defaults before any table is read. With floor 0 the three base floors
// become 0, so the table floor getters answer with the floor passed to them.
SDungeonFloorData::SDungeonFloorData() { Reset(0, 0); }

SDungeonFloorData::~SDungeonFloorData() = default;

std::string SDungeonFloorData::GetFileName() const { return "floor.txt"; }

// Built once from the key table, in the same order, because ApplyRow uses the index found in this
// list to address the other one. Both are static, so the returned reference stays valid.
const std::vector<std::string_view>& SDungeonFloorData::Keywords() {
  static const std::vector<std::string_view> keywords = KeywordsOf(FloorKeys());
  return keywords;
}

namespace {

// The generator's shape settings.
void ResetLayoutSettings(SDungeonFloorData& data) {
  data.fixedSeed = -1;
  // A negative number stands for no chosen image. The none keyword writes the same -1, and
  // ParseSpecial refuses negative lookup results, so it cannot clash with a real image number.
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
    // The object is rebuilt before Set so that the new limits are in place when the defaults are
    // clamped, and no limits from an earlier state remain. These limits then also hold for rows,
    // as the key table gives none for ranges.
    r = SBoundedRange(0, 0, 1, boundLow, boundHigh, 100);
    r.Set(low, high, count);
  };
  range(data.monsterCount, 7, 8, 1, 0, 37);
  range(data.itemCount, 4, 5, 1, 0, 1000);
  range(data.moneyCount, 0, 2, 2, 0, 1000);
  range(data.moneyAmount, 100, 700, 1, 1, 9999);
  // The trap count grows by one for every 16 floors: floor 50 gives 50 / 16 = 3, so 5 to 7 traps.
  // Floor 99 gives 6, so 8 to 10, which is just what the fixed values from floor 100 on say, and
  // the growth stops there without a jump.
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

  // Clearing first keeps pairs that earlier rows added for other categories from surviving a new
  // Reset.
  data.itemValues.Clear();
  // The arguments are category, value and weight. For these two categories the weights are 1, 5,
  // 3, 2 and 1, which add up to 12, so value 0 has 5 of the 12 parts and -1 has a single one.
  for (int32_t category : {1, 2}) {
    data.itemValues.Add(category, -1, 1);
    data.itemValues.Add(category, 0, 5);
    data.itemValues.Add(category, 1, 3);
    data.itemValues.Add(category, 2, 2);
    data.itemValues.Add(category, 3, 1);
  }
  // Here the weights are 9 and 1, so value 1 has one part in ten, and no negative value is among
  // the defaults.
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
  // Replaces the kinds, the weights and the total together. AddTrap relies on the two lists having
  // equal length and on the total matching them, so none of the three may be reset alone.
  data.traps = SDungeonFloorData::TrapTable();
  data.bonusStairsChance = SChance();
  data.bonusExitFloor = 0;
  data.bonusFloorCount = 0;
  data.bonusStairsInWall = false;
  data.boxChance = SChance();
  // The three weights start at 6, 3 and 1, ten parts in all. A box row changes the weights it
  // names and leaves the others as they are.
  data.storageBoxWeight = 6;
  data.changeBoxWeight = 3;
  data.strengthenBoxWeight = 1;
  data.fixedItems.clear();
  data.rewardItems.clear();
  data.shopFixedItems.clear();
  data.bossMonsters.clear();
  data.fixedMonsters.clear();
  // An empty string is a meaningful default for the formula fields: it selects the built-in rule,
  // and a row with an empty value cell brings that state back.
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
  // The factor comes from integer division: floor 99 gives 199 / 100 = 1, floor 100 gives 200 /
  // 100 = 2, and floor 350 gives 4, which the minimum cuts back to 2. The list is reset before the
  // factor is set, as the reset would otherwise remove it.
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
  // The base floors start at the floor being loaded, held to the same 0 to 1000 that their rows
  // accept. Floor 12 therefore gives 12, floor 1500 gives 1000, and a negative floor gives 0,
  // which the getters take as not set.
  data.baseMonsterFloor = std::clamp(floor, 0, 1000);
  data.baseItemFloor = std::clamp(floor, 0, 1000);
  data.baseMonsterHouseFloor = std::clamp(floor, 0, 1000);
}

}  // namespace

// Puts every setting back to its default, including the lists that rows append to and the values
// that SetPuzzleRules overwrites. Without it, rows read for one floor would still act on the next.
// The floor affects the trap count, the trap damage factor and the three base floors; the second
// argument is ignored.
void SDungeonFloorData::Reset(int floor, int) {
  ResetLayoutSettings(*this);
  ResetPlacementCounts(*this, floor);
  ResetRoomsAndFloorKinds(*this);
  ResetRules(*this, floor);

  // With both flags off, rows up to the first section header are judged by the ordinary floor
  // number.
  bonusSectionActive = false;
  bonusSectionSkip = false;
  // Every include bracket closes within one load; nothing saved may outlive it.
  savedActive.clear();
  savedSkip.clear();
}

// Included text starts outside any bonus section, whatever section the including text is in, so
// its rows are compared with the ordinary floor until it has a header of its own. The flags go on
// stacks, which lets includes nest. Both stacks are pushed together and must be popped together.
void SDungeonFloorData::OnIncludeBegin() {
  savedActive.push_back(bonusSectionActive ? 1 : 0);
  savedSkip.push_back(bonusSectionSkip ? 1 : 0);
  bonusSectionActive = false;
  bonusSectionSkip = false;
}

// Brings back the section state of the including text, so that a header inside the included text
// has no effect after it. An end without a matching begin finds the stacks empty and leaves the
// flags alone.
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

// A base floor above 0 replaces the floor passed in, and 0 means use the passed floor; the next
// two getters follow the same rule. After Reset for floor 12 the base is already 12, so the
// argument counts only once a row has written 0 or when the reset floor was 0 or less.
int SDungeonFloorData::GetItemTableFloor(int currentFloor) const {
  return baseItemFloor > 0 ? baseItemFloor : currentFloor;
}
int SDungeonFloorData::GetMonsterTableFloor(int currentFloor) const {
  return baseMonsterFloor > 0 ? baseMonsterFloor : currentFloor;
}
int SDungeonFloorData::GetMonsterHouseTableFloor(int currentFloor) const {
  return baseMonsterHouseFloor > 0 ? baseMonsterHouseFloor : currentFloor;
}

// Decides whether a row applies to the current floor. Each ReadTextField call takes one cell off
// the front of cursor, so the cells must be read in the order from, to, value, and what is left
// goes on to ApplyRow for keys that take more cells.
void SDungeonFloorData::ParseLine(IDungeonTableHost& host, CFormulaEvaluator& eval,
                                  const std::string& key, std::string_view cursor) {
  const std::string fromCell = ReadTextField(cursor);
  const std::string toCell = ReadTextField(cursor);
  // An empty first cell means from floor 1 and an empty second cell means no upper end. A row with
  // 5 and an empty cell thus covers floor 5 and all deeper floors, not floor 5 alone; for a single
  // floor both cells must be 5.
  int32_t from = 1;
  int32_t to = INT32_MAX;
  if (!fromCell.empty()) eval.EvaluateInt(fromCell, from);
  if (!toCell.empty()) eval.EvaluateInt(toCell, to);
  const int floor = host.GetFloor();

  static const std::string& kBonusSection = SJ("@ボーナスフロア設定");
  // The header has to be recognised before the skip test below, or a skipped section would swallow
  // the header of the next one. A header always sets one of the two flags, so within the same text
  // there is no way back to ordinary rows: those must stand before the first header.
  if (key == kBonusSection) {
    bonusSectionActive = from <= floor && floor <= to;
    bonusSectionSkip = !bonusSectionActive;
    return;
  }
  if (bonusSectionSkip) return;
  int compared = floor;
  // For example, with a header for floors 10 to 20, floor 15 and sub-floor 2, a row for 1 to 3 is
  // compared as 2 and applies. On floor 5 the same header turns skipping on and the row is not
  // looked at.
  if (bonusSectionActive) {
    // A bonus section's rows count bonus floors behind its floors; the floor itself is
    // not one of them.
    if (host.GetSubFloor() == 0) return;
    compared = host.GetSubFloor();
  }
  // Both ends are inclusive, and a span whose start lies above its end matches no floor.
  if (compared < from || compared > to) return;
  // Only a row that applies needs its value cell.
  const std::string value = ReadTextField(cursor);
  ApplyRow(host, eval, key, value, cursor);
}

// Looks up the keyword and carries out the row. As ParseLine has already dropped rows for other
// floors, an unknown keyword is reported only when its row applies to the floor being loaded.
void SDungeonFloorData::ApplyRow(IDungeonTableHost& host, CFormulaEvaluator& eval,
                                 const std::string& key, const std::string& value,
                                 std::string_view cursor) {
  const int found = m_keys.Find(key, Keywords());
  if (found < 0) {
    host.GetErrorLog().ReportDetail(SJ("この項目はありません"), key);
    return;
  }
  // A true result from Apply means the row is done. Otherwise the entry is taken as a Special one,
  // and its code selects the case in ParseSpecial.
  const SBoundKey<SDungeonFloorData>& bound = FloorKeys()[static_cast<size_t>(found)];
  if (bound.Apply(*this, value, eval)) return;
  ParseSpecial(host, eval, bound.special, key, value, cursor);
}

// Handles the keys that need more than one bound field. Rows for shops, items and monsters append,
// so several rows build up one list, and a row with the none keyword empties what was collected so
// far. A bad value is dropped without undoing what earlier rows set.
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

    // The text is kept and not its result, since the variables have real values only in play. The
    // trial comes after storing, so an error in it is reported but does not bring the previous
    // formula back.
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

    // An empty cell or exactly "off" does nothing: it does not take back puzzle rules that an
    // earlier row has already set. Any other text switches them on.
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
      // The three item keys share one path and differ in the list they fill, so list must be a
      // reference to the member and not a copy.
      std::vector<SItemSpec>& list = code == kShopFixedItems ? shopFixedItems
                                     : code == kFixedItems   ? fixedItems
                                                             : rewardItems;
      if (IsNoneKeyword(value)) {
        list.clear();
        return;
      }
      // The word for an empty slot is accepted for fixed and reward items only. In the shop list
      // it goes on to SItemSpec::Parse like any other name.
      if (code != kShopFixedItems && value == SJ("空")) {
        list.emplace_back();  // a slot that places no item
        return;
      }
      SItemSpec spec;
      // Parse gets the value cell and all remaining cells of the row, and 0 means success. On any
      // other result nothing is appended, so a partly filled spec never enters the list.
      if (spec.Parse(value, std::string(cursor), eval, log) == 0) list.push_back(spec);
      return;
    }

    case kBossMonsters:
    case kFixedMonsters: {
      // Works like the item lists but has no empty slot: apart from the none keyword, each value
      // goes to SMonsterSpec::Parse.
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

// Returns a pointer to the member so that one assignment in ParseSpecial can serve all eight
// formula keys. The default stands for the defeat magic formula, so a formula code without a case
// here would overwrite that field.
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

// Reads one specialty shop: its weight in the value cell, then the cells for its item kinds. Each
// row adds a further shop to the list.
void SDungeonFloorData::ParseSpecialtyShop(CErrorLog& log, CFormulaEvaluator& eval,
                                           const std::string& value, std::string_view cursor) {
  if (IsNoneKeyword(value)) {
    specialtyShops.clear();
    return;
  }
  SpecialtyShop shop;
  // The evaluator limits the weight to 0 and above, and TruncateToInt drops the fraction and turns
  // NaN into 0, so a stored weight is never negative.
  shop.weight = TruncateToInt(eval.Evaluate(value, 0.0, 0.0, INT32_MAX));
  const std::string kindCell = ReadTextField(cursor);
  // This word keeps the kinds that a new SpecialtyShop starts with, and any cells after it are
  // ignored. Otherwise the loop runs until the row is used up, so an empty cell in the middle does
  // not end it.
  if (kindCell != SJ("基本")) {
    ApplyItemKindCell(shop.kinds, kindCell, log);
    while (!cursor.empty()) ApplyItemKindCell(shop.kinds, ReadTextField(cursor), log);
  }
  specialtyShops.push_back(std::move(shop));
}

// Replaces the value and weight pairs of one item category and leaves the other categories as they
// are.
void SDungeonFloorData::ParseItemValues(CFormulaEvaluator& eval, const std::string& value,
                                        std::string_view cursor) {
  if (IsNoneKeyword(value)) {
    itemValues.Clear();
    return;
  }
  const int category = GetNameLookup().GetItemCategoryNumber(value);
  // Number 0 means the name is no known category. The row is then ignored without a report, before
  // anything is removed.
  if (category == 0) return;
  // Removing comes before reading, so a row replaces the category's defaults instead of adding to
  // them. A row with no further cells leaves the category without any pair.
  itemValues.RemoveCategory(category);
  for (std::string cell = ReadTextField(cursor); !cell.empty(); cell = ReadTextField(cursor)) {
    // A cell such as "1,3" gives value 1 with weight 3. Without a comma, find returns npos,
    // substr(0, npos) takes the whole cell as the value, and the weight text is empty. Values may
    // be negative, but weights are limited to 0 and above. The first empty cell ends the row.
    const size_t comma = cell.find(',');
    const std::string valueText = cell.substr(0, comma);
    const std::string weightText =
        comma == std::string::npos ? std::string() : cell.substr(comma + 1);
    const int32_t v = TruncateToInt(eval.Evaluate(valueText, 0.0));
    const int32_t w = TruncateToInt(eval.Evaluate(weightText, 0.0, 0.0, INT32_MAX));
    itemValues.Add(category, v, w);
  }
}

// Sets the chance of one special floor layout, or of a whole group of layouts, with optional
// chances for rooms that go with it. The name=chance cells are read first because both kinds of
// target store the same record.
void SDungeonFloorData::ParseSpecialFloor(CErrorLog& log, CFormulaEvaluator& eval,
                                          const std::string& value, std::string_view cursor) {
  if (IsNoneKeyword(value)) {
    specialFloors.fill(SpecialFloorEntry());
    return;
  }
  const std::string chanceCell = ReadTextField(cursor);
  const bool clear = IsNoneKeyword(chanceCell);
  // The record starts blank, so a row replaces the whole entry instead of merging with an earlier
  // one. The set flags mark the chances this row gives: with just an MH cell, monsterHouseSet is
  // true while shopSet and treasureRoomSet stay false. Cells without '=' and unknown names are
  // passed over.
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

  // Layout names are tried before group numbers, and 0 means the text is no layout name. A none
  // keyword in the chance cell blanks the entry, whatever other cells the row has.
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

  // If the text gives no number from 1 to 4, the default case reports it and returns, so the loop
  // below always has a real span. The four groups cover entries 1 to 20 without a gap or overlap;
  // group 2, for instance, writes the same record to entries 7 to 11.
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
    // The chance is set to 0 of 1 beforehand, so that is what remains if ParseChance writes
    // nothing.
    record.chance = SChance(0, 1);
    eval.ParseChance(chanceCell, record.chance);
  }
  for (int i = first; i <= last; ++i) {
    specialFloors.at(i) = clear ? SpecialFloorEntry() : record;
  }
}

// Adds traps to the floor's table, either one by name or all those of a given rank. The weight is
// plain decimal and not a formula, so "12x" or an empty cell gives the default of 8.
void SDungeonFloorData::ParseTraps(CErrorLog& log, IDungeonTableServices& services,
                                   const std::string& value, std::string_view cursor) {
  int32_t weight = 8;
  if (!ParseDecimal(ReadTextField(cursor), weight)) weight = 8;

  const std::string rankWord = "rank";
  // The length test keeps the index that follows within the text. "rank=3" passes and leaves "3"
  // to parse, "rank=" passes but is reported since no digits follow, and "rank" alone is treated
  // as a trap name.
  if (value.compare(0, rankWord.size(), rankWord) == 0 && value.size() > rankWord.size() &&
      value[rankWord.size()] == '=') {
    int32_t rank = 0;
    if (!ParseDecimal(value.substr(rankWord.size() + 1), rank)) {
      log.Report(SJ("罠のランク指定が不正です"));
      return;
    }
    // Goes through the whole span of trap kinds and takes those whose definition has this rank.
    // Kinds without a definition are skipped, and a rank that no trap has adds nothing and is not
    // reported.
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
  // The order of the tests matters: the missing id is ruled out before a definition is asked for,
  // and def.category is read only after GetItemDef has filled it. The last test refuses names of
  // items that are not traps.
  if (kind == kNoId || !services.GetItemDef(kind, false, def) ||
      def.category != item_category::kTrap) {
    log.ReportDetail(SJ("存在しない罠です"), value);
    return;
  }
  // A row that names the alias kind is entered under kLastTrapKind. AddTrap drops the alias
  // itself, so without this step such a row would have no effect.
  AddTrap(kind == kTrapKindAlias ? kLastTrapKind : kind, weight);
}

// Enters a trap or changes its weight, keeping kinds and weights in step by index. A kind already
// present gets the new weight instead of a second entry: with weights 8 and 4 the total is 12, and
// setting the first again to 2 makes it 6. A named row after a rank row can thus adjust a single
// trap of that rank.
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
  // Two weights of 2147483647 add up to 4294967294 in 64 bits and are stored as 2147483647.
  traps.total = SaturateInt<int32_t>(total);
}

// The value cell is the chance of a box, and the cells after it set the weights of the box types
// by name. Types that are not named keep their weight: from 6, 3 and 1, a row that sets just the
// second to 0 leaves 6, 0 and 1. The first empty cell ends the row.
void SDungeonFloorData::ParseBoxes(CErrorLog& log, CFormulaEvaluator& eval,
                                   const std::string& value, std::string_view cursor) {
  eval.ParseChance(value, boxChance);
  for (std::string cell = ReadTextField(cursor); !cell.empty(); cell = ReadTextField(cursor)) {
    std::string name, formula;
    if (!SplitFloorAssignment(cell, name, formula)) name = cell;
    // The pointer selects the member to change, and null marks an unknown name. Such a cell is
    // reported and the cells after it are still read.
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

// Builds the full path of the map file, stores it, and reads the file once to report a missing one
// while the table is loaded. A refused value leaves fixedMap as it was, whereas one that cannot be
// read is reported but stays stored.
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
  // Finds the last real separator. In Shift-JIS the trail byte of a character can be 0x5C, the
  // code of the backslash, as in ソ (0x83 0x5C), so a plain search from the end could cut a folder
  // name in half. For ソ\floor.txt the first two bytes are skipped as a pair, and cut becomes 2.
  for (size_t i = 0; i < own.size(); ++i) {
    // Lead bytes lie above 0x7F and would be negative where char is signed, hence the cast before
    // the test.
    const auto c = static_cast<unsigned char>(own[i]);
    if (sjis::IsLeadByte(c) && i + 1 < own.size()) {
      ++i;
      continue;
    }
    if (c == '\\' || c == '/') cut = i;
  }
  std::string folder;
  if (cut != std::string::npos) {
    // The separator is kept as the last character, because the value is appended directly below.
    folder = own.substr(0, cut + 1);
  } else {
    // Read from a replay's stored copy: the map still lies in the dungeon's own folder.
    const std::string name = host.GetDungeonName();
    // Nothing is put between the root folder and the dungeon name, so both folder constants have
    // to bring their own trailing separator.
    folder = std::string(host.IsBuiltinDungeon(name) ? kBuiltinFolder : kUserFolder) + name +
             "\\";
  }
  fixedMap = folder + value;
  // What was read is thrown away with the local object; only the result of reading matters here.
  CFile file;
  if (file.Read(fixedMap) != 0) log.ReportDetail(SJ("固定マップのファイルが開けません"), value);
}

// Sets many fields at once to make a floor predictable: hits and traps succeed 1 time in 1, the
// map and positions are shown, and the spawn interval and drop changes go to zero. It overwrites
// earlier rows for these fields, while rows after it can still change single ones, so the puzzle
// row belongs before such exceptions.
void SDungeonFloorData::SetPuzzleRules() {
  damageRange.Set(1, 1, 1);
  // Zero lies below the minimum of 1 that the key table sets for this field's own row, so it
  // serves as a mark that is set here. Code that uses the denominator must test for it before
  // dividing.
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
