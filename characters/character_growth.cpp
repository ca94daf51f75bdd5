// Growth: base statistics from the monster record, the growth choices of the heroine's
// level-up bonus with their text, applying a choice, and the ally tactics' names.
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "characters/character.h"
#include "characters/character_control.h"
#include "characters/heart_soul.h"
#include "game/ability_control.h"
#include "game/game_resource.h"
#include "game/monster_families.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "tables/system_records.h"

using namespace characters;

namespace {

// Handles the heroine's growth bonus and the statistics a character takes from its monster record
// or from a heart. ListGrowthChoices gives choice codes, FormatGrowthChoices turns them into menu
// text, and ApplyGrowthChoice carries one out; all three must agree that a skill group g is coded
// as kGrowthFirstGroup + g. InitFromHeartItem builds a character from a heart, and
// TransformPlayerWithHeart copies such a form onto the heroine. The heroine as she was waits in
// sparePlayer_ until RevertPlayerTransformation brings her back.
constexpr uint16_t kFirstLearnable = 464;
constexpr uint16_t kLastLearnable = 512;

std::string FullWidth(int value) {
  static const char* const kDigits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
  std::string out;
  // The 64-bit copy lets even the lowest int be negated without overflow.
  int64_t v = value;
  const bool negative = v < 0;
  if (negative) v = -v;
  // The loop runs at least once, so 0 gives one digit. Digits come out lowest first and go in at
  // the front: 120 adds 0, then 2, then 1.
  do {
    out.insert(0, SJ(kDigits[v % 10]));
    v /= 10;
  } while (v > 0);
  return negative ? SJ("－") + out : out;
}

// For 10 and 15 the line is two spaces, then [10→15] and a line break. The arrow goes through SJ
// on its own, apart from the plain ASCII parts.
std::string ValueLine(int from, int to) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "  [%d", from);
  std::string line = buffer;
  std::snprintf(buffer, sizeof buffer, "%d]\n", to);
  return line + SJ("→") + buffer;
}

bool Learned(const SGameResource& game, uint16_t id) {
  return std::find(game.skills.begin(), game.skills.end(), id) != game.skills.end();
}

}  // namespace

namespace characters {

std::string GetAllyTacticName(int tactic) {
  static const char* const kNames[] = {"一緒に行動", "隣でサポート", "自由に探索",
                                       "その場で待機", "不動で待機", "ただちに帰還"};
  // Tactics are numbered 12 to 17, so 14 takes the name at index 2; other numbers give an empty
  // string.
  if (tactic < 12 || tactic > 17) return {};
  return SJ(kNames[tactic - 12]);
}

}  // namespace characters

// Overwrites the current values as well as the maxima, so anything restored from a heart has to be
// set after this call.
void SCharacter::LoadBaseStats() {
  const MonsterRecord& record = OwnRecord();
  maxHp = record.maxHp;
  hp = record.maxHp;
  maxAttack = attack = record.attack;
  maxDefence = defence = record.defence;
}

void CCharacterControl::ListGrowthChoices(std::vector<int>& out, SGameResource& game) const {
  out.clear();
  const SPlayer& h = player_;
  const SDungeonFloorData& floor = game.dungeonData.floor;
  if (h.GetFamilyOf(false) == monster_family::kVaz && floor.magicUsed) {
    // The set lists a group once however many unlearned skills it has, and in ascending order.
    std::set<int> groups;
    for (uint16_t id = kFirstLearnable; id <= kLastLearnable; ++id) {
      if (Learned(game, id)) continue;
      const int g = game.abilities->GetSkillClass(id);
      if (g >= 1) groups.insert(g);
    }
    for (int g : groups) out.push_back(kGrowthFirstGroup + g);
  }
  // The limits are compared with the stored maxima, while FormatGrowthChoices shows HP, attack and
  // defence through the getters that take the game state.
  if (h.GetStoredMaxHpWhole() < floor.maxHpLimit) out.push_back(kGrowthMaxHp);
  if (h.maxAttack < floor.strengthLimit) out.push_back(kGrowthAttack);
  if (h.maxDefence < floor.defenceLimit) out.push_back(kGrowthDefence);
  if (h.maxFullness < floor.maxFullnessLimit) out.push_back(kGrowthFullness);
  if (floor.magicUsed) out.push_back(kGrowthMagic);
  // Keeping the bonus is offered only while there is room in ten entries: five skill groups and
  // all five statistics fill them, and it is left out.
  if (out.size() < 10) out.push_back(kGrowthKeep);
}

// Builds two blocks, all labels and then all values. Each choice must add exactly one line to
// both, so that with count the reader can pair line n of the labels with line n of the values.
void FormatGrowthChoices(const std::vector<int>& choices, std::string& out, int& count,
                         SGameResource& game) {
  SPlayer& h = CharactersOf(game).GetPlayer();
  const SDungeonBaseData& base = game.baseData;
  const SDungeonFloorData& floor = game.dungeonData.floor;
  std::string labels, values;
  for (int choice : choices) {
    switch (choice) {
      case kGrowthKeep:
        labels += SJ("保留");
        values += " \n";
        break;
      case kGrowthMaxHp: {
        labels += SJ("最大ＨＰ＋") + FullWidth(base.hpBonus);
        const int now = h.GetMaxHP(game);
        values += ValueLine(now, std::min(now + base.hpBonus, floor.maxHpLimit));
        break;
      }
      case kGrowthAttack: {
        labels += SJ("ちから＋") + FullWidth(base.strengthBonus);
        const int now = h.GetMaxAttackTotal(game);
        values += ValueLine(now, std::min(now + base.strengthBonus, floor.strengthLimit));
        break;
      }
      case kGrowthDefence: {
        labels += SJ("まもり＋") + FullWidth(base.defenceBonus);
        const int now = h.GetMaxDefenceTotal(game);
        values += ValueLine(now, std::min(now + base.defenceBonus, floor.defenceLimit));
        break;
      }
      case kGrowthFullness:
        labels += SJ("最大満腹度＋") + FullWidth(base.fullnessBonus);
        values += ValueLine(h.maxFullness, std::min(h.maxFullness + base.fullnessBonus, floor.maxFullnessLimit));
        break;
      case kGrowthMagic:
        labels += SJ("魔力＋") + FullWidth(base.magicBonus);
        values += ValueLine(game.magicPower, std::min(game.magicPower + base.magicBonus, floor.magicLimit));
        break;
      default: {
        const int g = choice - kGrowthFirstGroup;
        labels += CAbilityControl::GetSkillCategoryName(g) + SJ("を習得");
        int known = 0;
        // Counts the skills already learned in this group, for the bracketed number.
        for (uint16_t id : game.skills)
          if (game.abilities->GetSkillClass(id) == g) ++known;
        values += SJ("[現在の習得数:") + std::to_string(known) + "]" + " \n";
        break;
      }
    }
    labels += "\n";
  }
  out = labels + values;
  count = static_cast<int>(choices.size());
}

// Returns true if a bonus was spent. The codes refused in the default case return before
// growthDraw and levelMark change, so keeping the bonus does not move the mark.
bool CCharacterControl::ApplyGrowthChoice(int choice, SGameResource& game) {
  SPlayer& h = player_;
  const SDungeonBaseData& base = game.baseData;
  switch (choice) {
    case kGrowthMaxHp: h.AddStoredMaxHP(base.hpBonus, game); break;
    case kGrowthAttack:
      h.AddMaxAttack(base.strengthBonus, game);
      h.AddAttack(base.strengthBonus);
      break;
    case kGrowthDefence:
      h.AddMaxDefence(base.defenceBonus, game);
      h.AddDefence(base.defenceBonus);
      break;
    case kGrowthFullness:
      h.AddMaxFullness(base.fullnessBonus, game.dungeonData.floor.maxFullnessLimit);
      h.AddFullness(base.fullnessBonus, false);
      break;
    case kGrowthMagic: game.AddMagicPower(base.magicBonus, false); break;
    default:
      if (choice <= kGrowthKeep || choice == kGrowthFirstGroup) return false;
      game.LearnRandomSkill(h, choice - kGrowthFirstGroup);
      break;
  }
  h.growthDraw = static_cast<int>(game.rand.GetRaw());
  // The next bonus is due one interval later.
  game.levelMark += base.levelUpBonus;
  return true;
}

// ------------------------------------------------------------------ hearts

int SCharacter::InitFromHeartItem(SGameResource& game, const SHeartSoul& heart) {
  if (!heart.HoldsSoul()) return 1;
  const CCharacterControl* roster = GetOwner();
  if (roster != nullptr && roster->GetMonsterTypeCount() > 0 && heart.monsterType >= roster->GetMonsterTypeCount())
    return 2;
  Reset();
  monsterType = heart.monsterType;
  const MonsterRecord& record = OwnRecord();
  sizeClass = record.sizeClass;
  name = record.name;
  bossFlag = 0;
  heldItem = kNoId;
  sleepDepth = 0;
  kind = kKindAlly;
  growthClass = heart.growthClass;
  allyTactic = heart.tactic;
  LoadBaseStats();
  experience = heart.experience;
  game.AddCharacterExp(*this, 0, false, true);
  // Set after LoadBaseStats, which filled hp to the record's maximum; the heart's own value must
  // be the one that stays.
  hp = heart.value;
  AddHP(0, game);
  name = heart.name;
  abilities = heart.abilities;
  magic = heart.magic;
  heartItem = kNoId;
  lookByte = (heart.itemFlags & SHeartSoul::kLookFlag) != 0 ? 1 : 0;
  heldItem = -1;
  speedClass = GetSpeed(game) + 1;
  return 0;
}

// Returns 1 for a heart without a soul or with no HP left, and 2 if the form cannot be built; the
// heroine is untouched in both cases.
int CCharacterControl::TransformPlayerWithHeart(const SHeartSoul& heart, uint16_t item, SGameResource& game) {
  if (!heart.HoldsSoul() || heart.value <= 0) return 1;
  SMonster form;
  // The form is built apart from her, and needs the owner so that the type range can be checked.
  form.SetOwner(this);
  if (form.InitFromHeartItem(game, heart) != 0) return 2;
  // This must come before the first change to player_, since the revert restores this copy. It
  // replaces whatever the spare held.
  sparePlayer_ = player_;
  SPlayer& h = player_;
  h.kind = kKindAlly;
  h.reservedWord = form.reservedWord;
  h.monsterType = form.monsterType;
  h.level = form.level;
  h.hp = form.hp;
  h.maxHp = form.GetStoredMaxHpWhole();
  h.hpFraction = 0;
  h.attack = form.attack;
  h.maxAttack = form.maxAttack;
  h.defence = form.defence;
  h.maxDefence = form.maxDefence;
  h.experience = form.experience;
  h.growthClass = form.growthClass;
  h.lookByte = form.lookByte;
  h.abilities = form.abilities;
  h.magic = form.magic;
  h.heartItem = form.heartItem;
  h.sizeClass = GetMonsterRecord(form.monsterType).sizeClass;
  h.speedClass = h.GetSpeed(game) + 1;
  h.RefreshTurnFlags(game);
  h.ResetAnimationPhase();
  // Read from the spare, because h.monsterType is already that of the form.
  h.transformMarker = static_cast<uint16_t>(sparePlayer_.monsterType);
  // Replaces the form's empty heartItem, so that the revert knows which item gets the HP back.
  h.heartItem = item;
  return 0;
}

// Does nothing unless she is transformed, so an old spare is not restored by mistake.
void CCharacterControl::RevertPlayerTransformation(SGameResource& game) {
  if (!player_.IsHeartTransformed()) return;
  const uint16_t heart = player_.heartItem;
  // 0 HP is stored as -1, other values as they are: 35 stays 35. TransformPlayerWithHeart refuses
  // values of 0 or less.
  const int stored = player_.GetHP() == 0 ? -1 : player_.GetHP();
  if (heart != kNoId) game.items.Lower().SetValue(heart, stored);
  // Fullness, position and direction carry over from the transformed time; they are saved here
  // because the next assignment replaces the whole player.
  const double fullness = player_.fullness;
  const int maxFullness = player_.maxFullness;
  const int x = player_.x, y = player_.y, direction = player_.direction;
  player_ = sparePlayer_;
  player_.fullness = fullness;
  player_.maxFullness = maxFullness;
  player_.x = x;
  player_.y = y;
  player_.direction = direction;
  player_.transformMarker = kNoId;
  player_.speedClass = player_.GetSpeed(game) + 1;
  player_.RefreshTurnFlags(game);
  player_.ResetAnimationPhase();
  // Without this she would come back with the HP of the spare copy although the form had run out.
  if (stored <= 0) player_.SetHP(0, game);
}
