/*
 * Works out page numbers, glyph rectangles, positions and colour codes for the item list without
 * drawing anything. The layout functions depend only on their arguments and hand back source
 * rectangles with target positions, or false when there is nothing to draw. The colour and cost
 * functions read the item and ability controls through the game resource; they gather facts about
 * a record and leave the choice of code to ItemColorCodeFor.
 */
#include "scenes/item_list_rules.h"

#include <algorithm>
#include <utility>

#include "characters/character_control.h"
#include "game/ability_control.h"
#include "game/game_resource.h"
#include "game/message_texts.h"
#include "items/item.h"
#include "items/item_control.h"
#include "tables/no_id.h"

namespace itemlist {

namespace {

// Applies to shields as well as weapons.
constexpr int kWeaponPlusLimit = 100;

// Highest digit first: 305 gives 3, 0, 5. Zero and negative values give a single 0, so a number
// always has at least one glyph.
std::vector<int> DigitsOf(int value) {
  std::vector<int> digits;
  if (value <= 0) return {0};
  while (value > 0) {
    digits.insert(digits.begin(), value % 10);
    value /= 10;
  }
  return digits;
}

platform::Rect SmallGlyph(int glyphX, bool red) {
  const int x = glyphX + (red ? kRedSetOffset : 0);
  return {x, kSmallDigitTop, x + kSmallDigitW, kSmallDigitBottom};
}

}  // namespace

int StepBagPage(int page, int step, bool secondPage, bool underfootPage) {
  const bool available[3] = {true, secondPage, underfootPage};
  // The remainder of a negative number is negative in C++, so adding 3 and reducing again brings
  // the page into 0 to 2. From page 0 with step -1 this reaches 2, or 1 when there is no underfoot
  // page.
  int p = ((page % 3) + 3) % 3;
  for (int i = 0; i < 3; ++i) {
    p = ((p + step) % 3 + 3) % 3;
    if (available[p]) return p;
  }
  return page;
}

int StepCyclicPage(int page, int step, int pages) {
  if (pages < 1) return 0;
  // Only the sign of the step counts. Adding pages - 1 turns back without going negative: page 0
  // of 4 becomes 3.
  return step < 0 ? (page + pages - 1) % pages : (page + 1) % pages;
}

std::vector<platform::Rect> SmallNumberGlyphs(int value, int capacity, bool withCapacity, bool red) {
  std::vector<platform::Rect> glyphs;
  for (int d : DigitsOf(value)) glyphs.push_back(SmallGlyph(kSmallDigitW * d, red));
  if (withCapacity) {
    // 12 with capacity 5 takes the source columns 5, 10, 58 and 25, each shifted by 72 in the red
    // set.
    glyphs.push_back(SmallGlyph(kSlashX, red));
    for (int d : DigitsOf(capacity)) glyphs.push_back(SmallGlyph(kSmallDigitW * d, red));
  }
  return glyphs;
}

bool ItemGaugeFor(int category, uint16_t flags, int abilityCost, int slotCount, int strengthenChance,
                  SGauge& out) {
  out = SGauge{};
  // Weapons and shields are handled before the wet and frozen test, so they keep their gauge in
  // either state. Red compares the clamped numbers, so two values above 999 count as equal.
  if (category == item_category::kWeapon || category == item_category::kShield) {
    out.value = std::clamp(abilityCost, 0, 999);
    out.capacity = std::clamp(std::max(slotCount, 0), 0, 999);
    out.withCapacity = true;
    out.red = out.capacity < out.value;
    return true;
  }
  if (flags & (item_flag::kWet | item_flag::kFrozen)) return false;
  if (strengthenChance > 99) return false;
  out.value = std::clamp(strengthenChance, 0, 999);
  out.red = true;
  return true;
}

bool PageBoxesFor(int right, int page, int extraPages, SPageBoxes& out) {
  if (extraPages <= 0) return false;
  // Each extra page widens the strip by 6. With right = 315 and two extra pages the strip is 20
  // wide and starts at 279, and the marker for page 1 stands at 285.
  out.strip = {112, 16, 120 + 6 * extraPages, 20};
  out.stripX = right - 6 * extraPages - 24;
  out.marker = {104, 16, 112, 24};
  out.markerX = out.stripX + 6 * page;
  return true;
}

bool PageNumberFor(int right, int page, int pages, std::vector<platform::Rect>& glyphs, int& firstX) {
  glyphs.clear();
  if (pages <= 1) return false;
  glyphs = SmallNumberGlyphs(std::min(page, 999), std::min(pages, 999), true, false);
  // The width follows the glyph count: "3/12" has four glyphs, so it starts 32 left of the right
  // edge.
  firstX = right - kSmallDigitW * static_cast<int>(glyphs.size()) - 12;
  return true;
}

std::vector<SPriceGlyph> PriceGlyphs(int price, int colorRow, int right) {
  std::vector<SPriceGlyph> out;
  if (price < 0) return out;
  const int top = 112 + 16 * colorRow;
  int x = right;
  int v = price;
  // The loop runs at least once, so a price of 0 still shows one digit; only a negative price has
  // none. With right = 100, a price of 250 puts 0 at 92, 5 at 84 and 2 at 76.
  do {
    const int d = v % 10;
    x -= 8;
    out.push_back({{8 * d, top, 8 * d + 8, top + 16}, x});
    v /= 10;
  } while (v > 0);
  return out;
}

void HidePriceGlyphsUnder(std::vector<SPriceGlyph>& glyphs, int y, const platform::Rect& cover) {
  std::vector<SPriceGlyph> shown;
  for (SPriceGlyph g : glyphs) {
    const int width = g.source.right - g.source.left;
    const int height = g.source.bottom - g.source.top;
    // Edges that merely touch do not overlap, so a glyph ending exactly where the cover starts
    // stays whole.
    const bool overlaps =
        g.x < cover.right && g.x + width > cover.left && y < cover.bottom && y + height > cover.top;
    if (!overlaps) {
      shown.push_back(g);
      continue;
    }
    // Only a column beside the cover can stay visible (the badge is one row high and the
    // windows over a list reach past it above and below, or cover it not at all).
    if (g.x < cover.left) {
      g.source.right = g.source.left + (cover.left - g.x);
      shown.push_back(g);
    } else if (g.x + width > cover.right) {
      // The source is cut before x moves, because the cut is measured from the old x. A glyph at
      // 96 under a cover ending at 100 loses its left 4 pixels and is drawn at 100.
      g.source.left += cover.right - g.x;
      g.x = cover.right;
      shown.push_back(g);
    }
  }
  glyphs = std::move(shown);
}

std::string ItemColorCode(const SGameResource& game, const SItem& item) {
  if (item.IsFree()) return {};
  const CItemControl& items = ItemsOf(game);
  SItemColorFacts facts;
  facts.kind = item.kind;
  facts.category = item.category;
  facts.value = item.GetValue();
  facts.identified = items.IsIdentified(item);
  facts.stateHidden = item.Has(item_flag::kStateHidden);
  facts.sealed = item.IsSealed();
  facts.cursed = item.Has(item_flag::kCursed);
  facts.protectedItem = item.Has(item_flag::kProtected);
  const bool carriesAbilities = item.category == item_category::kWeapon ||
                                item.category == item_category::kShield ||
                                item.category == item_category::kSoul;
  // Other categories leave these two facts at their initial values, and no ability cost is looked
  // up for them.
  if (carriesAbilities) {
    facts.hasAbilities = std::any_of(item.slots.begin(), item.slots.end(), [](uint16_t s) { return s != kNoId; });
    facts.costOverSlots = ItemAbilityCost(game, item) > static_cast<int8_t>(item.slotCount);
  }
  // Tests the stored value, while facts.value above comes from GetValue.
  facts.plusAtMaximum = (item.category == item_category::kWeapon || item.category == item_category::kShield) &&
                        item.value >= kWeaponPlusLimit;
  return ItemColorCodeFor(facts);
}

int ItemAbilityCost(const SGameResource& game, const SItem& item) {
  const CAbilityControl* abilities = CharactersOf(game).GetAbilities();
  if (abilities == nullptr || item.IsFree()) return 0;
  return abilities->GetItemAbilityCost(::AbilitiesOf(item));
}

std::string ItemColorCodeByIndex(const SGameResource& game, uint16_t index) {
  // kNoId stands for no item, so it must be caught before it is used as an index.
  if (index == kNoId) return {};
  return ItemColorCode(game, ItemsOf(game).Get(index));
}

}  // namespace itemlist
