// Synthesis: a material item merges into a base item. Weapons and shields take the
// material's abilities and plus value, souls its ability, stackable and charged items
// its value; special-synthesis recipes may then turn the base into another kind.
#include <algorithm>

#include "game/ability_control.h"
#include "game/ability_ids.h"
#include "game/advice_bit_array.h"
#include "game/game_resource.h"
#include "items/item_control.h"
#include "items/item_kinds.h"
#include "tables/no_id.h"

using namespace item_flag;
namespace cat = item_category;

namespace {

// Writes the result of an ability operation back into the record that AbilitiesOf was taken from.
// Plating and state byte go back only for weapons and shields: in a soul extraC holds the
// experience and extraA the growth class, which would be overwritten.
void TakeBack(SItem& item, const SItemAbilities& a) {
  item.slots = a.slots;
  item.slotCount = static_cast<uint8_t>(a.slotCount);
  if (item.category == cat::kWeapon || item.category == cat::kShield) {
    item.extraC = a.plating;
    item.extraA = static_cast<int8_t>(a.stateByte);
  }
}

}  // namespace

// `table` is compared with the item's category, so an item of another category counts 0. Indices
// that differ by a multiple of kKeptCounts are given the same keptCounts_ entry.
int CItemControl::CountItemAbility(uint16_t item, int table, uint16_t id) const {
  const SItem& record = Get(item);
  if (record.category != table || id == kNoId) return 0;
  if (abilities_ != nullptr)
    return abilities_->CountItemAbility(AbilitiesOf(record), id, keptCounts_[item % kKeptCounts]);
  // Without the ability tables every copy in a slot counts.
  return static_cast<int>(std::count(record.slots.begin(), record.slots.end(), id));
}

// Outside hearts the item's kind number itself serves as the ability id. A heart whose monster has
// no record grants kNoId, while a heart with no monster set falls through to its own kind.
uint16_t CItemControl::GetGrantedAbility(const SGameResource& game, const SItem& item) const {
  if (item.kind == item_kind::kHeart && item.monsterKind != kNoId && game.definitions != nullptr) {
    SMonsterFields record;
    if (game.definitions->GetMonsterRecord(item.monsterKind, record)) return record.skills[8];
    return kNoId;
  }
  return item.kind;
}

bool CItemControl::AddAbility(SItem& item, uint16_t id) {
  if (abilities_ == nullptr) return false;
  SItemAbilities a = AbilitiesOf(item);
  const bool added = abilities_->AddItemAbility(a, id);
  TakeBack(item, a);
  return added;
}

bool CItemControl::ApplyRecipes(SItem& item) {
  if (item.Has(kRegistered) || abilities_ == nullptr) return false;
  const int result = abilities_->FindRecipeResult(AbilitiesOf(item), false);
  if (result < 0 || result >= GetDefinitionCount()) return false;
  // InitKind clears the whole record, so the name is carried across by hand. Slots, value and
  // flags gained before the recipe matched are replaced by the new kind's initial state.
  const uint16_t nameId = item.nameId;
  item.InitKind(static_cast<uint16_t>(result), GetItemDef(result));
  item.nameId = nameId;
  return true;
}

int CItemControl::GetCompositionMpCost(const SGameResource& game, uint16_t baseIndex, uint16_t materialIndex) const {
  if (baseIndex == kNoId) return 0;
  const SItem& base = Get(baseIndex);
  const SItem& material = Get(materialIndex);
  const bool sameSide = (base.category == cat::kWeapon && material.category == cat::kWeapon) ||
                        (base.category == cat::kShield && material.category == cat::kShield) ||
                        base.kind == material.kind;
  int cost = sameSide ? game.baseData.compositeSkillCostFirst : game.baseData.compositeSkillCostSecond;
  // The ranks are compared only when both are known. An unknown or different rank doubles the
  // cost: a base cost of 10 becomes 20 for ranks 2 and 3, and stays 10 for two known ranks of 3.
  const bool ranksKnown = IsRankKnown(base) && IsRankKnown(material) &&
                          GetRank(game, base, false) == GetRank(game, material, false);
  if (!ranksKnown) cost *= 2;
  return cost;
}

// Succeeds for the listed categories even when the clamp leaves the value unchanged. Money gains
// 1000 where staffs, pens and pots gain 1.
bool CItemControl::ComposeSpecialMaterial(SGameResource& game, SItem& base, const SItem& material) {
  const SItemDef& def = GetItemDef(base.kind);
  switch (base.category) {
    case cat::kWeapon: case cat::kShield: case cat::kFood: case cat::kPotion: case cat::kScroll:
      RecordSeenAbility(base.category, material.kind, material.monsterKind);
      base.Strengthen(1, game.rand, def);
      return true;
    case cat::kStaff: case cat::kPen: case cat::kPot:
      RecordSeenAbility(base.category, material.kind, material.monsterKind);
      base.AddValue(1, def);
      return true;
    case cat::kMoney:
      RecordSeenAbility(base.category, material.kind, material.monsterKind);
      base.AddValue(1000, def);
      return true;
    default:
      return false;
  }
}

bool CItemControl::ComposeIntoSoul(SGameResource& game, SItem& soul, const SItem& material) {
  if (soul.value == 0) return false;
  const int price = GetBuyPrice(material.category, GetRank(game, material, false)) / 10;
  // The sum is formed in 64 bits so it cannot wrap before the cap. A material with a buy price of
  // 2500 adds 250 experience.
  soul.extraC = static_cast<uint32_t>(std::min<int64_t>(static_cast<int64_t>(soul.extraC) + price, 999999999));
  AddAbility(soul, GetGrantedAbility(game, material));
  return true;
}

bool CItemControl::ComposeInto(SGameResource& game, SItem& base, SItem& material, bool broad) {
  // The order of these tests matters. The strengthening stone is handled before the category
  // limits, a soul is refused as a material before a soul base is considered, and a soul base
  // takes its material without regard to `broad`.
  if (material.kind == item_kind::kStrengtheningStone) return ComposeSpecialMaterial(game, base, material);
  if (material.category == cat::kSoul) return false;
  if (base.category == cat::kSoul) return ComposeIntoSoul(game, base, material);
  if (!broad && material.category != cat::kStone && material.category != base.category) return false;
  const SItemDef& def = GetItemDef(base.kind);
  switch (base.category) {
    case cat::kWeapon:
    case cat::kShield: {
      if (material.category == base.category) {
        if (abilities_ != nullptr) {
          SItemAbilities m = AbilitiesOf(material);
          // The material's abilities pass on only if their cost fits its own slot count. They are
          // added from the last used slot to the first, then the ability of the material's kind:
          // slots A, B, empty give B, A, then the kind's own.
          if (abilities_->GetItemAbilityCost(m) <= material.slotCount) {
            int active = 0;
            while (active < 10 && material.slots[active] != kNoId) ++active;
            for (int s = active - 1; s >= 0; --s) AddAbility(base, material.slots[s]);
          }
        }
        AddAbility(base, GetGrantedAbility(game, material));
        base.Strengthen(material.value, game.rand, def);
      } else {
        const int c = material.category;
        const int e = (c == 1 || c == 2 || c == 4 || c == 5 || c == 6) ? material.GetValue() : 0;
        const bool added = AddAbility(base, GetGrantedAbility(game, material));
        const int chance = material.GetStrengthenChance();
        // Weapons, shields and chances above 99 succeed without a draw. Success adds one extra
        // step when the ability could not be added: a potion of value 3 then strengthens by 4,
        // against 3 after a failed draw.
        if (c == cat::kWeapon || c == cat::kShield || chance > 99 || game.RandomChance(chance, 100)) {
          base.Strengthen(e + (added ? 0 : 1), game.rand, def);
        } else {
          if (abilities_ != nullptr) abilities_->MarkLastAddFailed();
          base.Strengthen(e, game.rand, def);
        }
      }
      // Comes last because a match rebuilds the record: the recipe has to see the new abilities,
      // and `def` still describes the old kind.
      ApplyRecipes(base);
      return true;
    }
    case cat::kFood:
    case cat::kPotion:
    case cat::kScroll:
      if (!broad || material.category < cat::kFood || material.category > cat::kScroll) return false;
      base.wear = static_cast<int16_t>(std::min(32767, base.wear + material.wear));
      // The same kind adds one more than the material's value, so values 2 and 3 make 6 before the
      // clamp. Another kind strengthens by the bare value.
      if (material.kind == base.kind)
        base.ChangeValue(material.value + 1, def);
      else
        base.Strengthen(material.value, game.rand, def);
      return true;
    case cat::kStaff:
    case cat::kPen:
    case cat::kPot:
    case cat::kCharm:
      // The same kind merges even without `broad`; another kind of the same category needs it and
      // goes through Strengthen instead of adding the value directly.
      if (material.kind == base.kind) {
        base.wear = static_cast<int16_t>(std::min(32767, base.wear + material.wear));
        base.ChangeValue(material.value, def);
        return true;
      }
      if (!broad || material.category != base.category) return false;
      base.wear = static_cast<int16_t>(std::min(32767, base.wear + material.wear));
      base.Strengthen(material.value, game.rand, def);
      return true;
    case cat::kMoney:
      base.ChangeValue(material.GetValue(), def);
      return true;
    default:
      return false;
  }
}

// On success the material's record is left as it is, and taking it away is not done here. A
// registered item can be a base but not a material.
bool CItemControl::ComposeItems(SGameResource& game, uint16_t baseIndex, uint16_t materialIndex, bool broad) {
  if (baseIndex >= kPoolSize || materialIndex >= kPoolSize) return false;
  SItem& base = pool_[baseIndex];
  SItem& material = pool_[materialIndex];
  if (abilities_ != nullptr) abilities_->ResetLastAdded();
  if (base.IsFree() || material.IsFree() || material.Has(kRegistered)) return false;
  if (!ComposeInto(game, base, material, broad)) return false;
  // Tested after the merge, so a curse guard just gained from the material lifts the curse at
  // once. HasAbilityTable is asked first because not each category has a table.
  if (abilities_ != nullptr && base.category != 0 && abilities_->HasAbilityTable(base.category) &&
      abilities_->HasAbility(base.category, ability::kCurseGuard) &&
      abilities_->ItemHasAbility(AbilitiesOf(base), ability::kCurseGuard))
    base.flags &= static_cast<uint16_t>(~kCursed);
  RecordSeenAbility(base.category, material.kind, material.monsterKind);
  return true;
}
