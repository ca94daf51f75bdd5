// The game's ability data: three ability tables (weapon, shield, character) read from
// "能力.txt", the skills of "skill.txt" (ids from 371 on) and the special-synthesis
// recipes of "composition.txt", with the lookups and counting rules every other part of
// the game asks. A dungeon's configuration table may override records and texts.
//
// Item names are reached through the process-wide name lookup (tables/name_lookup.h),
// since the item definitions sit above this folder. Bad data is written to the debug
// messages (GetDebugMessages), not to the error log files.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/composition_recipe.h"
#include "tables/name_index.h"
#include "tables/no_id.h"
#include "tables/system_records.h"

class CErrorLog;
class CFile;

// What the ability rules need of an item (a weapon, shield or soul).
struct SItemAbilities {
  uint16_t kind = kNoId;
  int category = 0;
  std::array<uint16_t, 10> slots{kNoId, kNoId, kNoId, kNoId, kNoId,
                                 kNoId, kNoId, kNoId, kNoId, kNoId};
  int slotCount = 0;  // ability capacity, 0-99
  bool sealed = false;
  uint32_t plating = 0;    // plating count of a weapon or shield (0 not plated)
  uint8_t stateByte = 0;   // the per-category state byte (a digging weapon's counter)
  // Compared on every count against the kept preparation: written out so that it compiles
  // to a few loads rather than calls to memcmp.
  bool operator==(const SItemAbilities& o) const {
    if (kind != o.kind || category != o.category || slotCount != o.slotCount ||
        sealed != o.sealed || plating != o.plating || stateByte != o.stateByte)
      return false;
    bool same = true;
    for (size_t i = 0; i < slots.size(); ++i) same &= slots[i] == o.slots[i];
    return same;
  }
};

// An item's abilities made ready for counting, like a character's below: the table
// positions of its own kind and its slots and whether their cost fits its capacity. Valid
// only for the item and the table revision it was made from.
struct SItemAbilityCounts {
  SItemAbilities set;
  uint64_t revision = 0;  // 0 never made
  bool countable = false;  // the slots' cost within the item's capacity
  // Position of the own kind, then of the slots up to the first empty one (none while
  // sealed); the rest kNoId.
  std::array<uint16_t, 11> positions{};
};

// What the ability rules need of a character: the innate abilities of the monster record
// that applies (its form's or its own) and its learned slots.
struct SCharacterAbilities {
  bool hasMonsterType = false;
  std::array<uint16_t, 8> innate{kNoId, kNoId, kNoId, kNoId,
                                 kNoId, kNoId, kNoId, kNoId};
  std::array<uint16_t, 10> learned{kNoId, kNoId, kNoId, kNoId, kNoId,
                                   kNoId, kNoId, kNoId, kNoId, kNoId};
  int capacity = 0;
  bool sealed = false;      // abilities sealed
  bool substitute = false;  // a substitute counts no abilities of its own
  // Compared on every count against the kept preparation: written out so that it compiles
  // to a few loads rather than calls to memcmp.
  bool operator==(const SCharacterAbilities& o) const {
    if (hasMonsterType != o.hasMonsterType || capacity != o.capacity || sealed != o.sealed ||
        substitute != o.substitute)
      return false;
    bool same = true;
    for (size_t i = 0; i < innate.size(); ++i) same &= innate[i] == o.innate[i];
    for (size_t i = 0; i < learned.size(); ++i) same &= learned[i] == o.learned[i];
    return same;
  }
};

// A character's abilities made ready for counting: whether its learned abilities fit its
// capacity, their costs and, for each table position among its slots, the count of copies
// within the ability's stack limit. Made by the ability rules and kept by the character
// (SCharacter), which makes it again whenever anything it was made from changes: the
// form and the monster table (the innate abilities), the learned list, the capacity and
// the ability tables. A seal or a substitute only switches the counts off, so it is not
// part of them.
struct SCharacterAbilityCounts {
  // What it was made from: the ability tables' revision (0 never made), the monster
  // table's, the effective type, whether the character has a type, and its capacity and
  // learned slots.
  uint64_t abilityRevision = 0;
  uint64_t monsterRevision = 0;
  int form = 0;
  bool hasType = false;
  int capacity = 0;
  std::array<uint16_t, 10> learned{};
  // A monster type, and the learned abilities within capacity.
  bool countable = false;
  // The distinct positions among the slots and their counts; `present` of them are used.
  uint8_t present = 0;
  std::array<uint16_t, 18> positions{};
  std::array<int16_t, 18> counts{};
  // One bit per present position (position mod 64): most counts ask for an ability the
  // character lacks, and the bit answers them without the walk over the positions.
  uint64_t positionMask = 0;
  // The cost of the learned abilities, and of the learned and innate ones together.
  int learnedCost = 0;
  int totalCost = 0;
  // How many times the holder made this record (0 never): answers derived from it are
  // kept with the number they came from.
  uint32_t made = 0;
};

class CAbilityControl {
 public:
  static constexpr uint16_t kFirstSkillId = 371;
  // Table kinds are the item categories that own them.
  static constexpr int kWeaponTable = 1;
  static constexpr int kShieldTable = 2;
  static constexpr int kCharacterTable = 13;

  // Slot states.
  static constexpr int kSlotInactive = 0;
  static constexpr int kSlotNoStacking = 1;
  static constexpr int kSlotSingle = 2;
  static constexpr int kSlotComplete = 3;    // + 256 * earlier copies
  static constexpr int kSlotIncomplete = 4;  // + 256 * earlier copies

  // Reads the skill list `skillPath` and the ability file. 0 done; 1 the ability file
  // cannot be read; -1 its header check failed; 2 the skill list cannot be read; -2 its
  // header check failed.
  int ReadList(const std::string& abilityPath, const std::string& skillPath);
  // 0 done; 1 cannot be read; -1 header check failed.
  int ReadComposition(const std::string& path);

  // Item kind of an item name (through the name lookup), else the skill id of a skill
  // name, else kNoId. With a log an unknown name is reported.
  uint16_t LookupAbilityId(const std::string& name, CErrorLog* log = nullptr) const;
  uint16_t FindSkillId(const std::string& name) const;
  std::string GetSkillName(uint16_t id) const;  // "" when absent
  std::string GetSkillDescription(uint16_t id) const;
  static std::string GetSkillCategoryName(int category);
  // Where item names come from (the item definitions sit above this folder); the
  // start-up loader sets it.
  void SetItemNameSource(std::function<std::string(int kind)> source) {
    itemNames_ = std::move(source);
  }
  // The item's name for ids up to 370, else the skill name ("不明" when unknown); with
  // `suffix`, ids below 458 get "の能力".
  std::string GetAbilityName(uint16_t id, bool suffix) const;

  // Skills that use an item, and whether an item of `category` suits the skill: 458 a
  // scroll, 474/478/480 arrows, 485/494 a potion, 503 a staff, 495 anything.
  static bool SkillUsesItem(uint16_t skill);
  static bool CanSkillUseItem(uint16_t skill, int category);
  // Skills usable once per floor each own one flag byte: 463, 483, 484, 486, 487, 490,
  // 491, 492, 505, 508, 512 take indices 0-10; -1 for every other skill.
  static int GetOncePerFloorFlagIndex(uint16_t skill);
  // False while the skill's once-per-floor flag (in `flags`, by the index above) is set.
  static bool CanActivateSkill(uint16_t skill, const uint8_t* flags, size_t flagCount);
  // Magic cost of rewriting an item of rank `itemRank` (0 while its rank is unknown) into
  // a kind of rank `kindRank`: (|itemRank - kindRank| + 1) * 50.
  static int GetRewriteCost(int itemRank, int kindRank);

  // Tables, by table kind 1, 2 or 13. Every lookup resolves aliases first.
  static bool HasAbilityTable(int category);
  uint16_t ResolveAlias(int table, uint16_t id) const;
  uint16_t GetAbilityIndex(int table, uint16_t id) const;  // kNoId when absent
  bool HasAbility(int table, uint16_t id) const;
  // The override for the record's position unless `baseOnly`, else the record. An id not
  // in the table is a caller error: it is noted and a zeroed record is returned.
  const SAbilityData& GetAbility(int table, uint16_t id, bool baseOnly = false) const;
  std::string GetAbilityText(int table, uint16_t id, int stage, bool baseOnly = false) const;
  int GetTableSize(int table) const;

  // Dungeon overrides: the record (for the id's position) and its stage texts. The first
  // override of a position wins.
  void SetAbilityOverride(int table, uint16_t id, const SAbilityData& record,
                          const std::vector<std::string>& texts);
  void ClearOverrides();

  // The character ability whose mark is the next character at the cursor (two bytes for
  // a lead byte); the cursor moves past it. kNoId for an unknown mark (reported with
  // a log) or at the end of the text.
  uint16_t ParseAbilityMark(std::string_view& cursor, CErrorLog* log = nullptr) const;

  // Magic cost of a skill: above 457 the record's extra field, else max(cost, 0) * 5 + 5.
  int GetSkillMpCost(uint16_t skill) const;

  // Item abilities. Slot 0 is the own kind, 1-10 the ability slots.
  int GetItemSlotState(const SItemAbilities& item, int slot) const;
  int GetItemAbilityCost(const SItemAbilities& item) const;
  int CountItemAbility(const SItemAbilities& item, uint16_t id) const;
  // The same count through a kept preparation, made again from `item` only when it was
  // made from another item or before the tables last changed.
  int CountItemAbility(const SItemAbilities& item, uint16_t id, SItemAbilityCounts& counts) const;
  // The text of the stage the slot has reached; only its first line with `firstLine`;
  // "#n効果なし" for an inactive slot.
  std::string GetItemSlotText(const SItemAbilities& item, int slot, bool firstLine) const;
  bool ItemHasAbility(const SItemAbilities& item, uint16_t id) const {
    return CountItemAbility(item, id) > 0;
  }
  // Character abilities. Slots 0-7 innate, 8-17 learned.
  int GetCharacterSlotState(const SCharacterAbilities& character, int slot) const;
  int GetCharacterAbilityCost(const SCharacterAbilities& character, bool withInnate) const;
  int CountCharacterAbility(const SCharacterAbilities& character, uint16_t id) const;
  std::string GetCharacterSlotText(const SCharacterAbilities& character, int slot,
                                   bool firstLine) const;

  // Unsealed counts: 0 without a monster type, when sealed or a substitute.
  int CountCharacterAbilityUnsealed(const SCharacterAbilities& character, uint16_t id) const;
  // Makes `counts` (all but its key) from a character's abilities at the tables' current
  // revision.
  void PrepareCounts(const SCharacterAbilities& character, SCharacterAbilityCounts& counts) const;
  // The count of `id` (0 when the learned abilities exceed the capacity) from a
  // preparation this object made at its current revision: what CountCharacterAbility
  // answers for the set it was made from.
  int CountPrepared(const SCharacterAbilityCounts& counts, uint16_t id) const {
    if (!counts.countable) return 0;
    const std::vector<uint16_t>& lookup = tables_[2].lookup;
    if (id >= lookup.size()) return 0;
    const uint16_t position = lookup[id];
    if (position == kNoId) return 0;
    if (((counts.positionMask >> (position & 63)) & 1) == 0) return 0;
    for (int i = 0; i < counts.present; ++i)
      if (counts.positions[static_cast<size_t>(i)] == position) return counts.counts[static_cast<size_t>(i)];
    return 0;
  }
  // Changes whenever the tables or their overrides change; never 0, and never the value of
  // another table object, so a kept preparation cannot be mistaken for a current one.
  uint64_t GetRevision() const { return revision_; }
  // More unsealed copies of 382 than of 383 (fire), or of 383 than of 382 (ice).
  bool IsFireNatured(const SCharacterAbilities& character) const;
  bool IsIceNatured(const SCharacterAbilities& character) const;

  // Adds an ability to a weapon, shield or soul: true when the item changed. On a weapon
  // 22 (on a shield 68) plates it instead of taking a slot, 261 raises the slot count;
  // otherwise the slots move down (the tenth is lost) and the id takes slot 1. Adding 23
  // to a weapon or shield clears its state byte.
  bool AddItemAbility(SItemAbilities& item, uint16_t id);
  // Adds a learned ability to a character with a monster type: the learned slots move
  // down (the tenth is lost) and the id takes the first.
  bool AddCharacterAbility(SCharacterAbilities& character, uint16_t id);
  // Removes ability slot 0-9; the later slots move up.
  static void RemoveAbilitySlot(SItemAbilities& item, int slot);
  // The ability the last adding operation added; kNoId when it added none.
  uint16_t GetLastAddedAbility() const { return lastAdded_; }
  // A synthesis starts with nothing added; a failed strengthening roll marks the
  // attachment as failed (the composition's report says so).
  void ResetLastAdded() {
    lastAdded_ = kNoId;
    lastAddFailed_ = false;
  }
  void MarkLastAddFailed() {
    lastAdded_ = kNoId;
    lastAddFailed_ = true;
  }
  bool LastAddFailed() const { return lastAddFailed_; }

  // The result kind of the first recipe that turns the item into another kind; -1 when
  // none applies (registered items never change).
  int FindRecipeResult(const SItemAbilities& item, bool registered) const;
  const std::vector<SCompositionRecipe>& GetRecipes() const { return recipes_; }

  const std::vector<std::string>& GetDebugMessages() const { return debug_; }
  void ClearDebugMessages() { debug_.clear(); }

 private:
  // The text of one stage of an ability, in the tables' text pool.
  struct STextEntry {
    uint16_t id;
    int stage;
    STextRef text;
  };
  struct STable {
    std::vector<SAbilityData> records;
    std::vector<STextEntry> texts;  // sorted by (id, stage), one each
    std::map<uint16_t, uint16_t> aliases;
    std::map<int, SAbilityData> overrides;
    std::map<std::pair<uint16_t, int>, std::string> overrideTexts;
    // id -> position with the aliases resolved, built from the first position of each id
    // and `aliases` once the list is read: the monsters ask for their abilities many times
    // a turn.
    std::vector<uint16_t> lookup;
  };
  // One line of the skill list, in the skills' text pool; its id is kFirstSkillId plus its
  // place in the list.
  struct SSkill {
    STextRef name;
    STextRef description;
  };

  const STable* TableOf(int table) const;
  STable* TableOf(int table);
  int SlotState(int table, const uint16_t* sequence, int length, int slot) const;
  std::string SlotText(int table, uint16_t id, int state, bool firstLine) const;
  const SSkill* SkillOf(uint16_t id, bool withDescription) const;
  void Debug(std::string message) const { debug_.push_back(std::move(message)); }
  void Revise();
  void PrepareCounts(const SItemAbilities& item, SItemAbilityCounts& counts) const;
  // The steps of ReadList: the skill names, the ability tables' lines (`SReading` keeps
  // what one line tells the next), and the lookups built once every line is in.
  struct SReading;
  void ReadSkillLines(CFile& skillFile);
  void ReadAbilityLine(std::string_view line, SReading& reading);
  void AddAliases(std::string_view& cursor, STable& table, uint16_t id);
  void FinishTables(const SReading& reading);

  std::array<STable, 3> tables_;
  CTextPool tableText_;
  std::vector<SSkill> skills_;
  CTextPool skillText_;
  CNameIndex skillIds_;  // place in skills_ by name, asked by every table row
  std::map<uint16_t, uint16_t> markToId_;
  std::vector<SCompositionRecipe> recipes_;
  mutable std::vector<std::string> debug_;
  std::function<std::string(int)> itemNames_;
  uint16_t lastAdded_ = kNoId;
  bool lastAddFailed_ = false;
  uint64_t revision_ = NextRevision();
  static uint64_t NextRevision();
};
