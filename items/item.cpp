/*
 * Holds the rules by which an item changes: set-up from its definition, value, strengthening,
 * water, ice and fire, curses, seals, plating and cracks. The category picks the branch in most of
 * them, and the same field can mean different things by category. ChangeValue is the common path
 * for value changes, used by the modifiers, Strengthen and Burn, so its limits hold for them too.
 * The state flags are shared, and kProtected is tested before most harmful effects.
 */
#include "items/item.h"

#include <algorithm>
#include <cmath>

#include "items/item_kinds.h"
#include "shell/archive.h"
#include "tables/chance.h"
#include "tables/no_id.h"
#include "tables/random_source.h"
#include "tables/value_modifier.h"

using namespace item_flag;
namespace cat = item_category;

void SItem::Clear() {
  kind = kNoId;
  flags = 0;
  category = 0;
  slotCount = 0;
  wear = 0;
  value = 0;
  slots.fill(kNoId);
  extraA = 0;
  extraB = 0;
  extraC = 0;
  monsterKind = kNoId;
  nameId = kNoId;
}

int SItem::InitKind(uint16_t newKind, const SItemDef& def) {
  // InitFromDefinition writes only the fields its category uses, so the rest must be reset first.
  Clear();
  kind = newKind;
  InitFromDefinition(def);
  return category == 0 ? -1 : 0;
}

void SItem::InitFromDefinition(const SItemDef& def) {
  category = static_cast<uint8_t>(def.category & 0xFF);
  switch (category) {
    case 0:
      return;
    case cat::kWeapon:
    case cat::kShield:
      slotCount = static_cast<uint8_t>(def.power & 0xFF);
      // For weapons and shields wear is no strain count but the value below which
      // GetStrengthenChance promises success.
      wear = static_cast<int16_t>(def.max);
      break;
    case cat::kArrow:
    case cat::kStone:
    case cat::kMedal:
      // Starts as half the maximum, at least one: 20 gives 10, 1 gives 1.
      value = static_cast<int16_t>(std::max(1, def.max / 2));
      break;
    case cat::kStaff:
    case cat::kPen:
    case cat::kPot:
      value = def.base;
      break;
    case cat::kCharm:
      value = 16;
      break;
    default:
      break;
  }
}

int SItem::GetValue() const {
  // Money is split in two: value keeps the low 15 bits and extraA counts the 32768s, so 1,000,000
  // is 30 and 16960.
  if (category == cat::kMoney) return value + extraA * 32768;
  return value;
}

int SItem::ChangeValue(int delta, const SItemDef& def) {
  const int old = value;
  if (category == cat::kMoney) {
    const int64_t oldAmount = static_cast<int64_t>(value) + extraA * 32768;
    int64_t amount = std::clamp<int64_t>(oldAmount + delta, 0, kMoneyLimit);
    value = static_cast<int16_t>(amount & 0x7FFF);
    extraA = static_cast<int8_t>(amount >> 15);
    // Returns the change that took effect, not the one asked for: 999,990 plus 50 gives 10.
    return static_cast<int>(amount - oldAmount);
  }
  // The sum wraps to 16 bits first, so the category limits below see the wrapped number.
  int v = static_cast<int16_t>(static_cast<uint16_t>((static_cast<int64_t>(value) + delta) & 0xFFFF));
  switch (category) {
    case cat::kWeapon:
    case cat::kShield:
      if (v < -def.base) v = -def.base;
      if (v > 100) v = 100;
      break;
    case cat::kArrow:
    case cat::kStone:
    case cat::kMedal:
      // A stack never drops below one here: taking 1 from a stack of 1 returns 0.
      if (v <= 0) v = 1;
      if (v > 100) v = 100;
      break;
    case cat::kFood:
    case cat::kPotion:
    case cat::kScroll:
      v = std::clamp(v, 0, 3);
      break;
    case cat::kStaff:
    case cat::kPen:
    case cat::kCharm:
      v = std::clamp(v, 0, 99);
      break;
    case cat::kPot:
      v = std::clamp(v, 0, 8);
      // When a pot's value changes, the slots from the new value up are emptied: going from 5 to 3
      // clears slots 3 to 7.
      if (v != old && v < 8)
        for (int s = v; s < 8; ++s) slots[s] = kNoId;
      break;
    default:
      // The remaining categories store the value without limits and report 0 even when it changed.
      value = static_cast<int16_t>(v);
      return 0;
  }
  value = static_cast<int16_t>(v);
  return value - old;
}

void SItem::ApplyValueModifiers(const SValueModifierList& list, const SItemDef& def) {
  if (IsFree()) return;
  if (category == item_category::kMoney) {
    // Money changes as a whole amount; ChangeValue keeps it within 0..1,000,000.
    int32_t amount = GetValue();
    list.ApplyToInt(amount);
    ChangeValue(static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(amount) - GetValue(), -kMoneyLimit, kMoneyLimit)), def);
    return;
  }
  int16_t v = value;
  list.ApplyToShort(v);
  // Applied as a difference so that the category limits and the emptying of pot slots still take
  // place.
  ChangeValue(v - value, def);
}

int8_t ApplyModifierToByte(const SValueModifierList& list, int8_t value) {
  // Each step works on the wide value, then keeps the low byte (the byte form of the family).
  int32_t p = value;
  for (const SValueModifier& m : list.items) {
    if (m.op == SValueModifier::kNone) continue;
    double r = p;
    switch (m.op) {
      case SValueModifier::kSet: r = m.operand; break;
      case SValueModifier::kAdd: r = p + m.operand; break;
      case SValueModifier::kSubtract: r = p - m.operand; break;
      case SValueModifier::kMultiply: r = p * m.operand; break;
      case SValueModifier::kDivide:
        // A zero divisor skips the whole step, its own min and max included.
        if (m.operand == 0) continue;
        r = p / m.operand;
        break;
      case SValueModifier::kRemainder: {
        const int q = static_cast<int>(m.operand);
        if (q == 0) continue;
        r = p % q;
        break;
      }
      default: break;
    }
    if (!std::isfinite(r)) r = 0;
    // Converting a double outside the integer's range is undefined in C++, so the result is
    // bounded before the cast.
    r = std::clamp(std::trunc(r), -2147483648.0, 2147483647.0);
    // Wraps before the step's limits are applied: 100 + 100 becomes -56, which is then held to
    // m.min and m.max.
    p = static_cast<int8_t>(static_cast<uint8_t>(static_cast<int64_t>(r) & 0xFF));
    if (p > m.max) p = m.max;
    if (p < m.min) p = m.min;
  }
  if (p > list.max) p = list.max;
  if (p < list.min) p = list.min;
  return static_cast<int8_t>(static_cast<uint8_t>(p & 0xFF));
}

void SItem::ApplySlotModifiers(const SValueModifierList& list) {
  const int8_t b = ApplyModifierToByte(list, static_cast<int8_t>(slotCount));
  slotCount = static_cast<uint8_t>(std::clamp<int>(b, 0, 99));
}

int SItem::AddSlotCount(int delta) {
  const int old = slotCount;
  slotCount = static_cast<uint8_t>(std::clamp(old + delta, 0, 99));
  return slotCount - old;
}

int SItem::GetRank(bool bare, const SItemDef& def, int monsterBaseLevel) const {
  if (IsFree()) return 0;
  const int r = def.rank;
  // Wet or frozen items rank 0 unless they are shop goods.
  if ((flags & (kWet | kFrozen)) != 0 && !Has(kShopGoods)) return 0;
  switch (category) {
    case cat::kFood:
    case cat::kPotion:
    case cat::kScroll:
      return bare ? r : r + GetValue();
    case cat::kHeart:
    case cat::kSoul:
      if (monsterKind == kNoId || monsterBaseLevel < 0) return r;
      return monsterBaseLevel;
    default:
      return r;
  }
}

int SItem::GetStrengthenChance() const {
  int n = 0;
  switch (category) {
    case cat::kWeapon:
    case cat::kShield:
      if (value < wear) return 100;
      n = value;
      break;
    case cat::kFood: case cat::kPotion: case cat::kScroll: case cat::kStaff: case cat::kPen:
    case cat::kPot: case cat::kCharm:
      n = wear;
      if (n == 0) return 100;
      break;
    default:
      return 100;
  }
  // Each point of n takes 2 % off the remaining chance: n = 10 gives 81. The result never falls
  // below 1.
  const int chance = static_cast<int>(100.0 * std::pow(0.98, n));
  return chance < 1 ? 1 : chance;
}

int SItem::Strengthen(int steps, IRandomSource& rand, const SItemDef& def) {
  if (IsFree()) return 0;
  int direction = 1;
  if (steps < 0) {
    steps = -steps;
    direction = -1;
  }
  int strain = 0;
  switch (category) {
    case cat::kFood: case cat::kPotion: case cat::kScroll: strain = 10; break;
    case cat::kStaff: case cat::kPen: case cat::kCharm: strain = 2; break;
    case cat::kPot: strain = 30; break;
    default: break;
  }
  // Lowering an item adds no strain, though each step still has to pass the chance.
  if (direction < 0) strain = 0;
  int total = 0;
  for (int i = 0; i < steps; ++i) {
    const int c = GetStrengthenChance();
    if (c >= 100 || SChance(static_cast<uint32_t>(c), 100).Test(rand)) total += ChangeValue(direction, def);
    // Failed tries add strain as well. A potion at wear 0 succeeds on the first step, then has
    // wear 10 and an 81 % chance on the second.
    wear = static_cast<int16_t>(std::min(32767, wear + strain));
  }
  // Twice the rank is added once per call, and the total is held to 1000. Weapons and shields have
  // no strain and skip this, which keeps their threshold intact.
  if (strain > 0) wear = static_cast<int16_t>(std::min(1000, wear + 2 * GetRank(false, def)));
  return total;
}

int SItem::MakeWet() {
  if (Has(kProtected) || Has(kWet)) return 0;
  if (!((category == cat::kFood && kind != item_kind::kBurntFood) || category == cat::kScroll)) return 0;
  flags |= kWet;
  return 1;
}

int SItem::Freeze() {
  if (Has(kProtected) || Has(kFrozen)) return 0;
  if (Has(kWet)) {
    // Frozen replaces wet, so an item passing through here does not carry both.
    flags = static_cast<uint16_t>((flags & ~kWet) | kFrozen);
    return 1;
  }
  if (category == cat::kPotion || (category == cat::kPen && value > 0)) {
    flags |= kFrozen;
    return 1;
  }
  // A pot of kind 273 freezes the water it holds; the caller changes the contents' kind.
  return 0;
}

int SItem::Burn(const SItemDef& def) {
  if (Has(kProtected)) return 0;
  // Water and ice are used up first: a wet item only dries (3) and a frozen one only thaws (2),
  // leaving the item itself unburnt.
  if (Has(kWet)) {
    flags &= static_cast<uint16_t>(~kWet);
    return 3;
  }
  if (Has(kFrozen)) {
    flags &= static_cast<uint16_t>(~kFrozen);
    // Works only after kFrozen is cleared and only on what MakeWet accepts: food and scrolls end
    // up wet, a potion or pen just thaws.
    MakeWet();
    return 2;
  }
  if (category == cat::kFood && kind != item_kind::kBurntFood) {
    flags &= static_cast<uint16_t>(~(kWet | kFrozen));
    kind = 110;
    return 1;
  }
  // An empty staff or pen reports no change and falls through to 0. Otherwise one use is lost and
  // extraA drops along with value.
  if ((category == cat::kStaff || category == cat::kPen) && ChangeValue(-1, def) != 0) {
    extraA = static_cast<int8_t>(extraA - 1);
    return 4;
  }
  return 0;
}

bool SItem::Curse() {
  if (Has(kProtected)) {
    // Protection absorbs one curse and is spent by it.
    flags &= static_cast<uint16_t>(~kProtected);
    return false;
  }
  if (Has(kCursed) || kind == item_kind::kCurseProofShield || kind == item_kind::kCurseLiftingScroll) return false;
  // Only these three categories take the flag; true is returned for the others too, so it does not
  // prove that kCursed is set.
  if (category == cat::kWeapon || category == cat::kShield || category == cat::kCharm) flags |= kCursed;
  return true;
}

int SItem::Seal() {
  if (Has(kProtected) || category > cat::kMoney || Has(kSeal3)) return 0;
  // Seals are laid in order, one per call, and LoosenSeal takes them off from the deepest.
  if (!Has(kSeal1)) flags |= kSeal1;
  else if (!Has(kSeal2)) flags |= kSeal2;
  else flags |= kSeal3;
  return 1;
}

int SItem::SealDepth() const {
  return (Has(kSeal1) ? 1 : 0) + (Has(kSeal2) ? 1 : 0) + (Has(kSeal3) ? 1 : 0);
}

bool SItem::LoosenSeal(IRandomSource& rand) {
  if (Has(kSeal3)) {
    // The deepest seal yields only when the draw is 0 out of 10, the second when it is 0 out of 2,
    // and the first without a draw.
    if (rand.Get(10) == 0) flags &= static_cast<uint16_t>(~kSeal3);
  } else if (Has(kSeal2)) {
    if (rand.Get(2) == 0) flags &= static_cast<uint16_t>(~kSeal2);
  } else if (Has(kSeal1)) {
    flags &= static_cast<uint16_t>(~kSeal1);
  } else {
    return false;
  }
  // True only when no flag bit from 0x2000 upwards remains, so a failed draw can still be told
  // from a freed item.
  return flags <= 0x1FFF;
}

int SItem::ApplyPlating() {
  if ((category == cat::kWeapon || category == cat::kShield || category == cat::kCharm) && extraC < 5) {
    extraC = 5;
    return 1;
  }
  return 0;
}

bool SItem::IsPlated() const {
  // The category test matters because a pot uses extraC as its crack mark.
  return (category == cat::kWeapon || category == cat::kShield || category == cat::kCharm) && extraC != 0;
}

int SItem::Protect() {
  if (Has(kProtected)) return 0;
  // Protecting also lifts a curse and all seals; for a pot the line below mends the crack as well.
  flags = static_cast<uint16_t>((flags | kProtected) & ~(kCursed | kSealMask));
  if (category == cat::kPot) extraC = 0;
  return 1;
}

int SItem::TryCrack(const SChance& chance, IRandomSource& rand) {
  if (category != cat::kPot || Has(kProtected)) return 0;
  // An already cracked pot answers 2 without drawing a random number.
  if (extraC != 0) return 2;
  if (chance.Test(rand)) {
    extraC = 1;
    return 1;
  }
  return 0;
}

void SItem::RollSoulGrowthClass(IRandomSource& rand) {
  if (category != cat::kSoul || monsterKind == kNoId) return;
  extraA = static_cast<int8_t>(rand.Get(3));
  // Both draws are made on each roll; the second overrides the first with class 3 when it comes up
  // 0.
  if (rand.Get(8) == 0) extraA = 3;
}

void SItem::Serialize(CSerialize& archive) {
  // The order and width of these fields are the stored layout; changing either would misread items
  // already saved.
  archive.Serialize(kind);
  archive.Serialize(flags);
  archive.Serialize(category);
  archive.Serialize(value);
  archive.Serialize(slotCount);
  archive.Serialize(wear);
  archive.Serialize(extraC);
  archive.Serialize(monsterKind);
  archive.Serialize(nameId);
  archive.Serialize(extraA);
  archive.Serialize(extraB);
  for (uint16_t& s : slots) archive.Serialize(s);
}

SItemAbilities AbilitiesOf(const SItem& item) {
  SItemAbilities a;
  a.kind = item.kind;
  a.category = item.category;
  a.slots = item.slots;
  a.slotCount = item.slotCount;
  a.sealed = item.IsSealed();
  a.plating = item.extraC;
  // Read as unsigned, so an extraA of -1 arrives as 255.
  a.stateByte = static_cast<uint8_t>(item.extraA);
  return a;
}
