// The roster of every character on the current floor: the heroine, up to five allies in
// slots 0-4 and the monsters, shopkeepers, residents, boxes and objects in slots 5-36. It
// owns the records, hands out ids, keeps the party order and the order of the others,
// finds characters by id or cell, registers and removes them, rebuilds itself for each
// floor and writes the party into saves and floor snapshots.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "characters/character.h"
#include "characters/heart_soul.h"
#include "game/game_services.h"
#include "tables/no_id.h"

class CAbilityControl;
class CMonsterTable;
class CSerialize;
struct MonsterRecord;

class CCharacterControl : public ICharacterControl {
 public:
  static constexpr int kFirstMonsterSlot = 5;

  // The tables are not owned and may be null (every type then reads as a blank record).
  explicit CCharacterControl(const CMonsterTable* monsters = nullptr,
                             const CAbilityControl* abilities = nullptr);
  CCharacterControl(const CCharacterControl&) = delete;
  CCharacterControl& operator=(const CCharacterControl&) = delete;

  void SetTables(const CMonsterTable* monsters, const CAbilityControl* abilities);
  const CAbilityControl* GetAbilities() const { return tables_.abilities; }
  const CMonsterTable* GetMonsterTable() const { return tables_.monsters; }
  // The tables in one place: the roster's records read them through it.
  const SRosterTables& GetTables() const { return tables_; }
  int GetMonsterTypeCount() const;
  const MonsterRecord& GetMonsterRecord(int type) const;

  // ------------------------------------------------------------------ slots
  SPlayer& GetPlayer() { return player_; }
  const SPlayer& GetPlayer() const { return player_; }
  SPlayer& GetSparePlayer() { return sparePlayer_; }
  // Slots 0-36; any other number gives a blank record, reset on every such access.
  SMonster& GetSlot(int slot) {
    if (static_cast<unsigned>(slot) < static_cast<unsigned>(kSlots)) return slots_[static_cast<size_t>(slot)];
    return BlankSlot();
  }
  const SMonster& GetSlot(int slot) const { return const_cast<CCharacterControl*>(this)->GetSlot(slot); }
  // The heroine for -1 (and 0xFFFF), else GetSlot.
  SCharacter& GetRecord(int slot) {
    if (slot == -1 || slot == kHeroine) return player_;
    return GetSlot(slot);
  }
  void SetMonsterCapacity(int n);
  int GetCapacity() const { return capacity_; }
  int GetNextId() const { return nextId_; }
  void RegisterSlot(int slot);
  // The used slot whose character carries the id (a soul remembers the monster it marked
  // by id); -1 when none does, and for the heroine's id.
  int FindSlotById(int id) const;
  int FindLivingSlotAt(int x, int y) const;
  int FindObjectSlotAt(int x, int y) const;
  int FindLivingAllyAt(int x, int y) const;
  int GetAllyListEntry(int position) const;
  void SwapAllyListEntries(int a, int b);
  const std::vector<uint16_t>& GetAllyOrder() const { return allyOrder_; }
  const std::vector<uint16_t>& GetMonsterOrder() const { return monsterOrder_; }
  bool IsBossPresent() const;
  // Sleep depth 7 for every living character on a cell with pending terrain; one at
  // depth 7 elsewhere drops to 6.
  void MarkMonsterHouseSleepers(const SGameResource& game);
  // Draws every shown character, the tall effects, the heroine and the fire pillars in
  // depth order (character_draw.cpp); then the target marks.
  void DrawAll(platform::CPlane& plane, SGameResource& game, bool showAll);
  // One frame of the drawing clocks of the heroine and every present slot.
  void TickDrawClocks();
  // Every monster slot in the room at sleep depth 6 wakes.
  void WakeRoomSleepers(const SGameResource& game, int room);
  // Start of a turn: the per-turn flags of the heroine and of every present slot.
  void RefreshTurnState(const SGameResource& game);
  // Who the heroine sees (the visible flags), and the fire pillars' visible bytes, from
  // the cells everyone stands on. The turn engine asks at fixed points of every turn (the
  // floor's start, a turn's start, after the moves, a turn's end), in every play mode, so
  // the turn logic and the drawing read the same flags however fast the turns were shown.
  void UpdateVisibility(SGameResource& game);
  // One frame of the motions of the heroine and of every present slot; a character whose
  // exit motion (defeat, a fall out of the floor) has ended leaves the roster.
  void UpdateMotions(SGameResource& game);
  // Turns the heroine toward the next neighbouring character; `cycle` counts the presses.
  void FaceNextVisibleCharacter(const SGameResource& game, int& cycle);
  static int GetAnimationCounter();

  // ------------------------------------------------------------------ growth
  // The choices offered to the heroine at a level-up bonus. Skill groups are offered only
  // while a skill of the group can still be learned.
  void ListGrowthChoices(std::vector<int>& out, SGameResource& game) const;
  // Applies one choice to the heroine. True when it took the bonus (one raw draw stored
  // as her growth draw): the caller then moves the run's next bonus level on by
  // "レベルアップボーナス". Keeping the bonus (0) changes and draws nothing.
  bool ApplyGrowthChoice(int choice, SGameResource& game);

  // The heroine takes the form of a heart's monster (item: the heart's index): 0 done,
  // 1 not usable (no soul, or it has fallen), 2 the form could not be set up.
  int TransformPlayerWithHeart(const SHeartSoul& heart, uint16_t item, SGameResource& game);
  // Back to her own body, the form's HP stored in the heart (-1 when it fell, and she
  // is left with 0 HP).
  void RevertPlayerTransformation(SGameResource& game);

  // ------------------------------------------------------------------ thinking
  // The character with a character id: the heroine for her id and for none (-1).
  SCharacter& GetById(int id);
  // The move phase's character turns: every ally in party order, then every other
  // character in registration order, skipping `moved` (the slot the heroine's command
  // moved, -1 none) and characters without a type or defeated.
  void MoveCharacters(SGameResource& game, bool dash, int moved);
  // The end of a turn for one character (-1 the heroine): its condition countdown (the
  // number of end messages posted; objects count down without a type too) and its upkeep.
  int CountDownConditions(SGameResource& game, int slot);
  void TurnUpkeep(SGameResource& game, int slot);
  // The forced target of this turn (the first visible substitute in slot order, -1 none)
  // and the wake factor of the heroine's shield.
  int GetForcedTarget(const SGameResource& game) const;
  double GetWakeFactor(const SGameResource& game) const;
  // The special skills the character may use now; the skill 402 flag is set when one of
  // them is 402.
  void CollectUsableSkills(SCharacter& c, std::vector<uint16_t>& out, uint8_t& has402) const;

  // ------------------------------------------------------------------ ICharacterControl
  void Clear() override;
  void ClearAllies() override;
  void ResetForNewFloor(int saveVersion) override;
  void RevertPlayerTransformation() override;
  ICharacter& GetCharacter(int slot) override { return GetRecord(slot); }
  const ICharacter& GetCharacter(int slot) const override;
  int GetUsedCount() const override { return usedCount_; }
  int FindCharacterAt(int x, int y) const override;
  // FindCharacterAt of the nine cells of the 3 x 3 block around (x, y) in one pass over the
  // slots: the cell (x + dx, y + dy) at who[(dy + 1) * 3 + dx + 1].
  void FindCharactersAround(int x, int y, std::array<int, 9>& who) const;
  // Reads the slots' records in place, without two virtual calls per slot.
  int FindPendingExpSlot(int from, int end) const override;
  // Whether any slot below `end` holds pending experience (FindPendingExpSlot(0, end) >= 0),
  // asked after every character's action. Only the slots given experience or written whole
  // since they were last found holding none are looked at; most calls find none.
  bool AnyPendingExp(int end) const;
  // The slot's record was given pending experience, or written whole.
  void WatchPendingExp(int slot) const {
    if (static_cast<unsigned>(slot) < static_cast<unsigned>(kSlots)) pendingWatch_ |= uint64_t{1} << slot;
  }
  // Asked on every pass of the turn loop. Only the slots whose motion changed since they
  // were last found not to hold the turn are looked at (their records in place, without a
  // virtual call per field); most passes find none.
  bool IsAnySlotMotionBlocking() const override;
  // The motion, the steps to show or the kind of a slot changed (SCharacter::NoteMotionChange).
  void WatchSlotMotion(int slot) const {
    if (static_cast<unsigned>(slot) < static_cast<unsigned>(kSlots)) motionWatch_ |= uint64_t{1} << slot;
  }
  void RemoveCharacter(int slot, SGameResource& game) override;
  bool FindPlacementCell(const SGameResource& game, int slot, int x, int y, int firstDirection,
                         int& outX, int& outY) const override;
  void TurnShopkeepersHostile(SGameResource& game) override;
  // Whether a character other than `self` (a slot, 0xFFFF the heroine, -1 none) stands on
  // the cell, as the placement searches ask it.
  bool IsCellTaken(int x, int y, int self) const;
  uint16_t AddCompanion(int type, SGameResource& game) override;
  std::string GetMonsterName(uint16_t type) const override;
  int ChangeMonsterRank(int slot, int delta) override;

  // ------------------------------------------------------------------ spawning rules
  // (characters/monster_spawn_rules.cpp) A monster's level set as spawning sets it: capped by
  // the floor's enemy level limit, at least 1; the stored max HP grows by a tenth per level
  // above 1 at every call and HP with it. The level change; 0 when refused (no type, a box
  // or object, a level-fixing circle) or unchanged.
  int SetMonsterLevel(int slot, int level, SGameResource& game);
  // One rank up within the family, the monster taking the new type's figures (its cell, id,
  // direction and conditions stay). The type change; 0 when refused or at the top.
  int RankUpMonster(int slot, SGameResource& game);
  // What a freshly spawned monster gets from the floor: the special rules' level addition,
  // the shopkeeper's floor level or the appearance loop's levels and rank-ups.
  void ApplySpawnLevel(int slot, SGameResource& game);
  // A fire-natured monster on an ice floor, or an ice-natured one on a lava floor, loses
  // 10 attack and then 10 defence.
  void ApplyFloorWeakness(int slot, SGameResource& game);
  int Serialize(CSerialize& archive, int version) override;

  // Output of the step test: the character the heroine would swap places with (0xFFFF
  // none). (Passing a wall sets the game state's `wallStrike`.)
  uint16_t swapPartner = kNoId;

  // The roster's save routine alone (the heroine, her fullness, slots 0-4, the ally
  // order), without the captured flags of later versions; 1 when a value read is refused.
  int SerializeRoster(CSerialize& archive);

 private:
  void AdoptRecords();
  SMonster& BlankSlot();
  // Whether the slot's present character has a motion that holds the turn.
  bool SlotMotionBlocks(int slot) const;

  SRosterTables tables_;
  SPlayer player_;
  std::array<SMonster, kSlots> slots_;
  SPlayer sparePlayer_;
  mutable SMonster blank_;
  uint16_t usedCount_ = 0;
  uint16_t capacity_ = kSlots;
  int16_t nextId_ = 0;
  std::vector<uint16_t> monsterOrder_;
  std::vector<uint16_t> allyOrder_;
  // One bit per slot whose motion may hold the turn: set by every change of the slot's
  // motion, steps or kind, cleared when the motion question finds the slot not holding it.
  // Not saved: every slot is watched again after a load.
  mutable uint64_t motionWatch_ = ~uint64_t{0};
  // One bit per slot that may hold pending experience: set by SetPendingExp and by every
  // whole write of the slot's record, cleared when AnyPendingExp finds the slot holding
  // none. Pending experience is never saved.
  mutable uint64_t pendingWatch_ = ~uint64_t{0};
  static_assert(kSlots <= 64, "one bit per slot");
};

// The text of a choice list: the label column followed by the value column; `count`
// the number of choices.
void FormatGrowthChoices(const std::vector<int>& choices, std::string& out, int& count,
                         SGameResource& game);

// The roster the game state owns.
CCharacterControl& CharactersOf(SGameResource& game);
const CCharacterControl& CharactersOf(const SGameResource& game);
