/*
 * Draws an item in two weighted steps, a kind and then an entry of that kind. The first draw
 * settles the kind weights in place through NormaliseWeights, so filling has to be finished before
 * it; ResetKindWeights makes the next draw settle them again. The entry list and weight list of a
 * kind share their indexes, and its total must follow each change of a weight.
 */
#include "tables/appear_item.h"

#include "tables/weighted_pick.h"

SAppearItem::SAppearItem() { Reset(); }

void SAppearItem::Reset() {
  kindWeightSet = false;
  // The item table empties its four tables before every floor build and fills them
  // again: the lists keep their storage.
  entries.resize(kKinds);
  for (auto& list : entries) list.clear();
  entryWeights.resize(kKinds);
  for (auto& list : entryWeights) list.clear();
  kindTotals.assign(kKinds, 0);
  ids.clear();
  ResetKindWeights(-1);
}

void SAppearItem::ResetKindWeights(int32_t poolWeight) {
  kindWeights.assign(kKinds, 0);
  poolWeights.assign(kKinds, 0);
  kindWeights[0] = poolWeight;
  normalised = false;
}

void SAppearItem::SetKindWeight(int kind, int32_t weight) {
  if (kind < 0 || kind >= kKinds) return;
  kindWeights.at(static_cast<size_t>(kind)) = weight;
  kindWeightSet = true;
}

void SAppearItem::AddEntry(int kind, const SItemSpec& spec, int32_t weight) {
  if (kind < 0 || kind >= kKinds) kind = 0;
  const auto k = static_cast<size_t>(kind);
  auto& list = entries.at(k);
  auto& weights = entryWeights.at(k);
  int32_t& total = kindTotals.at(k);
  if (weight >= 0) {
    list.push_back(spec);
    weights.push_back(weight);
    total = static_cast<int32_t>(static_cast<int64_t>(total) + weight);
    ids.insert(kind);
    return;
  }
  for (size_t i = 0; i < list.size() && i < weights.size(); ++i) {
    if (list[i].item == spec.item && list[i].monster == spec.monster) {
      total = static_cast<int32_t>(static_cast<int64_t>(total) - weights[i]);
      // Zeroed rather than erased, so both lists keep matching indexes; withdrawing the same entry
      // again subtracts 0.
      weights[i] = 0;
    }
  }
}

void SAppearItem::NormaliseWeights() {
  // A second pass would do harm: a switched-off kind has become 0 by then and would be taken for
  // one that joins the pool.
  if (normalised) return;
  normalised = true;
  if (kindWeights.empty()) return;
  if (kindWeights[0] < 0) kindWeights[0] = 100;
  int64_t poolSum = 0;
  // With totals 30, 50 and 20 and weights 0, 40 and -1, the first kind enters the pool with 30,
  // the second keeps its own 40 and the third becomes 0.
  for (size_t k = 1; k < kindWeights.size() && k < kindTotals.size(); ++k) {
    const int32_t total = kindTotals[k];
    if (total <= 0) {
      kindWeights[k] = 0;
      poolWeights.at(k) = 0;
    } else if (kindWeights[k] < 0) {
      kindWeights[k] = 0;  // the kind is switched off
    } else if (kindWeights[k] == 0) {
      poolWeights.at(k) = total;  // the kind joins the pool
      poolSum += total;
    }
  }
  // An empty pool loses even the default 100, or the first step could land on a pool with nothing
  // to draw.
  if (poolSum == 0) kindWeights[0] = 0;
}

const SItemSpec& SAppearItem::Choose(IRandomSource& rand) {
  NormaliseWeights();
  int k = PickWeighted(kindWeights, rand);
  if (k < 0 || k >= kKinds) return defaultEntry;
  if (k == 0) {
    k = PickWeighted(poolWeights, rand);
    if (k < 0 || k > kKinds - 1) return defaultEntry;
  }
  const auto kk = static_cast<size_t>(k);
  const int i = PickWeightedByTotal(entryWeights.at(kk), kindTotals.at(kk), rand);
  if (i < 0 || static_cast<size_t>(i) >= entries.at(kk).size()) return defaultEntry;
  return entries[kk][static_cast<size_t>(i)];
}

// Kind weights play no part here: a kind switched off for Choose can still be drawn from, and kind
// 0 means the entries filed under 0, not the pool.
const SItemSpec& SAppearItem::ChooseOfKind(int kind, IRandomSource& rand) {
  NormaliseWeights();
  if (kind < 0 || kind >= kKinds) return defaultEntry;
  const auto k = static_cast<size_t>(kind);
  if (entryWeights.at(k).empty()) return defaultEntry;
  const int i = PickWeightedByTotal(entryWeights[k], kindTotals.at(k), rand);
  if (i < 0 || static_cast<size_t>(i) >= entries.at(k).size()) return defaultEntry;
  return entries[k][static_cast<size_t>(i)];
}
