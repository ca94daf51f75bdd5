/*
 * Sets up synthesis recipes and tests items against them. Either initialiser fixes the result and
 * one filter, by kind or by category, then hands the abilities to SetRequirements; Match applies
 * the filters before it counts ability slots.
 */
#include "game/composition_recipe.h"
#include "tables/no_id.h"

void SCompositionRecipe::InitForKind(int resultKind, uint16_t kind,
                                     const std::vector<uint16_t>& abilities, bool useSet,
                                     int required) {
  result = static_cast<int16_t>(resultKind);
  baseKind = kind;
  category = 0;
  SetRequirements(abilities, useSet, required);
}

void SCompositionRecipe::InitForCategory(int resultKind, uint16_t itemCategory,
                                         const std::vector<uint16_t>& abilities, bool useSet,
                                         int required) {
  result = static_cast<int16_t>(resultKind);
  baseKind = kNoId;
  category = itemCategory;
  SetRequirements(abilities, useSet, required);
}

void SCompositionRecipe::SetRequirements(const std::vector<uint16_t>& abilities, bool useSet,
                                         int required) {
  // Both containers are emptied first, so a recipe can be set up again without keeping old
  // abilities.
  setMode = useSet;
  list.clear();
  set.clear();
  if (useSet) {
    set.insert(abilities.begin(), abilities.end());
  } else {
    list = abilities;
  }
  // The default counts the abilities as given, before the set drops repeats: 5, 5 in set mode
  // still requires two matching slots.
  count = required == -1 ? static_cast<int>(abilities.size()) : required;
  // This must follow the initialiser's assignment of result, or the invalid mark would be
  // overwritten.
  if (abilities.empty()) result = -1;
}

bool SCompositionRecipe::Match(uint16_t kind, int itemCategory,
                               const std::array<uint16_t, 10>& slots) const {
  if (result < 0) return false;
  if (baseKind != kNoId && baseKind != kind) return false;
  if (category != 0 && category != itemCategory) return false;
  int matches = 0;
  // Each slot counts by itself here, so with 3 and 7 in the set, two slots holding 3 give two
  // matches.
  if (setMode) {
    for (uint16_t id : slots) {
      if (id != kNoId && set.count(id) != 0) ++matches;
    }
  } else {
    // Each listed ability takes a slot of its own; ids are compared exactly, so taking
    // the first free slot that holds it pairs as many as any pairing could.
    std::array<bool, 10> used{};
    for (uint16_t id : list) {
      for (size_t i = 0; i < slots.size(); ++i) {
        if (!used[i] && slots[i] == id && id != kNoId) {
          used[i] = true;
          ++matches;
          break;
        }
      }
    }
  }
  return matches >= count;
}
