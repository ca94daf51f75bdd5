// Small map and roster questions the thinking of allies and monsters asks again and
// again: corridor cells, distances, the character behind a target id and the item under
// a cell.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "characters/character.h"
#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/game_resource.h"

namespace characters {

inline bool InCorridor(const SGameResource& game, int x, int y) {
  return !game.map->GetCell(x, y).IsInRoom();
}
inline int RoomOf(const SGameResource& game, int x, int y) { return game.map->GetCell(x, y).room; }
inline int Chebyshev(int x1, int y1, int x2, int y2) {
  return std::max(std::abs(x1 - x2), std::abs(y1 - y2));
}
// The monster zones are stale while cell (0, 0) carries zone 1.
inline bool ZonesValid(const SGameResource& game) { return game.map->GetCell(0, 0).monsterZone != 1; }

// The character a target id names: the heroine for her id and for none.
inline SCharacter& TargetOf(SGameResource& game, const SMonster& m) {
  return CharactersOf(game).GetById(m.targetId);
}
// Whether the id names a character still on the floor (the heroine always is).
bool IsOnFloor(SGameResource& game, int id);
// The item on a cell (object 9), 0xFFFF when none.
uint16_t ItemOnCell(const SGameResource& game, int x, int y);
// An item of the money category lies on the cell.
bool MoneyOnCell(const SGameResource& game, int x, int y);
// An item that is not shop goods lies on the cell.
bool FreeItemOnCell(const SGameResource& game, int x, int y);
bool IsSupport(const SCharacter& c, uint16_t skill);

}  // namespace characters
