// An item appearance table: entries per item kind with weights, chosen first by kind and
// then by entry. Kinds 1-19 are item categories; kind 0 is the pool, which holds every
// kind without a weight of its own, in proportion to the kinds' entry totals.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "tables/item_spec.h"

class IRandomSource;

struct SAppearItem {
  static constexpr int kKinds = 20;

  bool kindWeightSet = false;
  std::vector<int32_t> kindWeights;             // index 0: the pool's weight (< 0 not set)
  std::vector<int32_t> poolWeights;             // each kind's share of the pool
  std::set<int32_t> ids;                        // kinds that got entries
  std::vector<std::vector<SItemSpec>> entries;  // per kind
  std::vector<std::vector<int32_t>> entryWeights;
  std::vector<int32_t> kindTotals;              // sum of each kind's entry weights
  bool normalised = false;
  SItemSpec defaultEntry;                       // returned when nothing is chosen

  SAppearItem();
  virtual ~SAppearItem() = default;
  SAppearItem(const SAppearItem&) = default;
  SAppearItem& operator=(const SAppearItem&) = default;
  bool operator==(const SAppearItem&) const = default;

  // Empties every kind and sets the pool weight to "not set" (-1).
  virtual void Reset();
  // Both weight lists all 0, then the pool's weight `poolWeight`; normalises again later.
  void ResetKindWeights(int32_t poolWeight);
  // Kinds outside 0..19 are ignored.
  void SetKindWeight(int kind, int32_t weight);
  // Weight >= 0 appends the entry (a kind of 20 or more counts as 0); a negative weight
  // withdraws every earlier entry of the kind naming the same item and monster.
  void AddEntry(int kind, const SItemSpec& spec, int32_t weight);
  // Turns the kind weights into their final form once after a fill: an unset pool
  // weight becomes 100, kinds without entries drop out, kinds of weight 0 join the pool.
  void NormaliseWeights();

  const SItemSpec& Choose(IRandomSource& rand);
  const SItemSpec& ChooseOfKind(int kind, IRandomSource& rand);
};
