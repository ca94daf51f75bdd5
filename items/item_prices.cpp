// Prices and shop labels: one unit price per category scaled by the rank, then adjusted by
// category (plus values, abilities, plating, charges, pot contents).
#include <algorithm>

#include "game/advice_bit_array.h"
#include "game/game_resource.h"
#include "items/item_category.h"
#include "items/item_control.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "tables/no_id.h"

using namespace item_flag;
namespace cat = item_category;

// Defined in items/item_names.cpp; the labels below print ranks with it.
std::string ItemNumberText(int value);

namespace {

// Prices for one rank step; the functions below multiply them by the item's rank.
struct SUnitPrice {
  int buy, sell;
};
// Categories 1 to 15; the others have no entry.
constexpr SUnitPrice kUnitPrices[16] = {{0, 0},      {800, 300},  {1000, 400}, {20, 5},    {200, 100},
                                        {300, 150},  {500, 250},  {400, 200},  {500, 250}, {300, 150},
                                        {800, 400},  {2000, 1000}, {300, 100}, {1000, 1},  {500, 250},
                                        {50, 5}};

}  // namespace

// A category 1 item of rank 3 costs 800 * 3 = 2400 and sells for 900. Categories outside 1 to 15
// give 0.
int CItemControl::GetBuyPrice(int category, int rank) {
  return category >= 1 && category <= 15 ? kUnitPrices[category].buy * rank : 0;
}

int CItemControl::GetSellPrice(int category, int rank) {
  return category >= 1 && category <= 15 ? kUnitPrices[category].sell * rank : 0;
}

// Table 1 is weapon abilities, 2 shield abilities, and other numbers character abilities. Missing
// definitions or an unknown ability add nothing, and the cap keeps the unsigned field within int.
int CItemControl::AbilityExtra(const SGameResource& game, int table, uint16_t id) const {
  if (game.definitions == nullptr) return 0;
  SAbilityFields fields;
  const EAbilityKind kind = table == 1 ? EAbilityKind::kWeapon : table == 2 ? EAbilityKind::kShield
                                                                            : EAbilityKind::kCharacter;
  if (!game.definitions->GetAbility(kind, id, fields)) return 0;
  return static_cast<int>(std::min<uint32_t>(fields.extraValue, 1000000));
}

int CItemControl::GetPrice(const SGameResource& game, uint16_t index, bool buying) const {
  const SItem& item = Get(index);
  if (item.IsFree()) return 0;
  return GetPrice(game, item, buying, false);
}

// Starts from the unit price times the rank and adjusts it by category, in 64 bits so that
// products and sums don't overflow before the final clamp. Goods that still belong to the shop
// can't be sold back and give 0.
int CItemControl::GetPrice(const SGameResource& game, const SItem& item, bool buying, bool storage) const {
  if (!buying && item.Has(kShopGoods)) return 0;
  const int c = item.category;
  const int rank = GetRank(game, item, false);
  const int base = buying ? GetBuyPrice(c, rank) : GetSellPrice(c, rank);
  int64_t price = base;
  switch (c) {
    case cat::kWeapon:
    case cat::kShield:
      // Each plus is worth a tenth of the base, and a minus lowers the price: base 2400 at +3
      // gives 3120. An unidentified item is priced without it.
      if (item.Has(kIdentified)) price = base + static_cast<int64_t>(base) * item.value / 10;
      for (uint16_t id : item.slots) {
        if (id == kNoId) continue;
        // The category is passed as the table number, so this relies on weapons being 1 and
        // shields 2.
        const int extra = AbilityExtra(game, c, id);
        price += buying ? extra : extra / 2;
      }
      // Plating adds a fifth of the price reached so far, plus values and abilities included: 3120
      // becomes 3744.
      if (item.extraC != 0) price = price + price / 5;
      break;
    case cat::kArrow:
    case cat::kStone:
    case cat::kMedal:
      price = static_cast<int64_t>(base) * item.value;
      break;
    case cat::kStaff:
    case cat::kPen: {
      // An unidentified item is priced as if it had 5 uses, adjusted by extraA, so the price
      // doesn't reveal the real number. A staff with base 1200 and extraA -2 counts 3 uses and
      // costs 1200 + 360 = 1560. A use adds a tenth for staves and a fifth for pens.
      const int e = item.Has(kIdentified) ? item.value : item.extraA + 5;
      price = base + static_cast<int64_t>(base) * e / (c == cat::kStaff ? 10 : 5);
      break;
    }
    case cat::kPot: {
      // The surprise pot keeps its base price, whatever its capacity or contents.
      if (item.kind == item_kind::kSurprisePot) break;
      if (item.kind == item_kind::kWaterPot) {
        price = base + static_cast<int64_t>(base) * item.value / 5;
        break;
      }
      const int capacity = std::clamp<int>(item.value, 0, 10);
      if (capacity == 0) break;
      // Counts the slots that add a fifth of the base each. Base 800 with three of five slots
      // empty gives 800 + 480 = 1280, plus the contents.
      int64_t g = 0;
      for (int s = 0; s < capacity; ++s) {
        const uint16_t content = item.slots[s];
        if (content == kNoId) {
          ++g;
          continue;
        }
        const SItem& inside = storage ? GetStorage(content) : Get(content);
        // Contents of unknown rank add nothing, so the price doesn't hint at them. In a shop's
        // pot, only contents that are shop goods themselves are charged for.
        if (!inside.IsFree() && IsRankKnown(inside) && (!item.Has(kShopGoods) || inside.Has(kShopGoods)))
          price += GetPrice(game, inside, buying, false);
        // In a merging pot a filled slot counts as well as an empty one.
        if (item.kind == item_kind::kMergingPot) ++g;
      }
      price += static_cast<int64_t>(base) * g / 5;
      break;
    }
    case cat::kSoul:
      for (uint16_t id : item.slots) {
        if (id == kNoId) continue;
        const int extra = AbilityExtra(game, 3, id);
        price += buying ? extra : extra / 2;
      }
      break;
    case cat::kTrap:
    case cat::kCircle:
    case 19:
      // Leaves before the clamp below, which would turn 0 into 1.
      return 0;
    default:
      break;
  }
  // A registered item sells for 1 whatever was worked out above.
  if (!buying && item.Has(kRegistered)) return 1;
  return static_cast<int>(std::clamp<int64_t>(price, 1, INT32_MAX));
}

// The rank is a question mark until it is known, and the buying price is added only for shop
// goods.
std::string CItemControl::FormatShopLabel(const SItem& item, const SGameResource& game) const {
  if (item.IsFree() || item.category == cat::kMoney) return " ";
  std::string label;
  if (item.Has(kShopGoods)) label += SJ("#3[店]");
  label += SJ("ランク ");
  label += IsRankKnown(item) ? ItemNumberText(GetRank(game, item, false)) : SJ("？");
  label += SJ(" の") + GetItemCategoryName(item.category);
  if (item.category == cat::kSoul) label += SJ("の壺");
  if (item.Has(kShopGoods)) label += "  " + std::to_string(GetPrice(game, item, true, false)) + "G";
  return label;
}

std::string CItemControl::FormatKindRankLabel(const SGameResource& game, int kind, int monsterKind,
                                              bool showAll) const {
  const SItemDef& def = GetItemDef(kind);
  if (def.category == cat::kMoney) return " ";
  const int c = def.category;
  bool shown = showAll;
  if (!shown) {
    // Categories 1 to 4 and 12 to 15 show their rank openly. Potions and scrolls need the kind
    // identified, while for 7 to 11 knowing the rank is enough. The remaining categories show it
    // only with showAll.
    if ((c >= 1 && c <= 4) || (c >= 12 && c <= 15)) shown = true;
    else if (c == 5 || c == 6) shown = IsKindIdentified(kind);
    else if (c >= 7 && c <= 11) shown = IsKindIdentified(kind) || TestBit(rankKnownKinds, kind);
  }
  int rank = def.rank;
  if ((c == cat::kHeart || c == cat::kSoul) && monsterKind != kNoId) {
    // The level lookup takes an item, so a temporary one carries the monster kind. A negative
    // level keeps the rank from the definition.
    SItem probe;
    probe.monsterKind = static_cast<uint16_t>(monsterKind);
    const int level = MonsterBaseLevel(game, probe);
    if (level >= 0) rank = level;
  }
  return SJ("ランク ") + (shown ? ItemNumberText(rank) : SJ("？")) + SJ(" の") + GetItemCategoryName(c);
}
