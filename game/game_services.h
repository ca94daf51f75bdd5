// The services the master game state calls in the subsystems above it: the floor map,
// the character roster, the item control, traps and spell circles, the action stacks,
// the action log, the play records, the ranking entry and the save files. A factory
// installed from above creates them, since their folders link above `game/`.
// The floor map, the roster, the item control, the traps, the spell circles, the action
// stacks, the action log, the play records and the ranking entry are held as their own
// classes (CServicePtr): the class's folder and every folder above call the class itself,
// and the interface declared here for each carries only what the folders below the class
// call of it. The others are still held through the interface declared here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/action_record.h"
#include "game/character_conditions.h"
#include "game/item_flags.h"
#include "game/service_ptr.h"

class CRand;
class CSerialize;
class IDungeonTableHost;
struct SItemSpec;
struct SGameResource;
class IBattleServices;
class CMapControl;
class CActionQueue;
class CTrapControl;
class CSpellCircleControl;
class CActionLog;
struct SPlayData;
struct SRankingData;
namespace platform {
class CPlane;
}

// ---------------------------------------------------------------- floor map (floor/)
// One cell of the floor map. The blank cell (outside the grid, and every cell after a
// clear) has every field 0 except room 255 and object changed 1.
struct SMapCell {
  uint8_t terrain = 0;         // 0 void, 1 hard wall, 2 diggable wall, 3 lava, 4 water, 5.. walkable
  uint8_t room = 255;          // 0..127 a room; bit 7 set: not a room (254 maze floor)
  uint8_t pendingTerrain = 0;  // the real terrain of a cell hidden in the wall, 0 none
  uint8_t explored = 0;
  uint8_t seen = 0;
  uint8_t visited = 0;
  uint8_t objectKnown = 0;
  uint8_t object = 0;          // 9 item, 10 trap, 11 fixed warp, 12 circle, 13 stairs, 14 pillar
  uint16_t objectValue = 0;    // item index, trap kind, circle kind, stairs kind, pillar value
  uint8_t objectCounter = 0;   // pillar turns (255 permanent), trap uses
  uint8_t playerTrap = 0;      // the trap was laid by the heroine
  uint8_t automapMark = 0;
  uint8_t objectChanged = 1;
  uint8_t monsterZone = 0;     // 0 free, 1 next to a monster, 2 next to one in a wall or water
  uint8_t touched = 0;         // the heroine struck this cell

  bool IsInRoom() const { return (room & 0x80) == 0; }
  bool IsWalkable() const { return terrain > 4; }
};
// Older name of the cell record.
using SMapCellView = SMapCell;

// What game/'s own rules call of the floor map; the map itself is floor/'s CMapControl,
// which the game state holds and every folder above game/ calls directly.
class IMapControl {
 public:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 44;
  static constexpr uint8_t kObjectItem = 9;
  static constexpr uint8_t kObjectTrap = 10;
  static constexpr uint8_t kObjectWarp = 11;
  static constexpr uint8_t kObjectCircle = 12;
  static constexpr uint8_t kObjectStairs = 13;
  static constexpr uint8_t kObjectPillar = 14;

  virtual ~IMapControl() = default;
  virtual void Clear() = 0;
  // The cell (x, y); outside the grid a blank scratch cell, reset on every call, whose
  // writes are lost.
  virtual SMapCell& GetCell(int x, int y) = 0;
  virtual const SMapCell& GetCell(int x, int y) const = 0;
  virtual bool IsShopFloor(int x, int y) const = 0;
  virtual bool IsWaterCell(int x, int y) const = 0;
  // Makes the object on the cell visible (a trap that went off).
  virtual void RevealObject(int x, int y) = 0;
  virtual void InvalidateView() = 0;
  // The background number of a floor-table map-image name, from the floor view's own
  // list of map images; -1 when the name is unknown.
  virtual int GetMapImageNumber(const std::string& name) const = 0;
  // Calls `visit` for every cell whose object is `object`, in an order of the map's
  // choosing: the whole-floor scans of every turn, without a virtual call per cell.
  virtual void ForEachCellWithObject(uint8_t object,
                                     const std::function<void(int x, int y, const SMapCell&)>& visit) const = 0;
  // Appends the index of every item lying on a water cell (IsWaterCell), in the order of
  // ForEachCellWithObject: what the end of every turn wets.
  virtual void CollectItemsOnWater(std::vector<uint16_t>& items) const = 0;
};

// ---------------------------------------------------------- characters (characters/)
// One character of the roster (the heroine, an ally, a monster, a shopkeeper, a box...)
// as the game state's rules see it, its fighting side included. Operations whose answer
// depends on the floor, the equipment or the dungeon's settings take the game state.
class ICharacter {
 public:
  // Monster attribute flags of a monster record.
  static constexpr uint8_t kHuman = 1;
  static constexpr uint8_t kBeast = 2;
  static constexpr uint8_t kFlying = 4;
  static constexpr uint8_t kDrain = 8;
  static constexpr uint8_t kUndead = 16;
  static constexpr uint8_t kWater = 32;

  virtual ~ICharacter() = default;

  // Identity, place and motion.
  virtual int GetKind() const = 0;  // 0 empty, 1 heroine, 2 ally, 3 monster, 4-8 others
  virtual uint16_t GetMonsterType() const = 0;
  // Family of the current form (type / 4); with `own` the character's own type's.
  virtual uint16_t GetFamily(bool own) const = 0;
  virtual int GetRankInFamily() const = 0;  // 0..3
  virtual uint16_t GetFormType() const = 0;  // 0xFFFF: not in another form
  virtual int GetX() const = 0;
  virtual int GetY() const = 0;
  virtual bool IsDefeated() const = 0;
  // Steps to a cell (the previous cell is kept).
  virtual void MoveTo(int x, int y) = 0;
  virtual void SetDirection(int direction) = 0;
  virtual int GetDirection() const = 0;
  virtual int GetMotion() const = 0;
  // Whether the current motion still has frames to run.
  virtual bool IsMotionRunning() const = 0;
  virtual void StartMotion(int motion) = 0;
  virtual void ResetMotion() = 0;

  // Level and experience.
  virtual int GetLevel() const = 0;
  virtual void SetLevelClamped(int level, const SGameResource& game) = 0;
  virtual int GetEffectiveLevel(const SGameResource& game, bool atLeastOne) const = 0;
  virtual int GetMaxLevel(const SGameResource& game) const = 0;
  virtual uint32_t GetExp() const = 0;
  virtual void SetExp(uint32_t exp) = 0;
  virtual int GetPendingExp() const = 0;
  virtual void SetPendingExp(int exp) = 0;
  virtual int GetGrowthClass() const = 0;
  // Growth factors of the growth class for max HP, attack and defence.
  virtual double GetHpGrowthFactor() const = 0;
  virtual double GetAttackGrowthFactor() const = 0;
  virtual double GetDefenceGrowthFactor() const = 0;
  // Figures of the monster record that applies: its experience growth, its attack growth
  // per level, its attribute flags, its item kind and its base level.
  virtual int GetRecordGrowth() const = 0;
  virtual int32_t GetRecordAttackGrowth() const = 0;
  virtual uint8_t GetAttributeFlags() const = 0;
  virtual uint16_t GetRecordItemKind() const = 0;
  virtual int32_t GetRecordBaseLevel() const = 0;
  // The experience a defeat of the character is worth.
  virtual uint32_t GetExperienceValue() const = 0;
  virtual void SetExperienceValue(uint32_t value) = 0;

  // HP, attack, defence and fullness. The add operations answer the change made.
  virtual int GetHP() const = 0;
  virtual int GetMaxHP(const SGameResource& game) const = 0;
  virtual int AddHP(int amount, const SGameResource& game) = 0;
  virtual int GetStoredMaxHP() const = 0;
  virtual int AddStoredMaxHP(int amount, const SGameResource& game) = 0;
  virtual int GetMaxAttack() const = 0;
  virtual int AddMaxAttack(int amount, const SGameResource& game) = 0;
  virtual int AddAttack(int amount) = 0;
  virtual int GetMaxDefence() const = 0;
  virtual int AddMaxDefence(int amount, const SGameResource& game) = 0;
  virtual int AddDefence(int amount) = 0;
  // Attack and defence with their bonuses (strength and protection for the heroine).
  virtual int32_t GetAttackTotal(const SGameResource& game) const = 0;
  virtual int32_t GetDefenceTotal(const SGameResource& game) const = 0;
  // Attack or defence moved toward the form the character wears.
  virtual int32_t AdjustForPossession(int32_t value, bool defence) const = 0;
  // Removes HP (never below 0).
  virtual void TakeDamage(int32_t amount) = 0;
  // Adds HP up to the maximum; the amount actually gained.
  virtual int32_t Heal(int32_t amount, const SGameResource& game) = 0;
  // Fullness exists for the heroine only; the others answer 0 and ignore changes.
  virtual double GetFullness() const = 0;
  virtual double GetMaxFullness() const = 0;
  virtual int AddMaxFullness(int amount, int cap) = 0;
  virtual double AddFullness(double amount, bool allowOverMax) = 0;

  // Abilities and skills.
  virtual uint16_t GetAbility(int slot) const = 0;  // ten slots
  virtual void SetAbility(int slot, uint16_t id) = 0;
  // Copies of a character ability; `sealedToo` counts them while abilities are sealed.
  virtual int CountAbility(uint16_t id, bool sealedToo) const = 0;
  virtual bool IsSealedOrSubstitute() const = 0;
  // The skill chosen for the current action (0xFFFF none).
  virtual uint16_t GetUsingSkill() const = 0;
  virtual void SetChosenSkill(uint16_t skill) = 0;
  // The think step for the chosen skill: the target's id, 0xFFFF when there is none.
  virtual uint16_t ChooseSkillTarget(SGameResource& game) = 0;

  // Conditions (game/character_conditions.h) and the monsters' sleep depth.
  virtual SGoodCondition& Good() = 0;
  virtual const SGoodCondition& Good() const = 0;
  virtual SBadCondition& Bad() = 0;
  virtual const SBadCondition& Bad() const = 0;
  virtual int GetSleepDepth() const = 0;
  // Wakes the character: no sleep turns left and no sleep depth, unless the depth is the
  // one of a character kept still (7).
  virtual void ClearSleep() = 0;
  // Any harmful condition.
  virtual bool HasBadStatus(const SGameResource& game) const = 0;
  // Lower attack or defence, using up the opposite raise first.
  virtual void AttackDown(int32_t amount) = 0;
  virtual void DefenceDown(int32_t amount) = 0;

  // Seeing and being seen, moving.
  virtual bool IsShownToPlayer() const = 0;
  // The visible-to-the-heroine flag of this frame.
  virtual bool IsVisible() const = 0;
  virtual bool IsInsidePot() const = 0;
  virtual bool CanSee(const SGameResource& game, const ICharacter& target) const = 0;
  // Placement limits: terrain codes up to `terrain` refuse a place, those up to `corner`
  // a corner.
  virtual void GetMoveLimits(const SGameResource& game, int& terrain, int& corner) const = 0;
  // Whether stepping on a trap sets it off for this character.
  virtual bool CanTriggerTraps(const SGameResource& game) const = 0;

  // Items, souls and forms.
  virtual uint16_t GetSoulItem() const = 0;  // the heart an ally came from, 0xFFFF none
  virtual uint16_t GetSoulLink() const = 0;  // the heart the monster is linked to
  virtual uint16_t GetHeldItem() const = 0;
  virtual void SetHeldItem(uint16_t item) = 0;
  virtual bool HasDoubleExperience() const = 0;
  // True while the heroine wears the body of a heart's monster.
  virtual bool IsPossessing() const = 0;
  virtual void ClearPossession() = 0;
  // Resets the heroine's record as a companion form (type 0, 4, 8 or 12).
  virtual void InitSpecialForm(int type, const SGameResource& game) = 0;
};

// A character takes part in a fight while its slot holds one: the fighting side of an
// empty slot (or of the blank record beyond the slots) is null.
inline ICharacter* FightingSide(ICharacter& c) { return c.GetKind() != 0 ? &c : nullptr; }
inline const ICharacter* FightingSide(const ICharacter& c) { return c.GetKind() != 0 ? &c : nullptr; }

// The heroine where a character slot or a character id is asked for: no slot or id of an ally
// or a monster ever takes this value.
inline constexpr uint16_t kHeroine = 0xFFFF;

class CCharacterControl;

// What game/'s and floor/'s own rules call of the roster; the roster itself is
// characters/' CCharacterControl, which the game state holds (CharacterService below) and
// characters/ and every folder above call directly.
class ICharacterControl {
 public:
  static constexpr int kAllySlots = 5;
  static constexpr int kSlots = 37;
  // No character: an attacker, a source of damage or a killer that is nobody.
  static constexpr int kNobody = -1;

  virtual ~ICharacterControl() = default;
  virtual void Clear() = 0;
  virtual void ClearAllies() = 0;
  // Rebuilds the roster for a new floor, keeping the heroine and the allies.
  virtual void ResetForNewFloor(int saveVersion) = 0;
  virtual void RevertPlayerTransformation() = 0;
  // The heroine for -1 and 0xFFFF, else the slot (a blank character beyond the slots).
  virtual ICharacter& GetCharacter(int slot) = 0;
  virtual const ICharacter& GetCharacter(int slot) const = 0;
  // Slots 0 .. used count - 1 are the ones every pass visits.
  virtual int GetUsedCount() const = 0;
  // The heroine (0xFFFF) when she stands on the cell, else the first present slot
  // there, else -1.
  virtual int FindCharacterAt(int x, int y) const = 0;
  // Takes the character of the slot out of the floor (its held item, soul and orders).
  virtual void RemoveCharacter(int slot, SGameResource& game) = 0;
  // The first free cell at or around (x, y) where the slot's character may stand, searched
  // from the direction; false when there is none.
  virtual bool FindPlacementCell(const SGameResource& game, int slot, int x, int y,
                                 int firstDirection, int& outX, int& outY) const = 0;
  // Every shopkeeper becomes a monster (after a theft).
  virtual void TurnShopkeepersHostile(SGameResource& game) = 0;
  // A named companion (type = companion x 4) in the first free ally slot; 0xFFFF none.
  virtual uint16_t AddCompanion(int type, SGameResource& game) = 0;
  virtual std::string GetMonsterName(uint16_t type) const = 0;
  // Moves a monster `delta` ranks within its family; the signed steps taken.
  virtual int ChangeMonsterRank(int slot, int delta) = 0;
  // The heroine and the five ally slots at the save version. Loading answers 1 when a
  // value read is impossible (the body is refused), else 0.
  virtual int Serialize(CSerialize& archive, int version) = 0;
  // The first slot of from .. end - 1 whose character holds pending experience (not 0);
  // -1 when none does. The turn's phases ask it of every monster slot several times a turn.
  virtual int FindPendingExpSlot(int from, int end) const = 0;
  // Whether a slot's motion holds the turn back (MotionHoldsTurn); the heroine is not asked.
  virtual bool IsAnySlotMotionBlocking() const = 0;
  // Whether the motion of a present character (kind not 0) holds the turn back: a leaving
  // motion (the defeat, the fading out of anyone but an ally, who stays faded until called
  // back), or any other motion still running but the ones that go on beside the turn. A
  // defeated character leaves the roster when its motion ends, and the turn goes on only
  // after that, however fast the motion was shown. Its last frame is no end yet: the frame
  // after it takes the character off the roster, so until then no one may step onto its
  // cell or be placed in its slot.
  static bool MotionHoldsTurn(int kind, int motion, bool running) {
    constexpr int kDefeated = 16, kFadeOut = 45, kAlly = 2;
    if (motion == kDefeated || (motion == kFadeOut && kind != kAlly)) return true;
    return running && motion != 15 && motion != 23 && motion != 44 && motion != 55;
  }
};

// The roster as the game state holds it.
using CharacterService = CServicePtr<CCharacterControl, ICharacterControl>;

// ------------------------------------------------------------------ items (items/)
class CItemControl;

// What game/'s, floor/'s and characters/' own rules call of the item control; the item
// control itself is items/' CItemControl, which the game state holds (ItemService below)
// and items/ and every folder above call directly.
class IItemControl {
 public:

  virtual ~IItemControl() = default;
  virtual void Reset() = 0;
  virtual void ClearBoxes() = 0;

  // Fields of a record of the current pool; a bad index reads as a free record and
  // writes nothing.
  virtual uint16_t GetKind(uint16_t index) const = 0;
  virtual uint16_t GetFlags(uint16_t index) const = 0;
  virtual void SetFlags(uint16_t index, uint16_t flags) = 0;
  virtual uint8_t GetCategory(uint16_t index) const = 0;
  virtual int GetValue(uint16_t index) const = 0;
  virtual void SetValue(uint16_t index, int value) = 0;
  virtual uint16_t GetContent(uint16_t index, int slot) const = 0;  // ten slots
  virtual bool IsFree(uint16_t index) const = 0;

  // Index of a new item of the kind in the current pool, 0xFFFF when refused.
  virtual uint16_t CreateItem(SGameResource& game, uint16_t kind) = 0;
  virtual uint16_t CreateRandomizedItem(SGameResource& game, uint16_t kind) = 0;
  // The item an appearance entry resolves to; 0xFFFF when nothing was created.
  virtual uint16_t CreateFromAppearEntry(SGameResource& game, const SItemSpec& spec) = 0;
  virtual void DeleteItem(SGameResource& game, uint16_t index) = 0;
  // Moves the item (a pot with its contents) into the storage pool; the storage index
  // (0 is valid), 0xFFFF when nothing was stored.
  virtual int MoveToStorage(SGameResource& game, uint16_t index) = 0;
  // Buying (1) or selling (0) price.
  virtual int GetPrice(const SGameResource& game, uint16_t index, bool buying) const = 0;
  // mode 0 full identification, other modes the rank only.
  virtual void Identify(SGameResource& game, uint16_t index, int mode) = 0;
  // Bag slot of the item in the bag or inside a bagged pot, -1 when not found.
  virtual int FindInInventory(const SGameResource& game, uint16_t index) const = 0;
  virtual void CompactPool(SGameResource& game) = 0;
  // A run's floor snapshots keep no more of the storage than its counts. At a run's set-up
  // the storage is packed from its first slot and its memos take the lowest ids the bag's
  // memos leave free (and every floor start settles the memo ids so again), so that those
  // counts tell all that the run can meet of it.
  virtual void SettleStorageForRun() = 0;
  virtual void InitIdentification(SGameResource& game) = 0;
  virtual void ShuffleUnknownNames(CRand& rand) = 0;
  virtual void LeaveFloor(SGameResource& game) = 0;
  // Registered weapon, shield and souls lost in a run come back into storage; 0 done, 2
  // storage full.
  virtual int RestoreRegisteredItems(SGameResource& game) = 0;
  virtual void RecordSeenKind(SGameResource& game, uint16_t index) = 0;
  // Moves the kinds seen during the run into the kept seen sets (the item names follow
  // them) as the run ends.
  virtual void CommitSeenKinds() = 0;
  // Writes the item dictionary file.
  virtual void SaveDictionary(SGameResource& game) = 0;
  // Wets the item when its kind can get wet (food, scrolls) and it is not protected.
  virtual void MakeWet(uint16_t index) = 0;
  virtual void RestoreSoulHP(SGameResource& game, uint16_t index) = 0;
  // Stores an ally in a soul item; 0 done, non-zero when the soul cannot take it (nothing
  // stored, the caller keeps the ally). The caller removes the character from the roster.
  virtual int CaptureIntoSoul(SGameResource& game, uint16_t soul, int slot) = 0;
  // Used records of the current pool, ascending.
  virtual std::vector<uint16_t> GetUsedItems() const = 0;
  // Used records of the storage pool (the storage run identifies them).
  virtual std::vector<uint16_t> GetUsedStorage() const = 0;
  virtual void IdentifyStorageItem(uint16_t storageIndex) = 0;
  virtual bool IsMonsterKindSeen(uint16_t monsterKind, int category) const = 0;
  // The current-floor block, then the storage-and-knowledge block (partial for floor
  // snapshots and user-made dungeons), of a save body of the version.
  virtual void Serialize(CSerialize& archive, bool partial, int version) = 0;
  // What the battle rules ask of an item of the current pool: the definition's power,
  // the plus value changed within its category's range, the identification the player
  // sees, copies of a weapon (table 1) or shield (table 2) ability in its slots, and
  // whether a soul is still empty and can take a monster of the type.
  virtual int32_t GetDefinitionPower(uint16_t item) const = 0;
  virtual void AddPlus(uint16_t item, int32_t delta) = 0;
  virtual bool IsIdentified(uint16_t item) const = 0;
  virtual int CountItemAbility(uint16_t item, int table, uint16_t id) const = 0;
  virtual bool IsEmptySoulFor(uint16_t item, uint16_t monsterType) const = 0;
  // Changes one item's state by its category rules and gives the record's answer:
  // wetting and freezing 1 when changed; burning 0 nothing, 1 food burnt, 2 thawed into
  // wet, 3 dried, 4 a charge lost; cursing 1 cursed, 2 only the protection lost; sealing
  // 1 one level deeper; thawing 1 a frozen item thawed into wet, 2 one ice of a water pot
  // melted.
  enum class EStateChange { kWet, kFreeze, kBurn, kCurse, kSeal, kThaw };
  virtual int ChangeItemState(uint16_t item, EStateChange change) = 0;
  // The selling price of a storage item (its pot contents looked up in storage), and
  // moving it back into the current pool (its new index, 0xFFFF when it cannot move).
  virtual int GetStoragePrice(const SGameResource& game, uint16_t storageIndex) const = 0;
  virtual uint16_t MoveFromStorage(uint16_t storageIndex) = 0;
  // A protective charm took effect: its wear counter runs down and, once per wear cycle,
  // its value drops by the definition's loss. The charm's value afterwards.
  virtual int WearCharm(uint16_t charm) = 0;
  // Rolls a crack on a pot (numerator-in-denominator chance): 1 cracked now (told); 2 it
  // was cracked already and breaks: it leaves the bag, a pot or the heroine's cell and
  // its contents come out around (x, y); 0 otherwise.
  virtual int CrackPot(SGameResource& game, uint32_t numerator, int32_t denominator, uint16_t pot, int x, int y) = 0;
  // The name the player sees: state names, false names until identified, counts, plus
  // values, charges and memos.
  virtual std::string GetFullName(const SGameResource& game, uint16_t index) const = 0;
  // The item's icon as it looks held up or in flight, 32 x 32 at a screen position, through
  // the double-size display; nothing for a free record.
  virtual void DrawItemIcon(platform::CPlane& plane, uint16_t index, int x, int y) = 0;
};

// The item control as the game state holds it.
using ItemService = CServicePtr<CItemControl, IItemControl>;

// What the folders below items/ call of the game state's traps (items/ CTrapControl).
class ITrapControl {
 public:
  virtual ~ITrapControl() = default;
  virtual void StepOnTrap(int x, int y, SGameResource& game) = 0;
  // 0 taken (kind and uses set); non-zero when nothing was taken.
  virtual int TakeTrapAt(SGameResource& game, int x, int y, uint16_t& kind, int& uses) = 0;
};

// What the folders below items/ call of the game state's spell circles (items/
// CSpellCircleControl).
class ISpellCircleControl {
 public:
  virtual ~ISpellCircleControl() = default;
  virtual void ClearFloor() = 0;
  // Circles of the kind whose range covers the character.
  virtual int CountAffecting(int kind, const SGameResource& game,
                             const ICharacter& character) const = 0;
};

// --------------------------------------------------------------- turn engine (turn/)
// What the folders below turn/ call of the game state's two action stacks (the
// consequence stack and the turn stack, turn/ CActionQueue). Entries pushed last run
// first; the dungeon scene runs them frame by frame.
class IActionQueue {
 public:
  static constexpr int kSkill = 14;

  virtual ~IActionQueue() = default;
  // Drops every waiting entry and the running one.
  virtual void Clear() = 0;
  // Appends a copy of the entry; it runs before every entry pushed earlier.
  virtual void Push(const SActionEntry& entry) = 0;
  // The level-up bonus for `levels` levels just gained; a negative count offers it now.
  virtual void PushLevelUpBonus(int levels) = 0;
  // The heroine uses her chosen skill on the target (0xFFFF none).
  virtual void PushPlayerSkillOn(uint16_t target) = 0;
  // Waiting entries plus the running one; 0 when the queue is idle.
  virtual size_t Size() const = 0;
};

// ------------------------------------------------------------------ records (records/)
// What the folders below records/ call of the floor's action log (records/ CActionLog).
class IActionLog {
 public:
  virtual ~IActionLog() = default;
  virtual void Reset() = 0;
  virtual void SetWritePath(int slot, int floor, int subFloor, bool edit) = 0;
  virtual void RecordAction(const SActionRecord& record) = 0;
  virtual void AddCheckpoint() = 0;
  // Writes the recorded commands to the log's file: 0 all are in it, else non-zero (they
  // are kept for the next flush).
  virtual int Flush() = 0;
  // Reading a loaded floor log back (resume and replay): the kind of the next record (0
  // at the end of the log) and the record itself, which moves the reader on.
  virtual int PeekKind() const = 0;
  virtual void ReadAction(SActionRecord& record) = 0;
  // The next record without moving the reader on (an empty record at the end).
  virtual void PeekAction(SActionRecord& record) const = 0;
  // The next record of the log loaded for a replay or a resume; false only when none is
  // left. A word before the end that holds no command (kind 0 included) is read as the
  // record it decodes to, so that the one who follows the log notices it.
  virtual bool ReadNextCommand(SActionRecord& record) = 0;
  // Loads the floor's log for a resume (its own box on failure); true when it failed.
  virtual bool LoadResumeLog(int slot, int floor, int subFloor, bool edit) = 0;
};

// A play record: thirty-five counters and maxima, the runs ended by each end cause and
// nine count maps by type. The game state keeps a floor record, the run total and one
// all-time total per playable character. What the folders below records/ call of one
// (records/ SPlayData).
class IPlayData {
 public:
  // Counters, in their stored numbering.
  enum ECounter {
    kPlaySeconds, kTurnCount, kKills, kExpGained, kSwings, kAttacks, kMisses, kEnemyAttacks,
    kEnemyMisses, kEnemySkills, kMaxDamageDealt, kMaxDamageTaken, kMpUsed, kDashes,
    kAutoDashes, kTrapsTriggered, kTrapsFailed, kGoldSpent, kGoldEarned, kThefts,
    kTheftFailures, kTheftIncome, kBestTheftIncome, kBestLevel, kBestHp, kBestStrength,
    kBestProtection, kBestFullness, kBestExperience, kBestAttack, kBestDefence, kBestGold,
    kBestScore, kBestFloorKills, kFailures, kCounterCount
  };
  // Count maps: monster types, item keys ((group << 16) | item type) and trap types.
  enum EMap {
    kKillerMonsters, kInitialMonsters, kSpawnedMonsters, kDefeatedMonsters, kInitialItems,
    kShopItems, kDroppedItems, kInitialTraps, kSpawnedTraps, kMapCount
  };
  static constexpr uint32_t kCountMax = 99999999;

  virtual ~IPlayData() = default;
  virtual void Clear() = 0;
  // Only 1, 2 and 4 are taken.
  virtual void SetIntegerWidth(int width) = 0;
  // Adds this record's counters into `total`, each stopping at 99,999,999.
  virtual void AddInto(SPlayData& total) const = 0;
  virtual void AddSpentMagic(int amount) = 0;
  // Times the monster kind was defeated (0 when never).
  virtual uint32_t GetDefeatCount(uint16_t kind) const = 0;
  // The run's ending: the death-cause counter, the killer count, the failures counter and
  // the best score.
  virtual void RecordEnding(int cause, uint16_t killerType, uint32_t rankingValue) = 0;
  // Adds to a counter, stopping at 99,999,999.
  virtual void AddCounter(int counter, uint32_t amount) = 0;
  // One more of the key in the map (a new key starts at 1; stops at 99,999,999).
  virtual void IncrementIdCount(int map, uint32_t key) = 0;
  // The run form (the save body's).
  virtual void Serialize(CSerialize& archive) = 0;
};

// What the folders below records/ call of the run's ranking entry (records/ SRankingData).
class IRankingData {
 public:
  virtual ~IRankingData() = default;
  virtual void Clear() = 0;
  virtual void FillFromRun(const SGameResource& game) = 0;
  virtual int GetDeathCause() const = 0;
  virtual uint32_t GetRankingValue() const = 0;
};

// The save files, the ranking list and the replay packages of the run.
class IGameRecords {
 public:
  virtual ~IGameRecords() = default;
  // Writes the save body and header; 0 done (a failure reports itself).
  [[nodiscard]] virtual int Save(SGameResource& game) = 0;
  virtual void UpdateSaveFileNames(SGameResource& game) = 0;
  // Inserts the entry into the dungeon's ranking file; its place, -1 when not ranked.
  virtual int InsertRanking(SGameResource& game, const SRankingData& entry) = 0;
  // Finishes the floor's play record: its last values, its ".ply" file, the run total.
  virtual void FinishFloorPlayData(SGameResource& game) = 0;
  // The play records' key of an item of the current pool (CountItemKey of its type and
  // its first link field).
  virtual uint32_t GetItemCountKey(const SGameResource& game, uint16_t index) const = 0;
  // Packs the run folder into a replay package; its path (empty when none was made).
  virtual std::string PackReplay(SGameResource& game) = 0;
  // Lists a package in the work folder's pending list: 0, or non-zero when not listed.
  [[nodiscard]] virtual int AddPendingReplay(const std::string& fileName, const std::string& title) = 0;
  virtual void WriteEditRecords(SGameResource& game) = 0;

  // Floor snapshots, replays and the resume guard for the scenes.
  // Before a new run: the slot's run folder of an earlier run goes, so its floors never
  // reach the new run's package, and the slot's resume stamp no longer waits for a
  // suspended run.
  virtual void DeleteRunFolder(SGameResource& game) = 0;
  // A floor start of normal play, in its order: snapshot and floor-index word, a new empty
  // action log, the slot save, the stamp stored as not pending. Nothing in a replay, a
  // resume, the storage run or without a slot. 0, or 1 when a step failed.
  virtual int RecordFloorStart(SGameResource& game) = 0;
  // At a floor start of normal play: the snapshot and its floor-index word; 0 written.
  virtual int WriteFloorSnapshot(SGameResource& game) = 0;
  // In a replay: the floor's snapshot and log from the replay folder; 0 read, 1 missing,
  // 60 refused snapshot, 70 refused log.
  virtual int ReadFloorSnapshot(SGameResource& game, int floor, int subFloor) = 0;
  // Opens a ".rpl" package: 0; 1 not a package path; 2 no first floor; 3 no ranking entry.
  virtual int LoadReplay(SGameResource& game, const std::string& path) = 0;
  // The next (or previous) recorded floor into the replay target; false when none.
  virtual bool SelectReplayFloor(SGameResource& game, bool next, bool message) = 0;
  // Ends a replay in progress ("リプレイを終了します。", normal play, the scene asked to
  // leave); false outside one.
  virtual bool EndReplay(SGameResource& game) = 0;
  // Stores the slot's resume stamp, for the point the files hold: 0 stored, the point where
  // the run stands; 3 stored, an earlier point (this floor's start or words of its log did
  // not reach the disk); 1 nothing stored (no log); 2 the settings file was not written.
  virtual int StoreResumeStamp(SGameResource& game, bool pending) = 0;
  // Ends a resume (normal play, a black fade-in) and checks the stamp: 0 matched or not
  // pending, 1 none, 2 mismatch. Outside a resume 0 and nothing changes.
  virtual int CheckResumeStamp(SGameResource& game) = 0;
  // Starts the floor's log anew with a pending stamp.
  virtual void RestartFloorLog(SGameResource& game) = 0;
  // Loads the slot and its floor's log for a resume: 0; 1 body refused; 2 log refused; 3
  // the run enters its first floor anew instead (ContinueAtRunStart).
  virtual int StartResume(SGameResource& game) = 0;
  // A continue of the loaded slot whose body is its run's set-up save, with the run's first
  // floor start not written whole (the program stopped in between): the run is made ready
  // to enter that floor in normal play as the new run would have, and true is returned.
  // False, nothing changed, for any other body.
  virtual bool ContinueAtRunStart(SGameResource& game) = 0;
  // The title menu's replay of a suspended save, kept in "replay": 0; 1 the save cannot
  // be loaded; 2 no package; 3 not kept.
  virtual int MakeReplayFromSave(SGameResource& game) = 0;
  // Moves a pending package into "replay": 0, or 1.
  virtual int KeepReplay(const std::string& fileName) = 0;
  // The pending packages as (file name, description), oldest first.
  virtual std::vector<std::pair<std::string, std::string>> ReadPendingReplays() = 0;
  // After a failed resume: true when the floor restarts (matching stamp), false when the
  // run was given up as an abandonment.
  virtual bool RecoverFailedResume(SGameResource& game, bool logLoaded) = 0;
  // The check value of the run's state as it stands (the low bits of the hash of the
  // floor's state: cells, roster, generator): what a state check record carries and a
  // re-execution compares.
  virtual uint32_t StateCheckValue(SGameResource& game) = 0;
  // In normal play, once a run's end begins: the check value of the state its replay will
  // end in is kept (SGameResource::runEndCheck), unless one was kept for this end already.
  virtual void NoteRunEndState(SGameResource& game) = 0;
};

// ------------------------------------------------------------------ tables (tables/)
// The run's floor settings that the game state's rules read, taken from the floor table.
struct SFloorRules {
  bool magicUsed = false;       // the dungeon uses magic power
  int32_t maxMagic = 0;         // maximum magic power
  int32_t levelCap = 99;        // level cap
  bool resetAllStrength = false;
  double maxFullnessLimit = 200.0;
  bool trapsTakeable = false;
};

// ------------------------------------------------------------ abilities (game/)
// What the experience rules read of the ability and skill tables.
class IAbilityCatalog {
 public:
  virtual ~IAbilityCatalog() = default;
  // Class of a skill (-1 for an id without a record).
  virtual int GetSkillClass(uint16_t id) const = 0;
  virtual std::string GetAbilityName(uint16_t id) const = 0;
};

// Sounds and music the rules start.
class ISoundOutput {
 public:
  static constexpr int kMusicStop = 0xFFFF;

  virtual ~ISoundOutput() = default;
  virtual void PlaySE(int number) = 0;
  virtual void RestartMusic(int fadeFrames) = 0;
  virtual void FadeOutMusic(int frames) = 0;
  // Starts a music track, fading the one that plays out over the frames first; kMusicStop
  // only fades out.
  virtual void PlayMusic(int track, int fadeFrames) = 0;
  // Whether a track is current (playing or about to).
  virtual bool IsMusicPlaying() const = 0;
  // Lets every loaded track go and loads the current one again (the setting that frees
  // unplayed music asks it before a new track).
  virtual void ReloadMusic() = 0;
};

// ------------------------------------------------------------------ the factory
// The services the game state holds as their own classes, with the interface of game/
// that game/'s own rules call where they call any.
using MapService = CServicePtr<CMapControl, IMapControl>;
using ActionQueueService = CServicePtr<CActionQueue, IActionQueue>;
using TrapService = CServicePtr<CTrapControl, ITrapControl>;
using SpellCircleService = CServicePtr<CSpellCircleControl, ISpellCircleControl>;
using ActionLogService = CServicePtr<CActionLog, IActionLog>;
using PlayDataService = CServicePtr<SPlayData, IPlayData>;
using RankingService = CServicePtr<SRankingData, IRankingData>;

class IGameServiceFactory {
 public:
  virtual ~IGameServiceFactory() = default;
  virtual MapService CreateMapControl() = 0;
  virtual CharacterService CreateCharacterControl() = 0;
  virtual ItemService CreateItemControl() = 0;
  virtual TrapService CreateTrapControl() = 0;
  virtual SpellCircleService CreateSpellCircleControl() = 0;
  virtual ActionQueueService CreateActionQueue() = 0;
  virtual ActionLogService CreateActionLog() = 0;
  virtual PlayDataService CreatePlayData() = 0;
  virtual RankingService CreateRankingData() = 0;
  virtual std::unique_ptr<IGameRecords> CreateRecords() = 0;
  virtual std::unique_ptr<ISoundOutput> CreateSoundOutput() = 0;
  virtual std::unique_ptr<IAbilityCatalog> CreateAbilityCatalog() = 0;
  // The battle rules' calls into the turn engine for the game state being built; null
  // where no turn engine is linked (the rules then queue nothing).
  virtual std::unique_ptr<IBattleServices> CreateBattleServices(SGameResource& game);
};

// The factory a default-constructed game state uses; the application installs the one
// of the real subsystems at start-up. Returns the factory installed before.
std::shared_ptr<IGameServiceFactory> SetGameServiceFactory(
    std::shared_ptr<IGameServiceFactory> factory);
std::shared_ptr<IGameServiceFactory> GetGameServiceFactory();
