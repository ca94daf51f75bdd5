/*
 * Compares what the drawing reported, and where the items lie, with the game state, and describes
 * the first disagreement found in one line. CheckMonstersDrawn walks the slots that MonstersInView
 * picks; that function briefly writes to the map's corridor flag and puts it back, while the other
 * checks only read the game. CheckItemLedger first gathers a place for each item it meets and then
 * looks for pool items without one, so its steps depend on their order. CStuckWatch alone carries
 * state from one call to the next.
 */
#include "bot/bot_checks.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "characters/character.h"
#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/draw_report.h"
#include "game/game_resource.h"
#include "items/item.h"
#include "items/item_control.h"
#include "scenes/menu_states.h"
#include "tables/no_id.h"

namespace botcheck {

namespace {

constexpr int kScreenW = 320;
constexpr int kScreenH = 240;

// The format may hold at most six %d; numbers beyond those it uses are ignored, and text past 255
// characters is cut off.
std::string Format(const char* format, int a, int b = 0, int c = 0, int d = 0, int e = 0, int f = 0) {
  char text[256];
  std::snprintf(text, sizeof text, format, a, b, c, d, e, f);
  return text;
}

// Where the cell (x, y) lies on the screen with the heroine's view.
void CellOnScreen(const SPlayer& heroine, int x, int y, int& sx, int& sy) {
  int ox = 0, oy = 0;
  heroine.GetViewOrigin(ox, oy);
  // A cell is 32 pixels wide and high: with a view origin of 224, column 12 lies at 12 * 32 - 224
  // = 160.
  sx = x * 32 - ox;
  sy = y * 32 - oy;
}

}  // namespace

std::vector<int> MonstersInView(SGameResource& game) {
  std::vector<int> slots;
  if (game.dungeonData.floor.monstersInvisible) return slots;
  CCharacterControl& roster = CharactersOf(game);
  const SPlayer& heroine = roster.GetPlayer();
  const IMapControl& map = *game.map;
  // On a floor whose corridors are visible the heroine perceives every character (the rules
  // that ask whom she sees say so), but the picture shows only those in her sight: the
  // check asks for what she sees without that flag.
  CMapControl& flags = MapOf(game);
  const uint8_t corridorsVisible = flags.corridorsVisible;
  // Sight is worked out for all slots in one pass so that a single restore follows it. An early
  // return put between here and that restore would leave the floor's rule changed for the running
  // game.
  flags.corridorsVisible = 0;
  std::vector<bool> seen(static_cast<size_t>(roster.GetUsedCount()), false);
  for (int slot = 0; slot < roster.GetUsedCount(); ++slot)
    seen[static_cast<size_t>(slot)] = heroine.CanSee(game, roster.GetSlot(slot));
  flags.corridorsVisible = corridorsVisible;
  for (int slot = 0; slot < roster.GetUsedCount(); ++slot) {
    const SMonster& c = roster.GetSlot(slot);
    if (c.kind != characters::kKindMonster || c.hp <= 0) continue;
    if (map.GetCell(c.x, c.y).pendingTerrain != 0) continue;
    if (!seen[static_cast<size_t>(slot)]) continue;
    int sx = 0, sy = 0;
    CellOnScreen(heroine, c.x, c.y, sx, sy);
    // A cell counts only when all of its 32 pixels fit, so sx runs from 0 to 288 and sy from 0 to
    // 208; at sx 289 the right edge would be 321, past 320.
    if (sx < 0 || sy < 0 || sx + 32 > kScreenW || sy + 32 > kScreenH) continue;
    slots.push_back(slot);
  }
  return slots;
}

std::string CheckMonstersDrawn(SGameResource& game, const SDrawReport& report, bool settled) {
  CCharacterControl& roster = CharactersOf(game);
  const SPlayer& heroine = roster.GetPlayer();
  for (int slot : MonstersInView(game)) {
    const SMonster& c = roster.GetSlot(slot);
    const SDrawnCharacter* drawn = nullptr;
    for (const SDrawnCharacter& d : report.characters)
      if (d.slot == slot) drawn = &d;
    if (drawn == nullptr)
      return Format("monster %d (type %d) in view at %d,%d not drawn (heroine at %d,%d)", slot, c.monsterType, c.x,
                    c.y, heroine.x, heroine.y);
    if (drawn->x != c.x || drawn->y != c.y)
      return Format("monster %d stands at %d,%d but was drawn on %d,%d", slot, c.x, c.y, drawn->x, drawn->y);
    // During a motion the picture may lie between two cells, so its pixel position is compared
    // only when nothing moves.
    if (!settled) continue;
    int sx = 0, sy = 0;
    CellOnScreen(heroine, c.x, c.y, sx, sy);
    // The tolerance is under half a cell on each axis: 15 pixels off passes, 16 is reported.
    if (std::abs(drawn->screenX - sx) >= 16 || std::abs(drawn->screenY - sy) >= 16)
      // Format takes six numbers: the cell's row goes on in a second call.
      return Format("monster %d at %d,%d drawn at screen %d,%d, its cell is at %d", slot, c.x, c.y,
                    drawn->screenX, drawn->screenY, sx) +
             Format(",%d", sy) +
             // What it was showing: a picture left off its cell is a motion's offset.
             Format(" (motion %d frame %d of %d, %d steps queued, offset %d,%d)", c.motionCode, c.motionFrame,
                    c.motionLength, static_cast<int>(c.motionQueue.size()), c.offsetX, c.offsetY);
  }
  return {};
}

std::string CheckMenuDrawn(const SDrawReport& report) {
  const int state = report.menuState;
  if (state <= kMenuStateNone || state > kMenuStateLast || state == kMenuStateEnd) return {};
  if (report.menuWindows > 0 || report.menuMessages) return {};
  return Format("menu state %d is live with nothing drawn (no window, no message)", state);
}

std::string CheckStatusLine(SGameResource& game, const SDrawReport& report) {
  // Without a status pass the report holds no numbers to compare.
  if (report.statusPasses == 0) return {};
  const SPlayer& heroine = CharactersOf(game).GetPlayer();
  const int maxHp = heroine.GetMaxHP(game);
  // Asked before the comparison with the heroine, because matching numbers can still be wrong: if
  // she had 60 HP with a maximum of 50 and the line showed just that, the next test would pass it.
  if (report.statusHp > report.statusMaxHp)
    return Format("the status line shows HP %d above its maximum %d (the heroine's maximum is %d)", report.statusHp,
                  report.statusMaxHp, maxHp);
  if (report.statusHp != heroine.hp || report.statusMaxHp != maxHp)
    return Format("the status line shows HP %d / %d, the heroine has %d / %d", report.statusHp, report.statusMaxHp,
                  heroine.hp, maxHp);
  return {};
}

std::string CheckSharedCells(SGameResource& game) {
  CCharacterControl& roster = CharactersOf(game);
  const SPlayer& heroine = roster.GetPlayer();
  // A knock-back that fells her stops on the character it flung her at and leaves her
  // there (only two survivors are parted); the run ends with her.
  if (heroine.hp <= 0) return {};
  for (int slot = 0; slot < roster.GetUsedCount(); ++slot) {
    const SMonster& c = roster.GetSlot(slot);
    if (c.kind == characters::kKindEmpty || c.IsInsidePot()) continue;
    if (c.x == heroine.x && c.y == heroine.y)
      return Format("the heroine shares her cell %d,%d with slot %d (kind %d, type %d, hp %d", heroine.x, heroine.y,
                    slot, c.kind, c.monsterType, c.hp) +
             Format(", motion %d)", c.motionCode);
  }
  return {};
}

std::string CheckItemLedger(SGameResource& game, bool settled) {
  CItemControl& items = ItemsOf(game);
  CCharacterControl& roster = CharactersOf(game);
  const IMapControl& map = *game.map;
  // Every place an item is found, in the order found.
  std::map<uint16_t, std::string> place;
  std::string fault;
  // Records one place for an item. After the first fault it does nothing, so the walks below can
  // run on without changing the message.
  auto found = [&](uint16_t item, const std::string& where) {
    if (!fault.empty() || item == kNoId) return;
    if (items.Get(item).IsFree()) {
      fault = "item " + std::to_string(item) + " in " + where + " is a free record";
      return;
    }
    // emplace keeps the earlier entry when the item is already there, so the message can name both
    // places, such as "bag slot 2" and "box 0 slot 1".
    const auto [it, fresh] = place.emplace(item, where);
    if (!fresh) fault = "item " + std::to_string(item) + " is in two places: " + it->second + " and " + where;
  };
  for (int slot = 0; slot < SGameResource::kBagSize; ++slot)
    found(game.bag[static_cast<size_t>(slot)], "bag slot " + std::to_string(slot));
  for (int box = 0; box < CItemControl::kBoxes; ++box)
    for (int slot = 0; slot < CItemControl::kBoxSlots; ++slot)
      found(items.GetBoxItem(box, slot), "box " + std::to_string(box) + " slot " + std::to_string(slot));
  map.ForEachCellWithObject(IMapControl::kObjectItem, [&](int x, int y, const SMapCell& cell) {
    found(cell.objectValue, "the floor at " + std::to_string(x) + "," + std::to_string(y));
  });
  for (int slot = 0; slot < roster.GetUsedCount(); ++slot) {
    const SMonster& c = roster.GetSlot(slot);
    if (c.kind != characters::kKindEmpty && c.HasHeldItem())
      found(static_cast<uint16_t>(c.heldItem), "the hands of slot " + std::to_string(slot));
  }
  if (roster.GetPlayer().HasHeldItem()) found(static_cast<uint16_t>(roster.GetPlayer().heldItem), "the heroine's hands");
  for (const SGameResource::SFloorLists::SLanding& landing : game.floorLists.deferredLandings)
    found(landing.item, "a landing due at " + std::to_string(landing.x) + "," + std::to_string(landing.y));
  // Once settled this field is not counted as a place, so an item found only here is then reported
  // as nowhere.
  if (!settled) found(game.thrownItem.item, "the throw under way");
  // The contents of the pots found so far, and of pots inside them.
  std::vector<uint16_t> pots;
  for (const auto& [item, where] : place)
    if (items.Get(item).category == item_category::kPot) pots.push_back(item);
  // The list grows while it is walked, since a pot found inside a pot is appended and opened in
  // its turn; hence the index instead of iterators. A pot that held itself would be met as a
  // second place, and that fault ends the loop.
  for (size_t i = 0; i < pots.size() && fault.empty(); ++i) {
    const uint16_t pot = pots[i];
    for (int slot = 0; slot < 10; ++slot) {
      const uint16_t content = items.GetContent(pot, slot);
      if (content == kNoId) break;
      // Must be asked before found(), which enters the item and would make it look already known.
      const bool fresh = place.count(content) == 0;
      found(content, "pot " + std::to_string(pot) + " slot " + std::to_string(slot));
      if (fresh && fault.empty() && items.Get(content).category == item_category::kPot) pots.push_back(content);
    }
  }
  // Between settled moments an item may be on its way, so a missing one is no fault then.
  if (!fault.empty() || !settled) return fault;
  // Two pots holding only each other are caught here: neither is reached from an outside place, so
  // neither was entered.
  for (uint16_t item : items.GetUsedItems())
    if (place.count(item) == 0)
      return "item " + std::to_string(item) + " (kind " + std::to_string(items.Get(item).kind) + ") is nowhere";
  for (uint16_t equipped : {game.weapon, game.shield}) {
    if (equipped == kNoId) continue;
    const auto it = place.find(equipped);
    // rfind from position 0 is a prefix test: "bag slot 3" passes, "box 0 slot 3" does not. It
    // relies on the wording given to bag places above.
    if (it == place.end() || it->second.rfind("bag slot ", 0) != 0)
      return "the equipped item " + std::to_string(equipped) + " is not in the bag";
  }
  return {};
}

bool CStuckWatch::Frame(bool keysHeld, uint64_t state, uint64_t screen) {
  // The first frame, or one with either value changed, becomes the new reference and counts as
  // zero even with keys held. With a limit of 3, the third held frame after it returns true.
  if (!started_ || state != state_ || screen != screen_) {
    started_ = true;
    state_ = state;
    screen_ = screen;
    pressed_ = 0;
    return false;
  }
  // Frames without keys neither add to the count nor clear it, so pauses between presses do not
  // hide a stuck game.
  if (keysHeld) ++pressed_;
  return pressed_ >= limit_;
}

void CStuckWatch::Reset() {
  // The old state and screen values may stay, because the next Frame overwrites them before
  // comparing.
  started_ = false;
  pressed_ = 0;
}

}  // namespace botcheck
