// The text of the item tool window: the bag as the player would read it off the item menu.
#include "game/game_resource.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "tables/item_categories.h"
#include "tables/no_id.h"

namespace {

// Contents listed under a pot.
constexpr int kPotContentLines = 8;

}  // namespace

std::string SGameResource::GetBagListText() {
  itemWindowRefresh = 0;
  std::string text;
  for (uint16_t item : bag) {
    if (item == kNoId || items.Lower().IsFree(item)) break;
    text += items.Lower().GetFullName(*this, item) + "\n";
    if (items.Lower().GetCategory(item) != item_category::kPot) continue;
    const bool hidden = items.Lower().GetKind(item) == item_kind::kSurprisePot;
    bool first = true;
    for (int slot = 0; slot < kPotContentLines; ++slot) {
      const uint16_t content = items.Lower().GetContent(item, slot);
      if (content == kNoId || items.Lower().IsFree(content)) continue;
      text += (first ? SJ("┗") : std::string("  ")) + (hidden ? SJ("？？？") : items.Lower().GetFullName(*this, content)) + "\n";
      first = false;
    }
  }
  return text;
}
