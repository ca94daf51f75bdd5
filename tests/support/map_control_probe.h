// What the map keeps to itself and the floor tests read: the automap glyph of a cell and
// the records of the view tiles (their dark flags, edge codes and object copies).
#pragma once

#include <cstddef>
#include <cstdint>

#include "floor/map_control.h"

struct SMapControlProbe {
  // The automap glyph of the cell; 0 off the grid and for cells never explored.
  static uint16_t Glyph(const CMapControl& map, int x, int y) {
    if (!CMapControl::IsInGrid(x, y)) return 0;
    return map.glyphs_[static_cast<size_t>(x) * CMapControl::kHeight + y];
  }
  // The tile record at ring position (tx, ty), 0..12 and 0..10.
  static const CMapControl::SViewTile& ViewTile(const CMapControl& map, int tx, int ty) {
    return map.viewTiles_[static_cast<size_t>(tx) * CMapControl::kViewRows + ty];
  }
  // The tile that shows the cell, found through the ring; nullptr when the cell is
  // outside the 13 x 11 view.
  static const CMapControl::SViewTile* TileShowing(const CMapControl& map, int x, int y) {
    if (!map.IsCellInView(x, y)) return nullptr;
    return &ViewTile(map, Wrap(map.ringColumn + x - map.viewLeft_, CMapControl::kViewColumns),
                     Wrap(map.ringRow + y - map.viewTop_, CMapControl::kViewRows));
  }
  // Cells outside the view read dark.
  static bool IsTileDark(const CMapControl& map, int x, int y) {
    const CMapControl::SViewTile* t = TileShowing(map, x, y);
    return t == nullptr || t->dark != 0;
  }
  // The tile's copies show a known object; cells outside the view show nothing.
  static bool TileShowsObject(const CMapControl& map, int x, int y) {
    const CMapControl::SViewTile* t = TileShowing(map, x, y);
    return t != nullptr && t->knownCopy != 0 && t->objectCopy != 0;
  }

 private:
  static int Wrap(int v, int m) { return ((v % m) + m) % m; }
};
