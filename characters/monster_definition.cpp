/*
 * Translates the monster table's words to codes and back, and answers whether a skill belongs to
 * the monster or support set. All lookups share one process-wide SKeywordMaps, filled once by
 * Build; its keys are converted to Shift-JIS, so callers must pass text in that encoding. The
 * skill sets start as ids and are turned into ability-table positions by RemapMonsterSkillSets.
 * IsMonsterSkill and IsSupportSkill map their argument before testing, so the remap has to come
 * before them.
 */
#include "characters/monster_definition.h"

#include <algorithm>
#include <bitset>
#include <map>
#include <mutex>

#include "game/ability_control.h"
#include "game/cache_check.h"
#include "platform/sjis.h"
#include "shell/error_log.h"
#include "tables/no_id.h"

namespace {

struct SKeywordMaps {
  // Ordered with std::less<> so cells are looked up as views, without a copy.
  std::map<std::string, uint16_t, std::less<>> attributes;
  // Keyed by a single flag bit, with 0 for the fallback name; a combined value such as 5 is not
  // found here.
  std::map<uint16_t, std::string> attributeNames;
  std::map<std::string, uint16_t, std::less<>> behaviours;
  std::map<std::string, uint16_t, std::less<>> sleeps;
  std::map<std::string, int, std::less<>> companions;
  std::vector<uint16_t> monsterSkillIds;
  std::vector<uint16_t> supportSkillIds;
  std::vector<uint16_t> monsterSkills;  // as used by the queries (ids or positions)
  std::vector<uint16_t> supportSkills;
  // The two sets as one bit per value, set whenever the sets are: every monster's skill
  // choice asks of each of its skills whether it is in them.
  std::bitset<0x10000> inEither;
  std::bitset<0x10000> inSupport;
  // Has to run after each change to monsterSkills or supportSkills, or the bit tests would answer
  // for the old sets. The bitsets span all 16-bit values, so set() cannot go out of range.
  void Index() {
    inEither.reset();
    inSupport.reset();
    for (uint16_t v : monsterSkills) inEither.set(v);
    for (uint16_t v : supportSkills) {
      inEither.set(v);
      inSupport.set(v);
    }
  }
};

SKeywordMaps& Maps() {
  static SKeywordMaps maps;
  return maps;
}

// Guards the one build only. RemapMonsterSkillSets rewrites the sets without a lock, so it must
// not overlap with queries on another thread.
std::once_flag g_buildOnce;

void Build() {
  SKeywordMaps& m = Maps();
  const auto add = [](auto& map, const char* utf8, auto value) {
    map.emplace(sjis::FromUtf8(utf8), value);
  };
  add(m.attributes, "無", uint16_t{0});
  add(m.attributes, "人", uint16_t{1});
  add(m.attributes, "獣", uint16_t{2});
  add(m.attributes, "飛", uint16_t{4});
  add(m.attributes, "吸", uint16_t{8});
  add(m.attributes, "死", uint16_t{16});
  add(m.attributes, "水", uint16_t{32});
  // The long names share the map with the one-character ones and give the same flags.
  add(m.attributes, "ノーマル", uint16_t{0});
  add(m.attributes, "人形", uint16_t{1});
  add(m.attributes, "飛行", uint16_t{4});
  add(m.attributes, "ドレイン", uint16_t{8});
  add(m.attributes, "アンデッド", uint16_t{16});
  add(m.attributes, "水棲", uint16_t{32});
  const char* const kNames[] = {"ノーマル", "人形", "獣", "飛行", "ドレイン", "アンデッド", "水棲"};
  m.attributeNames[0] = sjis::FromUtf8(kNames[0]);
  // Name i belongs to bit i - 1: i = 3 gives 1 << 2 = 4, the flag of "飛行".
  for (int i = 1; i <= 6; ++i) {
    m.attributeNames[static_cast<uint16_t>(1 << (i - 1))] = sjis::FromUtf8(kNames[i]);
  }
  const char* const kBehaviours[] = {"通常", "不動", "逃走", "撤退", "ゴールド", "アイテム",
                                     "ランダム", "間隔", "知的", "穴掘り", "味方", "魔法陣"};
  // The position in the list is the code, so the order must follow MonsterBehaviour: "撤退" at index
  // 3 is kBehaviourRetreat.
  for (uint16_t i = 0; i < 12; ++i) add(m.behaviours, kBehaviours[i], i);
  add(m.sleeps, "なし", uint16_t{0});
  add(m.sleeps, "無し", uint16_t{0});
  add(m.sleeps, "浅い", uint16_t{2});
  add(m.sleeps, "深い", uint16_t{4});
  add(m.sleeps, "瞑想", uint16_t{5});
  add(m.companions, "ヴェルミラ", 0);
  m.companions.emplace("vaz", 1);
  m.companions.emplace("zid", 2);
  m.companions.emplace("voz", 3);

  // Both ends are included: 426 to 428 adds three ids.
  const auto range = [](std::vector<uint16_t>& out, int from, int to) {
    for (int id = from; id <= to; ++id) out.push_back(static_cast<uint16_t>(id));
  };
  auto& s = m.monsterSkillIds;
  s = {392};
  range(s, 394, 408);
  range(s, 410, 419);
  range(s, 421, 424);
  range(s, 426, 428);
  range(s, 435, 436);
  range(s, 440, 442);
  range(s, 444, 446);
  s.push_back(450);
  range(s, 459, 462);
  range(s, 464, 472);
  m.supportSkillIds = {429, 430, 431, 432, 443};
  m.monsterSkills = m.monsterSkillIds;
  m.supportSkills = m.supportSkillIds;
  m.Index();
}

// The type of the result is that of the map's values, and the caller picks the value that stands
// for a missing key.
template <typename Map>
auto Lookup(const Map& map, std::string_view key, decltype(map.begin()->second) none) {
  const auto it = map.find(key);
  return it == map.end() ? none : it->second;
}

uint16_t Mapped(uint16_t skill, const CAbilityControl& abilities) {
  return abilities.GetAbilityIndex(CAbilityControl::kCharacterTable, skill);
}

bool Contains(const std::vector<uint16_t>& set, uint16_t value) {
  return std::find(set.begin(), set.end(), value) != set.end();
}

}  // namespace

void BuildMonsterKeywordMaps() { std::call_once(g_buildOnce, Build); }

uint16_t ParseMonsterAttribute(std::string_view keyword, CErrorLog* log) {
  BuildMonsterKeywordMaps();
  const auto& map = Maps().attributes;
  const auto it = map.find(keyword);
  if (it != map.end()) return it->second;
  if (log != nullptr) log->ReportDetail(SJ("存在しないモンスター属性です"), keyword);
  return 0;
}

// Each character is looked up alone: "人水" gives 1 | 32 = 33. A long name does not work as a unit
// here; in "飛行" the first character gives 4 and the second is unknown.
uint16_t ParseMonsterAttributes(std::string_view text, CErrorLog* log) {
  uint16_t flags = 0;
  for (size_t i = 0; i < text.size();) {
    // A lead byte at the very end counts as one byte, which keeps the step within the text. The
    // cast matters because char may be signed.
    size_t len = sjis::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    flags |= ParseMonsterAttribute(text.substr(i, len), log);
    i += len;
  }
  return flags;
}

uint16_t ParseInitialSleep(std::string_view keyword, CErrorLog* log) {
  BuildMonsterKeywordMaps();
  const auto& map = Maps().sleeps;
  const auto it = map.find(keyword);
  if (it != map.end()) return it->second;
  if (log != nullptr) log->ReportDetail(SJ("存在しない初期眠りです"), keyword);
  return 0;
}

// Needed beside ParseInitialSleep, whose 0 can mean either "なし" or an unknown word.
bool IsInitialSleepKeyword(std::string_view keyword) {
  BuildMonsterKeywordMaps();
  return Maps().sleeps.count(keyword) != 0;
}

uint16_t ParseBehaviour(std::string_view keyword, CErrorLog* log) {
  BuildMonsterKeywordMaps();
  const auto& map = Maps().behaviours;
  const auto it = map.find(keyword);
  if (it != map.end()) return it->second;
  if (log != nullptr) log->ReportDetail(SJ("存在しない行動です"), keyword);
  return 0;
}

// A flag value of 33 gives "人形/水棲". Bits without a name are skipped, so they add no stray
// separator.
std::string FormatMonsterAttributes(uint16_t flags) {
  BuildMonsterKeywordMaps();
  std::string out;
  for (int bit = 0; bit < 16; ++bit) {
    const uint16_t flag = static_cast<uint16_t>(1u << bit);
    if ((flags & flag) == 0) continue;
    const auto it = Maps().attributeNames.find(flag);
    if (it == Maps().attributeNames.end()) continue;
    if (!out.empty()) out += "/";
    out += it->second;
  }
  return out.empty() ? Maps().attributeNames[0] : out;
}

int GetCompanionCode(std::string_view name) {
  BuildMonsterKeywordMaps();
  return Lookup(Maps().companions, name, 255);
}

// Searches by value, as the map is keyed by name; an unknown code, 255 included, gives an empty
// string.
std::string GetCompanionName(int code) {
  BuildMonsterKeywordMaps();
  for (const auto& [name, value] : Maps().companions) {
    if (value == code) return name;
  }
  return {};
}

int GetAnimationPeriod(int speedClass) {
  static const int kPeriods[] = {36, 18, 9, 6, 4};
  // Classes outside the table fall back to the 9 frames of class 2.
  if (speedClass < 0 || speedClass > 4) return kPeriods[2];
  return kPeriods[speedClass];
}

// The reference stays valid for the whole run, but a later remap changes its contents and
// invalidates iterators into it.
const std::vector<uint16_t>& GetMonsterSkillSet() {
  BuildMonsterKeywordMaps();
  return Maps().monsterSkills;
}

const std::vector<uint16_t>& GetSupportSkillSet() {
  BuildMonsterKeywordMaps();
  return Maps().supportSkills;
}

void RemapMonsterSkillSets(const CAbilityControl& abilities) {
  BuildMonsterKeywordMaps();
  SKeywordMaps& m = Maps();
  // Always mapped from the original ids, so loading the tables again maps afresh.
  m.monsterSkills.clear();
  for (uint16_t id : m.monsterSkillIds) m.monsterSkills.push_back(Mapped(id, abilities));
  m.supportSkills.clear();
  for (uint16_t id : m.supportSkillIds) m.supportSkills.push_back(Mapped(id, abilities));
  m.Index();
}

bool IsMonsterSkill(uint16_t skill, const CAbilityControl& abilities) {
  const uint16_t mapped = Mapped(skill, abilities);
  // This must come before the threshold below, which kNoId would pass as well.
  if (mapped == kNoId) return false;
  BuildMonsterKeywordMaps();
  const bool in = Maps().inEither.test(mapped);
  if (cachecheck::On())
    cachecheck::Compare("monster skill set membership", in ? 1 : 0,
                        Contains(Maps().monsterSkills, mapped) || Contains(Maps().supportSkills, mapped) ? 1 : 0);
  // Positions from 459 on count as monster skills even when neither set holds them. The
  // cross-check above therefore compares only the set membership, without this threshold.
  return mapped >= 459 || in;
}

// Has no threshold like that of IsMonsterSkill: only members of the support set pass. Those same
// skills also count as monster skills there, since inEither covers both sets.
bool IsSupportSkill(uint16_t skill, const CAbilityControl& abilities) {
  const uint16_t mapped = Mapped(skill, abilities);
  if (mapped == kNoId) return false;
  BuildMonsterKeywordMaps();
  const bool in = Maps().inSupport.test(mapped);
  if (cachecheck::On())
    cachecheck::Compare("support skill set membership", in ? 1 : 0, Contains(Maps().supportSkills, mapped) ? 1 : 0);
  return in;
}
