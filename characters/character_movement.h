// Geometry and movement limits shared by the movement rules of the characters.
#pragma once

struct SCharacter;
struct SGameResource;

namespace characters {

struct SCell {
  int x = 0;
  int y = 0;
  bool operator==(const SCell&) const = default;
};

// What a mover may enter: terrain above `block` as a target, above `corner` beside a
// diagonal step; the digging exceptions for a diggable wall (terrain 2).
struct SMoveLimits {
  int block = 4;
  int corner = 2;
  bool mayDig = false;            // the heroine's digging skill: targets and corners
  bool digsOrthogonally = false;  // ability 434: orthogonal targets only
};

// The cell one step away in a direction 0-7; the cell itself for any other direction.
SCell NeighbourOf(int x, int y, int direction);
// The direction from (x1, y1) toward (x2, y2); 6 for the same cell.
int DirectionToward(int x1, int y1, int x2, int y2);
bool IsAdjacentOrSame(int x1, int y1, int x2, int y2);
SMoveLimits GetStepLimits(const SCharacter& c, const SGameResource& game);
// The floor's darkness, which limits sight inside rooms.
bool IsDarkFloor(const SGameResource& game);

}  // namespace characters
