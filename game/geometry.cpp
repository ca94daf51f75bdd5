/*
 * Stateless grid arithmetic: target ranking, line and range tests, and cyclic index reduction.
 */
#include "game/geometry.h"

#include <cstdlib>

int GetDirectionAimKey(int x1, int y1, int x2, int y2, int direction) {
  const int c = GetChebyshevDistance(x1, y1, x2, y2);
  int dx = 0, dy = 0;
  GetDirectionVector(direction, dx, dy);
  const int64_t px = static_cast<int64_t>(x1) + static_cast<int64_t>(c) * dx;
  const int64_t py = static_cast<int64_t>(y1) + static_cast<int64_t>(c) * dy;
  int64_t s = (px - x2) * (px - x2) + (py - y2) * (py - y2);
  // The cap keeps this term below one distance step (65536), so nearer targets sort first; origin
  // (0,0), direction 0, target (3,1) gives 3 * 65536 + 13.
  if (s > 65535) s = 65535;
  return static_cast<int>(static_cast<int64_t>(c) * 65536 + s);
}

bool IsInLine(int x1, int y1, int x2, int y2) {
  // x - y is constant along one diagonal, x + y along the other.
  return x1 == x2 || y1 == y2 || x1 - y1 == x2 - y2 || x1 + y1 == x2 + y2;
}

bool IsWithinHearing(int x1, int y1, int x2, int y2) {
  return std::abs(x1 - x2) <= 6 && std::abs(y1 - y2) <= 6;
}

bool IsPointInRect(const SCellRect& rect, int x, int y) {
  return rect.left <= x && x <= rect.right && rect.top <= y && y <= rect.bottom;
}

int WrapIndex(int index, int count) {
  if (count <= 0) return 0;
  const int r = index % count;
  // The remainder takes the sign of index: -1 with count 8 leaves -1, becoming 7.
  return r < 0 ? r + count : r;
}
