// What the menu scene's families share: the lists' pages and cursors, the open pot, the
// marked rows and price badges, the item chosen for a second one, the described item and
// the button guards and background flags a family's set-up turns on. The scene owns one
// and hands it to each family it owns; a family reads and writes it directly, and keeps
// its own lists and cursors as members of its own.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tables/no_id.h"

struct SMenuShared {
  // Bag page (0, 1, or 2 for the underfoot page) and line, the box (or chooser) page and
  // line, the open pot (0xFFFF none) and its line, and the bag's item count.
  int orderPage = 0;
  int orderLine = 0;
  int boxPage = 0;
  int boxLine = 0;
  uint16_t openPot = kNoId;
  int potLine = 0;
  int bagCount = 0;
  // The item used on, exchanged with or composed with another; the exchange mode of the
  // second item's chooser; the two material rows of a composition (-1 none).
  uint16_t chosenItem = kNoId;
  bool exchangeMode = false;
  int compositionBase = -1;
  int compositionMaterial = -1;
  // The storage entries a storage list shows (empty: the whole storage in its order).
  std::vector<uint16_t> storageView;
  std::vector<int> markedRows;
  // Which prices the badges show (0 shop goods only, 1 buying, 2 selling), the badges
  // (-1 no badge) and their colours.
  int priceMode = 0;
  std::array<int, 10> orderPrices{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  std::array<int, 10> orderPriceColors{};
  // The status window is rebuilt once the command menu is back.
  bool statusRefresh = false;

  // The description window's subject: an item index (0xFFFF the thing underfoot), its
  // link, its page (0 basics, 1 one ability, 2 the ability list) and its extra page count;
  // the last page step (-1 or +1) and the ability the ability page shows (0xFFFF none).
  uint16_t describedItem = kNoId;
  uint16_t describedLink = kNoId;
  int descriptionPage = 0;
  int descriptionPageCount = 0;
  int descriptionStep = 0;
  int describedAbility = kNoId;

  // The scroll a change works on, and the kind being named or the item given a memo,
  // set by the item commands and read by the catalogues and the text entry.
  uint16_t changeItem = kNoId;
  int entryTarget = -1;

  // Guards of buttons 0, 1, 3, 2, 4 and of the four directions.
  std::array<bool, 6> guards{};
  // The camp is drawn under the windows; the floor under the menu moves.
  bool campBackground = false;
  bool liveBackground = false;
};
