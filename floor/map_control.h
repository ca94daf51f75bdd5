// The floor map of 64 x 44 cells. This is the part of the map that the master game state
// reads and resets (cells with their terrain, object and room, the item lying there);
// generation, drawing and the automap build on it.
#pragma once

#include <array>
#include <cstdint>

#include "game/game_services.h"

struct SMapCell {
  uint8_t terrain = 0;
  uint8_t object = 0;
  uint8_t room = 255;
  uint8_t hiddenTerrain = 0;
  uint16_t itemIndex = 0xFFFF;
  uint8_t trapFlags = 0;
  bool objectVisible = false;
};

class CMapControl : public IMapControl {
 public:
  CMapControl();
  void Clear() override;
  SMapCellView GetCell(int x, int y) const override;
  bool IsShopFloor(int x, int y) const override;
  bool IsWaterCell(int x, int y) const override;
  void RevealObject(int x, int y) override;
  void InvalidateView() override { ++viewInvalidations_; }

  // The cell to change; null outside the grid.
  SMapCell* At(int x, int y);
  const SMapCell* At(int x, int y) const;
  int GetViewInvalidations() const { return viewInvalidations_; }

 private:
  std::array<SMapCell, kWidth * kHeight> cells_;
  int viewInvalidations_ = 0;
};
