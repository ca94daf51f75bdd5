// Money, magic power, learned abilities, skills, experience and levels of the master game
// state.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "game/advice_bit_array.h"
#include "game/cache_check.h"
#include "game/effect_kinds.h"
#include "game/game_resource.h"
#include "game/sound_ids.h"
#include "game/spell_circle_ids.h"
#include "game/monster_families.h"
#include "platform/sjis.h"
#include "shell/settings_file.h"
#include "tables/no_id.h"
#include "tables/weighted_pick.h"

namespace {

// Experience is the source from which levels are worked out: ExpCurve gives the total a level
// needs, GetLevelForExp inverts it, and AddExpCommon stores new experience and then moves the
// level to match. ChangeCharacterLevel also works through experience, by computing the amount that
// lands on the wanted level. Monsters outside that path change rank or level directly. A level
// gained by the companion family leads on to CatchUpSkills and so to LearnRandomSkill.
// GrantPendingExp pays out what characters have stored up, the heroine first, then the ally slots,
// then the remaining roster.
constexpr uint16_t kFirstRandomSkill = 464;
constexpr uint16_t kLastRandomSkill = 512;
// Also the origin of the bit numbers in learnedBits: skill 464 is bit 1 and skill 512 is bit 49.
constexpr uint16_t kStarSkill = 463;

// Money counters stay in 0..999,999,999: a gain that passes the top stops there and a loss
// that would go below 0 stops at 0.
int32_t SaturatedMoney(int32_t old, int amount) {
  // Summed in 64 bits, since two 32-bit values can overflow before the limits are tested.
  int64_t sum = static_cast<int64_t>(old) + amount;
  if (amount > 0 && sum > SGameResource::kMoneyMax) return SGameResource::kMoneyMax;
  if (amount < 0 && sum < 0) return 0;
  return static_cast<int32_t>(sum);
}

int ClampToInt(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int>(v);
}

}  // namespace

// Total experience needed to stand at a level. Step k costs k*(k-1)*growth/2, so with growth 10
// and a high limit the steps cost 0, 10, 30 and 60, and levels 1 to 4 need 0, 10, 40 and 100.
static int32_t ExpCurveAnew(int level, int growth, int limit) {
  if (level <= 0 || growth <= 0) return 0;
  int64_t n = level;
  int64_t sum = 0;
  int64_t i = 1;
  auto step = [&](int64_t k) { return k * (k - 1) * growth / 2; };
  while (n > 1 && i < 100) {
    int64_t s = step(i);
    // The first step above the limit ends the climb, and its own cost, not the limit, is charged
    // for every level left. With growth 10 and limit 25, level 4 needs 0 + 10 + 2*30 = 70.
    if (s > limit) break;
    --n;
    sum += s;
    ++i;
  }
  if (n > 0) {
    // One level is left after a full climb, more when the limit or the 100-step bound ended it;
    // all of them cost the same step.
    int64_t s = step(i);
    // n * s can pass 64 bits only far above the 32-bit result; stop there.
    if (s > 0 && n > (INT64_MAX - sum) / s) return INT32_MAX;
    sum += n * s;
  }
  return static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

// A table of 256 entries with one place per hash: a new point simply overwrites the old one there.
// Being thread_local, it needs no lock.
int32_t ExpCurve(int level, int growth, int limit) {
  // Every pass of a turn checks the heroine's level against the curve, a walk over the
  // levels; a run asks for few distinct points of it, so the answers are kept by argument.
  struct SKept {
    int level = -1, growth = 0, limit = 0;
    int32_t value = 0;
  };
  thread_local std::array<SKept, 256> kept;
  const uint32_t key = static_cast<uint32_t>(level) * 2654435761u ^ static_cast<uint32_t>(growth) * 40503u ^
                       static_cast<uint32_t>(limit) * 97u;
  SKept& entry = kept[(key >> 8) & 255];
  // All three arguments are compared, so a hash collision costs a recalculation and never gives a
  // wrong answer. Level -1 marks an unused entry, which is why negative levels are not answered
  // from the table.
  if (entry.level == level && entry.growth == growth && entry.limit == limit && level >= 0) {
    // With checking on, the kept answer is compared with a fresh calculation, so any new input to
    // the curve must also join the key.
    if (cachecheck::On())
      cachecheck::Compare("experience curve", entry.value, ExpCurveAnew(level, growth, limit));
    return entry.value;
  }
  entry = {level, growth, limit, ExpCurveAnew(level, growth, limit)};
  return entry.value;
}

// ------------------------------------------------------------------ money

int SGameResource::AddGold(int amount) {
  gold = SaturatedMoney(gold, amount);
  return 0;
}

void SGameResource::AddBalance(int amount) { balance = SaturatedMoney(balance, amount); }

void SGameResource::AddSavings(int amount) { savings = SaturatedMoney(savings, amount); }

// ------------------------------------------------------------------ magic power

int SGameResource::GetMagicPower() const {
  // Reads as 0 on a storage run or where the floor does not use magic, but the stored amount is
  // left alone and counts again elsewhere.
  if (IsStorageRun() || !GetFloorRules().magicUsed) return 0;
  return magicPower;
}

// The stored amount changes even on floors that do not use magic; there only the sound and message
// are dropped.
void SGameResource::AddMagicPower(int amount, bool show) {
  if (amount == 0 || IsStorageRun()) return;
  const SFloorRules rules = GetFloorRules();
  bool messagesShown = show && rules.magicUsed;
  int64_t change = amount;
  // Adding 50 before the division rounds a gain to the nearest whole: 5 at a rate of 150 gives
  // 800/100 = 8.
  if (specialRule.rulesEnabled) change = (change * specialRule.magicGainRate + 50) / 100;
  int64_t next = static_cast<int64_t>(magicPower) + change;
  if (next < 0) next = 0;
  if (next > rules.maxMagic) next = rules.maxMagic;
  int32_t old = magicPower;
  magicPower = static_cast<int32_t>(next);
  // At a bound nothing moves, so nothing is announced.
  if (!messagesShown || magicPower == old) return;
  PlaySE(change > 0 ? se::kMagicGained : se::kMagicLost);
  std::string text;
  // The number shown is the scaled change before the bounds cut it: a gain of 10 at 95 out of 100
  // stores 100 and reports 10.
  if (change > 0) {
    text = GetNumberText(ClampToInt(change)) + SJ("の魔力を得た。");
    ObtainAdvice(23);
  } else {
    text = GetNumberText(ClampToInt(-change)) + SJ("の魔力を失った。");
  }
  PostOrRecord(text, GetGameConfig().noMagicGainMessage);
}

// Takes the cost as a negative number and ignores a positive one. The spent total records the cost
// as asked, before any special rule scales it.
void SGameResource::SpendMagicPower(int amount) {
  if (amount > 0) return;
  floorPlayData.Lower().AddSpentMagic(-amount);
  AddMagicPower(amount, false);
}

// ------------------------------------------------------------------ learned abilities

bool SGameResource::ToggleLearnedAbility(uint16_t monsterKind) {
  // The same call learns and forgets: a kind already in the list is removed, another takes the
  // first empty slot. Returns true if the list changed.
  if (monsterKind == kNoId) return false;
  auto it = std::find(learnedAbilities.begin(), learnedAbilities.end(), monsterKind);
  std::string name = characters.Lower().GetMonsterName(monsterKind);
  if (it != learnedAbilities.end()) {
    // Later entries move up one place, keeping their order, and the freed last slot becomes kNoId,
    // so empty slots stay together at the end.
    std::move(it + 1, learnedAbilities.end(), it);
    learnedAbilities.back() = kNoId;
    messages.AddMessage(name + SJ("の能力を 忘れた。"), -1, 1, true);
    return true;
  }
  auto empty = std::find(learnedAbilities.begin(), learnedAbilities.end(), kNoId);
  // With every slot taken the new kind has no room: it is refused without a message.
  if (empty == learnedAbilities.end()) return false;
  *empty = monsterKind;
  messages.AddMessage(name + SJ("の能力を 覚えた！"), -1, 1, true);
  return true;
}

// formIndex is a position in the list, not a kind, so after an earlier entry is forgotten the same
// index gives the kind that moved up. An index out of range gives kNoId.
uint16_t SGameResource::GetStoredForm() const {
  if (formIndex < 0 || formIndex >= static_cast<int32_t>(learnedAbilities.size())) return kNoId;
  return learnedAbilities[static_cast<size_t>(formIndex)];
}

bool SGameResource::LearnMonsterAbility(ICharacter& character, uint16_t monsterKind) {
  if (character.GetFamily(false) != monster_family::kVoz || monsterKind == kNoId) return false;
  // The effect is added before the list is tried, so it appears even when a full list refuses the
  // kind.
  AddEffect(character.GetX(), character.GetY(), burst::kChange);
  return ToggleLearnedAbility(monsterKind);
}

// ------------------------------------------------------------------ skills

void SGameResource::LearnRandomSkill(ICharacter& character, int skillClass) {
  if (character.GetFamily(false) != monster_family::kVaz) return;
  const bool isPlayer = &character == &GetPlayer();
  // The heroine's skills are kept in their own list, other characters' in their ability slots, so
  // both the test and the storing below split on isPlayer.
  auto known = [&](uint16_t id) {
    if (isPlayer) return std::find(skills.begin(), skills.end(), id) != skills.end();
    for (int s = 0; s < kAbilitySlots; ++s)
      if (character.GetAbility(s) == id) return true;
    return false;
  };
  std::vector<uint16_t> candidates;
  for (uint16_t id = kFirstRandomSkill; id <= kLastRandomSkill; ++id)
    if (abilities->GetSkillClass(id) == skillClass && !known(id)) candidates.push_back(id);
  if (candidates.empty()) return;
  const int n = static_cast<int>(candidates.size());
  std::vector<int32_t> weights(n);
  for (int k = 0; k < n; ++k) {
    int m = n - k;
    // With four candidates the weights are 9, 7, 5 and 4; the added 4 keeps the last ones from
    // dropping to 0.
    weights[k] = m * (m + 1) / 4 + 4;  // earlier ids are likelier
  }
  int pick = PickWeighted(weights, rand);
  if (pick < 0 || pick >= n) return;
  uint16_t id = candidates[pick];
  const bool shown = GetFloorRules().magicUsed;
  if (isPlayer) {
    skills.push_back(id);
    // The list and the bit set are updated together and must stay in step.
    SetBit(learnedBits, id - kStarSkill, true);
    if (shown) messages.AddMessage(GetAbilityNameText(id) + SJ("を覚えた！"), -1, -1, true);
    return;
  }
  // The first empty slot takes the skill. If none is empty, nothing is learned and no message
  // appears.
  for (int s = 0; s < kAbilitySlots; ++s) {
    if (character.GetAbility(s) != kNoId) continue;
    character.SetAbility(s, id);
    if (shown)
      messages.AddMessage(GetCharacterNameText(character) + SJ("は ") + GetAbilityNameText(id) +
                               SJ("を覚えた！"),
                           -1, -1, true);
    return;
  }
}

// Brings the number of class 0 skills up to one for every three levels; the heroine's star skill
// does not count.
void SGameResource::CatchUpSkills(ICharacter& character) {
  if (character.GetFamily(false) != monster_family::kVaz) return;
  const bool isPlayer = &character == &GetPlayer();
  int count = 0;
  if (isPlayer) {
    for (uint16_t id : skills)
      if (id != kStarSkill && abilities->GetSkillClass(id) == 0) ++count;
  } else {
    for (int s = 0; s < kAbilitySlots; ++s) {
      uint16_t id = character.GetAbility(s);
      if (id != kNoId && abilities->GetSkillClass(id) == 0) ++count;
    }
  }
  // Worked out once, so the loop ends even when no candidates remain. At level 10 with one such
  // skill, 10/3 - 1 = 2 are learned.
  for (int missing = character.GetLevel() / 3 - count; missing > 0; --missing)
    LearnRandomSkill(character, 0);
}

// ------------------------------------------------------------------ experience

int32_t SGameResource::GetExpForLevel(int level, const ICharacter& character) const {
  uint16_t type = character.GetMonsterType();
  if (type == kNoId) return -1;
  int growth;
  if (&character == &GetPlayer()) {
    growth = baseData.experienceType;
  } else if (type <= 23) {
    // A positive ally setting replaces the growth in the character's own record; 0 or less leaves
    // the record in force.
    growth = baseData.allyExperienceType > 0 ? baseData.allyExperienceType
                                             : character.GetRecordGrowth();
  } else {
    growth = character.GetRecordGrowth();
    if (character.GetGrowthClass() == 3) growth *= 2;
  }
  return ExpCurve(level, growth, baseData.maxExperienceToNextLevel);
}

// Finds the hundred first and then halves within it, so a high level takes few curve lookups. The
// result never passes the character's maximum level.
int SGameResource::GetLevelForExp(uint32_t exp, const ICharacter& character) const {
  // -1 (no type) reads as all bits set: no experience reaches it.
  auto need = [&](int level) { return static_cast<uint32_t>(GetExpForLevel(level, character)); };
  int base = 0;
  while (base < 1000 && exp >= need(base + 100)) base += 100;
  int low = 0;
  int high = 100;
  // Keeps the need of low within exp and narrows until the two bounds are next to each other. With
  // growth 10 and 50 experience it ends at low 3 (needs 40) and high 4 (needs 100).
  while ((high - low) / 2 > 0) {
    int middle = low + (high - low) / 2;
    if (need(base + middle) <= exp)
      low = middle;
    else
      high = middle;
  }
  // Tests the upper bound itself, which the halving never does.
  for (int k = low + 1; k <= high; ++k) {
    if (need(base + k) > exp) break;
    low = k;
  }
  return std::min(character.GetMaxLevel(*this), base + low);
}

int SGameResource::LevelForExpChange(const ICharacter& character, uint32_t exp, int amount, int old,
                                     int cap) const {
  auto need = [&](int level) { return static_cast<uint32_t>(GetExpForLevel(level, character)); };
  // The next level's need is asked once: the test of a large change and the first step up
  // both read it.
  const uint32_t next = need(old + 1);
  // A change of more than twice the next level's total is searched from scratch; smaller ones walk
  // from the old level. If the next level needs 40, the search starts at changes above 80.
  if (std::llabs(static_cast<int64_t>(amount)) > 2 * static_cast<int64_t>(next) || old == cap)
    return GetLevelForExp(exp, character);
  int level = old;
  if (level > 0) {
    for (;;) {
      // Steps up while the next level is paid for and the cap allows it, or down while the present
      // level is not.
      if (exp >= (level == old ? next : need(level + 1)) && level < cap) {
        ++level;
      } else if (exp < need(level)) {
        --level;
        if (level < 1) break;
      } else {
        break;
      }
    }
  }
  return level;
}

int SGameResource::AddExpCommon(ICharacter& character, bool isPlayer, int amount, bool show,
                                bool quiet) {
  // The amount is dropped on a storage run, but the level is still settled against the experience
  // already held.
  if (IsStorageRun()) amount = 0;
  uint32_t exp = character.GetExp();
  // Experience is unsigned, so a loss greater than what is held must stop at 0 here or it would
  // wrap. Widening before the minus sign also keeps the lowest int from overflowing.
  if (amount < 0 && static_cast<uint32_t>(-static_cast<int64_t>(amount)) > exp) {
    exp = 0;
  } else {
    int64_t next = static_cast<int64_t>(exp) + amount;
    exp = static_cast<uint32_t>(std::min<int64_t>(next, kExpMax));
  }
  // Stored ahead of the early returns: a fallen character or one held by the circle keeps the
  // experience, and a later call can settle the level.
  character.SetExp(exp);

  if (character.GetHP() < 1) return 0;
  // The quiet flag lets other characters past the circle, but never the heroine.
  if ((isPlayer || !quiet) &&
      spellCircles.Lower().CountAffecting(circle::kNoLevelChange, *this, character) > 0)
    return 0;

  const int old = character.GetLevel();
  const int cap = character.GetMaxLevel(*this);
  // Every step of a turn settles the heroine's level with nothing gained: the answer for
  // the same experience, level, cap and curve is kept (a walk over the curve otherwise).
  struct SSettled {
    bool made = false;
    uint32_t exp = 0;
    int old = 0, cap = 0, growth = 0, limit = 0;
    bool typed = false;
    int level = 0;
  };
  thread_local SSettled settled;
  const bool keyed = isPlayer && amount == 0;
  // Everything the level depends on must be in this key. Whether she has a type belongs to it,
  // because without one the curve answers -1 for every level.
  const SSettled key{true, exp, old, cap, baseData.experienceType, baseData.maxExperienceToNextLevel,
                     keyed && character.GetMonsterType() != kNoId, 0};
  int level;
  if (keyed && settled.made && settled.exp == key.exp && settled.old == key.old && settled.cap == key.cap &&
      settled.growth == key.growth && settled.limit == key.limit && settled.typed == key.typed) {
    level = settled.level;
    if (cachecheck::On())
      cachecheck::Compare("heroine's level for her experience", level, LevelForExpChange(character, exp, 0, old, cap));
  } else {
    level = LevelForExpChange(character, exp, amount, old, cap);
    if (keyed) {
      settled = key;
      settled.level = level;
    }
  }

  // The heroine's growth is rolled once and multiplied by the levels moved, not rolled for each
  // level. The roll happens even when the level stays, so skipping it would shift the random
  // numbers that follow.
  int hpChange;
  if (isPlayer)
    hpChange = baseData.hpGrowth.Roll(rand) * (level - old);
  else
    hpChange = static_cast<int>(std::trunc(character.GetHpGrowthFactor() * (level - old)));

  if (level > old) {
    // The maximum rises before the HP is restored, so that the refill can reach the new maximum.
    character.AddStoredMaxHP(hpChange, *this);
    if (isPlayer && baseData.levelUpBonus > 0) consequenceStack.Lower().PushLevelUpBonus(level - old);
    if (baseData.hpRestoredOnLevelUp) character.AddHP(65535, *this);
    // Must come before the skill catch-up and the message, which both read the level.
    character.SetLevelClamped(level, *this);
    if (show) {
      PostMessage(GetCharacterNameText(character) + SJ("は レベル") +
                      GetNumberText(character.GetEffectiveLevel(*this, true)) + SJ("に上がった！"),
                  se::kLevelUp, 1);
    }
    // Allies of the companion family catch up on skills as the heroine does.
    if (character.GetFamily(false) == monster_family::kVaz) CatchUpSkills(character);
    if (isPlayer || !quiet) {
      SEffectObject sparkle;
      sparkle.effectKind = effect_kind::kSparkle;
      sparkle.frameCount = 32;
      sparkle.x = character.GetX();
      sparkle.y = character.GetY();
      sparkle.effectValue = 1;  // colour row
      effectList2.push_back(sparkle);
    }
  } else if (level < old) {
    // hpChange is negative here. For the heroine it comes from a new roll, so it need not match
    // what the lost level once gave.
    character.AddStoredMaxHP(hpChange, *this);
    character.SetLevelClamped(level, *this);
    if (show) {
      PostMessage(GetCharacterNameText(character) + SJ("は レベル") +
                      GetNumberText(character.GetEffectiveLevel(*this, true)) + SJ("に下がった。"),
                  se::kLevelDown, 1);
    }
  }
  character.AddHP(0, *this);
  return 1;
}

void SGameResource::AddPlayerExp(int amount, bool show) {
  AddExpCommon(GetPlayer(), true, amount, show, false);
}

void SGameResource::AddCharacterExp(ICharacter& character, int amount, bool show, bool quiet) {
  AddExpCommon(character, &character == &GetPlayer(), amount, show, quiet);
}

// Turns a level change into an experience change. Returns the number of circles that blocked it,
// otherwise 0; a negative cap means the character's own maximum.
int SGameResource::ChangeCharacterLevel(ICharacter& character, int delta, int cap, bool show) {
  int blocked = spellCircles.Lower().CountAffecting(circle::kNoLevelChange, *this, character);
  if (blocked != 0) return blocked;
  const bool isPlayer = &character == &GetPlayer();
  int target = std::max(1, character.GetLevel() + delta);
  if (cap < 0) cap = character.GetMaxLevel(*this);
  target = std::min(target, cap);
  int64_t exp = character.GetExp();
  int64_t amount = 0;
  // A rise lands exactly on what the target level needs. A fall stops one point short of the level
  // above the target: with growth 10, going from level 4 with 120 down to 3 gives 100 - 120 - 1 =
  // -21, leaving 99.
  if (delta > 0)
    amount = static_cast<int64_t>(GetExpForLevel(target, character)) - exp;
  else if (delta < 0)
    amount = static_cast<int64_t>(GetExpForLevel(target + 1, character)) - exp - 1;
  else
    return 0;
  if (isPlayer)
    AddPlayerExp(ClampToInt(amount), show);
  else
    AddCharacterExp(character, ClampToInt(amount), show, false);
  return 0;
}

int SGameResource::ChangePlayerLevel(int delta, int cap, bool show) {
  return ChangeCharacterLevel(GetPlayer(), delta, cap, show);
}

// Returns 1 when the change was handled and 0 when it was not, which GrantPendingExp uses to
// decide whether to raise the level instead.
int SGameResource::ChangeMonsterRank(int slot, int delta) {
  ICharacter& character = characters.Lower().GetCharacter(slot);
  if (spellCircles.Lower().CountAffecting(circle::kNoLevelChange, *this, character) > 0) return 0;
  if (character.GetKind() == 2) {
    // This kind goes by levels instead of ranks, and counts as handled even if its level stays
    // where it was.
    ChangeCharacterLevel(character, delta, -1, true);
    return 1;
  }
  if (delta == 0) return 0;
  int steps = characters.Lower().ChangeMonsterRank(slot, delta);
  if (steps > 0) {
    // The name is read after the change, so the message tells what the monster has become.
    PostMessage(SJ("ランクが上がって\n") + GetCharacterNameText(character) + SJ("になった。"), se::kMonsterRankUp,
                1);
    ObtainAdviceIfEnabled(16);
    return 1;
  }
  if (steps < 0) {
    PostMessage(SJ("ランクが下がって\n") + GetCharacterNameText(character) + SJ("になった。"), se::kLevelDown,
                1);
    return 1;
  }
  return 0;
}

int SGameResource::ChangeMonsterLevel(int slot, int delta) {
  ICharacter& character = characters.Lower().GetCharacter(slot);
  if (spellCircles.Lower().CountAffecting(circle::kNoLevelChange, *this, character) > 0) return 0;
  if (character.GetKind() == 2) {
    ChangeCharacterLevel(character, delta, -1, true);
    return 1;
  }
  const int old = character.GetLevel();
  if (delta > 0) {
    character.SetLevelClamped(old + delta, *this);
    // Measured after clamping, so the message gives the levels really gained and a monster at its
    // top level stays silent.
    int rise = character.GetLevel() - old;
    if (rise > 0) {
      PostMessage(GetCharacterNameText(character) + SJ("は\nレベルが") + GetNumberText(rise) +
                      SJ("上がった。"),
                  se::kMonsterRankUp, 1);
      ObtainAdviceIfEnabled(16);
      return 1;
    }
  } else if (delta < 0) {
    // A monster with no level left to lose drops one rank instead, however large delta is.
    if (old <= 1) return ChangeMonsterRank(slot, -1);
    character.SetLevelClamped(old + delta, *this);
    int fall = old - character.GetLevel();
    if (fall > 0) {
      PostMessage(GetCharacterNameText(character) + SJ("は\nレベルが") + GetNumberText(fall) +
                      SJ("下がった。"),
                  se::kLevelDown, 1);
      return 1;
    }
  }
  return 0;
}

void SGameResource::GrantPendingExp() {
  const bool historyOnly = GetGameConfig().noExpGainMessage;
  ICharacter& player = GetPlayer();
  // In another form she gains nothing: what was stored up is discarded, not kept for later.
  if (player.GetFormType() != kNoId) player.SetPendingExp(0);
  bool playerGained = false;
  int pending = player.GetPendingExp();
  if (pending > 0) {
    // Posted before the experience is added, so that it precedes a level-up message.
    PostOrRecord(GetNumberText(pending) + SJ("の経験値を得た。"), historyOnly);
    AddPlayerExp(pending, true);
    player.SetPendingExp(0);
    playerGained = true;
  }
  for (int slot = 0; slot < ICharacterControl::kAllySlots; ++slot) {
    ICharacter& ally = characters.Lower().GetCharacter(slot);
    int amount = ally.GetPendingExp();
    // The amount first: it is nearly always 0 (and then there is nothing to clear), and the
    // defeat test costs more.
    if (amount == 0) continue;
    if (!ally.IsDefeated()) {
      // The allies' gains are announced only when the heroine had none; their level-up messages
      // appear either way.
      if (!playerGained)
        PostOrRecord(GetCharacterNameText(ally) + SJ("は\n") + GetNumberText(amount) +
                         SJ("の経験値を得た。"),
                     historyOnly);
      AddCharacterExp(ally, amount, true, false);
    }
    // Cleared for defeated allies too, who lose their share.
    ally.SetPendingExp(0);
  }
  // Nearly every monster holds none: the roster finds the ones that do.
  const int used = characters.Lower().GetUsedCount();
  const int end = used < ICharacterControl::kSlots ? used : ICharacterControl::kSlots;
  for (int slot = characters.Lower().FindPendingExpSlot(ICharacterControl::kAllySlots, end); slot >= 0;
       slot = characters.Lower().FindPendingExpSlot(slot + 1, end)) {
    ICharacter& monster = characters.Lower().GetCharacter(slot);
    // For these slots the stored number is used as a count of defeats, not as experience points.
    int defeats = monster.GetPendingExp();
    // A defeated monster keeps its count; the search goes on from the next slot, so it cannot be
    // found twice in this pass.
    if (monster.IsDefeated()) continue;
    int posted = 0;
    if (baseData.monstersRankUpByFriendlyFire) posted = ChangeMonsterRank(slot, defeats);
    // Levels are the fallback when no rank change was made. Two defeats at 3 levels each raise the
    // monster by 6.
    if ((posted & 0xFF) == 0) ChangeMonsterLevel(slot, defeats * baseData.monsterLevelUp);
    monster.SetPendingExp(0);
  }
}
