// Cell coordinates and the eight direction codes every move, aim, throw and hearing test
// works with. x is the column and y the row of the floor grid, y growing downward.
// Direction codes turn clockwise on the screen from "down" (0): 1 down-left, 2 left,
// 3 up-left, 4 up, 5 up-right, 6 right, 7 down-right. Any integer is taken by its low
// three bits, so callers may add and subtract freely (-1 is 7, 8 is 0). Nothing here
// clamps coordinates to the grid.
#pragma once

#include <cstdint>
#include <cstdlib>

struct SPoint {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const SPoint&, const SPoint&) = default;
};

// Rectangle with inclusive edges.
struct SCellRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  friend bool operator==(const SCellRect&, const SCellRect&) = default;
};

// The step of a direction (its low three bits). Inline with the distance tests below:
// the movement and sight rules ask them millions of times a crowded turn, mostly for
// a call each.
inline void GetDirectionVector(int direction, int& dx, int& dy) {
  static constexpr int8_t kStep[8][2] = {{0, 1}, {-1, 1}, {-1, 0}, {-1, -1},
                                         {0, -1}, {1, -1}, {1, 0},  {1, 1}};
  const int code = direction & 7;
  dx = kStep[code][0];
  dy = kStep[code][1];
}
// Number of king moves between two cells.
inline int GetChebyshevDistance(int x1, int y1, int x2, int y2) {
  const int64_t dx = std::llabs(static_cast<int64_t>(x1) - x2);
  const int64_t dy = std::llabs(static_cast<int64_t>(y1) - y2);
  return static_cast<int>(dx > dy ? dx : dy);
}
// Sort key of a target seen from an origin facing a direction: first the Chebyshev
// distance, then the squared distance (capped at 65535) from the point the facing ray
// reaches at that distance.
int GetDirectionAimKey(int x1, int y1, int x2, int y2, int direction);
// A cell counts as adjacent to itself.
inline bool IsAdjacentCell(int x1, int y1, int x2, int y2) { return GetChebyshevDistance(x1, y1, x2, y2) <= 1; }
// Same column, row or either diagonal; nothing between the cells is examined.
bool IsInLine(int x1, int y1, int x2, int y2);
// Within 6 columns and 6 rows (the hearing window around the heroine).
bool IsWithinHearing(int x1, int y1, int x2, int y2);
bool IsPointInRect(const SCellRect& rect, int x, int y);

// A cycle index reduced into 0..count-1 for any sign; 0 when count is not positive.
int WrapIndex(int index, int count);
