// Effects that reach into the heroine's bag: water, fire, cold, thawing, curses, seals and
// pot cracks. Every operation draws its shuffle over all its candidates even when it
// stops early, so replays see the same draws.
#include <algorithm>

#include "game/ability_control.h"
#include "game/ability_ids.h"
#include "game/game_resource.h"
#include "game/item_flags.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "tables/item_categories.h"
#include "tables/no_id.h"

namespace {

// Swaps each position with one drawn from the part not yet settled, itself included. The number of
// draws equals the list's length, the last one over a single choice: three slots draw from 3, 2
// and 1. Adding or removing a candidate therefore shifts the random numbers that follow.
void Shuffle(std::vector<int>& list, CRand& rand) {
  const uint32_t count = static_cast<uint32_t>(list.size());
  for (uint32_t j = 0; j < count; ++j) {
    const uint32_t k = rand.Get(count - j);
    std::swap(list[j], list[j + k]);
  }
}

// Walks the bag slots in the given order until n items changed: `change` changes one item
// and gives the text told after its name (taken before the change), empty when nothing
// changed.
template <typename F>
int ChangeInOrder(SGameResource& game, const std::vector<int>& order, int n, F&& change) {
  // Only real changes count towards n, so an item that resists is passed over and the next slot is
  // tried. The result can be below n when the slots run out.
  int changed = 0;
  for (int b : order) {
    if (changed >= n) break;
    const uint16_t item = game.bag[b];
    if (item == kNoId) continue;
    const std::string name = game.items.Lower().GetFullName(game, item);
    const std::string text = change(item);
    if (text.empty()) continue;
    game.PostMessage(name + text, -1, -1);
    ++changed;
  }
  return changed;
}

}  // namespace

void SGameResource::GetShuffledBagSlots(std::vector<int>& slots) {
  slots.clear();
  // Stops at the first empty slot, which relies on the bag being filled from the front without
  // gaps.
  for (int b = 0; b < kBagSize && bag[b] != kNoId; ++b) slots.push_back(b);
  Shuffle(slots, rand);
}

// The bag effects reach the heroine only in her own body.
static bool OwnBody(const SGameResource& game) { return game.GetPlayer().GetKind() == 1; }

int SGameResource::WetBagItems(int n) {
  // Told before the guard is checked, so the splash is reported even when nothing can get wet.
  PostMessage(GetCharacterNameText(GetPlayer()) + SJ("に水がかかった。"), -1, 1);
  // Leaving here makes no draw at all; the shuffle happens only when the water can reach the bag.
  if (!OwnBody(*this) || CountShieldAbility(ability::kWetGuard) > 0) return 0;
  std::vector<int> order;
  for (int b = 0; b < kBagSize; ++b)
    if (bag[b] != kNoId) order.push_back(b);
  Shuffle(order, rand);
  return ChangeInOrder(*this, order, n, [&](uint16_t item) {
    return items.Lower().ChangeItemState(item, IItemControl::EStateChange::kWet) != 0 ? SJ("は濡れてしまった！") : std::string();
  });
}

// Fire goes through wet or frozen items and unburnt items of category 4 before the rest. Each
// group is shuffled on its own and the second is appended to the first, so with n 2 and two items
// changing in the first group, the others stay untouched.
int SGameResource::BurnBagItems(int n) {
  if (!OwnBody(*this) || CountShieldAbility(ability::kBurnGuard) > 0) return 0;
  std::vector<int> first, second;
  for (int b = 0; b < kBagSize; ++b) {
    const uint16_t item = bag[b];
    const uint16_t flags = items.Lower().GetFlags(item);
    const bool burnsFirst =
        item != kNoId && ((flags & (item_flag::kWet | item_flag::kFrozen)) != 0 ||
                            (items.Lower().GetCategory(item) == 4 && items.Lower().GetKind(item) != item_kind::kBurntFood));
    (burnsFirst ? first : second).push_back(b);
  }
  Shuffle(first, rand);
  Shuffle(second, rand);
  first.insert(first.end(), second.begin(), second.end());
  return ChangeInOrder(*this, first, n, [&](uint16_t item) {
    // Burnt food is passed over without being counted, so the fire moves on to another item.
    if (items.Lower().GetKind(item) == item_kind::kBurntFood) return std::string();
    // Read before the change, so the text of case 4 goes by the category the item had when the
    // fire reached it.
    const int category = items.Lower().GetCategory(item);
    switch (items.Lower().ChangeItemState(item, IItemControl::EStateChange::kBurn)) {
      case 1: return SJ("は焼けた！");
      case 2: return SJ("の氷が溶けた。");
      case 3: return SJ("は乾いた。");
      case 4: return SJ(category == 7 ? "は\n焼けて劣化してしまった！" : "は\n乾いて劣化してしまった！");
      default: return std::string();
    }
  });
}

int SGameResource::FreezeBagItems(int n) {
  if (!OwnBody(*this) || CountShieldAbility(ability::kFreezeGuard) > 0) return 0;
  std::vector<int> order;
  GetShuffledBagSlots(order);
  return ChangeInOrder(*this, order, n, [&](uint16_t item) {
    if (items.Lower().ChangeItemState(item, IItemControl::EStateChange::kFreeze) == 0) return std::string();
    return SJ(items.Lower().GetKind(item) == item_kind::kWaterPot ? "の水が凍ってしまった！" : "は凍ってしまった！");
  });
}

// Thawing asks for no guard ability. It has its own loop because the name is taken after the
// change here, while ChangeInOrder takes it before.
int SGameResource::ThawBagItems(int n) {
  if (!OwnBody(*this)) return 0;
  std::vector<int> order;
  GetShuffledBagSlots(order);
  int changed = 0;
  for (int b : order) {
    if (changed >= n) break;
    const uint16_t item = bag[b];
    if (items.Lower().ChangeItemState(item, IItemControl::EStateChange::kThaw) == 0) continue;
    PostMessage(items.Lower().GetFullName(*this, item) + SJ("の氷が溶けた。"), -1, -1);
    ++changed;
  }
  return changed;
}

int SGameResource::CurseBagItems(int n, bool equippedOnly) {
  if (!OwnBody(*this)) return 0;
  // Two or more guards stop the curse outright. A single guard still lets it strip an item's
  // protection but keeps unprotected items from being cursed.
  const int guard = CountShieldAbility(ability::kCurseGuard);
  if (guard >= 2) {
    PostMessage(SJ("しかし 平気だった。"), -1, 1);
    return 0;
  }
  std::vector<int> order;
  for (int b = 0; b < kBagSize && bag[b] != kNoId; ++b) {
    const uint16_t item = bag[b];
    const int category = items.Lower().GetCategory(item);
    if (category != 1 && category != 2 && category != 11) continue;
    if (equippedOnly) {
      // Items of category 11 carry their equipped state in a flag; the other two categories are
      // compared with the weapon and shield in use.
      const bool equipped = category == 11 ? (items.Lower().GetFlags(item) & 0x200) != 0 : (item == weapon || item == shield);
      if (!equipped) continue;
    }
    order.push_back(b);
  }
  Shuffle(order, rand);
  const int changed = ChangeInOrder(*this, order, n, [&](uint16_t item) {
    // Losing the protection counts as one of the n changes, and the item is told as unprotected,
    // not as cursed.
    if ((items.Lower().GetFlags(item) & 0x10) != 0) {
      items.Lower().ChangeItemState(item, IItemControl::EStateChange::kCurse);
      return SJ("の\n保護が消えてしまった！");
    }
    // With one guard the test ends before ChangeItemState is called, so the item is left alone.
    if (guard == 1 || items.Lower().ChangeItemState(item, IItemControl::EStateChange::kCurse) != 1) return std::string();
    return SJ("は呪われた！");
  });
  // Also told when the bag held no candidate.
  if (changed == 0) PostMessage(SJ("しかし 平気だった。"), -1, 1);
  return changed;
}

int SGameResource::SealBagItems(int n, int levels) {
  if (!OwnBody(*this)) return 0;
  if (shield != kNoId) {
    const int32_t p = GetAbilityValue(CAbilityControl::kShieldTable, ability::kSealingStone);
    const int copies = CountShieldAbility(ability::kSealingStone);
    // Each copy rolls separately and the first success blocks the whole seal. With p at 30, two
    // copies block it in 51 of 100 cases, as 0.7 times 0.7 leaves 49.
    for (int i = 0; i < copies && p != 0; ++i) {
      if (RandomChance(p, 100)) {
        PostMessage(SJ("しかし 平気だった。"), -1, 1);
        return 0;
      }
    }
  }
  // The charm is tried only after the shield's rolls have failed to block the seal.
  if (TryCharm(item_kind::kSealGuardCharm, true)) {
    PostMessage(SJ("しかし 平気だった。"), -1, 1);
    return 0;
  }
  std::vector<int> order;
  GetShuffledBagSlots(order);
  return ChangeInOrder(*this, order, n, [&](uint16_t item) {
    // Must be read before the loop, which may set the seal bits itself.
    const bool sealedBefore = (items.Lower().GetFlags(item) & item_flag::kSealMask) != 0;
    int deeper = 0;
    // The levels are applied one at a time and their results added up. An item that sinks several
    // levels still counts as one change and gets one message.
    for (int l = 0; l < levels; ++l) deeper += items.Lower().ChangeItemState(item, IItemControl::EStateChange::kSeal);
    if (deeper == 0) return std::string();
    return SJ("は") + (sealedBefore ? SJ("\nさらに深く") : std::string()) + SJ("封印された！");
  });
}

int SGameResource::CrackBagPots(int n, int x, int y) {
  if (!OwnBody(*this) || CountShieldAbility(ability::kExplosionGuard) > 0) return 0;
  std::vector<int> order;
  for (int b = 0; b < kBagSize && bag[b] != kNoId; ++b)
    if (items.Lower().GetCategory(bag[b]) == item_category::kPot) order.push_back(b);
  Shuffle(order, rand);
  // The pots are taken first: a pot that breaks leaves the bag and moves the later slots.
  std::vector<uint16_t> pots;
  for (int b : order) pots.push_back(bag[b]);
  int rolled = 0;
  const SChance& chance = baseData.potCrackChance;
  // Here n limits the pots that are tried, not those that break: with n 2 and five pots, two are
  // rolled for and 2 is returned even if both hold.
  for (uint16_t pot : pots) {
    if (rolled >= n) break;
    items.Lower().CrackPot(*this, chance.numerator, chance.denominator, pot, x, y);
    ++rolled;
  }
  return rolled;
}

void SGameResource::IdentifyItemWithMessage(uint16_t item, bool quick) {
  if (item == kNoId || items.Lower().IsFree(item) || items.Lower().IsIdentified(item)) return;
  // The old name has to be taken before Identify runs, since the message shows both.
  const std::string before = items.Lower().GetFullName(*this, item);
  items.Lower().Identify(*this, item, 0);
  const std::string after = items.Lower().GetFullName(*this, item);
  // A kind she already knew, with nothing more to show about this one, tells her nothing.
  if (after == before) return;
  PostMessage(before + SJ("は\n") + after + SJ("だった。"), -1, quick ? -1 : 1);
}
