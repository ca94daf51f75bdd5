/*
 * Records a circle in two places: the map cell, which shows that one lies there and of what kind,
 * and circles_, which adds the range that decides whom it covers. Place writes both and, for range
 * 1, also a start time in expiry_. Remove undoes all of this and queues a fading sprite, and
 * ExpireCircles goes through Remove for each circle whose time is up. ClearFloor empties the lists
 * only and does not touch the map cells.
 */
#include "floor/map_control.h"
#include "items/spell_circle_control.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "game/game_resource.h"
#include "game/image_ids.h"
#include "items/trap_control.h"
#include "platform/sjis.h"

namespace {

const std::array<const char*, 5> kRangeNames = {"無し", "上", "部屋", "フロア", "味方"};

bool AcceptsCircle(int terrain) { return (terrain >= 5 && terrain <= 12) || terrain == 19; }

bool Covers(const CSpellCircleControl::SCircle& circle, const ICharacter& character,
            const IMapControl& map) {
  const int cx = character.GetX();
  const int cy = character.GetY();
  switch (circle.range) {
    case 1: return cx == circle.x && cy == circle.y;
    case 2: {
      // Room numbers are compared only when the character's own cell is in a room. Otherwise the
      // character must be within one step, diagonals included: a circle at (10,5) reaches (11,6)
      // this way, but not (12,5).
      const SMapCell& here = map.GetCell(cx, cy);
      if (here.IsInRoom() && here.room == map.GetCell(circle.x, circle.y).room) return true;
      return std::abs(circle.x - cx) <= 1 && std::abs(circle.y - cy) <= 1;
    }
    case 3: return true;
    // Position plays no part here: characters of kinds 1 and 2 are covered wherever they stand.
    case 4: return character.GetKind() == 1 || character.GetKind() == 2;
    default: return false;
  }
}

}  // namespace

std::string GetSpellRangeName(int range) {
  if (range < 0 || range >= static_cast<int>(kRangeNames.size())) return {};
  return SJ(kRangeNames[static_cast<size_t>(range)]);
}

int GetSpellRangeNumber(const std::string& name) {
  for (size_t i = 0; i < kRangeNames.size(); ++i)
    if (name == SJ(kRangeNames[i])) return static_cast<int>(i);
  return 0;
}

std::string GetSpellCircleNameText(const SGameResource& game, int kind) {
  SItemDefFields def;
  game.GetItemDef(static_cast<uint16_t>(kind), false, def);
  return "#5" + def.name + "#";
}

int CSpellCircleControl::Place(SGameResource& game, int x, int y, int kind) {
  // Both refusals come before the first write, so a refused circle changes nothing. Terrain is
  // tested first, so 1 wins when both apply.
  SMapCell& cell = game.map->GetCell(x, y);
  if (!AcceptsCircle(cell.terrain)) return 1;
  if (cell.object != 0) return 2;
  cell.object = IMapControl::kObjectCircle;
  cell.objectValue = static_cast<uint16_t>(kind);
  cell.objectKnown = 1;
  cell.objectChanged = 1;
  SItemDefFields def;
  game.GetItemDef(static_cast<uint16_t>(kind), false, def);
  circles_.push_back({x, y, kind, static_cast<int>(def.value5)});
  // Only range 1 gets a start time; ExpireCircles never looks at circles of other ranges.
  if (def.value5 == 1) expiry_[Key(x, y)] = game.floorTurns;
  return 0;
}

void CSpellCircleControl::Remove(SGameResource& game, int x, int y) {
  SMapCell& cell = game.map->GetCell(x, y);
  if (cell.object != IMapControl::kObjectCircle) return;
  auto it = std::find_if(circles_.begin(), circles_.end(),
                         [&](const SCircle& c) { return c.x == x && c.y == y; });
  if (it == circles_.end()) return;  // a circle without a record is left alone
  expiry_.erase(Key(x, y));
  ClearCellObject(cell);
  if (it->range >= 1 && it->range <= 4) {  // a range-0 circle was never drawn
    SGameResource::SPopup popup;
    // The sprite rows are 32 pixels high in range order: range 3 gives top 64 and bottom 96. The
    // record is read here, so it must be erased afterwards.
    const int32_t values[8] = {x, y, image::kCircleSprites, 0, (it->range - 1) * 32, 32, it->range * 32,
                               kFadeFrames};
    std::copy(std::begin(values), std::end(values), popup.values);
    game.popups.push_back(popup);
  }
  circles_.erase(it);
}

int CSpellCircleControl::CountAffectingAny(int kind, const SGameResource& game,
                                           const ICharacter& character, bool stopAtFirst) const {
  // Negative coordinates name no cell, so they are turned away before Covers reads the map.
  if (character.GetX() < 0 || character.GetY() < 0) return 0;
  int count = 0;
  for (const SCircle& circle : circles_) {
    if (circle.kind != kind || !Covers(circle, character, *game.map)) continue;
    ++count;
    if (stopAtFirst) break;
  }
  return count;
}

void CSpellCircleControl::ExpireCircles(SGameResource& game) {
  for (auto it = expiry_.begin(); it != expiry_.end();) {
    if (game.floorTurns < it->second + kExpiryUnits) {
      ++it;
      continue;
    }
    // Undoes Key: 778 is 3 * 256 + 10, so x is 10 and y is 3.
    const int x = static_cast<int>(it->first % 256u);
    const int y = static_cast<int>(it->first / 256u);
    const SMapCell& cell = game.map->GetCell(x, y);
    if (cell.object != IMapControl::kObjectCircle) {
      expiry_.erase(it);
    } else {
      // The name has to be built before Remove, which zeroes the objectValue it comes from.
      const std::string name = GetSpellCircleNameText(game, cell.objectValue);
      Remove(game, x, y);
      expiry_.erase(Key(x, y));  // also when the circle had no record
      game.messages.AddMessage(name + SJ("が消えてしまった。"), -1, 1, true);
    }
    // Remove may already have erased this entry, which makes the iterator invalid, so the scan
    // starts again. It ends because each restart follows the loss of one entry.
    it = expiry_.begin();
  }
}

void CSpellCircleControl::ClearFloor() {
  circles_.clear();
  expiry_.clear();
}

void CSpellCircleControl::DrawCircle(platform::CPlane& target, int sx, int sy, int range,
                                     bool halfBright, int column) {
  if (range < 1 || range > 4) return;
  const platform::Rect r{column * 32, (range - 1) * 32, column * 32 + 32, range * 32};
  if (halfBright)
    BltHalfBrightByIndex(target, image::kCircleSprites, sx, sy, &r);
  else
    BltByIndex(target, image::kCircleSprites, sx, sy, &r);
}

CSpellCircleControl& SpellCirclesOf(SGameResource& game) {
  return *game.spellCircles;
}
