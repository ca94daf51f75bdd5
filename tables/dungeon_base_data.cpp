/*
 * Reads the rows that set a dungeon's basic rules and holds the defaults they start from.
 * ParseLine() takes the value cell, finds the key's index in the keyword list and uses that index
 * in BaseKeys(), where a bound key sets its field directly and a special one passes its code on to
 * ParseSpecial(). The helpers for special rows write into the same object. Reset() has to run
 * before a new set of rows, since several kinds of row add to what is already there. Bad cells are
 * reported to the error log.
 */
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

// These codes travel from BaseKeys() through SBoundKey::special to the switch in ParseSpecial(),
// and some are matched again in kFormulaKeys. They need only be distinct; starting at 1 keeps them
// apart from the 0 that keys of the other kinds carry.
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

// Every keyword of the table, in the order the rows' keys are tried: the numbers, then
// the other kinds of field, then the rows the table reads itself.
const std::vector<SBoundKey<SDungeonBaseData>>& BaseKeys() {
  using K = SBoundKey<SDungeonBaseData>;
  // Built on the first call and unchanged afterwards, so an index found once stays good. Where a
  // keyword has two spellings, such as full-width and half-width HP, each gets an entry bound to
  // the same field; keep their limits equal when changing one.
  static const std::vector<K> keys = {
      K::Int("開始フロア", &SDungeonBaseData::startFloor, 1, 999),
      K::Int("初期レベル", &SDungeonBaseData::initialLevel, 1, 999),
      K::Int("初期ＨＰ", &SDungeonBaseData::initialHp, 1, 9999),
      K::Int("初期HP", &SDungeonBaseData::initialHp, 1, 9999),
      K::Int("初期ちから", &SDungeonBaseData::initialStrength, 0, 999),
      K::Int("初期まもり", &SDungeonBaseData::initialDefence, 0, 999),
      K::Int("初期魔力", &SDungeonBaseData::initialMagic, 0, 9999),
      K::Int("初期満腹度", &SDungeonBaseData::initialFullness, 0, 999),
      K::Int("仲間の初期レベル", &SDungeonBaseData::allyInitialLevel, 1, 999),
      K::Int("経験値タイプ", &SDungeonBaseData::experienceType, 1, 9999),
      K::Int("仲間経験値タイプ", &SDungeonBaseData::allyExperienceType, 1, 9999),
      K::Int("レベルアップボーナス", &SDungeonBaseData::levelUpBonus, 0, 999),
      K::Int("ＨＰボーナス量", &SDungeonBaseData::hpBonus, 0, 9999),
      K::Int("HPボーナス量", &SDungeonBaseData::hpBonus, 0, 9999),
      K::Int("ちからボーナス量", &SDungeonBaseData::strengthBonus, 0, 9999),
      K::Int("まもりボーナス量", &SDungeonBaseData::defenceBonus, 0, 9999),
      K::Int("満腹度ボーナス量", &SDungeonBaseData::fullnessBonus, 0, 9999),
      K::Int("魔力ボーナス量", &SDungeonBaseData::magicBonus, 0, 9999),
      K::Int("モンスターのレベルアップ", &SDungeonBaseData::monsterLevelUp, 0, INT32_MAX),
      K::Int("次のレベルまでの経験値の最大", &SDungeonBaseData::maxExperienceToNextLevel, 0, INT32_MAX),
      K::Int("ターン制限", &SDungeonBaseData::turnLimit, 0, INT32_MAX),
      K::Int("フロアのターン制限", &SDungeonBaseData::floorTurnLimit, 0, 9999),
      K::Int("マップ背景が変化する間隔", &SDungeonBaseData::mapBackgroundInterval, 1, 9999),
      K::Uint("初期所持金", &SDungeonBaseData::initialMoney, 0u, 999999999u),
      K::Range("ＨＰ成長", &SDungeonBaseData::hpGrowth),
      K::Range("HP成長", &SDungeonBaseData::hpGrowth),
      K::Modifiers("仲間のＨＰ成長量変化", &SDungeonBaseData::allyHpGrowthChange),
      K::Modifiers("仲間のHP成長量変化", &SDungeonBaseData::allyHpGrowthChange),
      K::Modifiers("仲間の攻撃力成長量変化", &SDungeonBaseData::allyAttackGrowthChange),
      K::Modifiers("仲間の防御力成長量変化", &SDungeonBaseData::allyDefenceGrowthChange),
      K::Chance("壺にヒビが入る確率", &SDungeonBaseData::potCrackChance),
      K::Chance("壷にヒビが入る確率", &SDungeonBaseData::potCrackChance),
      K::Flag("アイテムの性能が識別済み", &SDungeonBaseData::itemPerformanceIdentified),
      K::Flag("アイテムのランクが識別済み", &SDungeonBaseData::itemRankIdentified),
      K::Flag("レベル差で獲得経験値が変動", &SDungeonBaseData::experienceByLevelDifference),
      K::Flag("泥棒失敗しても生き残る", &SDungeonBaseData::thiefSurvivesFailedTheft),
      K::Flag("レベルが上がるとＨＰが全回復", &SDungeonBaseData::hpRestoredOnLevelUp),
      K::Flag("仲間が倒れると終了", &SDungeonBaseData::endWhenAllyFalls),
      K::Flag("モンスターがレベルアップで状態異常を回復", &SDungeonBaseData::monsterLevelUpCures),
      K::Flag("モンスターが同士討ちでランクアップ", &SDungeonBaseData::monstersRankUpByFriendlyFire),
      K::Flag("魂モンスターが憑依できる", &SDungeonBaseData::soulMonstersCanPossess),
      K::Flag("ダメージで所持金が減る", &SDungeonBaseData::damageReducesMoney),
      K::Flag("最後のフロアに店を出さない", &SDungeonBaseData::noShopOnLastFloor),
      K::Flag("店のあるフロアに落とし穴を出さない", &SDungeonBaseData::noPitfallOnShopFloor),
      K::Flag("最後のフロアに落とし穴を出さない", &SDungeonBaseData::noPitfallOnLastFloor),
      K::Flag("デバッグモード", &SDungeonBaseData::debugMode),
      K::Special("識別状態", kIdentify),
      K::Special("モンスター出現ループ", kMonsterLoop),
      K::Special("所持品", kStartingItems),
      K::Special("目標アイテム", kGoalItem),
      K::Special("目標階数", kGoalFloors),
      K::Special("攻撃力計算式", kAttackFormula),
      K::Special("投擲攻撃力計算式", kThrowAttackFormula),
      K::Special("防御力計算式", kDefenceFormula),
      K::Special("ダメージ計算式", kDamageFormula),
      K::Special("お金投擲ダメージ計算式", kGoldThrowFormula),
      K::Special("武器攻撃力計算式", kWeaponFormula),
      K::Special("盾防御力計算式", kShieldFormula),
      K::Special("状態異常", kPartyConditions),
      K::Special("敵状態異常", kMonsterConditions),
      K::Special("合成特技の魔力消費量", kCompositeSkillCost),
      K::Special("箱の大きさ", kBoxSizes),
      K::Special("地震ダメージ計算式", kEarthquakeFormula),
      K::Special("装備から吸収できる魔力倍率", kEquipmentMagicRatio),
      K::Special("魂モンスター捕獲率計算式", kSoulCaptureFormula),
      K::Special("個別識別状態", kIdentifiedKind),
      K::Special("時間制限", kTimeLimit),
      K::Special("クリアメッセージ", kClearMessage),
      K::Special("憑依中の満腹度減少量", kPossessionFullness),
  };
  return keys;
}

// Condition names and the counter they set: harmful (false) or beneficial (true), and
// the counter's position from 1. The party and the monster records share the names.
struct ConditionSlot {
  bool beneficial;
  // Counts from 1, while the arrays count from 0; CounterOf() makes the shift.
  int position;
};

const std::map<std::string, ConditionSlot>& ConditionNames() {
  // The names are held in CP932, the form SJ() gives, so a name cut from a cell is looked up
  // without conversion. Harmful positions 10, 11, 14 and 16 have no name here, so no row can set
  // them; both default sets leave them at 0.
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

// Returns a reference into `d`, so assigning to the result changes the record itself. For example,
// {false, 12} leads to harmful[11], which is 15 in the party defaults.
uint8_t& CounterOf(SDungeonBaseData::SConditionDurations& d, ConditionSlot slot) {
  auto& counters = slot.beneficial ? d.beneficial : d.harmful;
  return counters.at(static_cast<size_t>(slot.position - 1));
}

// Calls `apply` with the value cell and each following cell up to the first empty one.
template <class F>
void ForEachCellUntilEmpty(const std::string& value, std::string_view cursor, F apply) {
  // The cursor is a copy, so the caller's position does not move. An empty value cell means that
  // `apply` is not called at all, and cells beyond the first empty one are not looked at. The loop
  // relies on ReadTextField() giving empty text once the row is used up.
  std::string cell = value;
  while (!cell.empty()) {
    apply(cell);
    cell = ReadTextField(cursor);
  }
}

// Splits "name=value" at the first '='; without '=' the whole text is the name.
void SplitAssignment(const std::string& cell, std::string& name, std::string& value) {
  // Only the first '=' splits: "a=b=c" gives the name "a" and the value "b=c", so a formula may
  // contain '=' itself.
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

// Taking the defaults from Reset() keeps them in one place, and a new object equals a reset one.
SDungeonBaseData::SDungeonBaseData() { Reset(0, 0); }

SDungeonBaseData::~SDungeonBaseData() = default;

std::string SDungeonBaseData::GetFileName() const { return "base.txt"; }

SDungeonBaseData::SConditionDurations SDungeonBaseData::DefaultPartyConditions() {
  SConditionDurations d;
  // The order is that of the positions in ConditionNames(): the fourth harmful entry, 50, belongs
  // to the condition at {false, 4}. Moving an entry here without its position there would give its
  // turns to another condition.
  d.harmful = {15, 10, 30, 50, 15, 50, 2, 10, 10, 0, 0, 15, 10, 0, 30, 0};
  d.beneficial = {15, 0, 15, 30, 30, 50, 50, 200, 0, 0, 0, 0, 50, 0, 0, 0};
  return d;
}

SDungeonBaseData::SConditionDurations SDungeonBaseData::DefaultMonsterConditions() {
  SConditionDurations d;
  // Same order as the party's defaults. An entry of 255 is the value that stands for a permanent
  // condition.
  d.harmful = {20, 10, 255, 255, 50, 255, 2, 10, 10, 0, 0, 15, 255, 0, 30, 0};
  d.beneficial = {255, 0, 50, 30, 255, 50, 50, 0, 0, 0, 0, 0, 255, 0, 0, 0};
  return d;
}

// Puts the rules back to their defaults; the two arguments are not used. The key cache m_keys is
// left alone, since its answers depend only on the keyword list, which does not change.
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
  // Clearing first leaves exactly one default item, however often this runs. Rows of starting
  // items add to it, and only a "none" row takes it away.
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
  // One in eight: SChance::Test() draws with bound 8 and succeeds only on 0.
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

const std::vector<std::string_view>& SDungeonBaseData::Keywords() {
  // KeywordsOf() keeps the order of BaseKeys(), which is what lets ParseLine() use an index into
  // this list for that one. It is also the single list that m_keys is ever given here, as the
  // resolver requires.
  static const std::vector<std::string_view> keywords = KeywordsOf(BaseKeys());
  return keywords;
}

void SDungeonBaseData::ParseLine(IDungeonTableHost& host, CFormulaEvaluator& eval,
                                 const std::string& key, std::string_view cursor) {
  // Reading the value first moves `cursor` to the cell after it, where the special rows go on
  // reading.
  const std::string value = ReadTextField(cursor);
  const int found = m_keys.Find(key, Keywords());
  if (found < 0) {
    host.GetErrorLog().ReportDetail(SJ("この項目はありません"), key);
    return;
  }
  const SBoundKey<SDungeonBaseData>& bound = BaseKeys()[static_cast<size_t>(found)];
  // False comes back only for a special keyword, so a bound field ends the row here and its
  // further cells are ignored.
  if (bound.Apply(*this, value, eval)) return;
  ParseSpecial(host, eval, bound.special, value, cursor);
}

namespace {

// 識別状態: the identification chance of an item category (20 all of them, 0 none).
void ParseIdentifyChance(SDungeonBaseData& base, CFormulaEvaluator& eval, CErrorLog& log,
                         const std::string& value, std::string_view cursor) {
  // A negative result means an unknown category, 0 empties the map, 20 stands for the whole set,
  // and other numbers are a single category.
  const int kind = ParseItemKind(value);
  if (kind < 0) {
    log.ReportDetail(SJ("存在しないアイテムの種類です"), value);
    return;
  }
  if (kind == 0) {
    base.identifyChances.clear();
    return;
  }
  // Starts as a chance that can never succeed, which is what gets stored if the parse leaves it
  // untouched.
  SChance chance(0, 1);
  eval.ParseChance(ReadTextField(cursor), chance);
  // The first row naming a category keeps it until the map is emptied.
  if (kind == 20) {
    // emplace() does not overwrite. If category 3 already has a chance, this fills in the others
    // from 0 to 19 and leaves 3 as it was. Key 0 can only be filled this way, because a row naming
    // 0 alone empties the map.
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
  // The row has two layouts, told apart by the second cell after the value. If that cell is
  // filled, the numbers stand in the cells; otherwise they are taken from the value, and a lone
  // first cell is ignored.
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
    // The value "10,1,20" gives start floor 10, first floor 1 and last floor 20, and as there is
    // no fourth part, the level step becomes 0.
    SplitString(value, ',', parts);
    // With fewer than three parts the values without a source keep theirs.
    for (size_t i = 0; i < 3 && i < parts.size(); ++i) eval.EvaluateInt(parts[i], *fields[i]);
    cells[3] = parts.size() >= 4 ? parts[3] : std::string();
  }
  if (cells[3].empty()) {
    // An omitted step means no step. It does not keep the default of 1 that Reset() sets, unlike
    // the floors, which keep their values when their parts are missing.
    base.loopLevelStep = 0;
  } else {
    eval.EvaluateInt(cells[3], base.loopLevelStep);
  }
}

void ParseGoalFloors(SDungeonBaseData& base, CFormulaEvaluator& eval, CErrorLog& log,
                     const std::string& value, std::string_view cursor) {
  std::vector<std::string> parts;
  // Each row replaces the whole list, so of several such rows the last one counts. Within a row,
  // the floors of its cells are collected together.
  base.goalFloors.clear();
  ForEachCellUntilEmpty(value, cursor, [&](const std::string& cell) {
    SplitString(cell, ',', parts);
    for (const std::string& part : parts) {
      // Starting from 0 means that a part which yields no number fails the range test below and is
      // reported as too small. A bad part is dropped alone: "5,1000,20" keeps 5 and 20.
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
  // Any number other than kPartyConditions selects the monsters, so call this with just the two
  // condition codes.
  SDungeonBaseData::SConditionDurations& target =
      number == kPartyConditions ? base.partyConditions : base.monsterConditions;
  const auto& table = ConditionNames();
  ForEachCellUntilEmpty(value, cursor, [&](const std::string& cell) {
    std::string name, formula;
    SplitAssignment(cell, name, formula);
    const auto slot = table.find(name);
    if (slot == table.end()) {
      log.ReportDetail(SJ("存在しない状態異常です"), name);
      // Leaves the lambda only, so the remaining cells of the row are still applied.
      return;
    }
    int32_t turns = 0;
    eval.EvaluateInt(formula, turns);
    // The counter is one byte. Without this cap, 300 turns would be cut to their low 8 bits and
    // become 44; with it they become 255.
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
  // `cursor` already stands behind `first`, so the walk covers `first` and then the cells that
  // follow. An empty first cell changes no size.
  ForEachCellUntilEmpty(first, cursor, [&](const std::string& cell) {
    std::string name, formula;
    SplitAssignment(cell, name, formula);
    // Stays null when the name matches no box, which is how an unknown name is told from a known
    // one.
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
// ParseSpecial() looks formula codes up here, so a new formula needs an entry in this table as
// well as a case label there. With the label alone, its row would be accepted and nothing stored.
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

// Handles the rows that no single bound field can express. `value` is the cell after the key and
// `cursor` stands behind it. Starting items, clear messages and identified kinds build up over
// several rows, while goal floors, the goal item, the formulas and the time limit are replaced by
// each valid row.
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
        // "None" empties the list, default item included. Later rows can add to it again, so a
        // "none" row placed first starts the list from nothing.
        startingItems.clear();
        return;
      }
      SItemSpec spec;
      // The options are the rest of the row; without any, pass the value alone.
      const std::string options(cursor);
      // Parse() returning 0 is the one case in which the item is added; otherwise the list stays
      // as it was.
      if (spec.Parse(value, options, eval, log) == 0) startingItems.push_back(spec);
      return;
    }

    case kGoalItem: {
      if (IsNoneKeyword(value)) {
        // kNoId marks a dungeon without a goal item. An unknown name below is reported and leaves
        // the earlier goal in place.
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
          // The text is stored before the trial and does not depend on its outcome.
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
      // A missing part is passed to the evaluator as empty text, so neither index is used beyond
      // the end of `parts`.
      eval.EvaluateInt(parts.size() > 0 ? parts[0] : std::string(), compositeSkillCostFirst);
      eval.EvaluateInt(parts.size() > 1 ? parts[1] : std::string(), compositeSkillCostSecond);
      return;

    case kBoxSizes: ParseBoxSizes(*this, eval, log, cursor); return;

    case kEquipmentMagicRatio:
    case kPossessionFullness: {
      // Both rows are read alike, with limits 0 to 100; only the field they end in differs.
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
      // Exactly "off" removes the mark. Another text, or no cell at all, sets it, and naming a
      // kind twice changes nothing.
      if (ReadTextField(cursor) == "off") {
        identifiedKinds.erase(kind);
      } else {
        identifiedKinds.insert(kind);
      }
      return;
    }

    case kTimeLimit: {
      // ParseTimeLimit() only ever sets this flag and never clears it, so it has to start out
      // false.
      bool malformed = false;
      // The result is stored even if a part was malformed, that part counting as 0: "1:x" gives 60
      // seconds and an error report.
      timeLimitSeconds = ParseTimeLimit(value, malformed);
      if (malformed) log.Report(SJ("時間の指定が不正です"));
      return;
    }

    case kClearMessage:
      if (IsNoneKeyword(value)) {
        clearMessages.clear();
      } else {
        // Each row adds one message in row order, and a "none" row drops those collected so far.
        clearMessages.push_back(value);
      }
      return;
  }
}

// Converts "seconds", "minutes:seconds" or "hours:minutes:seconds" to seconds. "90" and "1:30"
// both give 90, and "1:00:00" gives 3600.
int32_t ParseTimeLimit(const std::string& text, bool& malformed) {
  // At most three parts; the last one holds whatever follows the second ':'.
  std::vector<std::string> parts;
  size_t pos = 0;
  // Stopping at two parts leaves one for the push after the loop. In "1:2:3:4" the last part is
  // "3:4", and reading it ends at the ':', so it counts as 3.
  while (parts.size() < 2) {
    const size_t colon = text.find(':', pos);
    if (colon == std::string::npos) break;
    parts.push_back(text.substr(pos, colon - pos));
    pos = colon + 1;
  }
  // Runs even when nothing follows the last ':', so there are always one to three parts. "5:"
  // gives an empty seconds part and 300 seconds in total.
  parts.push_back(text.substr(pos));

  constexpr int64_t kCap = int64_t{1} << 40;  // far beyond 32 bits, far from overflow
  auto readPart = [&](const std::string& part) -> int64_t {
    // An empty part counts as 0 and is not malformed, so ":30" is 30 seconds.
    if (part.empty()) return 0;
    size_t i = 0;
    bool negative = false;
    if (part[0] == '-') {
      negative = true;
      i = 1;
    }
    // At least one digit must follow the optional '-'. Text after the digits is ignored without
    // marking the part: "30s" reads as 30.
    if (i >= part.size() || part[i] < '0' || part[i] > '9') {
      malformed = true;
      return 0;
    }
    int64_t v = 0;
    for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i) {
      v = v * 10 + (part[i] - '0');
      // Capping after each digit keeps the next multiplication by 10 within 64 bits, however many
      // digits the part has.
      if (v > kCap) v = kCap;
    }
    // The sign belongs to its own part and not to the whole time: "-1:30" is -60 + 30, so -30.
    return negative ? -v : v;
  };

  // Units are assigned from the right, and those without a part stay 0.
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
  // Limit the sum before narrowing it: "999999:0:0" comes to 3599996400 seconds, which does not
  // fit 32 signed bits and becomes INT32_MAX.
  if (total > INT32_MAX) total = INT32_MAX;
  if (total < INT32_MIN) total = INT32_MIN;
  return static_cast<int32_t>(total);
}
