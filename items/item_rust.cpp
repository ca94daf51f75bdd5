/*
 * Rusts single items or a character's equipment and tells the player what came of it. RustItem
 * sends weapons and shields down one path and charms down another, and makes other items wet
 * instead. Both paths test what keeps rust off first, then let plating take it, and only then
 * lower the item's value. RustCharacterEquipment picks one place of the heroine's equipment by
 * random order, while other characters handle their own. RustWornCharms rusts its charms silently
 * and builds its messages from the result codes.
 */
#include "items/item_rust.h"

#include <string>
#include <utility>

#include "characters/character.h"
#include "game/ability_ids.h"
#include "game/game_resource.h"
#include "game/message_texts.h"
#include "game/spell_circle_ids.h"
#include "items/item_control.h"
#include "items/item_kinds.h"
#include "items/spell_circle_control.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "tables/random_source.h"

namespace {


// Kinds that never rust, and kinds that resist it.
bool NeverRusts(uint16_t kind) { return kind == item_kind::kGoldWeapon || kind == item_kind::kGoldShield; }
bool ResistsRust(uint16_t kind) {
  return kind == item_kind::kRustResistantWeapon || kind == item_kind::kRustResistantShield;
}
// Kinds that rot rather than rust.
bool Rots(uint16_t kind) { return kind == item_kind::kRottingWeapon || kind == item_kind::kRottingShield; }

std::string MessageName(SGameResource& game, CItemControl& items, uint16_t index) {
  return items.GetMessageName(game, index);
}

// Holds the item's name as it was before the rust, since RustItem creates the report first; a
// message about a loss therefore shows the old value. With `show` false nothing is posted.
class CRustReport {
 public:
  CRustReport(SGameResource& game, bool show, std::string name)
      : game_(game), show_(show), name_(std::move(name)) {}
  // The item's name, then the text.
  void Named(const char* utf8, int wait = 1) {
    if (show_) game_.PostMessage(name_ + SJ(utf8), -1, wait);
  }
  void Plain(const char* utf8) {
    if (show_) game_.PostMessage(SJ(utf8), -1, 1);
  }

 private:
  SGameResource& game_;
  bool show_;
  std::string name_;
};

bool CircleKeepsRustOff(SGameResource& game) {
  return game.spellCircles->CountAffecting(circle::kNoRust, game, game.GetPlayer()) > 0;
}

// The plating takes the rust: one layer per step (weapons and shields) or one in all
// (charms). 4.
int WearPlating(SItem& item, int layers, CRustReport& report) {
  // Steps beyond the last layer are lost rather than passed on to the item: two layers against
  // three steps leave no plating and an unchanged value. The result is 4 either way, so a caller
  // must look at extraC to learn whether plating is left.
  for (int i = 0; i < layers && item.extraC > 0; ++i) --item.extraC;
  if (item.extraC > 0)
    report.Named("は\nメッキされていて　錆びなかった。");
  else
    report.Named("の\nメッキが　はがれてしまった！", -1);
  return 4;
}

// Returns 0 when the value fell, 1 for a kind or item that can't rust, 2 when a spell circle kept
// it off, 3 for resistance, 4 when plating took it and 5 when nothing changed. The order matters:
// plating comes after the protections, so a protected item loses no layers.
int RustWeaponOrShield(SGameResource& game, CItemControl& items, uint16_t index, int steps,
                       CRustReport& report) {
  SItem& item = items.GetItem(index);
  if (NeverRusts(item.kind) || item.Has(item_flag::kProtected)) {
    report.Named("は　錆びない。");
    return 1;
  }
  if (CircleKeepsRustOff(game)) {
    report.Named("は　錆びなかった。");
    return 2;
  }
  if (ResistsRust(item.kind)) {
    report.Named("は　錆びなかった。");
    return 3;
  }
  const int proof = items.CountItemAbility(index, item.category, ability::kRustProof);
  if (proof >= 3) {
    report.Named("は　錆びなかった。");
    return 3;
  }
  // A single copy takes one draw that decides nothing; replays depend on the draw.
  if (proof == 1) game.rand.Get(2);
  if (item.extraC > 0) return WearPlating(item, steps, report);
  // Strengthening by a negative amount need not change the value, so the values before and after
  // decide the message and the result.
  const int before = item.GetValue();
  item.Strengthen(-steps, game.rand, items.GetItemDef(item.kind));
  if (item.GetValue() != before) {
    report.Named(Rots(item.kind) ? "は\nくさって　弱くなってしまった。" : "は\n錆びて　弱くなってしまった。");
    return 0;
  }
  report.Plain("しかし　なんともなかった。");
  return 5;
}

int RustCharm(SGameResource& game, CItemControl& items, uint16_t index, int steps, CRustReport& report) {
  SItem& item = items.GetItem(index);
  if (item.Has(item_flag::kProtected)) {
    report.Named("は　錆びない。");
    return 1;
  }
  if (CircleKeepsRustOff(game)) {
    report.Named("は　錆びなかった。");
    return 2;
  }
  // A charm gives up one layer however many steps the rust has.
  if (item.extraC > 0) return WearPlating(item, 1, report);
  const int change = item.IsFree() ? 0 : items.ChangeValue(item, -steps);
  if (change < 0) {
    // The loss is also added to extraA, which the name of an unidentified charm shows when it is
    // negative.
    item.extraA = static_cast<int8_t>(item.extraA + change);
    report.Named("は\n錆びて　壊れやすくなってしまった。");
  } else {
    report.Plain("しかし　なんともなかった。");
  }
  return 0;
}

}  // namespace

// Returns -1 for no item and -2 for an item that gets wet instead of rusting; otherwise the code
// comes from the path taken. `messages` silences only the reports made here.
int RustItem(SGameResource& game, uint16_t index, int steps, bool messages) {
  if (index == kNoId) return -1;
  CItemControl& items = ItemsOf(game);
  const int category = items.Get(index).category;
  if (category != item_category::kWeapon && category != item_category::kShield &&
      category != item_category::kCharm) {
    items.MakeWet(index);
    return -2;
  }
  CRustReport report(game, messages, MessageName(game, items, index));
  if (category == item_category::kCharm) return RustCharm(game, items, index, steps, report);
  return RustWeaponOrShield(game, items, index, steps, report);
}

namespace {

// Every worn charm of the bag rusts without messages of its own; one message tells the
// outcome, then each charm whose plating wore through is named.
void RustWornCharms(SGameResource& game, CItemControl& items, int steps) {
  bool plated = false, rusted = false;
  std::vector<uint16_t> strippedCharms;
  for (uint16_t index : game.bag) {
    // The bag is packed from the front, so the first empty entry ends it.
    if (index == kNoId) break;
    const SItem& charm = items.GetItem(index);
    if (charm.category != item_category::kCharm || !charm.Has(item_flag::kEquipped)) continue;
    const int result = RustItem(game, index, steps, false);
    if (result == 4) {
      plated = true;
      // Code 4 covers both plating that held and plating that wore through; extraC tells them
      // apart.
      if (items.GetItem(index).extraC <= 0) strippedCharms.push_back(index);
    } else if (result == 0) {
      rusted = true;
    }
  }
  const char* text = "しかし　何も錆びなかった。";
  if (rusted && plated)
    text = "身に着けていた　メッキされていないお守りが\n錆びて　壊れやすくなってしまった。";
  else if (rusted)
    text = "身に着けていたお守りが\n錆びて　壊れやすくなってしまった。";
  else if (plated)
    text = "メッキされていたお守りは錆びなかった。";
  game.PostMessage(SJ(text), -1, 1);
  // These follow the summary so that the player reads the overall outcome before the single
  // charms.
  for (uint16_t index : strippedCharms)
    game.PostMessage(items.GetMessageName(game, index) + SJ("の\nメッキが　はがれてしまった！"), -1, 1);
}

}  // namespace

int RustCharacterEquipment(SGameResource& game, SCharacter& character, int steps) {
  if (!character.IsHeroineId(game)) return character.RustEquipment(game, steps);
  CItemControl& items = ItemsOf(game);
  // Place 0 is the weapon, 1 the shield and 2 the worn charms. The first place in shuffled order
  // that can be used takes all the rust. An empty weapon or shield place passes it on, but the
  // charms end the search even if none is worn: with order 1, 2, 0 and no shield, the charms are
  // tried and the weapon is spared.
  std::vector<int> places{0, 1, 2};
  ShuffleInts(places, game.rand);
  for (int place : places) {
    if (place == 2) {
      RustWornCharms(game, items, steps);
      return 0;
    }
    const uint16_t equipped = place == 0 ? game.weapon : game.shield;
    if (equipped == kNoId) continue;
    RustItem(game, equipped, steps, true);
    return 0;
  }
  return 0;
}
