// One item of a run: a fixed 40-byte record living in one of the item control's pools and
// addressed everywhere by its index. The record keeps only what varies per item; the
// kind's definition (SItemDef) holds the rest. The operations here change one record by
// the category rules: value changes with their clamps, strengthening, wetting, freezing,
// burning, curses, seals, plating, protection and cracking.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "game/ability_control.h"
#include "game/item_flags.h"
#include "tables/item_categories.h"
#include "tables/no_id.h"
#include "tables/system_records.h"

class CSerialize;
class IRandomSource;
struct SChance;
struct SValueModifierList;

struct SItem {
  static constexpr size_t kSavedSize = 40;
  static constexpr int kMoneyLimit = 1000000;

  uint16_t kind = kNoId;
  uint16_t flags = 0;
  uint8_t category = 0;
  uint8_t slotCount = 0;
  int16_t wear = 0;
  int16_t value = 0;
  std::array<uint16_t, 10> slots{};
  int8_t extraA = 0;
  int8_t extraB = 0;
  uint32_t extraC = 0;
  uint16_t monsterKind = kNoId;
  uint16_t nameId = kNoId;

  SItem() { Clear(); }
  void Clear();
  bool IsFree() const { return kind == kNoId; }
  bool Has(uint16_t flag) const { return (flags & flag) != 0; }

  // Clears the record, sets the kind and copies the definition's initial values: 0 done,
  // -1 the definition has no category (the kind stays, category 0).
  int InitKind(uint16_t newKind, const SItemDef& def);
  void InitFromDefinition(const SItemDef& def);

  // `value`, for money the whole amount.
  int GetValue() const;
  // Adds the delta and applies the category's clamp; the change actually made.
  int ChangeValue(int delta, const SItemDef& def);
  int AddValue(int delta, const SItemDef& def) { return IsFree() ? 0 : ChangeValue(delta, def); }
  void ApplyValueModifiers(const SValueModifierList& list, const SItemDef& def);
  void ApplySlotModifiers(const SValueModifierList& list);
  int AddSlotCount(int delta);
  // The rank shown after "ランク ". `monsterBaseLevel` is the base level of the monster of a
  // heart or soul (-1 when it has none).
  int GetRank(bool bare, const SItemDef& def, int monsterBaseLevel = -1) const;
  int GetStrengthenChance() const;
  int Strengthen(int steps, IRandomSource& rand, const SItemDef& def);

  int MakeWet();
  int Freeze();
  // 0 nothing, 1 food burnt, 2 thawed into wet, 3 dried, 4 a charge lost.
  int Burn(const SItemDef& def);
  bool Curse();
  int Seal();
  bool LoosenSeal(IRandomSource& rand);
  void Unseal() { flags &= 0x1FFF; }
  bool IsSealed() const { return flags > 0x1FFF; }
  int SealDepth() const;
  int ApplyPlating();
  bool IsPlated() const;
  int Protect();
  // Pots only: 2 already cracked, 1 cracked now, 0 otherwise.
  int TryCrack(const SChance& chance, IRandomSource& rand);
  void RollSoulGrowthClass(IRandomSource& rand);

  // The 40-byte saved form, both directions.
  void Serialize(CSerialize& archive);
};

// The slots a pot holds: its value, within 0..10.
inline int PotCapacity(const SItem& pot) { return std::clamp<int>(pot.value, 0, 10); }

// A signed byte changed by a modifier (the slot count and growth fields are bytes): every
// operation then its clamp, the result truncated and kept in the low 8 bits.
int8_t ApplyModifierToByte(const SValueModifierList& list, int8_t value);

// What the ability rules read of an item record: kind, category, slots and their count,
// the seal, the plating and the state byte.
SItemAbilities AbilitiesOf(const SItem& item);
