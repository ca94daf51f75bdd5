/*
 * Resolves specs by drawing from the floor tables through one random source. ResolveItem wraps
 * ResolveItemIds, which may draw a table entry and, for hearts and souls, asks ResolveMonsterId
 * for the monster. ResolveMonsterId follows a floor keyword into the monster table and leaves
 * attribute specs to ResolveByAttribute. The draws advance the same source, so their number and
 * order affect later results.
 */
#include "tables/floor_choice.h"

#include "tables/item_categories.h"
#include "tables/monster_catalog.h"
#include "tables/no_id.h"
#include "tables/random_source.h"

namespace {

const SItemSpec& EmptyItemSpec() {
  static const SItemSpec empty;
  return empty;
}

}  // namespace

int SFloorChoice::ResolveMonsterId(const SMonsterSpec& original, bool noRedraw) const {
  const SMonsterSpec* spec = &original;
  bool redrawn = false;
  while (spec->floorFlag) {
    // The drawn entry may itself carry the floor flag; with redrawn set, the second pass ends in
    // kNoId instead of looping.
    if (noRedraw || redrawn || !floorMonsters || !rand) return kNoId;
    spec = &floorMonsters->Choose(*rand);
    redrawn = true;
  }
  if (!spec->attributeFlag) {
    if (!spec->familyFlag) return spec->monster;
    if (spec->monster == kNoId || spec->monster < 0 || !monsters || !rand) return kNoId;
    // A family is four consecutive ids: 30 / 4 * 4 = 28, so levels 28 to 31 are counted.
    const int first = spec->monster / 4 * 4;
    uint32_t n = 0;
    for (int level = 0; level < 4; ++level) n += monsters->MonsterExists(first + level) ? 1 : 0;
    if (n == 0) return kNoId;
    // Relies on the existing levels filling the family from the bottom: n = 2 gives first or first
    // + 1.
    return first + static_cast<int>(rand->Get(n));
  }
  if (spec->monster == kNoId) return kNoId;
  return ResolveByAttribute(*spec);
}

int SFloorChoice::ResolveByAttribute(const SMonsterSpec& spec) const {
  if (!monsters || !rand) return kNoId;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::vector<int> ids = monsters->GetMonstersWithAttribute(spec.monster);
    if (ids.empty()) return kNoId;
    const int id = ids.at(rand->Get(static_cast<uint32_t>(ids.size())));
    // A skipped id still uses up one of the 100 tries, which bounds the loop when the attribute
    // has no ordinary monster.
    if (id < kFirstOrdinaryMonster) continue;
    if (spec.level == -1) return id;
    const int level = spec.level < 0 ? 0 : (spec.level > 3 ? 3 : spec.level);
    const int family = id / 4 * 4;
    if (monsters->MonsterExists(family + level)) return family + level;
    // Only after 90 tries without the wanted level does a lower one do.
    if (attempt < 90) continue;
    // For wanted level 3 and id 41, 43 was tested above, then 42, 41 and 40 are tried.
    for (int lower = level - 1; lower >= 0; --lower) {
      if (monsters->MonsterExists(family + lower)) return family + lower;
    }
  }
  return kNoId;
}

const SItemSpec& SFloorChoice::ChooseFrom(SAppearItem* table) const {
  if (!table || !rand) return EmptyItemSpec();
  return table->Choose(*rand);
}

void SFloorChoice::ResolveItem(const SItemSpec& spec, int& item, int& extra) const {
  ResolveItemIds(spec, item, extra);
  // The empty default entry and a failed monster choice carry 0xFFFF: that is nothing.
  if (item == kNoId) item = -1;
  if (extra == kNoId) extra = -1;
}

void SFloorChoice::ResolveItemIds(const SItemSpec& spec, int& item, int& extra) const {
  item = -1;
  extra = -1;
  switch (spec.appear) {
    case SItemSpec::kFixed: {
      if (!spec.typeFlag) {
        item = spec.item;
        extra = spec.monster;
        return;
      }
      // Hearts and souls carry a monster.
      if (spec.item == item_category::kHeart || spec.item == item_category::kSoul) {
        item = spec.item;
        if (floorMonsters && rand) extra = ResolveMonsterId(floorMonsters->Choose(*rand), false);
        else extra = kNoId;
        return;
      }
      if (!floorItems || !rand) return;
      const SItemSpec& entry = floorItems->ChooseOfKind(spec.item, *rand);
      // An entry that would need another draw is not followed; item stays -1.
      if (entry.typeFlag || entry.appear != SItemSpec::kFixed) return;
      item = entry.item;
      return;
    }
    case SItemSpec::kFloor:
    case SItemSpec::kShop:
    case SItemSpec::kChange:
    case SItemSpec::kTreasure: {
      SAppearItem* tables[] = {floorItems, shopItems, changeItems, treasureItems};
      // The index needs kFloor to kTreasure to be consecutive and in the array's order.
      const SItemSpec& entry = ChooseFrom(tables[spec.appear - SItemSpec::kFloor]);
      if (entry.typeFlag || entry.appear != SItemSpec::kFixed) return;
      item = entry.item;
      extra = entry.monster;
      return;
    }
    default:
      return;
  }
}
