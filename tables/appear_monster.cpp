/*
 * Keeps monster specs and their weights in two lists with shared indexes plus a running total, and
 * draws from them by weight. The id set is separate: AddEntry does not fill it, and
 * ChooseIdOfLevel reads nothing else.
 */
#include "tables/appear_monster.h"

#include "tables/no_id.h"
#include "tables/random_source.h"
#include "tables/weighted_pick.h"

SAppearMonster::SAppearMonster() { Reset(); }

void SAppearMonster::Reset() {
  entries.clear();
  weights.clear();
  ids.clear();
  total = 0;
}

void SAppearMonster::AddEntry(const SMonsterSpec& spec, int32_t weight) {
  if (weight >= 0) {
    entries.push_back(spec);
    weights.push_back(weight);
    total = static_cast<int32_t>(static_cast<int64_t>(total) + weight);
    return;
  }
  for (size_t i = 0; i < entries.size() && i < weights.size(); ++i) {
    const SMonsterSpec& e = entries[i];
    if (e.monster == spec.monster && e.level == spec.level && e.familyFlag == spec.familyFlag &&
        e.attributeFlag == spec.attributeFlag) {
      total = static_cast<int32_t>(static_cast<int64_t>(total) - weights[i]);
      // The entry stays with weight 0, so the indexes of both lists still match.
      weights[i] = 0;
    }
  }
}

const SMonsterSpec& SAppearMonster::Choose(IRandomSource& rand) const {
  const int i = PickWeightedByTotal(weights, total, rand);
  if (i < 0 || static_cast<size_t>(i) >= entries.size()) return defaultEntry;
  return entries[static_cast<size_t>(i)];
}

const SMonsterSpec& SAppearMonster::ChooseExcludingFamily(int family, IRandomSource& rand) const {
  std::vector<int32_t> copy;
  const size_t n = entries.size() < weights.size() ? entries.size() : weights.size();
  copy.reserve(n);
  // Excluded entries become 0 instead of being dropped, so the drawn index still fits entries. The
  // stored total no longer matches this copy, hence PickWeighted.
  for (size_t i = 0; i < n; ++i) copy.push_back(entries[i].IsFixedOfFamily(family) ? 0 : weights[i]);
  const int i = PickWeighted(copy, rand);
  if (i < 0 || static_cast<size_t>(i) >= n) return defaultEntry;
  return entries[static_cast<size_t>(i)];
}

int32_t SAppearMonster::ChooseIdOfLevel(int level, IRandomSource& rand) const {
  std::vector<int32_t> matching;
  for (int32_t id : ids) {
    // For level 1, ids 9 and 13 match and 10 does not.
    if (id >= 0 && id % 4 == level) matching.push_back(id);
  }
  // Returns before the draw, which would otherwise ask for a number out of zero.
  if (matching.empty()) return kNoId;
  const uint32_t pick = rand.Get(static_cast<uint32_t>(matching.size()));
  return matching.at(pick);
}
