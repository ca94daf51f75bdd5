// The services the master game state calls in the subsystems above it: the floor map,
// the character roster, the item control, traps and spell circles, the action stacks,
// the action log, the play records, the ranking entry and the save files. The game state cannot hold those classes by value
// (their folders link above `game/`), so it holds each through an owning pointer to the
// interface declared here; a factory installed from above creates them. Each interface
// carries only the operations the game state's own rules call, with the names of the
// owning subsystem's classes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/action_record.h"

class CRand;
class ICombatant;
class CSerialize;
class IDungeonTableHost;
struct SItemSpec;
struct SGameResource;

// ---------------------------------------------------------------- floor map (floor/)
struct SMapCellView {
  uint8_t terrain = 0;
  uint8_t object = 0;  // 9 item, 10 trap, 11 fixed warp
  uint8_t room = 255;
  uint16_t itemIndex = 0xFFFF;
};

class IMapControl {
 public:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 44;
  static constexpr uint8_t kObjectItem = 9;
  static constexpr uint8_t kObjectTrap = 10;
  static constexpr uint8_t kObjectWarp = 11;
  static constexpr uint8_t kTerrainShop = 11;

  virtual ~IMapControl() = default;
  virtual void Clear() = 0;
  // Outside the grid a blank cell (room 255, no object).
  virtual SMapCellView GetCell(int x, int y) const = 0;
  virtual bool IsShopFloor(int x, int y) const = 0;
  virtual bool IsWaterCell(int x, int y) const = 0;
  // Makes the object on the cell visible (a trap that went off).
  virtual void RevealObject(int x, int y) = 0;
  virtual void InvalidateView() = 0;
};

// ---------------------------------------------------------- characters (characters/)
// One character of the roster as the game state's rules see it.
class ICharacter {
 public:
  static constexpr uint16_t kNoType = 0xFFFF;
  virtual ~ICharacter() = default;

  virtual int GetKind() const = 0;  // 0 empty, 2 ally, 3 monster, ...
  virtual uint16_t GetMonsterType() const = 0;
  // Family of the current form (type / 4); with `own` the character's own type's.
  virtual uint16_t GetFamily(bool own) const = 0;
  virtual uint16_t GetFormType() const = 0;  // 0xFFFF: not in another form
  virtual int GetX() const = 0;
  virtual int GetY() const = 0;
  virtual bool IsDefeated() const = 0;

  virtual int GetLevel() const = 0;
  virtual void SetLevelClamped(int level) = 0;
  virtual int GetEffectiveLevel(bool atLeastOne) const = 0;
  virtual int GetMaxLevel(const SGameResource& game) const = 0;
  virtual uint32_t GetExp() const = 0;
  virtual void SetExp(uint32_t exp) = 0;
  virtual int GetPendingExp() const = 0;
  virtual void SetPendingExp(int exp) = 0;
  virtual int GetGrowthClass() const = 0;
  // The growth value of the character's monster record ("経験値タイプ" of its type).
  virtual int GetRecordGrowth() const = 0;

  virtual int GetHP() const = 0;
  virtual int AddHP(int amount) = 0;
  virtual int GetStoredMaxHP() const = 0;
  virtual int AddStoredMaxHP(int amount) = 0;
  virtual int GetMaxAttack() const = 0;
  virtual int AddMaxAttack(int amount) = 0;
  virtual int AddAttack(int amount) = 0;
  virtual int GetMaxDefence() const = 0;
  virtual int AddMaxDefence(int amount) = 0;
  virtual int AddDefence(int amount) = 0;
  // Fullness exists for the heroine only; others ignore it.
  virtual double GetMaxFullness() const = 0;
  virtual void AddMaxFullness(double amount) = 0;
  virtual void AddFullness(double amount) = 0;

  virtual uint16_t GetAbility(int slot) const = 0;  // ten slots
  virtual void SetAbility(int slot, uint16_t id) = 0;
  virtual uint16_t GetSoulItem() const = 0;
  // Maximum-HP growth per level of the character's growth class.
  virtual double GetHpGrowthFactor() const = 0;  // the soul an ally came from, 0xFFFF none
  // Resets the character as the first rank of a companion family (0, 4, 8 or 12).
  virtual void InitSpecialForm(int family) = 0;
  virtual void ResetMotion() = 0;
  // Whether stepping on a trap sets it off for this character.
  virtual bool CanTriggerTraps(const SGameResource& game) const = 0;
  virtual bool IsSealedOrSubstitute() const = 0;
  // True while the character is inside a possessed body.
  virtual bool IsPossessing() const = 0;
  virtual void SetChosenSkill(uint16_t skill) = 0;
  // The think step for the chosen skill: the target's id, 0xFFFF when there is none.
  virtual uint16_t ChooseSkillTarget(SGameResource& game) = 0;
  // The fighting side of the character (game/combatant.h); null for the blank character.
  virtual ICombatant* GetCombatant() { return nullptr; }
  const ICombatant* GetCombatant() const { return const_cast<ICharacter*>(this)->GetCombatant(); }
};

class ICharacterControl {
 public:
  static constexpr int kAllySlots = 5;
  static constexpr int kSlots = 37;
  static constexpr uint16_t kPlayerId = 0xFFFF;

  virtual ~ICharacterControl() = default;
  virtual void Clear() = 0;
  virtual void ClearAllies() = 0;
  virtual void ResetForNewFloor() = 0;
  virtual void RevertPlayerTransformation() = 0;
  // The heroine for -1 and 0xFFFF, else the slot (a blank character beyond the slots).
  virtual ICharacter& GetCharacter(int slot) = 0;
  virtual const ICharacter& GetCharacter(int slot) const = 0;
  // Slots 5.. that are in use (the monster scan stops there).
  virtual int GetUsedCount() const = 0;
  // A named companion (family = companion x 4) in the first free ally slot; 0xFFFF none.
  virtual uint16_t AddCompanion(int family, SGameResource& game) = 0;
  virtual std::string GetMonsterName(uint16_t type) const = 0;
  // Moves a monster `delta` ranks within its family; the signed steps taken.
  virtual int ChangeMonsterRank(int slot, int delta) = 0;
  virtual void Serialize(CSerialize& archive, int version) = 0;
};

// ------------------------------------------------------------------ items (items/)
class IItemControl {
 public:
  static constexpr uint16_t kNoItem = 0xFFFF;
  static constexpr uint16_t kFlagIdentifiedMask = 0x3;
  static constexpr uint16_t kFlagShopGoods = 0x20;
  static constexpr uint16_t kFlagWet = 0x80;
  static constexpr uint16_t kFlagFrozen = 0x100;
  static constexpr uint16_t kFlagHiddenState = 0x1000;
  static constexpr uint16_t kSealMask = 0xE000;
  static constexpr uint8_t kCategoryPot = 10;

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
  virtual void InitIdentification(SGameResource& game) = 0;
  virtual void ShuffleUnknownNames(CRand& rand) = 0;
  virtual void LeaveFloor(SGameResource& game) = 0;
  // Registered weapon, shield and souls lost in a run come back into storage; 0 done, 2
  // storage full.
  virtual int RestoreRegisteredItems(SGameResource& game) = 0;
  virtual void RecordSeenKind(SGameResource& game, uint16_t index) = 0;
  // Moves the kinds seen during the run into the kept seen sets (the item names follow
  // them), and writes the item dictionary file. Nothing until the item subsystem keeps
  // pending seen kinds and the dictionary.
  virtual void CommitSeenKinds() {}
  virtual void SaveDictionary(SGameResource& /*game*/) {}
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
  // sees, seals, copies of a weapon (table 1) or shield (table 2) ability in its slots,
  // and whether a soul is still empty and can take a monster of the type.
  virtual int32_t GetDefinitionPower(uint16_t item) const = 0;
  virtual void AddPlus(uint16_t item, int32_t delta) = 0;
  virtual bool IsIdentified(uint16_t item) const = 0;
  virtual bool IsSealed(uint16_t item) const = 0;
  virtual int CountItemAbility(uint16_t item, int table, uint16_t id) const = 0;
  virtual bool IsEmptySoulFor(uint16_t item, uint16_t monsterType) const = 0;
  // Changes one item's state by its category rules and gives the record's answer:
  // wetting and freezing 1 when changed; burning 0 nothing, 1 food burnt, 2 thawed into
  // wet, 3 dried, 4 a charge lost; cursing 1 cursed, 2 only the protection lost; sealing
  // 1 one level deeper; thawing 1 a frozen item thawed into wet, 2 one ice of a water pot
  // melted.
  enum class EStateChange { kWet, kFreeze, kBurn, kCurse, kSeal, kThaw };
  virtual int ChangeItemState(uint16_t item, EStateChange change) = 0;
  // Pots only: 2 already cracked (no draw), 1 cracked now, 0 otherwise.
  virtual int TryCrackPot(uint16_t pot, uint32_t numerator, int32_t denominator, CRand& rand) = 0;
  // The name the player sees: state names, false names until identified, counts, plus
  // values, charges and memos.
  virtual std::string GetFullName(const SGameResource& game, uint16_t index) const = 0;
};

class ITrapControl {
 public:
  virtual ~ITrapControl() = default;
  virtual void StepOnTrap(int x, int y, SGameResource& game) = 0;
  // 0 taken (kind and uses set); non-zero when nothing was taken.
  virtual int TakeTrapAt(SGameResource& game, int x, int y, uint16_t& kind, int& uses) = 0;
};

class ISpellCircleControl {
 public:
  virtual ~ISpellCircleControl() = default;
  virtual void ClearFloor() = 0;
  // Circles of the kind whose range covers the character.
  virtual int CountAffecting(int kind, const SGameResource& game,
                             const ICharacter& character) const = 0;
};

// --------------------------------------------------------------- turn engine (turn/)
class IActionQueue {
 public:
  virtual ~IActionQueue() = default;
  virtual void Clear() = 0;
  virtual void PushLevelUpBonus(int levels) = 0;
  // The heroine uses her chosen skill on the target (0xFFFF none).
  virtual void PushPlayerSkillOn(uint16_t target) = 0;
  virtual size_t Size() const = 0;
};

// ------------------------------------------------------------------ records (records/)
class IActionLog {
 public:
  virtual ~IActionLog() = default;
  virtual void Reset() = 0;
  virtual void SetWritePath(int slot, int floor, int subFloor, bool edit) = 0;
  virtual void RecordAction(const SActionRecord& record) = 0;
  virtual void AddCheckpoint() = 0;
  virtual void Flush() = 0;
};

class IPlayData {
 public:
  virtual ~IPlayData() = default;
  virtual void Clear() = 0;
  // Only 1, 2 and 4 are taken.
  virtual void SetIntegerWidth(int width) = 0;
  virtual int GetIntegerWidth() const = 0;
  // Adds this record's counters into `total`, each stopping at 99,999,999.
  virtual void AddInto(IPlayData& total) const = 0;
  virtual void AddSpentMagic(int amount) = 0;
  virtual uint32_t GetSpentMagic() const = 0;
  // Times the monster kind was defeated (0 when never).
  virtual uint32_t GetDefeatCount(uint16_t kind) const = 0;
  // The run's ending: the death-cause counter, the killer count, the endings counter and
  // the best ranking value.
  virtual void RecordEnding(int cause, uint16_t killerType, uint32_t rankingValue) = 0;
  virtual void Serialize(CSerialize& archive) = 0;
};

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
  virtual int Save(SGameResource& game) = 0;
  virtual void UpdateSaveFileNames(SGameResource& game) = 0;
  // Inserts the entry into the dungeon's ranking file; its place, -1 when not ranked.
  virtual int InsertRanking(SGameResource& game, const IRankingData& entry) = 0;
  virtual void FinishFloorPlayData(SGameResource& game) = 0;
  // Packs the run folder into a replay package; its path (empty when none was made).
  virtual std::string PackReplay(SGameResource& game) = 0;
  virtual void AddPendingReplay(const std::string& fileName, const std::string& title) = 0;
  virtual void WriteEditRecords(SGameResource& game) = 0;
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

// ------------------------------------------------------------------ messages (game/)
class IMessageWindow {
 public:
  virtual ~IMessageWindow() = default;
  // sound -1 none; wait -1 key, 0 none, else the default delay.
  virtual void AddMessage(const std::string& text, int sound, int wait, bool history) = 0;
  virtual void AddToHistory(const std::string& text) = 0;
  virtual void Reset() = 0;
  virtual void SetLineCount(int lines) = 0;
  virtual void HideNow() = 0;
  virtual void CloseSelections() = 0;
  // The next posted line starts on a cleared window.
  virtual void StartNewPage() {}
  // Queues text wrapped by pixel width (talk-script dialogue).
  virtual void AddWrappedText(const std::string& text) { AddMessage(text, -1, -1, true); }
  // Queued lines or a pending state.
  virtual bool IsBusy() const { return false; }
  // While set, posted texts go into the history only.
  bool historyOnly = false;
};

// Sounds and music the rules start.
class ISoundOutput {
 public:
  virtual ~ISoundOutput() = default;
  virtual void PlaySE(int number) = 0;
  virtual void RestartMusic(int fadeFrames) = 0;
  virtual void FadeOutMusic(int frames) = 0;
};

// ------------------------------------------------------------------ the factory
class IGameServiceFactory {
 public:
  virtual ~IGameServiceFactory() = default;
  virtual std::unique_ptr<IMapControl> CreateMapControl() = 0;
  virtual std::unique_ptr<ICharacterControl> CreateCharacterControl() = 0;
  virtual std::unique_ptr<IItemControl> CreateItemControl() = 0;
  virtual std::unique_ptr<ITrapControl> CreateTrapControl() = 0;
  virtual std::unique_ptr<ISpellCircleControl> CreateSpellCircleControl() = 0;
  virtual std::unique_ptr<IActionQueue> CreateActionQueue() = 0;
  virtual std::unique_ptr<IActionLog> CreateActionLog() = 0;
  virtual std::unique_ptr<IPlayData> CreatePlayData() = 0;
  virtual std::unique_ptr<IRankingData> CreateRankingData() = 0;
  virtual std::unique_ptr<IGameRecords> CreateRecords() = 0;
  virtual std::unique_ptr<IMessageWindow> CreateMessageWindow() = 0;
  virtual std::unique_ptr<ISoundOutput> CreateSoundOutput() = 0;
  virtual std::unique_ptr<IAbilityCatalog> CreateAbilityCatalog() = 0;
};

// The factory a default-constructed game state uses; the application installs the one
// of the real subsystems at start-up. Returns the factory installed before.
std::shared_ptr<IGameServiceFactory> SetGameServiceFactory(
    std::shared_ptr<IGameServiceFactory> factory);
std::shared_ptr<IGameServiceFactory> GetGameServiceFactory();
