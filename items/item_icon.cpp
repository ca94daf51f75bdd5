// Item icons: 32 x 32 cells of the icon sheet (image 10), one row per category and three
// columns (plain, second and third look).
#include "items/item_control.h"
#include "game/image_ids.h"
#include "shell/blt_support.h"
#include "shell/image_loader.h"

// Tests the category before fetching the sheet, so a category outside 1-19 never asks for the
// image.
void CItemControl::DrawItemIcon(bool viaSupport, platform::CPlane& surface, int x, int y, int category,
                                int trapKind, bool halfBright, bool second, bool third) {
  if (category <= 0 || category >= 20) return;
  DrawItemIcon(viaSupport, surface, GetImage(image::kIconSheet), x, y, category, trapKind, halfBright, second, third);
}

void CItemControl::DrawItemIcon(bool viaSupport, platform::CPlane& surface, const platform::CPlane& sheet, int x,
                                int y, int category, int, bool halfBright, bool second, bool third) {
  if (category <= 0 || category >= 20) return;
  // The third look wins when both flags are set.
  const int column = third ? 2 : second ? 1 : 0;
  // Rows start at category 1, hence the minus one: category 3 in its second look covers x 32 to 64
  // and y 64 to 96.
  const platform::Rect source{column * 32, (category - 1) * 32, column * 32 + 32, category * 32};
  OrlendGameBase::CBltSupport support;
  // Both paths take the same source cell and differ only in whether the support object or a direct
  // blit draws it.
  if (viaSupport) {
    if (halfBright)
      support.BltHalfBright(surface, sheet, x, y, &source);
    else
      support.Blt(surface, sheet, x, y, &source);
    return;
  }
  if (halfBright)
    OrlendGameBase::CBltSupport::BltHalfBright1x(surface, sheet, x, y, &source);
  else
    platform::Blt(surface, sheet, platform::BltOp::kColorKey, x, y, 255, &source);
}

// Draws the plain look of a pool item, and nothing for a free record.
void CItemControl::DrawItemIcon(platform::CPlane& plane, uint16_t index, int x, int y) {
  const SItem& item = Get(index);
  if (item.IsFree()) return;
  DrawItemIcon(true, plane, x, y, item.category, item.kind, false, false, false);
}
