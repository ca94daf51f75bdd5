#include "tables/dungeon_base_data.h"

#include <cmath>
#include <limits>

#include "platform/sjis.h"
#include "shell/error_log.h"
#include "tables/dungeon_table_host.h"
#include "tables/formula_evaluator.h"
#include "tables/name_lookup.h"
#include "tables/no_id.h"
#include "tables/text_field.h"
#include "tables/value_modifier_binding.h"

namespace {

enum SpecialKey {
  kIdentify = 1,
  kMonsterLoop = 2,
  kStartingItems = 3,
  kGoalItem = 4,
  kGoalFloors = 5,
  kAttackFormula = 6,
  kThrowAttackFormula = 7,
  kDefenceFormula = 8,
  kDamageFormula = 9,
  kGoldThrowFormula = 10,
  kWeaponFormula = 11,
  kShieldFormula = 12,
  kPartyConditions = 13,
  kMonsterConditions = 14,
  kCompositeSkillCost = 15,
  kBoxSizes = 16,
  kEarthquakeFormula = 17,
  kEquipmentMagicRatio = 18,
  kSoulCaptureFormula = 19,
  kIdentifiedKind = 20,
  kTimeLimit = 21,
  kClearMessage = 22,
  kPossessionFullness = 23,
};

const std::map<std::string, int>& SpecialKeys() {
  static const std::map<std::string, int> keys = {
      {SJ("識別状態"), kIdentify},
      {SJ("モンスター出現ループ"), kMonsterLoop},
      {SJ("所持品"), kStartingItems},
      {SJ("目標アイテム"), kGoalItem},
      {SJ("目標階数"), kGoalFloors},
      {SJ("攻撃力計算式"), kAttackFormula},
      {SJ("投擲攻撃力計算式"), kThrowAttackFormula},
      {SJ("防御力計算式"), kDefenceFormula},
      {SJ("ダメージ計算式"), kDamageFormula},
      {SJ("お金投擲ダメージ計算式"), kGoldThrowFormula},
      {SJ("武器攻撃力計算式"), kWeaponFormula},
      {SJ("盾防御力計算式"), kShieldFormula},
      {SJ("状態異常"), kPartyConditions},
      {SJ("敵状態異常"), kMonsterConditions},
      {SJ("合成特技の魔力消費量"), kCompositeSkillCost},
      {SJ("箱の大きさ"), kBoxSizes},
      {SJ("地震ダメージ計算式"), kEarthquakeFormula},
      {SJ("装備から吸収できる魔力倍率"), kEquipmentMagicRatio},
      {SJ("魂モンスター捕獲率計算式"), kSoulCaptureFormula},
      {SJ("個別識別状態"), kIdentifiedKind},
      {SJ("時間制限"), kTimeLimit},
      {SJ("クリアメッセージ"), kClearMessage},
      {SJ("憑依中の満腹度減少量"), kPossessionFullness},
  };
  return keys;
}

// Condition names and the counter they set: harmful (false) or beneficial (true), and
// the counter's position from 1. The party and the monster records share the names.
struct ConditionSlot {
  bool beneficial;
  int position;
};

const std::map<std::string, ConditionSlot>& ConditionNames() {
  static const std::map<std::string, ConditionSlot> names = {
      {SJ("混乱"), {false, 1}},      {SJ("睡眠"), {false, 2}},
      {SJ("封印"), {false, 3}},      {SJ("金縛り"), {false, 4}},
      {SJ("目潰し"), {false, 5}},    {SJ("幻惑"), {false, 6}},
      {SJ("凍結"), {false, 7}},      {SJ("影縛り"), {false, 8}},
      {SJ("トラバサミ"), {false, 9}}, {SJ("身代わり"), {false, 12}},
      {SJ("鈍足"), {false, 13}},     {SJ("虚弱"), {false, 15}},
      {SJ("倍速"), {true, 1}},       {SJ("透明"), {true, 3}},
      {SJ("強健"), {true, 4}},       {SJ("やり過ごし"), {true, 5}},
      {SJ("イカリ"), {true, 6}},     {SJ("捨て身"), {true, 7}},
      {SJ("変身"), {true, 8}},       {SJ("コピー"), {true, 13}},
  };
  return names;
}

uint8_t& CounterOf(SDungeonBaseData::SConditionDurations& d, ConditionSlot slot) {
  auto& counters = slot.beneficial ? d.beneficial : d.harmful;
  return counters.at(static_cast<size_t>(slot.position - 1));
}

// Calls `apply` with the value cell and each following cell up to the first empty one.
template <class F>
void ForEachCellUntilEmpty(const std::string& value, std::string_view cursor, F apply) {
  std::string cell = value;
  while (!cell.empty()) {
    apply(cell);
    cell = ReadTextField(cursor);
  }
}

// Splits "name=value" at the first '='; without '=' the whole text is the name.
void SplitAssignment(const std::string& cell, std::string& name, std::string& value) {
  const size_t eq = cell.find('=');
  if (eq == std::string::npos) {
    name = cell;
    value.clear();
  } else {
    name = cell.substr(0, eq);
    value = cell.substr(eq + 1);
  }
}

}  // namespace

struct SDungeonBaseData::Bindings {
  BindingTable ints;
  BindingTable money;
  BindingTable ranges;
  BindingTable modifiers;
  BindingTable chances;
  BindingTable bools;

  explicit Bindings(SDungeonBaseData& t) {
    ints.AddInt(SJ("開始フロア"), &t.startFloor, 1, 999);
    ints.AddInt(SJ("初期レベル"), &t.initialLevel, 1, 999);
    ints.AddInt(SJ("初期ＨＰ"), &t.initialHp, 1, 9999);
    ints.AddInt(SJ("初期HP"), &t.initialHp, 1, 9999);
    ints.AddInt(SJ("初期ちから"), &t.initialStrength, 0, 999);
    ints.AddInt(SJ("初期まもり"), &t.initialDefence, 0, 999);
    ints.AddInt(SJ("初期魔力"), &t.initialMagic, 0, 9999);
    ints.AddInt(SJ("初期満腹度"), &t.initialFullness, 0, 999);
    ints.AddInt(SJ("仲間の初期レベル"), &t.allyInitialLevel, 1, 999);
    ints.AddInt(SJ("経験値タイプ"), &t.experienceType, 1, 9999);
    ints.AddInt(SJ("仲間経験値タイプ"), &t.allyExperienceType, 1, 9999);
    ints.AddInt(SJ("レベルアップボーナス"), &t.levelUpBonus, 0, 999);
    ints.AddInt(SJ("ＨＰボーナス量"), &t.hpBonus, 0, 9999);
    ints.AddInt(SJ("HPボーナス量"), &t.hpBonus, 0, 9999);
    ints.AddInt(SJ("ちからボーナス量"), &t.strengthBonus, 0, 9999);
    ints.AddInt(SJ("まもりボーナス量"), &t.defenceBonus, 0, 9999);
    ints.AddInt(SJ("満腹度ボーナス量"), &t.fullnessBonus, 0, 9999);
    ints.AddInt(SJ("魔力ボーナス量"), &t.magicBonus, 0, 9999);
    ints.AddInt(SJ("モンスターのレベルアップ"), &t.monsterLevelUp, 0, INT32_MAX);
    ints.AddInt(SJ("次のレベルまでの経験値の最大"), &t.maxExperienceToNextLevel, 0, INT32_MAX);
    ints.AddInt(SJ("ターン制限"), &t.turnLimit, 0, INT32_MAX);
    ints.AddInt(SJ("フロアのターン制限"), &t.floorTurnLimit, 0, 9999);
    ints.AddInt(SJ("マップ背景が変化する間隔"), &t.mapBackgroundInterval, 1, 9999);

    money.AddInt(SJ("初期所持金"), &t.initialMoney, 0u, 999999999u);

    ranges.Add(SJ("ＨＰ成長"), &t.hpGrowth);
    ranges.Add(SJ("HP成長"), &t.hpGrowth);

    modifiers.Add(SJ("仲間のＨＰ成長量変化"), &t.allyHpGrowthChange);
    modifiers.Add(SJ("仲間のHP成長量変化"), &t.allyHpGrowthChange);
    modifiers.Add(SJ("仲間の攻撃力成長量変化"), &t.allyAttackGrowthChange);
    modifiers.Add(SJ("仲間の防御力成長量変化"), &t.allyDefenceGrowthChange);

    chances.Add(SJ("壺にヒビが入る確率"), &t.potCrackChance);
    chances.Add(SJ("壷にヒビが入る確率"), &t.potCrackChance);

    bools.Add(SJ("アイテムの性能が識別済み"), &t.itemPerformanceIdentified);
    bools.Add(SJ("アイテムのランクが識別済み"), &t.itemRankIdentified);
    bools.Add(SJ("レベル差で獲得経験値が変動"), &t.experienceByLevelDifference);
    bools.Add(SJ("泥棒失敗しても生き残る"), &t.thiefSurvivesFailedTheft);
    bools.Add(SJ("レベルが上がるとＨＰが全回復"), &t.hpRestoredOnLevelUp);
    bools.Add(SJ("仲間が倒れると終了"), &t.endWhenAllyFalls);
    bools.Add(SJ("モンスターがレベルアップで状態異常を回復"), &t.monsterLevelUpCures);
    bools.Add(SJ("モンスターが同士討ちでランクアップ"), &t.monstersRankUpByFriendlyFire);
    bools.Add(SJ("魂モンスターが憑依できる"), &t.soulMonstersCanPossess);
    bools.Add(SJ("ダメージで所持金が減る"), &t.damageReducesMoney);
    bools.Add(SJ("最後のフロアに店を出さない"), &t.noShopOnLastFloor);
    bools.Add(SJ("店のあるフロアに落とし穴を出さない"), &t.noPitfallOnShopFloor);
    bools.Add(SJ("最後のフロアに落とし穴を出さない"), &t.noPitfallOnLastFloor);
    bools.Add(SJ("デバッグモード"), &t.debugMode);
  }
};

SDungeonBaseData::BindingsSlot::BindingsSlot() = default;
SDungeonBaseData::BindingsSlot::BindingsSlot(const BindingsSlot&) {}
SDungeonBaseData::BindingsSlot& SDungeonBaseData::BindingsSlot::operator=(const BindingsSlot&) {
  return *this;  // keep the bindings over this object's own fields
}
SDungeonBaseData::BindingsSlot::~BindingsSlot() = default;

SDungeonBaseData::SDungeonBaseData() { Reset(0, 0); }

SDungeonBaseData::~SDungeonBaseData() = default;

std::string SDungeonBaseData::GetFileName() const { return "base.txt"; }

SDungeonBaseData::SConditionDurations SDungeonBaseData::DefaultPartyConditions() {
  SConditionDurations d;
  d.harmful = {15, 10, 30, 50, 15, 50, 2, 10, 10, 0, 0, 15, 10, 0, 30, 0};
  d.beneficial = {15, 0, 15, 30, 30, 50, 50, 200, 0, 0, 0, 0, 50, 0, 0, 0};
  return d;
}

SDungeonBaseData::SConditionDurations SDungeonBaseData::DefaultMonsterConditions() {
  SConditionDurations d;
  d.harmful = {20, 10, 255, 255, 50, 255, 2, 10, 10, 0, 0, 15, 255, 0, 30, 0};
  d.beneficial = {255, 0, 50, 30, 255, 50, 50, 0, 0, 0, 0, 0, 255, 0, 0, 0};
  return d;
}

void SDungeonBaseData::Reset(int, int) {
  goalFloors.clear();
  identifyChances.clear();
  identifiedKinds.clear();
  itemPerformanceIdentified = false;
  itemRankIdentified = false;
  loopStartFloor = 100;
  loopFirstFloor = 1;
  loopLastFloor = 100;
  loopLevelStep = 1;
  startFloor = 1;
  initialLevel = 1;
  initialHp = 30;
  initialStrength = 10;
  initialDefence = 0;
  initialMagic = 0;
  initialFullness = 100;
  startingItems.clear();
  startingItems.emplace_back(kDefaultStartingItem);
  initialMoney = 0;
  experienceType = 10;
  allyExperienceType = 8;
  hpGrowth = SBoundedRange(5, 5, 1, 0, 9999, 100);
  levelUpBonus = 3;
  experienceByLevelDifference = true;
  allyInitialLevel = 1;
  hpBonus = 5;
  strengthBonus = 1;
  defenceBonus = 1;
  fullnessBonus = 20;
  magicBonus = 100;
  allyHpGrowthChange.Clear();
  allyAttackGrowthChange.Clear();
  allyDefenceGrowthChange.Clear();
  thiefSurvivesFailedTheft = true;
  hpRestoredOnLevelUp = false;
  maxExperienceToNextLevel = 100000;
  goalItem = kNoId;
  endWhenAllyFalls = false;
  monsterLevelUpCures = false;
  monstersRankUpByFriendlyFire = true;
  monsterLevelUp = 3;
  turnLimit = 0;
  floorTurnLimit = 2000;
  timeLimitSeconds = 0;
  mapBackgroundInterval = 3;
  weaponAttackFormula.clear();
  shieldDefenceFormula.clear();
  attackFormula.clear();
  throwAttackFormula.clear();
  defenceFormula.clear();
  damageFormula.clear();
  goldThrowDamageFormula.clear();
  earthquakeDamageFormula.clear();
  soulCaptureFormula.clear();
  partyConditions = DefaultPartyConditions();
  monsterConditions = DefaultMonsterConditions();
  potCrackChance = SChance(1, 8);
  soulMonstersCanPossess = false;
  possessionFullnessDecrease = 0.02;
  damageReducesMoney = false;
  noShopOnLastFloor = true;
  noPitfallOnShopFloor = true;
  noPitfallOnLastFloor = true;
  equipmentMagicRatio = 3.0;
  compositeSkillCostFirst = 50;
  compositeSkillCostSecond = 150;
  storageBoxSize = 10;
  changeBoxSize = 5;
  strengthenBoxSize = 3;
  clearMessages.clear();
  debugMode = false;
}

SDungeonBaseData::Bindings& SDungeonBaseData::GetBindings() {
  if (!m_bindings.bindings) m_bindings.bindings = std::make_unique<Bindings>(*this);
  return *m_bindings.bindings;
}

void SDungeonBaseData::ParseLine(IDungeonTableHost& host, CFormulaEvaluator& eval,
                                 const std::string& key, std::string_view cursor) {
  const std::string value = ReadTextField(cursor);
  Bindings& b = GetBindings();
  if (b.ints.SetInt(key, value, eval) == 0) return;
  if (b.money.SetUint(key, value, eval) == 0) return;
  if (b.ranges.SetRange(key, value, eval) == 0) return;
  if (b.modifiers.SetModifierList(key, value, eval) == 0) return;
  if (b.chances.SetChance(key, value, eval) == 0) return;
  if (b.bools.SetBool(key, value, eval) == 0) return;

  const auto& specials = SpecialKeys();
  const auto found = specials.find(key);
  if (found == specials.end()) {
    host.GetErrorLog().ReportDetail(SJ("この項目はありません"), key);
    return;
  }
  ParseSpecial(host, eval, found->second, value, cursor);
}

namespace {

// 識別状態: the identification chance of an item category (20 all of them, 0 none).
void ParseIdentifyChance(SDungeonBaseData& base, CFormulaEvaluator& eval, CErrorLog& log,
                         const std::string& value, std::string_view cursor) {
  const int kind = ParseItemKind(value);
  if (kind < 0) {
    log.ReportDetail(SJ("存在しないアイテムの種類です"), value);
    return;
  }
  if (kind == 0) {
    base.identifyChances.clear();
    return;
  }
  SChance chance(0, 1);
  eval.ParseChance(ReadTextField(cursor), chance);
  // The first row naming a category keeps it until the map is emptied.
  if (kind == 20) {
    for (int32_t k = 0; k < 20; ++k) base.identifyChances.emplace(k, chance);
  } else {
    base.identifyChances.emplace(kind, chance);
  }
}

// The monster loop's floors and level step, from the cells after the value or from the
// value's comma-separated parts.
void ParseMonsterLoop(SDungeonBaseData& base, CFormulaEvaluator& eval, const std::string& value,
                      std::string_view cursor) {
  std::vector<std::string> parts;
  int32_t* fields[4] = {&base.loopStartFloor, &base.loopFirstFloor, &base.loopLastFloor,
                        &base.loopLevelStep};
  std::string_view peek = cursor;
  std::string cells[4];
  cells[0] = ReadTextField(peek);
  cells[1] = ReadTextField(peek);
  if (!cells[1].empty()) {
    // Four cells after the value cell; the value cell itself is not read.
    cells[2] = ReadTextField(peek);
    cells[3] = ReadTextField(peek);
    for (int i = 0; i < 3; ++i) eval.EvaluateInt(cells[i], *fields[i]);
  } else {
    SplitString(value, ',', parts);
    // With fewer than three parts the values without a source keep theirs.
    for (size_t i = 0; i < 3 && i < parts.size(); ++i) eval.EvaluateInt(parts[i], *fields[i]);
    cells[3] = parts.size() >= 4 ? parts[3] : std::string();
  }
  if (cells[3].empty()) {
    base.loopLevelStep = 0;
  } else {
    eval.EvaluateInt(cells[3], base.loopLevelStep);
  }
}

void ParseGoalFloors(SDungeonBaseData& base, CFormulaEvaluator& eval, CErrorLog& log,
                     const std::string& value, std::string_view cursor) {
  std::vector<std::string> parts;
  base.goalFloors.clear();
  ForEachCellUntilEmpty(value, cursor, [&](const std::string& cell) {
    SplitString(cell, ',', parts);
    for (const std::string& part : parts) {
      int32_t floor = 0;
      eval.EvaluateInt(part, floor);
      if (floor < 1) {
        log.ReportDetail(SJ("目標階数が小さすぎます"), std::to_string(floor));
      } else if (floor > 999) {
        log.ReportDetail(SJ("目標階数が大きすぎます"), std::to_string(floor));
      } else {
        base.goalFloors.push_back(floor);
      }
    }
  });
}

// Condition durations of the party or the monsters: "name=turns" cells.
void ParseConditionDurations(SDungeonBaseData& base, int number, CFormulaEvaluator& eval,
                             CErrorLog& log, const std::string& value, std::string_view cursor) {
  SDungeonBaseData::SConditionDurations& target =
      number == kPartyConditions ? base.partyConditions : base.monsterConditions;
  const auto& table = ConditionNames();
  ForEachCellUntilEmpty(value, cursor, [&](const std::string& cell) {
    std::string name, formula;
    SplitAssignment(cell, name, formula);
    const auto slot = table.find(name);
    if (slot == table.end()) {
      log.ReportDetail(SJ("存在しない状態異常です"), name);
      return;
    }
    int32_t turns = 0;
    eval.EvaluateInt(formula, turns);
    if (turns > 255) turns = 255;
    // A negative duration keeps its low 8 bits (-1 becomes 255, permanent).
    CounterOf(target, slot->second) = static_cast<uint8_t>(turns & 0xFF);
  });
}

// The box sizes: "name=size" cells after the value cell.
void ParseBoxSizes(SDungeonBaseData& base, CFormulaEvaluator& eval, CErrorLog& log,
                   std::string_view cursor) {
  // The value cell is not used: the sizes stand in the cells after it.
  const std::string first = ReadTextField(cursor);
  ForEachCellUntilEmpty(first, cursor, [&](const std::string& cell) {
    std::string name, formula;
    SplitAssignment(cell, name, formula);
    int32_t* size = nullptr;
    if (name == SJ("保存")) {
      size = &base.storageBoxSize;
    } else if (name == SJ("変化")) {
      size = &base.changeBoxSize;
    } else if (name == SJ("強化")) {
      size = &base.strengthenBoxSize;
    }
    if (!size) {
      log.ReportDetail(SJ("存在しない箱です"), name);
      return;
    }
    eval.EvaluateInt(formula, *size);
  });
}

// The battle formulas: the text kept, and tried once so the author hears of an error.
struct SFormulaKey {
  int number;
  std::string SDungeonBaseData::*field;
  EBattleFormula formula;
};
constexpr SFormulaKey kFormulaKeys[] = {
    {kAttackFormula, &SDungeonBaseData::attackFormula, EBattleFormula::kAttack},
    {kThrowAttackFormula, &SDungeonBaseData::throwAttackFormula, EBattleFormula::kThrowAttack},
    {kDefenceFormula, &SDungeonBaseData::defenceFormula, EBattleFormula::kDefense},
    {kDamageFormula, &SDungeonBaseData::damageFormula, EBattleFormula::kDamage},
    {kGoldThrowFormula, &SDungeonBaseData::goldThrowDamageFormula, EBattleFormula::kGoldThrow},
    {kWeaponFormula, &SDungeonBaseData::weaponAttackFormula, EBattleFormula::kWeapon},
    {kShieldFormula, &SDungeonBaseData::shieldDefenceFormula, EBattleFormula::kShield},
    {kEarthquakeFormula, &SDungeonBaseData::earthquakeDamageFormula,
     EBattleFormula::kEarthquakeDamage},
    {kSoulCaptureFormula, &SDungeonBaseData::soulCaptureFormula, EBattleFormula::kSoulCapture},
};

}  // namespace

void SDungeonBaseData::ParseSpecial(IDungeonTableHost& host, CFormulaEvaluator& eval, int number,
                                    const std::string& value, std::string_view cursor) {
  CErrorLog& log = host.GetErrorLog();
  const INameLookup& names = GetNameLookup();
  std::vector<std::string> parts;

  switch (number) {
    case kIdentify: ParseIdentifyChance(*this, eval, log, value, cursor); return;

    case kMonsterLoop: ParseMonsterLoop(*this, eval, value, cursor); return;

    case kStartingItems: {
      if (IsNoneKeyword(value)) {
        startingItems.clear();
        return;
      }
      SItemSpec spec;
      // The options are the rest of the row; without any, pass the value alone.
      const std::string options(cursor);
      if (spec.Parse(value, options, eval, log) == 0) startingItems.push_back(spec);
      return;
    }

    case kGoalItem: {
      if (IsNoneKeyword(value)) {
        goalItem = kNoId;
        return;
      }
      const uint16_t kind = names.GetItemKindByName(value);
      if (kind == kNoId) {
        log.ReportDetail(SJ("存在しないアイテムです"), value);
        return;
      }
      goalItem = kind;
      return;
    }

    case kGoalFloors: ParseGoalFloors(*this, eval, log, value, cursor); return;

    case kAttackFormula:
    case kThrowAttackFormula:
    case kDefenceFormula:
    case kDamageFormula:
    case kGoldThrowFormula:
    case kWeaponFormula:
    case kShieldFormula:
    case kEarthquakeFormula:
    case kSoulCaptureFormula:
      for (const SFormulaKey& key : kFormulaKeys)
        if (key.number == number) {
          this->*key.field = value;
          host.TryBattleFormula(key.formula, value);
        }
      return;

    case kPartyConditions:
    case kMonsterConditions:
      ParseConditionDurations(*this, number, eval, log, value, cursor);
      return;

    case kCompositeSkillCost:
      SplitString(value, ',', parts);
      eval.EvaluateInt(parts.size() > 0 ? parts[0] : std::string(), compositeSkillCostFirst);
      eval.EvaluateInt(parts.size() > 1 ? parts[1] : std::string(), compositeSkillCostSecond);
      return;

    case kBoxSizes: ParseBoxSizes(*this, eval, log, cursor); return;

    case kEquipmentMagicRatio:
    case kPossessionFullness: {
      double& field =
          number == kEquipmentMagicRatio ? equipmentMagicRatio : possessionFullnessDecrease;
      const double result = eval.Evaluate(value, field, 0.0, 100.0);
      // A result that is not a number is not clamped by the evaluator; keep the old value
      // rather than let it into the rules.
      if (!std::isnan(result)) field = result;
      return;
    }

    case kIdentifiedKind: {
      const uint16_t kind = names.GetItemKindByName(value);
      if (kind == kNoId) {
        log.ReportDetail(SJ("存在しないアイテム名です"), value);
        return;
      }
      if (ReadTextField(cursor) == "off") {
        identifiedKinds.erase(kind);
      } else {
        identifiedKinds.insert(kind);
      }
      return;
    }

    case kTimeLimit: {
      bool malformed = false;
      timeLimitSeconds = ParseTimeLimit(value, malformed);
      if (malformed) log.Report(SJ("時間の指定が不正です"));
      return;
    }

    case kClearMessage:
      if (IsNoneKeyword(value)) {
        clearMessages.clear();
      } else {
        clearMessages.push_back(value);
      }
      return;
  }
}

int32_t ParseTimeLimit(const std::string& text, bool& malformed) {
  // At most three parts; the last one holds whatever follows the second ':'.
  std::vector<std::string> parts;
  size_t pos = 0;
  while (parts.size() < 2) {
    const size_t colon = text.find(':', pos);
    if (colon == std::string::npos) break;
    parts.push_back(text.substr(pos, colon - pos));
    pos = colon + 1;
  }
  parts.push_back(text.substr(pos));

  constexpr int64_t kCap = int64_t{1} << 40;  // far beyond 32 bits, far from overflow
  auto readPart = [&](const std::string& part) -> int64_t {
    if (part.empty()) return 0;
    size_t i = 0;
    bool negative = false;
    if (part[0] == '-') {
      negative = true;
      i = 1;
    }
    if (i >= part.size() || part[i] < '0' || part[i] > '9') {
      malformed = true;
      return 0;
    }
    int64_t v = 0;
    for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i) {
      v = v * 10 + (part[i] - '0');
      if (v > kCap) v = kCap;
    }
    return negative ? -v : v;
  };

  int64_t hours = 0, minutes = 0, seconds = 0;
  if (parts.size() == 1) {
    seconds = readPart(parts[0]);
  } else if (parts.size() == 2) {
    minutes = readPart(parts[0]);
    seconds = readPart(parts[1]);
  } else {
    hours = readPart(parts[0]);
    minutes = readPart(parts[1]);
    seconds = readPart(parts[2]);
  }
  int64_t total = hours * 3600 + minutes * 60 + seconds;
  if (total > INT32_MAX) total = INT32_MAX;
  if (total < INT32_MIN) total = INT32_MIN;
  return static_cast<int32_t>(total);
}
