/*
 * Finds free cells by reading the map and asking the caller's `taken`, without placing anyone.
 * PlaceRandomly shuffles its own copy of the list and calls PickSpawnCell, which picks starting
 * cells and lets FindPlacementCell search around each. Failure travels back as (-1, -1).
 */
#include "floor/floor_placement.h"

#include "floor/map_control.h"
#include "game/rand.h"

SPoint FindPlacementCell(const CMapControl& map, const CellTaken& taken, int self, int x, int y,
                         int terrainLimit, int mode, int direction) {
  // Every search tries the centre first (the area's orders all start there): a character
  // that may stay where it stands, as at every turn's scattering check, is answered
  // without collecting the area.
  if (map.GetCell(x, y).terrain >= terrainLimit && !taken(x, y, self)) return {x, y};
  std::vector<SPoint> candidates;
  if (mode <= 0) {
    if (map.GetCell(x, y).terrain < terrainLimit) return {-1, -1};
    candidates.push_back({x, y});
  } else {
    map.CollectAreaCells(candidates, x, y, terrainLimit, mode, direction);
  }
  for (const SPoint& p : candidates)
    if (!taken(p.x, p.y, self)) return p;
  return {-1, -1};
}

SPoint PickSpawnCell(const CMapControl& map, const CellTaken& taken, std::vector<SPoint>& list,
                     int terrainLimit, int avoidedRoom, CRand& rand) {
  if (list.size() > 100) {
    // Large lists are sampled first, which usually spares the shuffle. The room is tested on the
    // sampled cell, not on the cell found near it, and the shuffled pass below does not test it.
    for (int i = 0; i < 64; ++i) {
      const SPoint p = list[rand.Get(static_cast<uint32_t>(list.size()))];
      if (map.GetCell(p.x, p.y).room == avoidedRoom) continue;
      const SPoint found = FindPlacementCell(map, taken, -1, p.x, p.y, terrainLimit, 2, -1);
      if (found.x >= 0) return found;
    }
  }
  CMapControl::ShufflePoints(list, rand);
  for (const SPoint& p : list) {
    const SPoint found = FindPlacementCell(map, taken, -1, p.x, p.y, terrainLimit, 2, -1);
    if (found.x >= 0) return found;
  }
  return {-1, -1};
}

int PlaceRandomly(const CMapControl& map, const CellTaken& taken, std::vector<SPoint> list,
                  int avoidedRoom, CRand& rand, SPoint& out) {
  CMapControl::ShufflePoints(list, rand);
  for (int attempt = 0; attempt < 1024; ++attempt) {
    // Attempts 0 to 64 insist on the avoided room; from 65 on any free cell will do, so a floor
    // with no other space still gets an answer.
    if (attempt > 64) avoidedRoom = -1;
    const SPoint p = PickSpawnCell(map, taken, list, 5, avoidedRoom, rand);
    if (p.x < 0) return 1;
    if (avoidedRoom == -1 || map.GetCell(p.x, p.y).room != avoidedRoom) {
      out = p;
      return 0;
    }
  }
  return 2;
}
