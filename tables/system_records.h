// Records of the game's built-in definitions: one item kind, one ability of an ability
// table, one monster type. They are read at start-up from the system tables (the item
// definitions in items/, the ability tables in game/, the monster table in characters/)
// and a dungeon's configuration tables make changed copies of them, so the plain records
// live here, below every folder that reads or changes them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tables/no_id.h"

// One item kind (one line of the item definitions file). Category 0 stands for a line
// that defines no item; the empty definition is all zeros and empty texts.
struct SItemDef {
  uint16_t sortKey = 0;       // order of the kind in sorted lists
  uint16_t category = 0;      // 0 for lines that define no item
  uint16_t rank = 0;          // price factor and "ランク" label
  uint16_t appearWeight = 0;  // default weight in a dungeon's appearance tables
  int16_t base = 0;           // "%base": lowest plus value, initial charges, effect amount
  uint16_t max = 0;           // "%max": strengthening threshold, largest stack or charges
  uint16_t power = 0;         // ability slots, pen range, charm chance, effect strength
  std::string name;
  std::string description;    // may hold "%base", "%max" and condition placeholders
  std::string reading;        // kana reading for sorting catalogues
};

// One record of an ability table (weapon, shield or character).
struct SAbilityData {
  static constexpr uint8_t kNoStacking = 255;

  int16_t position = -1;  // position in its table; -1 while being built
  int16_t value = 0;      // effect strength
  int16_t cost = 0;       // ability points occupied; base of the magic cost up to 457
  int32_t extra = 0;      // magic cost of skills above 457; price added to an item
  uint8_t stackCount = kNoStacking;  // copies needed for the effect
  std::array<char, 3> mark{};  // one- or two-byte mark and a terminating NUL

  std::string Mark() const { return std::string(mark.data()); }
};

// Monster attribute flags.
enum MonsterAttribute : uint16_t {
  kAttrHuman = 1,    // 人
  kAttrBeast = 2,    // 獣
  kAttrFlying = 4,   // 飛
  kAttrDrain = 8,    // 吸
  kAttrUndead = 16,  // 死
  kAttrWater = 32,   // 水
};

// One monster type (one row of the monster table). A blank record has every default.
struct MonsterRecord {
  static constexpr int kSkillCount = 8;

  uint8_t present = 0;          // 1 for a record read from a row or set as an override
  uint16_t baseLevel = 1;       // orders the catalogue and the level sort
  uint16_t allyMaxLevel = 1;    // level cap as an ally
  uint16_t expGrowth = 10;      // factor of the level curve
  uint16_t magic = 0;           // starting magic (soul slot count)
  uint16_t maxHp = 0;
  uint16_t attack = 0;
  uint16_t defence = 0;
  uint32_t experience = 0;
  uint16_t skillChance = 0;     // % chance to use a skill
  uint16_t attributes = 0;      // MonsterAttribute flags
  uint16_t dropChance = 0;      // chance of the drop item (the field after the attributes)
  uint16_t dropItem = kNoId;    // item kind; kNoId for none
  uint16_t sizeClass = 0;       // 1 small, 2 large, 4 heroine-sized, 0 other
  uint16_t behaviour = 0;       // MonsterBehaviour code
  uint16_t initialSleep = 0;    // InitialSleep code at spawning
  uint16_t extraValue = 0;      // the table's last column (the field after the sleep)
  std::array<uint16_t, kSkillCount> skills{kNoId, kNoId, kNoId, kNoId,
                                           kNoId, kNoId, kNoId, kNoId};
  uint16_t heartAbility = kNoId;  // the ability a heart of the type passes on ("ninth skill")
  uint8_t promotable = 1;       // may rank up to the next type of its family
  uint16_t catalogueNumber = kNoId;
  std::string name;
  std::string shortName;        // heart, soul and catalogue names
  std::string description;      // catalogue text
};
