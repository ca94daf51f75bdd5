// The placement searches that bring characters onto free cells: a search at or around a
// cell, a random free cell of a candidate list, and the random placement the floor
// generator uses for the heroine and her allies. They work on the map and the game's
// generator; which cells are taken is told by the caller (the roster).
#pragma once

#include <functional>
#include <vector>

#include "game/geometry.h"

class CMapControl;
class CRand;

// Whether a character other than `self` stands on (x, y) (self -1: a character not yet
// placed; self 0xFFFF: the heroine looking for a cell for herself).
using CellTaken = std::function<bool(int x, int y, int self)>;

// The first free cell: mode 0 or less only (x, y) (failing at once when its terrain is
// below the limit), modes 1 and 2 the area cells around it in the direction's order.
// (-1, -1) when none is free.
SPoint FindPlacementCell(const CMapControl& map, const CellTaken& taken, int self, int x, int y,
                         int terrainLimit, int mode, int direction);
// A random free cell of the list outside the avoided room; (-1, -1) when none. Shuffles
// the list when sampling does not find one.
SPoint PickSpawnCell(const CMapControl& map, const CellTaken& taken, std::vector<SPoint>& list,
                     int terrainLimit, int avoidedRoom, CRand& rand);
// A cell for a character from the list (shuffled first): 0 found (in `out`), 1 no cell,
// 2 gave up after 1024 tries.
int PlaceRandomly(const CMapControl& map, const CellTaken& taken, std::vector<SPoint> list,
                  int avoidedRoom, CRand& rand, SPoint& out);
