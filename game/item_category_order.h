// The order in which item categories are shown to the player (the category choosers, the
// catalogues, the storage lists): charms come right after arrows, hearts after charms.
// The item control and the select window's category chooser both read it, so that a
// chooser slot names the category the menu then opens.
#pragma once

namespace item_category_order {

inline constexpr int kDisplayOrder[20] = {0, 1, 2, 11, 3, 4, 5, 6, 7, 8, 9, 12, 10, 13, 14, 15, 16, 17, 18, 19};

// The category shown at a display position (positions outside 0..19 stand for themselves).
constexpr int CategoryAt(int position) {
  return position >= 0 && position < 20 ? kDisplayOrder[position] : position;
}

// The display position of a category (0 for one the order does not hold).
constexpr int PositionOf(int category) {
  for (int i = 0; i < 20; ++i)
    if (kDisplayOrder[i] == category) return i;
  return 0;
}

}  // namespace item_category_order
