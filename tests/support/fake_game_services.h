// A game state for tests: the floor map, the traps, the spell circles, the action stacks,
// the action log, the play records, the ranking entry and the message window are the real
// classes the game state holds (what was posted is read back from the window,
// tests/support/posted_messages.h); the subsystems it still reaches through service
// interfaces are test doubles here, small, fully inspectable models that record what the
// game state asked of them. Tests reach those with FakeOf<T>(game.member). The roster and
// the item control here are doubles of game/'s narrow interfaces alone
// (FakeCharacterControl for the tests of game/ and floor/, the folders below the roster;
// FakeItemControl for those and characters/, the folders below the item control); the
// tests of each class's folder and above build the game state on the real class.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/death_causes.h"
#include "game/game_resource.h"
#include "floor/map_control.h"
#include "game/action_kinds.h"
#include "game/item_flags.h"
#include "items/spell_circle_control.h"
#include "items/trap_control.h"
#include "platform/sjis.h"
#include "records/action_log.h"
#include "records/play_data.h"
#include "records/ranking_data.h"
#include "shell/archive.h"
#include "tables/item_spec.h"
#include "tables/no_id.h"
#include "tests/support/action_log_records.h"
#include "tests/support/numbered_name.h"
#include "tests/support/posted_messages.h"
#include "turn/action_queue.h"

namespace gamefake {

// The cast is unchecked: T must be the very type FakeFactory created for that member, and the
// pointer must not be null. The reference points into the object the game state owns, so it is
// good only as long as that object lives.
template <class T, class P>
T& FakeOf(const std::unique_ptr<P>& p) {
  return static_cast<T&>(*p);
}
// The test double of game/'s interface of a service the game state holds as its own class
// (the tests of the folders below the class build the game state on the double alone).
template <class T, class C, class L>
T& FakeOf(const CServicePtr<C, L>& p) {
  // Lower() gives the narrow interface, which is where a service built with MakeLowerOnly holds
  // its double. As above, nothing verifies T at run time, so a service built on the real class
  // must not be read through a fake type.
  return static_cast<T&>(p.Lower());
}

// One fake for every roster character, the fighting side included: the figures the
// rules read are plain fields a test sets.
class FakeCharacter : public ICharacter {
 public:
  uint16_t id = 0xFFFF;
  int kind = 0;
  uint16_t type = kNoId;
  // kNoId means no other form is taken. While it is set to a type, GetFamily(false) answers from
  // it and GetFamily(true) still answers from `type`.
  uint16_t form = kNoId;
  int x = 0, y = 0;
  int previousX = -1, previousY = -1;
  int direction = 0;
  int level = 1;
  uint32_t exp = 0;
  int pending = 0;
  int growthClass = 0;
  int recordGrowth = 10;
  // With these starting figures, and with kind 0, a fresh character counts as defeated; a test has
  // to set kind, type and hp before the rules see a living one.
  int hp = 0, storedMaxHp = 1;
  int maxAttack = 0, attack = 0, maxDefence = 0, defence = 0;
  double maxFullness = 0, fullness = 0;
  std::array<uint16_t, 10> abilities{};
  uint16_t soulItem = 0xFFFF;
  int maxLevel = 99;
  double hpGrowthFactor = 5;
  bool triggersTraps = true;
  int motionResets = 0;
  bool sealed = false;
  bool possessing = false;
  uint16_t chosenSkill = 0xFFFF;
  uint16_t skillTarget = 0xFFFF;

  // The fighting side.
  SGoodCondition good;
  SBadCondition bad;
  int sleepDepth = 0;
  int32_t attackTotal = 10;
  int32_t defenceTotal = 0;
  // A separate ceiling from storedMaxHp: Heal stops at this one, AddHP at the stored one. With the
  // defaults (1 stored, 50 here), a character at hp 1 healed by 20 has 21, and a following
  // AddHP(0) cuts it to 1 and returns -20. A test that uses both should set both.
  int32_t maxHp = 50;
  double attackGrowth = 1.0, defenceGrowth = 1.0;
  int32_t recordAttackGrowth = 0;
  uint8_t attributes = 0;
  uint16_t recordItemKind = 0xFFFF;
  int32_t recordBaseLevel = 1;
  int rank = 0;
  uint32_t experienceValue = 0;
  // CountAbility reads this map alone, not the `abilities` slots, so putting an id into a slot
  // does not make it count.
  std::map<uint16_t, int> abilityCopies;
  bool shown = true, visible = true, insidePot = false, doubleExperience = false;
  uint16_t heldItem = 0xFFFF;
  uint16_t soulLink = 0xFFFF;
  std::vector<int> motions;
  // Set by the test, not by StartMotion, which just logs its request in `motions`. Together with
  // motionRunning it decides what IsAnySlotMotionBlocking sees.
  int motion = 0;
  bool motionRunning = false;
  int terrainLimit = 0, cornerLimit = 0;
  bool seesAll = true;

  // Value initialisation leaves zeros, and 0 would read as an ability id; 0xFFFF is the mark of an
  // empty slot.
  FakeCharacter() { abilities.fill(0xFFFF); }

  int GetKind() const override { return kind; }
  uint16_t GetMonsterType() const override { return type; }
  // Four consecutive types make one family. Type 9 gives family 2; with form 13 the answer is 3
  // unless `own` is true. kNoId is passed through undivided, so that a missing type does not turn
  // into a family number.
  uint16_t GetFamily(bool own) const override {
    uint16_t t = own || form == kNoId ? type : form;
    return t == kNoId ? kNoId : static_cast<uint16_t>(t / 4);
  }
  int GetRankInFamily() const override { return rank; }
  uint16_t GetFormType() const override { return form; }
  int GetX() const override { return x; }
  int GetY() const override { return y; }
  bool IsDefeated() const override { return kind == 0 || type == kNoId || hp < 1; }
  // The old cell is saved before the new one is written. A test that assigns x and y directly
  // leaves previousX and previousY as they were.
  void MoveTo(int nx, int ny) override {
    previousX = x;
    previousY = y;
    x = nx;
    y = ny;
  }
  void SetDirection(int d) override { direction = d; }
  int GetDirection() const override { return direction; }
  int GetMotion() const override { return motion; }
  bool IsMotionRunning() const override { return motionRunning; }
  void StartMotion(int m) override { motions.push_back(m); }
  void ResetMotion() override { ++motionResets; }

  int GetLevel() const override { return level; }
  // Changes the level alone: experience and the other figures stay. maxLevel must be at least 1,
  // since std::clamp needs its bounds in order.
  void SetLevelClamped(int l, const SGameResource&) override { level = std::clamp(l, 1, maxLevel); }
  int GetEffectiveLevel(const SGameResource&, bool) const override { return level; }
  int GetMaxLevel(const SGameResource&) const override { return maxLevel; }
  uint32_t GetExp() const override { return exp; }
  void SetExp(uint32_t e) override { exp = e; }
  int GetPendingExp() const override { return pending; }
  void SetPendingExp(int e) override { pending = e; }
  int GetGrowthClass() const override { return growthClass; }
  double GetHpGrowthFactor() const override { return hpGrowthFactor; }
  double GetAttackGrowthFactor() const override { return attackGrowth; }
  double GetDefenceGrowthFactor() const override { return defenceGrowth; }
  int GetRecordGrowth() const override { return recordGrowth; }
  int32_t GetRecordAttackGrowth() const override { return recordAttackGrowth; }
  uint8_t GetAttributeFlags() const override { return attributes; }
  uint16_t GetRecordItemKind() const override { return recordItemKind; }
  int32_t GetRecordBaseLevel() const override { return recordBaseLevel; }
  uint32_t GetExperienceValue() const override { return experienceValue; }
  void SetExperienceValue(uint32_t v) override { experienceValue = v; }

  int GetHP() const override { return hp; }
  int GetMaxHP(const SGameResource&) const override { return maxHp; }
  // Returns the change that took effect, not the one asked for: hp 10 of 15 with +8 becomes 15 and
  // returns 5, and with -20 becomes 0 and returns -10.
  int AddHP(int amount, const SGameResource&) override {
    int old = hp;
    hp = std::clamp(hp + amount, 0, storedMaxHp);
    return hp - old;
  }
  int GetStoredMaxHP() const override { return storedMaxHp; }
  // A raise lifts hp by the same amount: 10 of 15 with +5 becomes 15 of 20. A cut leaves hp alone,
  // even above the new maximum, until the next AddHP clamps it.
  int AddStoredMaxHP(int amount, const SGameResource&) override {
    int old = storedMaxHp;
    storedMaxHp = std::clamp(storedMaxHp + amount, 1, 9999);
    if (storedMaxHp > old) hp += storedMaxHp - old;
    return storedMaxHp - old;
  }
  int GetMaxAttack() const override { return maxAttack; }
  // Moves the ceiling without touching the current attack. After 8 of 8 is cut by 3, attack is
  // still 8, and the next AddAttack(0) brings it to 5 and returns -3. AddMaxDefence and AddDefence
  // work the same way.
  int AddMaxAttack(int a, const SGameResource&) override {
    int old = maxAttack;
    maxAttack = std::clamp(maxAttack + a, 0, 9999);
    return maxAttack - old;
  }
  int AddAttack(int a) override {
    int old = attack;
    attack = std::clamp(attack + a, 0, maxAttack);
    return attack - old;
  }
  int GetMaxDefence() const override { return maxDefence; }
  int AddMaxDefence(int a, const SGameResource&) override {
    int old = maxDefence;
    maxDefence = std::clamp(maxDefence + a, 0, 9999);
    return maxDefence - old;
  }
  int AddDefence(int a) override {
    int old = defence;
    defence = std::clamp(defence + a, 0, maxDefence);
    return defence - old;
  }
  int32_t GetAttackTotal(const SGameResource&) const override { return attackTotal; }
  int32_t GetDefenceTotal(const SGameResource&) const override { return defenceTotal; }
  int32_t AdjustForPossession(int32_t value, bool) const override { return value; }
  // There is no lower bound here, so hp can go below zero; IsDefeated therefore tests for less
  // than 1 and not for exactly 0.
  void TakeDamage(int32_t amount) override { hp -= amount; }
  // Bounded above by maxHp and not below. If hp already stands over maxHp the call lowers it and
  // returns a negative number: 60 with maxHp 50 and a heal of 5 ends at 50 and returns -10.
  int32_t Heal(int32_t amount, const SGameResource&) override {
    const int32_t old = hp;
    hp = std::min(hp + amount, maxHp);
    return hp - old;
  }
  double GetFullness() const override { return fullness; }
  double GetMaxFullness() const override { return maxFullness; }
  // A negative cap is taken as 0 to keep the clamp bounds in order. Raising 100 by 20 under a cap
  // of 110 gives 110 and returns 10. Fullness is pulled down when the new maximum lies below it,
  // and the returned difference loses its fraction.
  int AddMaxFullness(int a, int cap) override {
    const double old = maxFullness;
    maxFullness = std::clamp(maxFullness + a, 0.0, static_cast<double>(std::max(cap, 0)));
    fullness = std::min(fullness, maxFullness);
    return static_cast<int>(maxFullness - old);
  }
  // The ceiling is maxFullness, which starts at 0, so feeding a character has no effect until a
  // test raises that maximum.
  double AddFullness(double a, bool) override {
    const double old = fullness;
    fullness = std::clamp(fullness + a, 0.0, maxFullness);
    return fullness - old;
  }

  // An out-of-range slot answers the same 0xFFFF as an empty one, so callers can't tell the two
  // apart; SetAbility ignores such a slot.
  uint16_t GetAbility(int slot) const override {
    return slot >= 0 && slot < 10 ? abilities[slot] : 0xFFFF;
  }
  void SetAbility(int slot, uint16_t id) override {
    if (slot >= 0 && slot < 10) abilities[slot] = id;
  }
  // The seal looked at is the counter bad.seal, not the `sealed` field, which only answers
  // IsSealedOrSubstitute. A test that wants a character sealed in both respects sets both.
  int CountAbility(uint16_t id, bool sealedToo) const override {
    if (!sealedToo && bad.seal != 0) return 0;
    auto it = abilityCopies.find(id);
    return it != abilityCopies.end() ? it->second : 0;
  }
  bool IsSealedOrSubstitute() const override { return sealed; }
  uint16_t GetUsingSkill() const override { return chosenSkill; }
  void SetChosenSkill(uint16_t skill) override { chosenSkill = skill; }
  uint16_t ChooseSkillTarget(SGameResource&) override { return skillTarget; }

  SGoodCondition& Good() override { return good; }
  const SGoodCondition& Good() const override { return good; }
  SBadCondition& Bad() override { return bad; }
  const SBadCondition& Bad() const override { return bad; }
  int GetSleepDepth() const override { return sleepDepth; }
  // Depth 7 survives: the sleep counter goes to 0 but the depth stays, while every other depth is
  // reset to 0.
  void ClearSleep() override {
    bad.sleep = 0;
    if (sleepDepth != 7) sleepDepth = 0;
  }
  // sleepDepth is not consulted, so a character with depth 7 and a sleep counter of 0 has no bad
  // status by this answer.
  bool HasBadStatus(const SGameResource&) const override {
    return bad.confusion || bad.sleep || bad.paralysis || bad.blindness || bad.hallucination ||
           bad.frozen || bad.seal || bad.substitute || bad.attackDown || bad.defenceDown;
  }
  void AttackDown(int32_t p) override { RaiseOpposedCounter(bad.attackDown, good.attackUp, p); }
  void DefenceDown(int32_t p) override { RaiseOpposedCounter(bad.defenceDown, good.defenceUp, p); }

  bool IsShownToPlayer() const override { return shown; }
  bool IsVisible() const override { return visible; }
  bool IsInsidePot() const override { return insidePot; }
  bool CanSee(const SGameResource&, const ICharacter&) const override { return seesAll; }
  void GetMoveLimits(const SGameResource&, int& terrain, int& corner) const override {
    terrain = terrainLimit;
    corner = cornerLimit;
  }
  bool CanTriggerTraps(const SGameResource&) const override { return triggersTraps; }

  uint16_t GetSoulItem() const override { return soulItem; }
  uint16_t GetSoulLink() const override { return soulLink; }
  uint16_t GetHeldItem() const override { return heldItem; }
  void SetHeldItem(uint16_t item) override { heldItem = item; }
  bool HasDoubleExperience() const override { return doubleExperience; }
  bool IsPossessing() const override { return possessing; }
  void ClearPossession() override {}
  // Fixed figures in place of table data, so tests can rely on 15 hp and 8 attack. The number
  // passed is stored as the type unchanged. Fields not listed, such as maxHp, abilities,
  // conditions and the cell, keep what the character had before.
  void InitSpecialForm(int family, const SGameResource&) override {
    kind = 1;
    type = static_cast<uint16_t>(family);
    form = kNoId;
    level = 1;
    exp = 0;
    storedMaxHp = 15;
    hp = 15;
    maxAttack = attack = 8;
    maxDefence = defence = 0;
    maxFullness = fullness = 100;
  }

  // One routine for both directions, so the order of these lines is the layout of the data. The
  // cell, the form, pending experience and the whole fighting side are left out; after loading
  // they hold whatever the object had before.
  void Serialize(CSerialize& ar) {
    ar.Serialize(kind);
    ar.Serialize(type);
    ar.Serialize(level);
    ar.Serialize(exp);
    ar.Serialize(hp);
    ar.Serialize(storedMaxHp);
    ar.Serialize(maxAttack);
    ar.Serialize(attack);
    ar.Serialize(maxDefence);
    ar.Serialize(defence);
    ar.Serialize(maxFullness);
    ar.Serialize(fullness);
    for (uint16_t& a : abilities) ar.Serialize(a);
  }
};

// The heroine stands apart from the slots; the first kAllySlots slots are the allies and the rest
// belong to the floor. Scans by cell and by motion stop at usedCount, so a test that fills a floor
// slot by hand must raise usedCount past it or those scans miss the character.
class FakeCharacterControl : public ICharacterControl {
 public:
  FakeCharacter player;
  std::array<FakeCharacter, kSlots> slots;
  // Handed out for slot numbers that don't exist and replaced by a fresh character at each such
  // lookup, so nothing written to it lasts.
  FakeCharacter blank;
  int usedCount = kAllySlots;
  int floorResets = 0;
  int transformationsReverted = 0;
  int hostileCalls = 0;
  std::vector<int> removed;
  std::map<uint16_t, std::string> names;

  // Resets the characters alone. The counters, `removed`, `names` and `placement` carry on, so a
  // test can still count calls made before it.
  void Clear() override {
    player = FakeCharacter();
    for (auto& s : slots) s = FakeCharacter();
    usedCount = kAllySlots;
  }
  void ClearAllies() override {
    for (int i = 0; i < kAllySlots; ++i) slots[i] = FakeCharacter();
  }
  // Allies and the heroine go along to the next floor; only the slots from kAllySlots up are
  // emptied, and usedCount falls back to cover just the allies.
  void ResetForNewFloor(int) override {
    for (int i = kAllySlots; i < kSlots; ++i) slots[i] = FakeCharacter();
    usedCount = kAllySlots;
    ++floorResets;
  }
  void RevertPlayerTransformation() override {
    player.form = kNoId;
    ++transformationsReverted;
  }
  // Both -1 and 0xFFFF mean the heroine, the second being how -1 looks once kept in 16 bits. A
  // failed search that answers either value must be caught by the caller, or it would act on her.
  ICharacter& GetCharacter(int slot) override {
    if (slot == -1 || slot == 0xFFFF) return player;
    if (slot < 0 || slot >= kSlots) return blank = FakeCharacter();
    return slots[slot];
  }
  // The cast lets both versions share one lookup. Even this const call may therefore overwrite
  // `blank`, and an earlier reference to it then shows a fresh character.
  const ICharacter& GetCharacter(int slot) const override {
    return const_cast<FakeCharacterControl*>(this)->GetCharacter(slot);
  }
  int GetUsedCount() const override { return usedCount; }
  // The heroine is tested first and without regard to her state; as she starts at (0, 0), she is
  // found there until moved. Slots of kind 0 are skipped, or their default cell would match too.
  // Check for -1 before passing the result to GetCharacter, which reads it as the heroine.
  int FindCharacterAt(int x, int y) const override {
    if (player.x == x && player.y == y) return kHeroine;
    for (int i = 0; i < usedCount && i < kSlots; ++i)
      if (slots[i].kind != 0 && slots[i].x == x && slots[i].y == y) return i;
    return -1;
  }
  // The end is not included, and starting at -1 takes in the heroine before slot 0. Since -1 is
  // also the answer for none found, a caller starting there can't tell that from a hit on her.
  int FindPendingExpSlot(int from, int end) const override {
    for (int slot = from; slot < end; ++slot)
      if (GetCharacter(slot).GetPendingExp() != 0) return slot;
    return -1;
  }
  // Looks at the slots alone: a running motion of the heroine does not make this true. Empty slots
  // are passed over whatever motion they hold.
  bool IsAnySlotMotionBlocking() const override {
    for (int slot = 0; slot < std::min(usedCount, kSlots); ++slot) {
      const FakeCharacter& c = slots[static_cast<size_t>(slot)];
      if (c.kind != 0 && MotionHoldsTurn(c.kind, c.motion, c.motionRunning)) return true;
    }
    return false;
  }
  // Just notes the request; the slot keeps its character, so later lookups still find it unless
  // the test empties the slot.
  void RemoveCharacter(int slot, SGameResource&) override { removed.push_back(slot); }
  void TurnShopkeepersHostile(SGameResource&) override { ++hostileCalls; }
  // The cell the placement search answers: none, a cell, or (-100, any) the asked cell.
  std::optional<std::pair<int, int>> placement;
  // No terrain or occupant is checked; the answer is what the test put in `placement`. When it is
  // empty, ox and oy are left untouched.
  bool FindPlacementCell(const SGameResource&, int, int x, int y, int, int& ox, int& oy) const override {
    if (!placement) return false;
    ox = placement->first == -100 ? x : placement->first;
    oy = placement->first == -100 ? y : placement->second;
    return true;
  }
  // Takes the first ally slot of kind 0 and turns the kind 1 that InitSpecialForm sets into 2.
  // When all are taken it answers 0xFFFF, which GetCharacter would read as the heroine, so the
  // result has to be checked first.
  uint16_t AddCompanion(int family, SGameResource& game) override {
    for (int i = 0; i < kAllySlots; ++i) {
      if (slots[i].kind != 0) continue;
      slots[i].InitSpecialForm(family, game);
      slots[i].kind = 2;
      return static_cast<uint16_t>(i);
    }
    return 0xFFFF;
  }
  std::string GetMonsterName(uint16_t type) const override {
    auto it = names.find(type);
    return it != names.end() ? it->second : testsupport::NumberedName("M", type);
  }
  // The rank is the type's remainder by 4 and stays within 0 to 3, so the family can't change.
  // Type 9 has rank 1; with +5 it becomes type 11 at rank 3, and the call returns 2, the steps
  // really taken. A character without a type returns 0.
  int ChangeMonsterRank(int slot, int delta) override {
    FakeCharacter& c = static_cast<FakeCharacter&>(GetCharacter(slot));
    if (c.type == kNoId) return 0;
    int rank = c.type % 4;
    int next = std::clamp(rank + delta, 0, 3);
    c.type = static_cast<uint16_t>(c.type - rank + next);
    return next - rank;
  }
  // Holds the heroine and the allies only. Floor slots and usedCount are not part of it, so
  // loading leaves them as they are.
  int Serialize(CSerialize& ar, int) override {
    player.Serialize(ar);
    for (int i = 0; i < kAllySlots; ++i) slots[i].Serialize(ar);
    return 0;
  }
};

// A kind of 0xFFFF marks a free record. The contents are filled with 0xFFFF as well, because 0 is
// a valid pool index and would look like an item inside.
struct FakeItem {
  uint16_t kind = 0xFFFF;
  uint16_t flags = 0;
  uint8_t category = 0;
  int value = 0;
  std::array<uint16_t, 10> contents{};
  FakeItem() { contents.fill(0xFFFF); }
};

// Items are named by their position in `pool`, which stays the same while they live. `storage` has
// its own numbering, packed without gaps, so an index from one list means nothing in the other.
// Some answers are set up per kind (categoryOf, priceOf) and others per pool index (itemInfo).
class FakeItemControl : public IItemControl {
 public:
  std::vector<FakeItem> pool = std::vector<FakeItem>(2000);
  std::vector<FakeItem> storage;
  std::map<uint16_t, uint8_t> categoryOf;  // kind -> category (default 1)
  std::map<uint16_t, int> priceOf;         // kind -> buying price (default 100)
  std::set<uint16_t> seenSouls;
  int boxClears = 0, compactions = 0, identificationInits = 0, shuffles = 0, floorsLeft = 0;
  int storageSettles = 0;
  int restoredRegistered = 0;
  std::vector<std::pair<uint16_t, int>> captures;
  uint32_t lastShuffleDraw = 0;

  // The bounds check behind nearly all the accessors: 0xFFFF and other indexes past the pool give
  // null, which the getters turn into neutral answers and the setters ignore.
  FakeItem* At(uint16_t index) { return index < pool.size() ? &pool[index] : nullptr; }
  const FakeItem* At(uint16_t index) const { return index < pool.size() ? &pool[index] : nullptr; }

  void Reset() override {
    pool.assign(2000, FakeItem());
    storage.clear();
  }
  void ClearBoxes() override { ++boxClears; }
  uint16_t GetKind(uint16_t i) const override { return At(i) ? At(i)->kind : 0xFFFF; }
  uint16_t GetFlags(uint16_t i) const override { return At(i) ? At(i)->flags : 0; }
  void SetFlags(uint16_t i, uint16_t f) override {
    if (At(i)) At(i)->flags = f;
  }
  uint8_t GetCategory(uint16_t i) const override { return At(i) ? At(i)->category : 0; }
  int GetValue(uint16_t i) const override { return At(i) ? At(i)->value : 0; }
  void SetValue(uint16_t i, int v) override {
    if (At(i)) At(i)->value = v;
  }
  uint16_t GetContent(uint16_t i, int slot) const override {
    return At(i) && slot >= 0 && slot < 10 ? At(i)->contents[slot] : 0xFFFF;
  }
  bool IsFree(uint16_t i) const override { return !At(i) || At(i)->kind == 0xFFFF; }
  // Fills the lowest free record, so the index of a deleted item is soon used again. itemInfo is
  // keyed by index and not cleared here: figures a test set for the old item apply to the new one.
  // Returns 0xFFFF when the pool is full.
  uint16_t CreateItem(SGameResource&, uint16_t kind) override {
    for (size_t i = 0; i < pool.size(); ++i) {
      if (pool[i].kind != 0xFFFF) continue;
      pool[i] = FakeItem();
      pool[i].kind = kind;
      auto it = categoryOf.find(kind);
      pool[i].category = it != categoryOf.end() ? it->second : 1;
      return static_cast<uint16_t>(i);
    }
    return 0xFFFF;
  }
  uint16_t CreateRandomizedItem(SGameResource& g, uint16_t kind) override {
    return CreateItem(g, kind);
  }
  // The entry is ignored: every such item is of kind 1, so a test can't tell from the result which
  // entry was drawn.
  uint16_t CreateFromAppearEntry(SGameResource& g, const SItemSpec&) override {
    return CreateItem(g, 1);
  }
  // Frees this record only. Items it contained stay in the pool, and a bag entry that names the
  // index is not removed.
  void DeleteItem(SGameResource&, uint16_t i) override {
    if (At(i)) *At(i) = FakeItem();
  }
  // Copies the record before it is freed and answers its place in `storage`, or 0xFFFF for a free
  // index. The listed flags are dropped from the copy, while the value and contents are kept; the
  // contents are still pool indexes.
  int MoveToStorage(SGameResource&, uint16_t i) override {
    if (IsFree(i)) return 0xFFFF;
    FakeItem item = *At(i);
    item.flags &= static_cast<uint16_t>(~(item_flag::kShopGoods | item_flag::kWet | item_flag::kFrozen | 0x800));
    storage.push_back(item);
    *At(i) = FakeItem();
    return static_cast<int>(storage.size() - 1);
  }
  // Selling brings half, rounded down: a price of 75 sells for 37. Shop goods sell for 0, as does
  // a free record, though shop goods still have their buying price.
  int GetPrice(const SGameResource&, uint16_t i, bool buying) const override {
    if (IsFree(i)) return 0;
    auto it = priceOf.find(At(i)->kind);
    int price = it != priceOf.end() ? it->second : 100;
    if (buying) return price;
    return (At(i)->flags & item_flag::kShopGoods) ? 0 : price / 2;
  }
  // Sets flag bits in the pool record only. IsIdentified reads itemInfo instead, so its answer
  // does not change with this call.
  void Identify(SGameResource&, uint16_t i, int mode) override {
    if (At(i)) At(i)->flags |= mode == 0 ? 0x3 : 0x2;
  }
  // For an item inside another, the answer is the bag position of the one holding it, one level
  // deep. The bag must be packed, as the search ends at the first 0xFFFF, and its entries must lie
  // within the pool. Ask only for a real index: 0xFFFF would match an empty content slot.
  int FindInInventory(const SGameResource& g, uint16_t index) const override {
    for (int b = 0; b < SGameResource::kBagSize; ++b) {
      uint16_t held = g.bag[b];
      if (held == 0xFFFF) break;
      if (held == index) return b;
      for (uint16_t c : At(held)->contents)
        if (c == index) return b;
    }
    return -1;
  }
  // Frees what the bag does not hold, directly or one level inside, and moves nothing, so kept
  // indexes stay valid. The set is gathered in full before anything is freed, because a content
  // may have a lower index than its holder. Gaps in the bag are skipped, not taken as its end.
  void CompactPool(SGameResource& g) override {
    ++compactions;
    std::set<uint16_t> keep;
    for (uint16_t b : g.bag) {
      if (b == 0xFFFF || !At(b)) continue;
      keep.insert(b);
      for (uint16_t c : At(b)->contents)
        if (c != 0xFFFF) keep.insert(c);
    }
    for (size_t i = 0; i < pool.size(); ++i)
      if (!keep.count(static_cast<uint16_t>(i))) pool[i] = FakeItem();
  }
  // The fake's storage is a packed list without memos: settling changes nothing in it, and
  // is counted.
  void SettleStorageForRun() override { ++storageSettles; }
  void InitIdentification(SGameResource&) override { ++identificationInits; }
  // Takes one draw from the generator, so the call moves the random sequence on, and keeps it for
  // a test to compare which generator state the shuffle was given.
  void ShuffleUnknownNames(CRand& rand) override {
    ++shuffles;
    lastShuffleDraw = rand.GetRaw();
  }
  void LeaveFloor(SGameResource&) override { ++floorsLeft; }
  int RestoreRegisteredItems(SGameResource&) override {
    ++restoredRegistered;
    return 0;
  }
  // The battle view of items: definition power, identification and abilities per item;
  // the plus value is the pool record's value.
  struct SItemInfo {
    int32_t power = 0;
    bool identified = true;
    std::map<std::pair<int, uint16_t>, int> abilities;  // (table, id) -> copies
  };
  std::map<uint16_t, SItemInfo> itemInfo;
  std::map<uint16_t, uint16_t> emptySouls;  // soul item -> monster type it can take
  // Items a test has not described share one default: power 0, identified, no abilities. An
  // unidentified item therefore needs its own entry in itemInfo.
  const SItemInfo& Info(uint16_t i) const {
    static const SItemInfo none;
    auto it = itemInfo.find(i);
    return it != itemInfo.end() ? it->second : none;
  }
  int32_t GetDefinitionPower(uint16_t i) const override { return Info(i).power; }
  void AddPlus(uint16_t i, int32_t d) override {
    if (At(i)) At(i)->value += d;
  }
  bool IsIdentified(uint16_t i) const override { return Info(i).identified; }
  int CountItemAbility(uint16_t i, int table, uint16_t id) const override {
    const auto& a = Info(i).abilities;
    auto it = a.find({table, id});
    return it != a.end() ? it->second : 0;
  }
  bool IsEmptySoulFor(uint16_t item, uint16_t type) const override {
    auto it = emptySouls.find(item);
    return it != emptySouls.end() && it->second == type;
  }
  // State changes by kind: what each change answers for an item (0 when not listed).
  std::map<std::pair<uint16_t, int>, int> stateAnswers;
  std::vector<std::pair<uint16_t, int>> stateChanges;
  // Every request is logged, even for an index outside the pool. Wetting an item of category 4 or
  // 6 that is still dry sets its flag and returns 1; a second wetting finds the flag set and falls
  // through to stateAnswers. That table is keyed by the item's kind, not its index.
  int ChangeItemState(uint16_t i, EStateChange c) override {
    stateChanges.emplace_back(i, static_cast<int>(c));
    if (c == EStateChange::kWet && At(i) && (At(i)->category == 4 || At(i)->category == 6) &&
        !(At(i)->flags & item_flag::kWet)) {
      At(i)->flags |= item_flag::kWet;
      return 1;
    }
    auto it = stateAnswers.find({GetKind(i), static_cast<int>(c)});
    return it != stateAnswers.end() ? it->second : 0;
  }
  std::vector<uint16_t> crackRolls;
  // Only notes which pot was asked about; no pot breaks and the random arguments are not used.
  int CrackPot(SGameResource&, uint32_t, int32_t, uint16_t pot, int, int) override {
    crackRolls.push_back(pot);
    return 0;
  }
  int GetStoragePrice(const SGameResource&, uint16_t i) const override {
    return i < storage.size() ? 50 : 0;
  }
  // Erasing closes the gap, so later entries move down: after entry 0 of three is taken, the
  // former entry 1 is entry 0. Indexes fetched earlier must not be reused as they stand. With a
  // full pool the answer is 0xFFFF and the storage stays untouched.
  uint16_t MoveFromStorage(uint16_t i) override {
    if (i >= storage.size()) return 0xFFFF;
    for (size_t p = 0; p < pool.size(); ++p) {
      if (pool[p].kind != 0xFFFF) continue;
      pool[p] = storage[i];
      storage.erase(storage.begin() + i);
      return static_cast<uint16_t>(p);
    }
    return 0xFFFF;
  }
  // Returns the value left after the wear, stopping at 0. A missing item also gives 0, the same as
  // a charm just used up.
  int WearCharm(uint16_t i) override {
    if (!At(i)) return 0;
    return At(i)->value = std::max(0, At(i)->value - 1);
  }
  std::string GetFullName(const SGameResource&, uint16_t i) const override {
    return IsFree(i) ? std::string() : "item" + std::to_string(GetKind(i));
  }
  // The icons asked for: {item, x, y}.
  std::vector<std::array<int, 3>> iconsDrawn;
  void DrawItemIcon(platform::CPlane&, uint16_t i, int x, int y) override {
    if (!IsFree(i)) iconsDrawn.push_back({i, x, y});
  }
  std::vector<uint16_t> seenKinds;
  int seenCommits = 0, dictionarySaves = 0;
  void RecordSeenKind(SGameResource&, uint16_t i) override { seenKinds.push_back(GetKind(i)); }
  void CommitSeenKinds() override { ++seenCommits; }
  void SaveDictionary(SGameResource&) override { ++dictionarySaves; }
  void MakeWet(uint16_t i) override {
    if (At(i) && (At(i)->category == 4 || At(i)->category == 7)) At(i)->flags |= item_flag::kWet;
  }
  void RestoreSoulHP(SGameResource&, uint16_t) override {}
  int CaptureIntoSoul(SGameResource&, uint16_t soul, int slot) override {
    captures.emplace_back(soul, slot);
    return 0;
  }
  std::vector<uint16_t> GetUsedItems() const override {
    std::vector<uint16_t> used;
    for (size_t i = 0; i < pool.size(); ++i)
      if (pool[i].kind != 0xFFFF) used.push_back(static_cast<uint16_t>(i));
    return used;
  }
  // The storage has no free records between its entries, so every position counts as used, unlike
  // the pool, where kind has to be checked.
  std::vector<uint16_t> GetUsedStorage() const override {
    std::vector<uint16_t> used;
    for (size_t i = 0; i < storage.size(); ++i) used.push_back(static_cast<uint16_t>(i));
    return used;
  }
  void IdentifyStorageItem(uint16_t i) override {
    if (i < storage.size()) storage[i].flags |= 0x3;
  }
  bool IsMonsterKindSeen(uint16_t kind, int category) const override {
    return category == 13 && seenSouls.count(kind) != 0;
  }
  // The count goes before the records, so loading can size the list first. It is limited to 5000
  // so that a damaged count can't demand a huge allocation. With withoutStorage set, the storage
  // is neither written nor read and keeps its entries; the flag must be the same on both sides.
  void Serialize(CSerialize& ar, bool withoutStorage, int) override {
    auto records = [&](std::vector<FakeItem>& list) {
      uint32_t n = static_cast<uint32_t>(list.size());
      ar.Serialize(n);
      if (!ar.IsStoring()) list.assign(std::min<uint32_t>(n, 5000), FakeItem());
      for (FakeItem& item : list) {
        ar.Serialize(item.kind);
        ar.Serialize(item.flags);
        ar.Serialize(item.category);
        ar.Serialize(item.value);
        for (uint16_t& c : item.contents) ar.Serialize(c);
      }
    };
    records(pool);
    if (!withoutStorage) records(storage);
  }
};

// Keeps in memory what the game state asks to have recorded. Methods that would read from disk
// answer with fixed results, and a test steers others through fields such as rankingPlace, package
// and resumeCheck.
class FakeRecords : public IGameRecords {
 public:
  std::vector<std::vector<uint8_t>> savedBodies;
  std::vector<std::string> savedDungeonNames;
  int rankingPlace = 3;
  int floorsFinished = 0, nameUpdates = 0, editWrites = 0;
  std::string package = "temp\\run\\0001.rpl";
  std::vector<std::pair<std::string, std::string>> pendingReplays;
  // Keeps the bytes and the dungeon name at the same position in their two lists, so entry n of
  // both belongs to the same save. Each save appends; earlier bodies are not replaced.
  int Save(SGameResource& g) override {
    CSerialize ar;
    g.WriteSaveBody(ar, false);
    savedBodies.push_back(ar.GetBuffer());
    savedDungeonNames.push_back(g.dungeonName);
    return 0;
  }
  void UpdateSaveFileNames(SGameResource&) override { ++nameUpdates; }
  int InsertRanking(SGameResource&, const SRankingData&) override { return rankingPlace; }
  void FinishFloorPlayData(SGameResource&) override { ++floorsFinished; }
  // The kind alone is the key, so two items of one kind are counted together whatever their values
  // or flags.
  uint32_t GetItemCountKey(const SGameResource& g, uint16_t index) const override {
    return g.items.Lower().GetKind(index);
  }
  std::string PackReplay(SGameResource&) override { return package; }
  int AddPendingReplay(const std::string& file, const std::string& title) override {
    pendingReplays.emplace_back(file, title);
    return 0;
  }
  // Clears the dirty mark as part of the write, so code that tests the mark finds nothing left to
  // write afterwards.
  void WriteEditRecords(SGameResource& g) override {
    ++editWrites;
    g.editRecordsDirty = 0;
  }

  // Snapshots, replays and the resume guard, as the records answer with no files on disk:
  // nothing to read, every write counted and reported done.
  int runFoldersDeleted = 0, floorStarts = 0, snapshotsWritten = 0, floorLogRestarts = 0;
  std::vector<bool> storedStamps;  // the pending flag of every stamp stored
  // As the resume guard answers: outside a resume 0 and nothing changes; in one the resume
  // ends (normal play, messages shown again, the fade in) and `resumeCheck` is the stamp's
  // verdict (0 matched, 1 none, 2 mismatch).
  int resumeCheck = 0;
  int resumeChecks = 0;
  void DeleteRunFolder(SGameResource&) override { ++runFoldersDeleted; }
  int RecordFloorStart(SGameResource&) override {
    ++floorStarts;
    return 0;
  }
  int WriteFloorSnapshot(SGameResource&) override {
    ++snapshotsWritten;
    return 0;
  }
  int ReadFloorSnapshot(SGameResource&, int, int) override { return 1; }
  int LoadReplay(SGameResource&, const std::string&) override { return 1; }
  bool SelectReplayFloor(SGameResource&, bool, bool) override { return false; }
  // Outside a replay it changes nothing and returns false. Since the mode goes back to normal
  // here, a second call does the same and neither the message nor the observer comes twice.
  bool EndReplay(SGameResource& g) override {
    if (g.playMode != SGameResource::kPlayModeReplay) return false;
    // The run-end observer hears of a replay's end before anything changes, as with the
    // game's own records.
    if (g.runEndObserver) g.runEndObserver();
    g.messages.AddMessage(sjis::FromUtf8("リプレイを終了します。"), -1, 1, true);
    g.playMode = SGameResource::kPlayModeNormal;
    g.endOfReplayRequest = 1;
    return true;
  }
  int StoreResumeStamp(SGameResource&, bool pending) override {
    storedStamps.push_back(pending);
    return 0;
  }
  // The verdict is given once per resume: this call sets the mode to normal, so the next one
  // returns 0 whatever resumeCheck holds, and is not counted in resumeChecks.
  int CheckResumeStamp(SGameResource& g) override {
    if (g.playMode != SGameResource::kPlayModeResume) return 0;
    ++resumeChecks;
    g.playMode = SGameResource::kPlayModeNormal;
    g.messages.historyOnly = false;
    g.pendingFadeFrames = 64;
    return resumeCheck;
  }
  void RestartFloorLog(SGameResource&) override { ++floorLogRestarts; }
  int StartResume(SGameResource&) override { return 1; }
  // The fake keeps no run folder, so no body is a set-up save whose floor start is missing.
  bool ContinueAtRunStart(SGameResource&) override { return false; }
  int MakeReplayFromSave(SGameResource&) override { return 1; }
  int KeepReplay(const std::string&) override { return 1; }
  std::vector<std::pair<std::string, std::string>> ReadPendingReplays() override { return pendingReplays; }
  bool RecoverFailedResume(SGameResource& g, bool) override {
    g.playMode = SGameResource::kPlayModeNormal;
    return false;
  }
  // A check value that follows the state as the real one does, here over the save body in
  // its snapshot form and the heroine's cell and facing (no map or roster of its own).
  uint32_t StateCheckValue(SGameResource& g) override {
    // Put back after the body is written, so that taking a check value leaves lastSaveCrc as it
    // was and a check between two saves does not disturb it.
    const uint32_t keptCrc = g.lastSaveCrc;
    CSerialize ar;
    ar.SetStoring(true);
    g.WriteSaveBody(ar, true);
    g.lastSaveCrc = keptCrc;
    // The 32-bit FNV-1a hash: xor in a byte, then multiply by its prime. The multiplication is
    // meant to wrap, which unsigned arithmetic defines.
    uint32_t h = 2166136261u;
    for (uint8_t byte : ar.GetBuffer()) h = (h ^ byte) * 16777619u;
    const ICharacter& heroine = g.GetPlayer();
    // Each number goes in whole, not byte by byte, after the body. Order counts, so values taken
    // before and after a reordering of this list can't be compared.
    for (int v : {heroine.GetX(), heroine.GetY(), heroine.GetDirection()}) h = (h ^ static_cast<uint32_t>(v)) * 16777619u;
    return h;
  }
  // Keeps the first state noted: once runEndCheckTaken is set, later calls return at once. Replays
  // and resumes take none, and an end by the clock limit leaves the flag unset as well.
  void NoteRunEndState(SGameResource& g) override {
    if (g.runEndCheckTaken || g.playMode != SGameResource::kPlayModeNormal) return;
    if (death_cause::IsClockLimitEnd(g.deathCause)) return;
    g.runEndCheck = StateCheckValue(g);
    g.runEndCheckTaken = true;
  }
};

// Records what was played. The music keeps a current track as the music player does: a
// started track is current at once, a fade-out leaves none.
class FakeSound : public ISoundOutput {
 public:
  std::vector<int> effects;
  int restarts = 0;
  std::vector<int> fades;
  std::vector<std::pair<int, int>> music;  // {track, fade frames} of every PlayMusic
  int currentTrack = -1;
  int reloads = 0;
  void PlaySE(int n) override { effects.push_back(n); }
  void RestartMusic(int) override { ++restarts; }
  // The track is gone at once and not after `frames`, so IsMusicPlaying is false straight after
  // the call; the length is only logged.
  void FadeOutMusic(int frames) override {
    fades.push_back(frames);
    currentTrack = -1;
  }
  // A stop request is logged in `music` like a track but leaves -1 as the current one. Track 0 is
  // a real track, which is why IsMusicPlaying tests for 0 and above.
  void PlayMusic(int track, int fade) override {
    music.emplace_back(track, fade);
    currentTrack = track == kMusicStop ? -1 : track;
  }
  bool IsMusicPlaying() const override { return currentTrack >= 0; }
  void ReloadMusic() override { ++reloads; }
};

class FakeAbilities : public IAbilityCatalog {
 public:
  std::map<uint16_t, int> classes;
  // An id the test has not listed gives -1, apart from any class number from 0 up that a test may
  // set.
  int GetSkillClass(uint16_t id) const override {
    auto it = classes.find(id);
    return it != classes.end() ? it->second : -1;
  }
  std::string GetAbilityName(uint16_t id) const override {
    return testsupport::NumberedName("S", id);
  }
};

// Decides which parts of the game state are real and which are doubles. The accessors of FakeGame
// cast to exactly the types made here, without a check, so a type changed in one place has to be
// changed in the other.
class FakeFactory : public IGameServiceFactory {
 public:
  MapService CreateMapControl() override { return MapService::Make(); }
  CharacterService CreateCharacterControl() override {
    return CharacterService::MakeLowerOnly<FakeCharacterControl>();
  }
  ItemService CreateItemControl() override { return ItemService::MakeLowerOnly<FakeItemControl>(); }
  TrapService CreateTrapControl() override { return TrapService::Make(); }
  SpellCircleService CreateSpellCircleControl() override { return SpellCircleService::Make(); }
  ActionQueueService CreateActionQueue() override { return ActionQueueService::Make(); }
  ActionLogService CreateActionLog() override { return ActionLogService::Make(); }
  PlayDataService CreatePlayData() override { return PlayDataService::Make(); }
  RankingService CreateRankingData() override { return RankingService::Make(); }
  std::unique_ptr<IGameRecords> CreateRecords() override {
    return std::make_unique<FakeRecords>();
  }
  std::unique_ptr<ISoundOutput> CreateSoundOutput() override {
    return std::make_unique<FakeSound>();
  }
  std::unique_ptr<IAbilityCatalog> CreateAbilityCatalog() override {
    return std::make_unique<FakeAbilities>();
  }
};

// Draws a spell circle of the pen kind over the whole floor (range 3), so that it covers
// every character wherever they stand. Only the circle control's record is made: the cell
// it is drawn on is put back as it was, and the floor stays as the test laid it.
inline void CoverFloorWithCircle(SGameResource& game, int kind) {
  // A table service that knows a single item, the pen asked for. It stands in for the game's
  // definitions only while the circle is placed, so the test need not load any tables.
  class CFloorPen : public IDungeonTableServices {
   public:
    explicit CFloorPen(int kind) : kind_(kind) {}
    bool GetItemDef(uint16_t kind, bool, SItemDefFields& out) const override {
      // Cleared before the kind is compared, so a failed lookup leaves default fields and not
      // those of an earlier one.
      out = SItemDefFields{};
      if (kind != kind_) return false;
      out.name = testsupport::NumberedName("C", kind);
      out.value5 = 3;
      return true;
    }

   private:
    int kind_;
  };
  CFloorPen pen(kind);
  // The pen is a local object, so the former pointer has to be back in place before this function
  // returns, or the game state would keep one to a dead object.
  IDungeonTableServices* const definitions = game.definitions;
  SMapCell& cell = game.map->GetCell(0, 0);
  // A copy, while `cell` refers to the live map. The cell is given fixed terrain and object values
  // for the placement, so what the test laid at (0, 0) does not affect it, and this copy then
  // restores it whole.
  const SMapCell before = cell;
  cell.terrain = 5;
  cell.object = 0;
  game.definitions = &pen;
  const int placed = game.spellCircles->Place(game, 0, 0, kind);
  game.definitions = definitions;
  cell = before;
  // Checked after both restorations. A failed placement ends the process, since a test going on
  // without its circle could pass or fail for the wrong reason.
  if (placed != 0) std::abort();
}

// A game state on the fakes; its clock is a counter the test moves.
struct FakeGame {
  static uint32_t& Clock() {
    // One counter for the whole process, shared by every FakeGame and not reset by a new one. A
    // test should set it or work with differences, not count on 100000.
    static uint32_t now = 100000;
    return now;
  }
  static uint32_t ReadClock() { return Clock(); }
  // The same date for every save, so that two bodies written from the same state do not differ by
  // the time of writing.
  static void FixedSaveTime(std::array<int16_t, 6>& t) { t = {2026, 12, 14, 6, 30, 0}; }

  // Must stay declared before `game`: members are built in this order and the game state takes the
  // factory in its constructor. They are destroyed in reverse, so the factory also outlives the
  // game.
  FakeFactory factory;
  SGameResource game{factory};
  // The time sources are set once the game state has been built, so whatever its constructor does
  // comes before the test clock is in place.
  FakeGame() {
    game.timeSource = &ReadClock;
    game.saveTimeSource = &FixedSaveTime;
  }
  FakeCharacterControl& roster() { return FakeOf<FakeCharacterControl>(game.characters); }
  FakeCharacter& player() { return roster().player; }
  FakeItemControl& items() { return FakeOf<FakeItemControl>(game.items); }
  CMapControl& map() { return *game.map; }
  CMessageWindow& messages() { return game.messages; }
  // What the code under test posted into the message window (tests/support/posted_messages.h).
  std::vector<testsupport::SPostedMessage> posted() const {
    return testsupport::PostedMessages(game.messages);
  }
  FakeRecords& records() { return FakeOf<FakeRecords>(game.records); }
  SDungeonFloorData& floorTable() { return game.dungeonData.floor; }
  CActionLog& log() { return *game.actionLog; }
  // The commands the floor's log holds, written and waiting, in their order.
  std::vector<SActionRecord> Logged() const { return testsupport::LoggedActions(*game.actionLog); }
  CSpellCircleControl& circles() { return *game.spellCircles; }
  // A circle of the pen kind over the whole floor covers everyone (CoverFloorWithCircle).
  void CoverWithCircle(int kind) { gamefake::CoverFloorWithCircle(game, kind); }
  CActionQueue& consequences() { return *game.consequenceStack; }
  CActionQueue& turnStack() { return *game.turnStack; }
  // The targets of the heroine's skills waiting on the turn stack, in the order pushed.
  std::vector<uint16_t> SkillTargets() {
    // Entries without a target are left out and only the first target of the others is taken, so
    // the list can be shorter than the number of waiting skills. The stack itself is only read.
    std::vector<uint16_t> targets;
    for (const SActionEntry& e : turnStack().GetStack())
      if (e.kind == IActionQueue::kSkill && e.A == kHeroine && !e.targets.empty()) targets.push_back(e.targets[0].id);
    return targets;
  }
  // The level counts of the level-up bonuses waiting on the consequence stack.
  std::vector<int> LevelUpBonuses() {
    std::vector<int> levels;
    for (const SActionEntry& e : consequences().GetStack())
      if (e.kind == action_kind::kLevelUpBonus) levels.push_back(e.E);
    return levels;
  }
  FakeSound& sound() { return FakeOf<FakeSound>(game.sound); }
  CTrapControl& traps() { return *game.traps; }
  FakeAbilities& abilities() { return FakeOf<FakeAbilities>(game.abilities); }
  // The monster kinds a play record counts as defeated, and how often.
  static std::map<uint32_t, uint32_t>& Defeats(const PlayDataService& record) {
    // A reference to the record's own map and not a copy: a test can change the counts through it,
    // even though the service is passed as const, and it must not outlive the record.
    return record->Maps[IPlayData::kDefeatedMonsters];
  }
};

}  // namespace gamefake
