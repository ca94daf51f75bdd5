/*
 * Supplies the parts of a character record that do not depend on the turn: default values, saving
 * and loading, type and family queries, ability counts, and simple motion and damage changes. A
 * record looks up monster and ability figures through the roster set by SetOwner, and without one
 * it falls back to blank or zero answers. Ability questions go through a kept preparation that is
 * rebuilt when its key no longer matches, and the frequent counts are derived from that
 * preparation in turn. While the cache check is on, kept answers are compared with freshly
 * computed ones.
 */
#include "characters/character.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "characters/character_control.h"
#include "characters/monster_table.h"
#include "game/ability_control.h"
#include "game/ability_ids.h"
#include "game/cache_check.h"
#include "game/game_resource.h"
#include "shell/archive.h"
#include "tables/no_id.h"

namespace characters {

namespace {

struct SGrowthFactors {
  double hp, attack, defence;
};
constexpr SGrowthFactors kGrowth[8] = {{5, 3.5, 2.5}, {4, 4, 1.5},   {7, 2.8, 3.5}, {6, 3.8, 2.8},
                                       {5, 3, 2},     {6, 3.5, 2.2}, {5, 2.5, 1.8}, {4, 2, 0.5}};

// Null marks a class outside 0-7; the three getters below turn it into a factor of 0.0.
const SGrowthFactors* GrowthOf(int growthClass) {
  return growthClass >= 0 && growthClass < 8 ? &kGrowth[growthClass] : nullptr;
}

}  // namespace

double GetGrowthHpFactor(int c) { return GrowthOf(c) ? GrowthOf(c)->hp : 0.0; }
double GetGrowthAttackFactor(int c) { return GrowthOf(c) ? GrowthOf(c)->attack : 0.0; }
double GetGrowthDefenceFactor(int c) { return GrowthOf(c) ? GrowthOf(c)->defence : 0.0; }

// Works in 256ths of v. A lower f reaches the full quarter at half of v, a higher f only at twice
// v: with v = 100, f = 50 gives c = -64 and 75, f = 150 gives c = 32 and 113, and f = 200 gives c
// = 64 and 125. The early return for 0 also keeps the divisions valid.
int ScaleTowardForm(int v, int f) {
  if (v == 0) return 0;
  int64_t c = 0;
  if (f < v)
    c = std::max<int64_t>((int64_t{f} - v) * 128 / v, -64);
  else
    c = std::min<int64_t>((int64_t{f} - v) * 64 / v, 64);
  // Adding 255 before the division rounds a positive result up: 100 * 288 / 256 is 112.5 and
  // becomes 113.
  return static_cast<int>((int64_t{v} * (c + 256) + 255) / 256);
}

}  // namespace characters

using namespace characters;

// ------------------------------------------------------------------ construction

namespace {

// A record at the common defaults, to reset from.
struct SBlankCharacter : SCharacter {
  // GetKind is pure in SCharacter, so even a record used only as a source of defaults has to
  // define it.
  int GetKind() const override { return kind; }
};

}  // namespace

void SCharacter::Reset() {
  // The owner link is not copied, so the record stays in its roster.
  SCharacter::operator=(SBlankCharacter());
  // The assignment replaced the motion fields and the step queue, so the roster has to look at
  // this slot again.
  NoteMotionChange();
}

SPlayer::SPlayer() { SPlayer::Reset(); }

// The common reset assigns only the SCharacter part, so the heroine's own fields are set one by
// one here. It has to run first, because it would overwrite her kind, id, attack and size class.
void SPlayer::Reset() {
  // The second entry of lockedView outlives a reset; the other three return to -1, 0 and 0.
  const int lockedY = lockedView[1];
  SCharacter::Reset();
  kind = kKindHeroine;
  id = 0;
  fullness = 100.0;
  maxFullness = 100;
  attack = maxAttack = 10;
  defence = maxDefence = 0;
  sizeClass = 4;
  heldItem = -1;
  viewShiftX = viewShiftY = 0;
  viewLock = 0;
  viewLockBytes.fill(0);
  lockedView = {-1, lockedY, 0, 0};
  lastDrawnX = lastDrawnY = -1;
  movedFlag = 0;
  slowToggle = 0;
  growthDraw = 0;
}

// Derived at each call from the forms she wears; the stored kind field is not read. A heart's form
// needs both the marker and a type, a timed form needs turns left and a real form, and either
// makes her count as an ally.
int SPlayer::GetKind() const {
  if (transformMarker != kNoId && monsterType != kNoId) return kKindAlly;
  if (good.transformTurns != 0 && good.transformForm != -1 &&
      static_cast<uint16_t>(good.transformForm) != kNoId)
    return kKindAlly;
  return kKindHeroine;
}

SMonster::SMonster() { SMonster::Reset(); }

// Like the heroine's reset, the common part comes first and the fields that only a roster slot has
// follow.
void SMonster::Reset() {
  SCharacter::Reset();
  speedGauge = 0;
  lastSpeedLevel = 0;
  visibilityBytes.fill(0);
  actionBytes.fill(0);
  turnBytes.fill(0);
  // A monster put in a freed slot must not inherit the last one's thinking (whether it saw
  // its target, ...): none of it is saved, so a continued run would not have it either.
  turn = STurnState{};
  noProgress = 0;
  behaviourCode = 0;
  givenUpTargets.clear();
  spareWord = 0;
  lastTargetDistance = -1;
}

// The surfaces are shared by all characters of a size class and stay owned here, so a caller must
// not delete one or keep the pointer past a call with `release`. The next request after a release
// makes a new surface.
platform::CPlane* SCharacter::GetWorkPlane(int sizeClass, bool release) {
  static constexpr int kSizes[5][2] = {{32, 32}, {24, 24}, {40, 40}, {48, 48}, {32, 40}};
  static std::array<std::unique_ptr<platform::CPlane>, 5> planes;
  static platform::CPlane empty;
  if (release) {
    for (auto& p : planes) p.reset();
    return nullptr;
  }
  // Size class 5 passes ValidateLoaded but has no entry in kSizes, so it ends here with the empty
  // surface.
  if (sizeClass < 0 || sizeClass > 4) return &empty;
  auto& plane = planes[static_cast<size_t>(sizeClass)];
  if (!plane) plane = std::make_unique<platform::CPlane>(kSizes[sizeClass][0], kSizes[sizeClass][1]);
  return plane.get();
}

// ------------------------------------------------------------------ save format

void SCharacter::SerializeRecord(CSerialize& ar) {
  // A record read back may hold any motion.
  if (!ar.IsStoring()) NoteMotionChange();
  // Passes an int through the archive as 32 bits. The field is written back only after a
  // successful read, so a failed read leaves its old value.
  auto word = [&ar](int& value) {
    uint32_t v = static_cast<uint32_t>(value);
    ar.Serialize(v);
    if (!ar.IsStoring() && !ar.IsFailed()) value = static_cast<int>(v);
  };
  // The order and width of these calls are the save format: moving, adding or resizing one shifts
  // everything after it in existing saves.
  word(kind);
  word(monsterType);
  word(level);
  word(hp);
  ar.Serialize(maxHp);
  ar.Serialize(experience);
  word(direction);
  word(hpFraction);
  word(attack);
  word(defence);
  word(maxAttack);
  word(maxDefence);
  word(reservedWord2);
  // These three travel as char and bool, so they go through locals and are copied back below. The
  // look mark keeps only zero or non-zero: a lookByte of 3 would be read back as 1.
  char growth = static_cast<char>(growthClass);
  char tactic = static_cast<char>(allyTactic);
  bool look = lookByte != 0;
  ar.Serialize(growth);
  ar.Serialize(tactic);
  ar.Serialize(look);
  ar.Serialize(heartItem);
  ar.Serialize(magic);
  word(reservedWord);
  word(sizeClass);
  for (uint16_t& a : abilities) ar.Serialize(a);
  ar.Serialize(static_cast<IArchive&>(good));
  ar.Serialize(static_cast<IArchive&>(bad));
  ar.Serialize(name);
  if (!ar.IsStoring() && !ar.IsFailed()) {
    growthClass = static_cast<uint8_t>(growth);
    allyTactic = static_cast<uint8_t>(tactic);
    lookByte = look ? 1 : 0;
  }
}

// Repairs what has a harmless default and rejects the rest. With a typeCount of 100, type 99
// passes and type 100 fails.
bool SCharacter::ValidateLoaded(int typeCount) {
  if (sizeClass < 0 || sizeClass > 5) sizeClass = 0;
  if (kind < 0 || kind > kLastKind) return false;
  // Both spellings of "none" become kNoId, since code such as SPlayer::GetKind compares with kNoId
  // alone.
  if (monsterType == kNoId || monsterType == -1) {
    monsterType = kNoId;
    return true;
  }
  return monsterType >= 0 && monsterType < typeCount;
}

// ------------------------------------------------------------------ identity

int SCharacter::GetFamilyOf(bool ownType) const {
  // Types are numbered in groups of four, a family being t / 4 and a rank t % 4: type 14 is rank 2
  // of family 3. With `ownType` a timed form is ignored.
  const int t = ownType ? monsterType : GetEffectiveType();
  return IsNone16(t) ? kNoId : t / 4;
}

// A character without a type belongs to no family, even when the family asked for is kNoId itself.
bool SCharacter::IsFamily(int family, bool ownType) const {
  const int f = GetFamilyOf(ownType);
  return f != kNoId && f == family;
}

int SCharacter::GetRank(bool ownType) const {
  const int t = ownType ? monsterType : GetEffectiveType();
  return IsNone16(t) ? kNoId : t % 4;
}

// True when no higher rank can follow: no type, rank 3, the end of the table, no roster, or a next
// record that is not present. Type 9, for example, has rank 1 and is on top only if type 10 is
// missing.
bool SCharacter::IsTopOfFamily(bool ownType) const {
  const int t = ownType ? monsterType : GetEffectiveType();
  if (IsNone16(t) || t % 4 == 3) return true;
  const CCharacterControl* roster = GetOwner();
  if (roster == nullptr || t + 1 >= roster->GetMonsterTypeCount()) return true;
  return RecordOf(t + 1).present == 0;
}

uint16_t SCharacter::GetFamily(bool own) const { return static_cast<uint16_t>(GetFamilyOf(own)); }

// Here "none" turns into 0, so a character without a type cannot be told from one of the lowest
// rank; GetRank keeps them apart.
int SCharacter::GetRankInFamily() const {
  const int r = GetRank(false);
  return r == kNoId ? 0 : r;
}

// Tests the forms in the order GetEffectiveType does, but answers kNoId when none is worn instead
// of falling back to the own type.
uint16_t SCharacter::GetFormType() const {
  if (IsHeartTransformed()) return static_cast<uint16_t>(monsterType);
  if (good.transformTurns != 0) return static_cast<uint16_t>(good.transformForm);
  return kNoId;
}

// Compares addresses, not the id field, so a copy of the heroine's record is not the heroine.
bool SCharacter::IsHeroineId(const SGameResource& game) const {
  return &game.GetPlayer() == static_cast<const ICharacter*>(this);
}

// The answer is always a usable reference; the blank record is static and shared.
const MonsterRecord& SCharacter::RecordOf(int type) const {
  static const MonsterRecord kBlank;
  const CCharacterControl* roster = GetOwner();
  if (roster == nullptr || IsNone16(type)) return kBlank;
  return roster->GetMonsterRecord(type);
}

// The innate skills come from the effective form, while hasMonsterType looks at the own type.
// Under a timed form the learned abilities therefore stay and only the innate ones change.
SCharacterAbilities SCharacter::GetAbilitySet() const {
  SCharacterAbilities set;
  set.hasMonsterType = !IsNone16(monsterType);
  const MonsterRecord& record = RecordOf(GetEffectiveType());
  for (size_t i = 0; i < set.innate.size(); ++i) set.innate[i] = record.skills[i];
  set.learned = abilities;
  set.capacity = magic;
  set.sealed = bad.seal != 0;
  set.substitute = bad.substitute != 0;
  return set;
}

// Roster, tables and slot change together. Without a roster the slot is forced to -1, because the
// notifications below test only the slot before they use the roster pointer.
void SCharacter::SetOwner(const CCharacterControl* roster, int slot) {
  owner_.roster = roster;
  owner_.tables = roster == nullptr ? nullptr : &roster->GetTables();
  owner_.slot = roster == nullptr ? -1 : slot;
}

void SCharacter::NoteMotionChange() const {
  if (owner_.slot >= 0) owner_.roster->WatchSlotMotion(owner_.slot);
}

void SCharacter::NotePendingExp() const {
  if (owner_.slot >= 0) owner_.roster->WatchPendingExp(owner_.slot);
}

// Defined here because the header only forward-declares CCharacterControl.
void SCharacter::SOwnerLink::WatchWhole() const { roster->WatchPendingExp(slot); }

// The caller must have checked that there is a roster. Seal and substitute are not part of the
// key, so unsealed counts have to test them before reading the preparation.
const SCharacterAbilityCounts* SCharacter::KeptAbilityCounts(const CAbilityControl& table) const {
  SCharacterAbilityCounts& kept = abilityCounts_;
  const CMonsterTable* monsterTable = GetOwner()->GetMonsterTable();
  // Revision 0 stands for no monster table, as in CurrentAbilityCounts; both must build the key
  // alike.
  const uint64_t monsters = monsterTable == nullptr ? 0 : monsterTable->GetRevision();
  const int form = GetEffectiveType();
  const bool hasType = !IsNone16(monsterType);
  if (kept.abilityRevision != table.GetRevision() || kept.monsterRevision != monsters ||
      kept.form != form || kept.hasType != hasType || kept.capacity != magic ||
      !SameAbilitySlots(kept.learned, abilities)) {
    table.PrepareCounts(GetAbilitySet(), kept);
    // FrequentCountsAnew compares this number to see whether its own counts come from an older
    // preparation.
    ++kept.made;
    kept.monsterRevision = monsters;
    kept.form = form;
    kept.hasType = hasType;
    kept.capacity = magic;
    kept.learned = abilities;
  } else if (cachecheck::On()) {
    // What is kept against what the current abilities make.
    SCharacterAbilityCounts made;
    table.PrepareCounts(GetAbilitySet(), made);
    const bool same = made.countable == kept.countable && made.present == kept.present &&
                      made.positions == kept.positions && made.counts == kept.counts &&
                      made.positionMask == kept.positionMask &&
                      made.learnedCost == kept.learnedCost && made.totalCost == kept.totalCost;
    cachecheck::Compare("character ability preparation", 1, same ? 1 : 0);
  }
  return &kept;
}

int SCharacter::CountAbilityAny(uint16_t id) const {
  const CCharacterControl* roster = GetOwner();
  if (roster == nullptr || roster->GetAbilities() == nullptr) return 0;
  const CAbilityControl& table = *roster->GetAbilities();
  const int count = IsNone16(monsterType) ? 0 : table.CountPrepared(*KeptAbilityCounts(table), id);
  if (cachecheck::On())
    cachecheck::Compare("character ability count", count, table.CountCharacterAbility(GetAbilitySet(), id));
  return count;
}

// The slower way behind CountAbilityUnsealed, taken when the kept preparation is out of date or
// the abilities are switched off.
int SCharacter::CountAbilityUnsealedAnew(uint16_t id) const {
  const CCharacterControl* roster = GetOwner();
  if (roster == nullptr || roster->GetAbilities() == nullptr) return 0;
  const CAbilityControl& table = *roster->GetAbilities();
  // A seal or a substitute switches every count off; without a type there is none.
  const int count = IsNone16(monsterType) || bad.seal != 0 || bad.substitute != 0
                        ? 0
                        : table.CountPrepared(*KeptAbilityCounts(table), id);
  if (cachecheck::On())
    cachecheck::Compare("character ability count", count,
                        table.CountCharacterAbilityUnsealed(GetAbilitySet(), id));
  return count;
}

// The pointers need no test: the caller already holds a current preparation, which exists only
// with a roster's tables.
void SCharacter::CheckUnsealedCount(uint16_t id, int count) const {
  cachecheck::Compare("character ability count", count,
                      GetOwner()->GetAbilities()->CountCharacterAbilityUnsealed(GetAbilitySet(), id));
}

// `ids` and `counts` must both hold n entries. Each count is written, as 0 when the abilities are
// switched off.
void SCharacter::CountAbilitiesUnsealed(const uint16_t* ids, int* counts, int n) const {
  const CCharacterControl* roster = GetOwner();
  const CAbilityControl* table = roster == nullptr ? nullptr : roster->GetAbilities();
  const bool off = table == nullptr || IsNone16(monsterType) || bad.seal != 0 || bad.substitute != 0;
  const SCharacterAbilityCounts* kept = off ? nullptr : CurrentAbilityCounts();
  if (!off && kept == nullptr) kept = KeptAbilityCounts(*table);
  for (int i = 0; i < n; ++i) {
    counts[i] = kept == nullptr ? 0 : table->CountPrepared(*kept, ids[i]);
    if (cachecheck::On() && table != nullptr)
      cachecheck::Compare("character ability count", counts[i],
                          table->CountCharacterAbilityUnsealed(GetAbilitySet(), ids[i]));
  }
}

const SCharacter::SFrequentCounts SCharacter::kNoFrequentCounts{};

// A seal or substitute answers with the shared zeros and leaves the kept counts alone, so they can
// serve again once it ends. The reference may point into this record, where a later rebuild
// changes the values.
const SCharacter::SFrequentCounts& SCharacter::FrequentCountsAnew() const {
  const SFrequentCounts& kNone = kNoFrequentCounts;
  const CCharacterControl* roster = GetOwner();
  const CAbilityControl* table = roster == nullptr ? nullptr : roster->GetAbilities();
  // As CountAbilitiesUnsealed: no tables, no type, a seal or a substitute count nothing.
  const bool off = table == nullptr || IsNone16(monsterType) || bad.seal != 0 || bad.substitute != 0;
  const SFrequentCounts* answer = &kNone;
  if (!off) {
    const SCharacterAbilityCounts* kept = CurrentAbilityCounts();
    if (kept == nullptr) kept = KeptAbilityCounts(*table);
    if (frequentCounts_.made != kept->made) {
      auto count = [&](uint16_t id) { return static_cast<int16_t>(table->CountPrepared(*kept, id)); };
      // A new frequent count needs a field in SFrequentCounts, a line here and a line in the check
      // below.
      SFrequentCounts& c = frequentCounts_.counts;
      c.wallWalker = count(ability::kWallWalker);
      c.swims = count(ability::kSwims);
      c.flies = count(ability::kFlies);
      c.wallDigger = count(ability::kWallDigger);
      c.slower = count(ability::kSlower);
      c.faster = count(ability::kFaster);
      c.muchFaster = count(ability::kMuchFaster);
      c.extraActions = count(ability::kExtraActions);
      c.invisible = count(ability::kInvisible);
      c.oneDamageTenth = count(ability::kOneDamageTenth);
      c.hovers = count(ability::kHovers);
      c.fireNature = count(ability::kFireNature);
      c.iceNature = count(ability::kIceNature);
      c.lightSleeper = count(ability::kLightSleeper);
      c.throwsGold = count(ability::kThrowsGold);
      c.swallows = count(ability::kSwallows);
      frequentCounts_.made = kept->made;
    }
    answer = &frequentCounts_.counts;
  }
  if (cachecheck::On() && table != nullptr) {
    const SCharacterAbilities set = GetAbilitySet();
    auto check = [&](int kept, uint16_t id) {
      cachecheck::Compare("frequent ability count", kept, table->CountCharacterAbilityUnsealed(set, id));
    };
    check(answer->wallWalker, ability::kWallWalker);
    check(answer->swims, ability::kSwims);
    check(answer->flies, ability::kFlies);
    check(answer->wallDigger, ability::kWallDigger);
    check(answer->slower, ability::kSlower);
    check(answer->faster, ability::kFaster);
    check(answer->muchFaster, ability::kMuchFaster);
    check(answer->extraActions, ability::kExtraActions);
    check(answer->invisible, ability::kInvisible);
    check(answer->oneDamageTenth, ability::kOneDamageTenth);
    check(answer->hovers, ability::kHovers);
    check(answer->fireNature, ability::kFireNature);
    check(answer->iceNature, ability::kIceNature);
    check(answer->lightSleeper, ability::kLightSleeper);
    check(answer->throwsGold, ability::kThrowsGold);
    check(answer->swallows, ability::kSwallows);
  }
  return *answer;
}

// Needs no type and ignores a seal, unlike the counts: learned abilities keep their cost either
// way.
int SCharacter::GetAbilityCost(bool withInnate) const {
  const CCharacterControl* roster = GetOwner();
  if (roster == nullptr || roster->GetAbilities() == nullptr) return 0;
  const CAbilityControl& table = *roster->GetAbilities();
  const SCharacterAbilityCounts& kept = *KeptAbilityCounts(table);
  const int cost = withInnate ? kept.totalCost : kept.learnedCost;
  if (cachecheck::On())
    cachecheck::Compare("character ability cost", cost,
                        table.GetCharacterAbilityCost(GetAbilitySet(), withInnate));
  return cost;
}

int SCharacter::CountAbility(uint16_t id, bool sealedToo) const {
  return sealedToo ? CountAbilityAny(id) : CountAbilityUnsealed(id);
}

// The comparison is strict, so equal counts cancel out and the character is neither fire- nor
// ice-natured.
bool SCharacter::IsFireNatured() const {
  const SFrequentCounts& count = FrequentCounts();
  return count.fireNature > count.iceNature;
}
bool SCharacter::IsIceNatured() const {
  const SFrequentCounts& count = FrequentCounts();
  return count.iceNature > count.fireNature;
}

uint16_t SCharacter::GetAbility(int slot) const {
  return slot >= 0 && slot < 10 ? abilities[static_cast<size_t>(slot)] : kNoId;
}

// A slot outside 0-9 is ignored. No notice is needed for the kept counts, since their key includes
// the whole ability list.
void SCharacter::SetAbility(int slot, uint16_t value) {
  if (slot >= 0 && slot < 10) abilities[static_cast<size_t>(slot)] = value;
}

double SCharacter::GetHpGrowthFactor() const { return GetGrowthHpFactor(growthClass); }
double SCharacter::GetAttackGrowthFactor() const { return GetGrowthAttackFactor(growthClass); }
double SCharacter::GetDefenceGrowthFactor() const { return GetGrowthDefenceFactor(growthClass); }
// Unlike the growth factors above, which follow the character's own growth class, these figures
// follow the effective form and change with it.
int SCharacter::GetRecordGrowth() const { return RecordOf(GetEffectiveType()).expGrowth; }
int32_t SCharacter::GetRecordAttackGrowth() const { return RecordOf(GetEffectiveType()).attack; }
uint8_t SCharacter::GetAttributeFlags() const {
  return static_cast<uint8_t>(RecordOf(GetEffectiveType()).attributes);
}
uint16_t SCharacter::GetRecordItemKind() const { return RecordOf(GetEffectiveType()).dropItem; }
int32_t SCharacter::GetRecordBaseLevel() const { return RecordOf(GetEffectiveType()).baseLevel; }

// ------------------------------------------------------------------ motion and place

void SCharacter::MoveTo(int nx, int ny) {
  // The old cell has to be saved before x and y are overwritten.
  previousX = x;
  previousY = y;
  x = nx;
  y = ny;
}

// Neither motionLength nor the step queue is touched, so IsMotionRunning goes on judging by the
// length set earlier.
void SCharacter::StartMotion(int motion) {
  NoteMotionChange();
  motionCode = motion;
  motionFrame = 0;
  motionFinished = 0;
}

// Frame and length both at 0 with an empty queue is what makes IsMotionRunning answer false.
void SCharacter::ResetMotion() {
  NoteMotionChange();
  motionCode = 0;
  motionFrame = 0;
  motionLength = 0;
  motionFinished = 1;
  offsetX = offsetY = 0;
  motionQueue.clear();
}

// Only lowers the HP, stopping at 0: 5 HP less 8 damage gives 0, which IsDefeated reads as
// defeated. Zero or negative amounts are ignored, so this cannot heal.
void SCharacter::TakeDamage(int32_t amount) {
  if (amount <= 0) return;
  hp = static_cast<int>(std::max<int64_t>(int64_t{hp} - amount, 0));
}

// A defeated character leaves the borrowed form and look it wore.
void SCharacter::ClearPossession() {
  // Ends the timed form and the disguise, after which GetEffectiveType returns the own type.
  // transformMarker is left as it is, so IsHeartTransformed answers as before.
  good.transformTurns = 0;
  good.transformForm = -1;
  good.forcedTransform = 0;
  good.disguiseTurns = 0;
  good.disguiseType = kNoId;
}

bool SCharacter::IsShownToPlayer() const { return visibleFlag != 0; }
