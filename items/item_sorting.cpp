// Tidying the bag, a pot and a box (group items of a kind, merge stacks, then order by
// category and rank), and ordering the storage list by its packed sort key.
#include <algorithm>
#include <utility>

#include "game/game_resource.h"
#include "game/trigger_kinds.h"
#include "items/item_control.h"
#include "tables/no_id.h"

using namespace item_flag;
namespace cat = item_category;

namespace {

// SortItems keeps such items out of grouping and merging, on both sides of the comparison; they
// are only sorted by category and rank.
bool WetOrFrozen(const SItem& item) { return item.Has(kWet) || item.Has(kFrozen); }

bool Stackable(int category) {
  return category == cat::kArrow || category == cat::kStone || category == cat::kMedal;
}

}  // namespace

// Works in two passes over pool indices. The first builds `grouped`, dropping dead records,
// merging stacks and putting like next to like; the second orders that by category and rank. The
// list comes back at its old length, items in front and kNoId behind.
void CItemControl::SortItems(SGameResource& game, std::vector<uint16_t>& list, bool merge) {
  const size_t size = list.size();
  std::vector<uint16_t> grouped;
  for (uint16_t entry : list) {
    if (entry == kNoId) continue;
    SItem& item = GetItem(entry);
    if (item.category == 0 || item.IsFree()) {
      DeleteRecord(item, false);
      continue;
    }
    bool placed = false;
    if (!WetOrFrozen(item)) {
      bool alikeSeen = false;
      for (size_t i = 0; i < grouped.size() && !placed; ++i) {
        SItem& listed = GetItem(grouped[i]);
        if (WetOrFrozen(listed)) continue;
        bool alike = listed.kind == item.kind;
        // Hearts and souls can share a kind and still belong to different monsters, so the monster
        // must match as well.
        if (alike && (item.category == cat::kHeart || item.category == cat::kSoul))
          alike = listed.monsterKind == item.monsterKind;
        if (alike) {
          if (merge && Stackable(item.category) && CanStack(listed, item, false)) {
            // A stack holds at most 100. With 60 listed and 30 new the listed one becomes 90, and
            // the emptied record is cleared together with the trigger that names it.
            if (listed.value + item.value <= 100) {
              ChangeValue(listed, item.value);
              item.Clear();
              game.RemoveTrigger(trigger_kind::kBagItem, entry);
              placed = true;
              break;
            }
            // The larger stack fills to 100, the other keeps the rest.
            const int total = listed.value + item.value;
            // With 60 listed and 50 new the total is 110: the listed stack becomes 100 and the new
            // one keeps 10. The search then goes on, as a later stack may still take those 10.
            if (item.value > listed.value) {
              item.value = 100;
              listed.value = static_cast<int16_t>(total - 100);
            } else {
              listed.value = 100;
              item.value = static_cast<int16_t>(total - 100);
            }
            alikeSeen = true;
            continue;
          }
          alikeSeen = true;
          continue;
        }
        // The first different item behind a run of like ones marks the end of that run, so the
        // entry goes in just before it.
        if (alikeSeen) {
          grouped.insert(grouped.begin() + static_cast<std::ptrdiff_t>(i), entry);
          placed = true;
        }
      }
    }
    if (placed) continue;
    // No run was closed, so the entry goes behind the last item of its own or a lower category.
    // This keeps `grouped` in rising category order.
    auto at = std::find_if(grouped.begin(), grouped.end(),
                           [&](uint16_t other) { return Get(other).category > item.category; });
    grouped.insert(at, entry);
  }
  list.assign(size, kNoId);
  std::copy(grouped.begin(), grouped.begin() + std::min(grouped.size(), size), list.begin());
  // The category order fills the upper 16 bits of the key and the rank the lower ones: order 3
  // with rank 5 gives 196613. Weapons and shields use their position and so keep the grouped
  // order; an unknown rank counts as 65535 and goes last in its category.
  std::vector<std::pair<uint32_t, uint16_t>> keyed;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == kNoId) continue;
    const SItem& item = Get(list[i]);
    uint32_t s;
    if (item.category == cat::kWeapon || item.category == cat::kShield)
      s = static_cast<uint32_t>(i);
    else if (item.category == cat::kHeart || item.category == cat::kSoul)
      s = 0;
    else
      s = IsRankKnown(item) ? static_cast<uint32_t>(GetRank(game, item, true)) : 65535u;
    keyed.emplace_back(static_cast<uint32_t>(GetCategorySortOrder(item.category)) * 65536u + s, list[i]);
  }
  // The sort has to be stable: hearts and souls of one category share a key, and only their
  // grouped order keeps the same monsters together.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  list.assign(size, kNoId);
  for (size_t i = 0; i < keyed.size(); ++i) list[i] = keyed[i].second;
}

// The empty slots end up behind the items, which CompactPool relies on when it stops at the first
// empty bag slot.
void CItemControl::SortBag(SGameResource& game) {
  std::vector<uint16_t> list(game.bag.begin(), game.bag.end());
  SortItems(game, list, true);
  std::copy(list.begin(), list.end(), game.bag.begin());
}

void CItemControl::SortPot(SGameResource& game, SItem& pot) {
  std::vector<uint16_t> list(pot.slots.begin(), pot.slots.begin() + 8);
  SortItems(game, list, true);
  std::copy(list.begin(), list.end(), pot.slots.begin());
}

// Like stacks are placed side by side here but not merged. A box number out of range does nothing.
void CItemControl::SortBox(SGameResource& game, int box) {
  if (box < 0 || box >= kBoxes) return;
  std::vector<uint16_t> list(boxes_[box].begin(), boxes_[box].end());
  SortItems(game, list, false);
  std::copy(list.begin(), list.end(), boxes_[box].begin());
}

// Orders the given list in place, or the storage's own order when `list` is null. Empty entries
// and free records drop out, so the result can be shorter.
void CItemControl::SortStorage(const SGameResource& game, std::vector<uint16_t>* list) {
  const auto order = [&](std::vector<uint16_t>& entries) {
    std::vector<std::pair<uint32_t, uint16_t>> keyed;
    for (uint16_t e : entries)
      if (e != kNoId && !GetStorage(e).IsFree()) keyed.emplace_back(GetSortKey(GetStorage(e), game, true), e);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    entries.clear();
    for (const auto& k : keyed) entries.push_back(k.second);
  };
  if (list != nullptr) {
    order(*list);
    return;
  }
  std::vector<uint16_t> entries;
  // Reading through const keeps the access from setting up records.
  for (int i = 0; i < storageOrderCount_; ++i) entries.push_back(std::as_const(storageOrder_)[static_cast<size_t>(i)]);
  order(entries);
  storageOrder_.FreeFrom(0);
  for (size_t i = 0; i < entries.size(); ++i) storageOrder_[i] = entries[i];
  storageOrderCount_ = static_cast<int>(entries.size());
}
