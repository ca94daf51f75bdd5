#include "floor/map_control.h"

CMapControl::CMapControl() { Clear(); }

void CMapControl::Clear() {
  cells_.fill(SMapCell{});
  InvalidateView();
}

SMapCell* CMapControl::At(int x, int y) {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return nullptr;
  return &cells_[static_cast<size_t>(y) * kWidth + x];
}

const SMapCell* CMapControl::At(int x, int y) const {
  return const_cast<CMapControl*>(this)->At(x, y);
}

SMapCellView CMapControl::GetCell(int x, int y) const {
  const SMapCell* cell = At(x, y);
  if (cell == nullptr) return {};
  return {cell->terrain, cell->object, cell->room, cell->itemIndex};
}

bool CMapControl::IsShopFloor(int x, int y) const {
  const SMapCell* cell = At(x, y);
  return cell != nullptr && cell->terrain == kTerrainShop;
}

bool CMapControl::IsWaterCell(int x, int y) const {
  const SMapCell* cell = At(x, y);
  if (cell == nullptr) return false;
  return cell->terrain == 4 || (cell->terrain >= 13 && cell->terrain <= 17);
}

void CMapControl::RevealObject(int x, int y) {
  if (SMapCell* cell = At(x, y)) cell->objectVisible = true;
}
