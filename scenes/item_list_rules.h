// The plain rules behind the item list window: which page a page key reaches, where the
// page boxes, gauges, page numbers and price digits go and which glyphs they take, and the
// colour code an item's line starts with. The menu scene gathers the values and draws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/plane.h"

struct SGameResource;
struct SItem;
struct SItemAbilities;

namespace itemlist {

// Image numbers and glyph geometry of the list decorations.
inline constexpr int kSmallDigitW = 5, kSmallDigitTop = 36, kSmallDigitBottom = 45;
inline constexpr int kSlashX = 58;
inline constexpr int kRedSetOffset = 72;

// The bag-type lists' three pages: 0 always, 1 with more than ten items in the bag, 2 the
// underfoot page. Steps -1 or +1 modulo 3 from `page`, skipping unavailable pages, at
// most three steps; the page reached (the same page when no other one is available).
int StepBagPage(int page, int step, bool secondPage, bool underfootPage);

// Pages turned cyclically over `pages` (at least 1).
int StepCyclicPage(int page, int step, int pages);

// The glyphs of a small-digit number: source rectangles in image 11010, left to right.
// `value` without leading zeros; with a capacity, the slash and the capacity follow. The
// red set when `red`.
std::vector<platform::Rect> SmallNumberGlyphs(int value, int capacity, bool withCapacity, bool red);

// The gauge behind an item's name: the number (0-999) and, for weapons and shields, the
// capacity; none (false) for other categories that are wet, frozen or at a strengthening
// chance above 99. Red when the capacity is below the value (always for a chance).
struct SGauge {
  int value = 0;
  int capacity = 0;
  bool withCapacity = false;
  bool red = false;
};
bool ItemGaugeFor(int category, uint16_t flags, int abilityCost, int slotCount, int strengthenChance,
                  SGauge& out);

// The page-box strip (source rectangle in image 11010 and its target x) and the marker.
struct SPageBoxes {
  platform::Rect strip;
  int stripX = 0;
  platform::Rect marker;
  int markerX = 0;
};
// False when there are no extra pages (nothing is drawn).
bool PageBoxesFor(int right, int page, int extraPages, SPageBoxes& out);

// "page/pages" as small-digit glyphs (numbers above 999 shown as 999) and the x of the
// first glyph; false when there is at most one page.
bool PageNumberFor(int right, int page, int pages, std::vector<platform::Rect>& glyphs, int& firstX);

// The 8 x 16 price digits of a badge, right to left from `right`: source rectangles in
// image 11010 (colour row 0 buying, 1 selling, 2 shop goods) and their x.
struct SPriceGlyph {
  platform::Rect source;
  int x = 0;
};
std::vector<SPriceGlyph> PriceGlyphs(int price, int colorRow, int right);
// The badges belong to the list window: a window opened over the list (the command window
// of a line) hides what of them lies under it. Cuts the glyphs drawn at `y` to the part
// outside `cover` and drops those it hides whole.
void HidePriceGlyphsUnder(std::vector<SPriceGlyph>& glyphs, int y, const platform::Rect& cover);

// The colour code of an item's name by its state ("#y" unidentified, "#p" over its
// slots, ...); "" for an empty record or an item that asks for no colour.
std::string ItemColorCode(const SGameResource& game, const SItem& item);
// The capacity the abilities of a weapon, shield or soul take (0 without ability tables).
int ItemAbilityCost(const SGameResource& game, const SItem& item);
std::string ItemColorCodeByIndex(const SGameResource& game, uint16_t index);

}  // namespace itemlist
