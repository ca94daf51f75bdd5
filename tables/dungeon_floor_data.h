// "floor.txt": the settings of the floor being entered. Every row names the floors it
// applies to, so one file says how the dungeon changes from floor to floor: map shape,
// special rooms and floors, what is placed, shops and monster houses, battle chances,
// stat changes and limits, visibility, spawning, bonus floors and fixed content. The
// table is reset for the floor and read again at every floor change.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tables/bound_keys.h"
#include "tables/chance.h"
#include "tables/dungeon_data.h"
#include "tables/item_spec.h"
#include "tables/monster_spec.h"
#include "tables/value_modifier.h"
#include "tables/value_modifier_range.h"
#include "tables/weighted_value_table.h"

class CErrorLog;
class IDungeonTableServices;

struct SDungeonFloorData : SDungeonData {
  // One kind of specialty shop: its weight and the item categories it sells (empty: the
  // basic shop).
  struct SpecialtyShop {
    int32_t weight = 0;
    std::set<int> kinds;
    bool operator==(const SpecialtyShop&) const = default;
  };
  // Chance of one special floor layout and the room chances that apply on it.
  struct SpecialFloorEntry {
    SChance chance;
    bool monsterHouseSet = false;
    bool shopSet = false;
    bool treasureRoomSet = false;
    SChance monsterHouseChance;
    SChance shopChance;
    SChance treasureRoomChance;
    bool operator==(const SpecialFloorEntry& o) const;
  };
  // Trap kinds that can appear and their weights (parallel), with the weights' total.
  struct TrapTable {
    std::vector<int32_t> kinds;
    std::vector<int32_t> weights;
    int32_t total = 0;
    bool operator==(const TrapTable&) const = default;
  };

  static constexpr int kSpecialFloorEntries = 21;  // layouts 1-20; entry 0 unused
  static constexpr int32_t kFirstTrapKind = 325;
  static constexpr int32_t kLastTrapKind = 348;
  static constexpr int32_t kTrapKindAlias = 349;  // named like a trap, stands for 348

  int32_t fixedSeed = -1;                  // "固定乱数"
  int32_t mapImage = -1;                   // "マップ背景"
  std::string fixedMap;                    // "固定マップ"
  int32_t difficulty = 64;                 // "難易度"
  int32_t mapSize = 192;                   // "マップの広さ"
  int32_t roomCount = 160;                 // "部屋の多さ"
  int32_t roomSize = 160;                  // "部屋の大きさ"
  int32_t roomJoinFrequency = 64;          // "部屋連結頻度"
  int32_t corridorAmount = 128;            // "通路の多さ"
  int32_t unbreakableWalls = 32;           // "壊せない壁の多さ"
  int32_t roomJoinMax = 3;                 // "部屋連結最大数"
  bool joinedRoomsRectangular = true;      // "部屋連結は長方形のみ"
  int32_t wideCorridorFrequency = 0;       // "幅広通路頻度"
  SChance deadEndRoomChance;               // "通路の行き止まりを部屋にする確率"
  SChance roundRoomChance;                 // "部屋を丸める確率"
  SBoundedRange monsterCount;              // "モンスター配置数"
  SBoundedRange itemCount;                 // "アイテム配置数"
  SBoundedRange moneyCount;                // "お金配置数"
  SBoundedRange moneyAmount;               // "配置金額"
  SBoundedRange trapCount;                 // "罠配置数"
  SWeightedValueTable itemValues;          // "アイテム強化値"
  bool negativeEquipmentCursed = true;     // "強化値が負の装備品は呪われている"
  bool fewerMonstersWithHouse = true;      // "MHがあるときは通常モンスターを減らす"
  SBoundedRange houseMonsterCount;         // "モンスターハウス敵配置数"
  int32_t houseMonsterMin = 6;             // "モンスターハウス敵配置数最小"
  SBoundedRange houseItemCount;            // "モンスターハウスアイテム配置数"
  SBoundedRange houseMoneyCount;           // "モンスターハウスお金配置数"
  SBoundedRange houseTrapCount;            // "モンスターハウス罠配置数"
  SChance shopChance;                      // "店発生率"
  SBoundedRange shopGoodsCount;            // "商品数"
  std::vector<SpecialtyShop> specialtyShops;  // "専門店"
  SChance monsterHouseChance;              // "モンスターハウス発生率"
  SChance specialHouseChance;              // "特殊モンスターハウス発生率"
  SChance treasureRoomChance;              // "宝部屋発生率"
  SBoundedRange treasureItemCount;         // "宝部屋のアイテム数"
  SChance treasureMoneyOnlyChance;         // "宝部屋にお金のみ配置する確率"
  SChance mazeChance;                      // "迷路発生率"
  int32_t mazeMaxArea = 256;               // "迷路の最大面積"
  SChance puddleRoomChance;                // "水溜り部屋発生率"
  SChance pondRoomChance;                  // "池部屋発生率"
  SChance arenaChance;                     // "コロシアム発生率"
  SChance springChance;                    // "泉発生率"
  SChance pillarRoomChance;                // "柱部屋発生率"
  SChance hiddenRoomChance;                // "隠し部屋発生率"
  SChance waterwayFloorChance;             // "水路フロア率"
  SChance waterSplitRoomChance;            // "水路分断部屋発生率"
  SChance lavaFloorChance;                 // "溶岩フロア率"
  SChance iceFloorChance;                  // "氷フロア率"
  SChance eternalFloorChance;              // "永遠フロア率"
  SChance fullWaterwayFloorChance;         // "全体水路フロア率"
  SChance halfWaterwayFloorChance;         // "半面水路フロア率"
  SChance softWallFloorChance;             // "柔らかい壁フロア率"
  bool softWallsForIsolatedRoom = true;    // "孤立部屋があれば柔らかい壁にする"
  bool trapsInMazes = false;               // "迷路にも罠を配置"
  bool trapsOnEntrances = false;           // "部屋の入り口にも罠を配置"
  bool isolatedRoomsAllowed = false;       // "部屋の孤立を許可"
  bool warpInIsolatedRoom = true;          // "孤立した部屋にワープを設置"
  SChance blowAwayTrapInSplitRoomChance;   // "水路分断部屋にふっとびの罠を配置する確率"
  SChance placedCurseChance;               // "配置アイテムの呪い率"
  SChance placedSealChance;                // "配置アイテムの封印率"
  bool placedCurseHidden = true;           // "配置アイテムの呪い状態を隠す"
  bool placedSealHidden = false;           // "配置アイテムの封印状態を隠す"
  int32_t placedSealDepth = 1;             // "配置アイテムの封印の深さ"
  bool stairsInMonsterHouse = false;       // "階段をＭＨに配置する"
  bool alwaysStartInMonsterHouse = false;  // "必ずＭＨから開始する"
  bool neverStartInMonsterHouse = false;   // "ＭＨから開始しない"
  bool neverStartInStairsRoom = false;     // "階段部屋から開始しない"
  bool noMonsterInStartRoom = false;       // "開始部屋にモンスターがいない"
  SChance bigRoomSightLimitChance;         // "特殊大部屋の視界制限率"
  SChance sightLimitChance;                // "視界制限率"
  TrapTable traps;                         // "罠出現"
  SChance bonusStairsChance;               // "ボーナス階段出現率"
  int32_t bonusExitFloor = 0;              // "ボーナスフロア出口階"
  int32_t bonusFloorCount = 0;             // "ボーナスフロア階数"
  bool bonusStairsInWall = false;          // "ボーナス階段を壁の中に配置する"
  SChance boxChance;                       // "箱出現率"
  int32_t storageBoxWeight = 6;            // 保存
  int32_t changeBoxWeight = 3;             // 変化
  int32_t strengthenBoxWeight = 1;         // 強化
  std::vector<SItemSpec> fixedItems;       // "固定アイテム"
  SBoundedRange fixedItemCount;            // "固定アイテムの数"
  std::vector<SItemSpec> rewardItems;      // "ご褒美アイテム"
  SBoundedRange rewardItemCount;           // "ご褒美アイテムの数"
  std::vector<SItemSpec> shopFixedItems;   // "店の固定アイテム"
  SBoundedRange shopFixedItemCount;        // "店の固定アイテムの数"
  std::vector<SMonsterSpec> bossMonsters;  // "ボスモンスター"
  SBoundedRange bossMonsterCount;          // "ボスモンスターの数"
  std::vector<SMonsterSpec> fixedMonsters; // "固定モンスター"
  SBoundedRange fixedMonsterCount;         // "固定モンスターの数"
  std::string recoveryFormula;             // "自動回復の計算式"
  std::string allyRecoveryFormula;         // "仲間の自動回復の計算式"
  std::string soulPotRecoveryFormula;      // "魂の壺の自動回復の計算式"
  std::string hungerDamageFormula;         // "空腹ダメージの計算式"
  std::string suffocationDamageFormula;    // "窒息ダメージの計算式"
  double fullnessDecrease = 0.1;           // "満腹度減少速度"
  SValueModifierList experienceChange;            // "獲得経験値変化"
  SValueModifierList allyKillExperienceChange;    // "仲間が倒した敵の獲得経験値変化"
  SValueModifierList playerHpChange;              // "プレイヤーのHP変化"
  SValueModifierList playerAttackChange;          // "プレイヤーの攻撃力変化"
  SValueModifierList playerDefenceChange;         // "プレイヤーの防御力変化"
  SValueModifierList enemyHpChange;               // "敵のHP変化"
  SValueModifierList enemyAttackChange;           // "敵の攻撃力変化"
  SValueModifierList enemyDefenceChange;          // "敵の防御力変化"
  SValueModifierList allyHpChange;                // "仲間のHP変化"
  SValueModifierList allyAttackChange;            // "仲間の攻撃力変化"
  SValueModifierList allyDefenceChange;           // "仲間の防御力変化"
  SValueModifierList trapDamageChange;            // "罠のダメージ変化"
  SValueModifierList soulMonsterLevelChange;      // "魂モンスターの初期レベル変化"
  bool alliesShareKillExperience = true;   // "プレイヤーが倒した敵の経験値を仲間も得られる"
  bool playerSharesAllyExperience = true;  // "仲間が倒した敵の経験値をプレイヤーも得られる"
  SBoundedRange damageRange;               // "ダメージ範囲"
  uint32_t damageRangeDenominator = 100;   // "ダメージ範囲の分母"
  SChance allyHitChance;                   // "仲間の攻撃命中率"
  SChance enemyHitChance;                  // "敵の攻撃命中率"
  SChance throwHitChance;                  // "投擲命中率"
  SChance trapTriggerChance;               // "罠発動率"
  SChance visibleTrapTriggerChance;        // "見えている罠発動率"
  bool trapsBreak = true;                  // "罠が壊れる"
  SChance allySkillChance;                 // "仲間の特技発動率"
  int32_t levelLimit = 999;                // "限界レベル"
  int32_t maxHpLimit = 9999;               // "限界最大ＨＰ"
  int32_t strengthLimit = 999;             // "限界ちから"
  int32_t defenceLimit = 999;              // "限界まもり"
  int32_t magicLimit = 999;                // "限界魔力"
  int32_t maxFullnessLimit = 200;          // "限界最大満腹度"
  SValueModifierList allyLevelLimitChange; // "仲間の限界レベル変化"
  int32_t enemyLevelLimit = 99;            // "敵の限界レベル"
  bool magicUsed = true;                   // "魔力使用"
  bool mapShownFromStart = false;          // "マップが初めから全表示"
  bool itemPositionsShownFromStart = false;  // "アイテム位置が初めから全表示"
  bool corridorsVisible = false;           // "通路の状態が見える"
  bool monsterPositionsKnown = false;      // "モンスターの位置がわかる"
  bool itemPositionsKnown = false;         // "アイテムの位置がわかる"
  bool monstersCarryOwnItems = true;       // "モンスターの固有アイテム"
  bool monstersInvisible = false;          // "モンスターの姿が見えない"
  SValueModifierList monsterDropFrequencyChange;  // "モンスターがアイテムを残す頻度変化"
  bool monsterArrowsUnpickable = true;     // "モンスターが撃った矢は拾えない"
  bool allTrapsVisible = false;            // "すべての罠が見える"
  bool enemiesTriggerTraps = false;        // "敵が罠にかかる"
  bool trapsPickable = false;              // "罠を拾える"
  bool thrownTrapTriggersUnderfoot = false;  // "投げた罠が足元で起動する"
  bool setTrapsTriggerable = false;        // "仕掛けた罠を起動できる"
  SValueModifierList trapCatchExperienceChange;  // "罠にかけたときの経験値変化"
  SValueModifierList trapKillExperienceChange;   // "罠で倒したときの経験値変化"
  std::string trapDamageFormula;           // "罠にかけたときのダメージ計算式"
  bool pitfallKeepsFloor = false;          // "落とし穴で次のフロアに移動しない"
  int32_t spawnInterval = 50;              // "モンスター発生の間隔"
  SValueModifierList spawnIntervalChange;  // "モンスター発生毎の間隔変化"
  int32_t thiefSpawnInterval = 2;          // "泥棒中のモンスター発生間隔"
  bool spawnInPlayerRoom = false;          // "同じ部屋にモンスターが発生する"
  int32_t monsterWakefulness = 8;          // "モンスターの目覚めやすさ"
  int32_t maxMonsters = 32;                // "モンスターの最大数"
  int32_t turnsUntilMapKnown = 0;          // "マップの状態がわかるまでのターン数"
  int32_t firePillarBaseDamage = 20;       // "火柱の基本ダメージ"
  SValueModifierList firePillarDamage;     // "火柱ダメージ"
  bool resetAllStrength = false;           // "強さをすべて初期化"
  std::string floorMagicGainFormula;       // "フロア移動時の魔力獲得量計算式"
  std::string defeatMagicGainFormula;      // "モンスター撃破時の魔力獲得量計算式"
  bool lookAroundPossible = true;          // "見渡すことができる"
  bool noSpecialHouseOnSpecialFloor = false;  // "特殊フロアに特殊モンスターハウスを配置しない"
  std::array<SpecialFloorEntry, kSpecialFloorEntries> specialFloors{};  // "特殊フロア"
  int32_t baseMonsterFloor = 0;            // "基本モンスター出現フロア"
  int32_t baseItemFloor = 0;               // "基本アイテム出現フロア"
  int32_t baseMonsterHouseFloor = 0;       // "基本モンスターハウス出現フロア"

  // Bonus-section state of the rows being read, saved across included files.
  bool bonusSectionActive = false;
  bool bonusSectionSkip = false;
  std::deque<uint8_t> savedActive;
  std::deque<uint8_t> savedSkip;

  // Ends with a reset for floor 0. A copy takes the values and shares the text.
  SDungeonFloorData();
  ~SDungeonFloorData() override;

  std::string GetFileName() const override;
  void ParseLine(IDungeonTableHost& host, CFormulaEvaluator& eval, const std::string& key,
                 std::string_view cursor) override;
  void Reset(int floor, int subFloor) override;
  void OnIncludeBegin() override;
  void OnIncludeEnd() override;

  // The floor numbers the item, monster and monster-house tables select their rows by.
  int GetItemTableFloor(int currentFloor) const;
  int GetMonsterTableFloor(int currentFloor) const;
  int GetMonsterHouseTableFloor(int currentFloor) const;

  // The keywords of the table's rows, in the order a row's key is tried.
  static const std::vector<std::string_view>& Keywords();

 private:
  void ApplyRow(IDungeonTableHost& host, CFormulaEvaluator& eval, const std::string& key,
                const std::string& value, std::string_view cursor);
  void ParseSpecial(IDungeonTableHost& host, CFormulaEvaluator& eval, int code,
                    const std::string& key, const std::string& value, std::string_view cursor);
  // The formula text that a formula key fills.
  std::string* FormulaField(int code);
  void ParseSpecialtyShop(CErrorLog& log, CFormulaEvaluator& eval, const std::string& value,
                          std::string_view cursor);
  void ParseItemValues(CFormulaEvaluator& eval, const std::string& value,
                       std::string_view cursor);
  void ParseSpecialFloor(CErrorLog& log, CFormulaEvaluator& eval, const std::string& value,
                         std::string_view cursor);
  void ParseTraps(CErrorLog& log, IDungeonTableServices& services, const std::string& value,
                  std::string_view cursor);
  void AddTrap(int32_t kind, int32_t weight);
  void ParseBoxes(CErrorLog& log, CFormulaEvaluator& eval, const std::string& value,
                  std::string_view cursor);
  void ParseFixedMap(IDungeonTableHost& host, const std::string& value);
  void SetPuzzleRules();

  // The rows' keys found so far among the keywords. The keywords name fields of the
  // table's kind, not of one object, so a copy may take the answers over.
  CKeyResolver m_keys;
};
