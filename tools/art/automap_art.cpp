// Automap pieces for surfaces the direct pixel writers do not handle: image 11000 holds the
// 4 x 4 floor blocks (row 0: visited floor, floor, ice, visited ice) and the marks (row 1:
// blob, square, frame, cross, cup, flame in their palette colours); image 11002 the wall
// (row 0) and liquid (row 1) corner pieces, one 4 x 4 block per quarter and corner code
// (column = quarter * 5 + code). Each comes with its double-size twin.
#include "art/art.h"

namespace art {

namespace {

using platform::CPlane;

CPlane Pieces() {
  CPlane p(64, 8, kKey);
  const uint32_t floors[4] = {0x0000B0, 0x3060B0, 0x808080, 0x404040};
  for (int i = 0; i < 4; ++i) FillRect(p, i * 4, 0, 4, 4, floors[i]);
  const uint8_t shapes[6][4] = {{0x6, 0xF, 0xF, 0x6}, {0xF, 0xF, 0xF, 0xF}, {0xF, 0x9, 0x9, 0xF},
                                {0x9, 0x6, 0x6, 0x9}, {0x6, 0x9, 0xF, 0x0}, {0x4, 0xE, 0xE, 0xE}};
  const uint32_t colours[6] = {0xFF0000, 0xFFFFFF, 0x00FFFF, 0xD0D0D0, 0xFF8000, 0xFF8000};
  for (int s = 0; s < 6; ++s)
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        if ((shapes[s][y] >> (3 - x)) & 1) p.SetPixel(s * 4 + x, 4 + y, colours[s]);
  return p;
}

CPlane Corners() {
  CPlane p(80, 8, kKey);
  // Light pixels of each quarter (top-left, bottom-left, bottom-right, top-right) by code.
  const int wall[4][5][3][2] = {
      {{}, {{0, 0}, {1, 0}, {-1, 0}}, {{0, 0}, {0, 1}, {-1, 0}}, {{0, 0}, {1, 0}, {0, 1}}, {{0, 0}, {-1, 0}, {-1, 0}}},
      {{}, {{0, 2}, {0, 3}, {-1, 0}}, {{0, 3}, {1, 3}, {-1, 0}}, {{0, 2}, {0, 3}, {1, 3}}, {{0, 3}, {-1, 0}, {-1, 0}}},
      {{}, {{2, 3}, {3, 3}, {-1, 0}}, {{3, 2}, {3, 3}, {-1, 0}}, {{3, 2}, {2, 3}, {3, 3}}, {{3, 3}, {-1, 0}, {-1, 0}}},
      {{}, {{3, 0}, {3, 1}, {-1, 0}}, {{2, 0}, {3, 0}, {-1, 0}}, {{2, 0}, {3, 0}, {3, 1}}, {{3, 0}, {-1, 0}, {-1, 0}}}};
  for (int q = 0; q < 4; ++q)
    for (int code = 1; code <= 4; ++code) {
      for (const auto& px : wall[q][code])
        if (px[0] >= 0) p.SetPixel((q * 5 + code) * 4 + px[0], px[1], 0xFFFFFF);
      // Liquid: the dotted shore, a rounded inner corner for code 3.
      const int lx = (q >= 2) ? 3 : 0, ly = (q == 1 || q == 2) ? 3 : 0;
      p.SetPixel((q * 5 + code) * 4 + lx, 4 + ly, code == 3 ? 0x0000B0 : 0xFFFFFF);
    }
  return p;
}

}  // namespace

void AddAutomapSheets(std::vector<SSheet>& out) {
  CPlane pieces = Pieces();
  CPlane corners = Corners();
  out.push_back({11001, "automap2x.bmp", Doubled(pieces)});
  out.push_back({11000, "automap.bmp", std::move(pieces)});
  out.push_back({11003, "automap_corners2x.bmp", Doubled(corners)});
  out.push_back({11002, "automap_corners.bmp", std::move(corners)});
}

}  // namespace art
