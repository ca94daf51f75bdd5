// "base.txt": the rules of one dungeon that hold for the whole run: the heroine's starting
// values, growth, identification at creation, goals and limits, rule switches, condition
// durations and the formula texts that replace the built-in battle arithmetic.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tables/bound_keys.h"
#include "tables/chance.h"
#include "tables/dungeon_data.h"
#include "tables/item_spec.h"
#include "tables/no_id.h"
#include "tables/value_modifier.h"
#include "tables/value_modifier_range.h"

struct SDungeonBaseData : SDungeonData {
  static constexpr uint16_t kDefaultStartingItem = 106;

  // Default durations of conditions, in turns (255 permanent), laid out like the byte
  // counters of the characters' condition records: index = counter position - 1.
  struct SConditionDurations {
    std::array<uint8_t, 16> harmful{};
    std::array<uint8_t, 16> beneficial{};
    bool operator==(const SConditionDurations&) const = default;
  };

  std::vector<int32_t> goalFloors;                  // "目標階数"
  std::map<int32_t, SChance> identifyChances;       // "識別状態": by item category
  std::set<uint16_t> identifiedKinds;               // "個別識別状態"
  bool itemPerformanceIdentified = false;           // "アイテムの性能が識別済み"
  bool itemRankIdentified = false;                  // "アイテムのランクが識別済み"
  int32_t loopStartFloor = 100;                     // "モンスター出現ループ" 1st
  int32_t loopFirstFloor = 1;                       // 2nd
  int32_t loopLastFloor = 100;                      // 3rd
  int32_t loopLevelStep = 1;                        // 4th
  int32_t startFloor = 1;                           // "開始フロア"
  int32_t initialLevel = 1;                         // "初期レベル"
  int32_t initialHp = 30;                           // "初期ＨＰ"
  int32_t initialStrength = 10;                     // "初期ちから"
  int32_t initialDefence = 0;                       // "初期まもり"
  int32_t initialMagic = 0;                         // "初期魔力"
  int32_t initialFullness = 100;                    // "初期満腹度"
  std::vector<SItemSpec> startingItems;             // "所持品"
  uint32_t initialMoney = 0;                        // "初期所持金"
  int32_t experienceType = 10;                      // "経験値タイプ"
  int32_t allyExperienceType = 8;                   // "仲間経験値タイプ"
  SBoundedRange hpGrowth{5, 5, 1, 0, 9999, 100};    // "ＨＰ成長"
  int32_t levelUpBonus = 3;                         // "レベルアップボーナス"
  bool experienceByLevelDifference = true;          // "レベル差で獲得経験値が変動"
  int32_t allyInitialLevel = 1;                     // "仲間の初期レベル"
  int32_t hpBonus = 5;                              // "ＨＰボーナス量"
  int32_t strengthBonus = 1;                        // "ちからボーナス量"
  int32_t defenceBonus = 1;                         // "まもりボーナス量"
  int32_t fullnessBonus = 20;                       // "満腹度ボーナス量"
  int32_t magicBonus = 100;                         // "魔力ボーナス量"
  SValueModifierList allyHpGrowthChange;            // "仲間のＨＰ成長量変化"
  SValueModifierList allyAttackGrowthChange;        // "仲間の攻撃力成長量変化"
  SValueModifierList allyDefenceGrowthChange;       // "仲間の防御力成長量変化"
  bool thiefSurvivesFailedTheft = true;             // "泥棒失敗しても生き残る"
  bool hpRestoredOnLevelUp = false;                 // "レベルが上がるとＨＰが全回復"
  int32_t maxExperienceToNextLevel = 100000;        // "次のレベルまでの経験値の最大"
  int32_t goalItem = kNoId;                       // "目標アイテム"
  bool endWhenAllyFalls = false;                    // "仲間が倒れると終了"
  bool monsterLevelUpCures = false;                 // "モンスターがレベルアップで状態異常を回復"
  bool monstersRankUpByFriendlyFire = true;         // "モンスターが同士討ちでランクアップ"
  int32_t monsterLevelUp = 3;                       // "モンスターのレベルアップ"
  int32_t turnLimit = 0;                            // "ターン制限"
  int32_t floorTurnLimit = 2000;                    // "フロアのターン制限"
  int32_t timeLimitSeconds = 0;                     // "時間制限"
  int32_t mapBackgroundInterval = 3;                // "マップ背景が変化する間隔"
  std::string weaponAttackFormula;                  // "武器攻撃力計算式"
  std::string shieldDefenceFormula;                 // "盾防御力計算式"
  std::string attackFormula;                        // "攻撃力計算式"
  std::string throwAttackFormula;                   // "投擲攻撃力計算式"
  std::string defenceFormula;                       // "防御力計算式"
  std::string damageFormula;                        // "ダメージ計算式"
  std::string goldThrowDamageFormula;               // "お金投擲ダメージ計算式"
  std::string earthquakeDamageFormula;              // "地震ダメージ計算式"
  std::string soulCaptureFormula;                   // "魂モンスター捕獲率計算式"
  SConditionDurations partyConditions;              // "状態異常"
  SConditionDurations monsterConditions;            // "敵状態異常"
  SChance potCrackChance{1, 8};                     // "壺にヒビが入る確率"
  bool soulMonstersCanPossess = false;              // "魂モンスターが憑依できる"
  double possessionFullnessDecrease = 0.02;         // "憑依中の満腹度減少量"
  bool damageReducesMoney = false;                  // "ダメージで所持金が減る"
  bool noShopOnLastFloor = true;                    // "最後のフロアに店を出さない"
  bool noPitfallOnShopFloor = true;                 // "店のあるフロアに落とし穴を出さない"
  bool noPitfallOnLastFloor = true;                 // "最後のフロアに落とし穴を出さない"
  double equipmentMagicRatio = 3.0;                 // "装備から吸収できる魔力倍率"
  int32_t compositeSkillCostFirst = 50;             // "合成特技の魔力消費量"
  int32_t compositeSkillCostSecond = 150;
  int32_t storageBoxSize = 10;                      // "箱の大きさ" 保存
  int32_t changeBoxSize = 5;                        // 変化
  int32_t strengthenBoxSize = 3;                    // 強化
  std::vector<std::string> clearMessages;           // "クリアメッセージ"
  bool debugMode = false;                           // "デバッグモード"

  // A copy takes the values and shares the text.
  SDungeonBaseData();
  ~SDungeonBaseData() override;

  std::string GetFileName() const override;
  void ParseLine(IDungeonTableHost& host, CFormulaEvaluator& eval, const std::string& key,
                 std::string_view cursor) override;
  void Reset(int floor, int subFloor) override;

  static SConditionDurations DefaultPartyConditions();
  static SConditionDurations DefaultMonsterConditions();
  // The keywords of the table's rows, in the order a row's key is tried.
  static const std::vector<std::string_view>& Keywords();

 private:
  void ParseSpecial(IDungeonTableHost& host, CFormulaEvaluator& eval, int number,
                    const std::string& value, std::string_view cursor);

  // The rows' keys found so far among the keywords. The keywords name fields of the
  // table's kind, not of one object, so a copy may take the answers over.
  CKeyResolver m_keys;
};

// "時間制限": [[hours:]minutes:]seconds. Returns the seconds (saturated to 32 bits) and
// sets `malformed` when a non-empty part does not begin with a digit (after an optional
// '-'); such a part counts as 0.
int32_t ParseTimeLimit(const std::string& text, bool& malformed);
