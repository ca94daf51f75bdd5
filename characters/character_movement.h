// Geometry and movement limits shared by the movement rules of the characters.
#pragma once

#include <array>

#include "game/cache_check.h"
#include "game/geometry.h"

class CCharacterControl;
class CMapControl;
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
// Inline: the step tests and target choices ask it for every way of every mover.
inline SCell NeighbourOf(int x, int y, int direction) {
  if (direction < 0 || direction > 7) return {x, y};
  int dx = 0, dy = 0;
  GetDirectionVector(direction, dx, dy);
  return {x + dx, y + dy};
}
// The direction from (x1, y1) toward (x2, y2); 6 for the same cell.
int DirectionToward(int x1, int y1, int x2, int y2);
inline bool IsAdjacentOrSame(int x1, int y1, int x2, int y2) { return IsAdjacentCell(x1, y1, x2, y2); }
SMoveLimits GetStepLimits(const SCharacter& c, const SGameResource& game);
// The step test (SCharacter::TestStep) with the character's step limits, and when given who
// stands around it (CCharacterControl::FindCharactersAround), worked out before.
bool TestStepWith(const SCharacter& c, int d, SGameResource& game, bool swapAllowed, bool checkOccupants,
                  const SMoveLimits& limits, const std::array<int, 9>* around);
// Where the step tests look: the game's roster and map, and whether this is a goal floor
// (-1 not looked up yet). Many tests in a row while nothing changes floors share one.
struct SStepPlace {
  CCharacterControl* roster = nullptr;
  const CMapControl* map = nullptr;
  int goalFloor = -1;
};
bool TestStepAt(SStepPlace& place, const SCharacter& c, int d, SGameResource& game, bool swapAllowed,
                bool checkOccupants, const SMoveLimits& limits, const std::array<int, 9>* around);

// The step tests of one character toward several ways in a row while nothing moves: its
// step limits and who stands around it are worked out once, when the first test needs
// them, not for every way (who stands around only for a test that looks at occupants).
// Each answer, and what the test leaves behind, is that of CanStep (without swapping) and
// CanStepTerrain; while the cache check is on, each is compared with the test made from
// scratch.
class CStepTester {
 public:
  CStepTester(const SCharacter& c, SGameResource& game) : c_(c), game_(game) {}
  bool CanStep(int d) {
    PrepareAround();
    if (heroine_ < 0) heroine_ = IsHeroine() ? 1 : 0;
    // Anyone but the heroine: the terrain, who stands there and the corners, read from what
    // is kept, with nothing left behind but no swap partner (her test marks a wall struck
    // and finds partners). The roster's monsters test several ways each a turn.
    const bool answer = heroine_ == 0 ? StepFree(d) : TestStepAt(place_, c_, d, game_, false, true, limits_, &around_);
    if (cachecheck::On()) Check(d, true, answer);
    return answer;
  }
  bool CanStepTerrain(int d);
  // FindCharacterAt of the cell one step away in direction d (0-7).
  int FindCharacterToward(int d);
  // The character stands somewhere else now (nobody else moved, the floor is the same):
  // its limits and who stands around it are worked out again when a test needs them.
  void Moved() { ready_ = aroundReady_ = false; }
  // The character was put on another cell for a look ahead, its cell and facing alone
  // changed (it is put back afterwards): who stands around it is gathered again when a
  // test needs it, and of its limits only what its cell decides (a circle under an ally or
  // the heroine) is worked out again; what its abilities decide stands.
  void MovedForLook() {
    aroundReady_ = false;
    cellStale_ = ready_;
  }

 private:
  // The checks inline; the work out of line, once.
  void Prepare() {
    if (!ready_)
      PrepareLimits();
    else if (cellStale_)
      RefreshCellLimits();
  }
  void PrepareAround() {
    if (!aroundReady_) GatherAround();
  }
  void PrepareLimits();
  void RefreshCellLimits();
  void GatherAround();
  bool IsHeroine() const;
  // TestStepAt's answer for a mover other than the heroine, occupants looked at through
  // the gathered neighbours.
  bool StepFree(int d);
  void Check(int d, bool occupants, bool answer);

  const SCharacter& c_;
  SGameResource& game_;
  bool ready_ = false;
  bool aroundReady_ = false;
  bool cellStale_ = false;
  // Whose limits were worked out (0 the heroine, 1 an ally, 2 anyone else), and for anyone
  // but the heroine the limits off and on a circle that lets it cross liquids.
  int mover_ = 0;
  SMoveLimits offCircle_, onCircle_;
  int heroine_ = -1;  // whether it tests the heroine's steps (-1 not looked up yet)
  SStepPlace place_;
  SMoveLimits limits_;
  std::array<int, 9> around_{};
};
// The floor's darkness, which limits sight inside rooms.
bool IsDarkFloor(const SGameResource& game);

}  // namespace characters
