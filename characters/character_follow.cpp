// Following the heroine and keeping a shop: the greedy walk that measures how far a cell
// is from the heroine, the exit or corridor step toward her, and the shopkeeper's watch
// and guard step.
#include <algorithm>
#include <vector>

#include "characters/character.h"
#include "characters/character_control.h"
#include "characters/character_movement.h"
#include "characters/monster_definition.h"
#include "characters/thinking_support.h"
#include "floor/map_control.h"
#include "game/game_resource.h"
#include "game/geometry.h"
#include "game/terrain_ids.h"
#include "tables/no_id.h"

using namespace characters;

namespace {

// Steers a roster character toward the heroine and holds a shopkeeper to its shop.
// ChooseExitTowardHeroine compares exits or neighbouring cells by the step counts that
// CountStepsToHeroine gets from trial walks, then sets a destination. A trial walk moves the
// character's own x, y and direction and puts them back before it returns. KeepShopWatch sets
// either the cell to guard or a target, and StepShopGuard turns that destination into a free
// standing cell and takes one step toward it. Both fall back on the post kept in rememberedTargetX
// and rememberedTargetY.
constexpr int kGreedyLimit = 30;

// The cell or one of its eight neighbours is shop floor.
bool TouchesShopFloor(const CMapControl& map, int x, int y) {
  for (int oy = -1; oy <= 1; ++oy)
    for (int ox = -1; ox <= 1; ++ox)
      if (map.GetCell(x + ox, y + oy).terrain == terrain::kShopFloor) return true;
  return false;
}

}  // namespace

// Walks greedily from the given cell and undoes no step, so false does not prove that no path
// exists. steps counts from the given cell, not from the character's own, and has meaning only
// when the result is true.
bool SMonster::CountStepsToHeroine(SGameResource& game, int fromX, int fromY, int& steps) {
  const SPlayer& h = CharactersOf(game).GetPlayer();
  const int r0 = RoomOf(game, h.x, h.y);
  const SMapCell& start = game.map->GetCell(fromX, fromY);
  if (start.IsInRoom() && start.room != r0) return false;
  const int keepX = x, keepY = y, keepDirection = direction;
  const bool corridorStart = !start.IsInRoom();
  // Faced from the character's own cell, before x and y change, so a corridor walk sets out away
  // from the character and not back through it.
  if (corridorStart) FaceToward(fromX, fromY);
  x = fromX;
  y = fromY;
  bool success = false;
  // The five ways from one cell share its step limits (which, for an ally, depend on the
  // cell: a circle may cover it); they are worked out again after every step.
  CStepTester fromHere(*this, game);
  // The limit ends walks that circle without arriving; they count as failed.
  for (int i = 1; i <= kGreedyLimit; ++i) {
    const SMapCell& here = game.map->GetCell(x, y);
    if (corridorStart) {
      // A corridor walk ends at the first room it enters, and succeeds if that room is the
      // heroine's. A room entered by the first step is noticed at i = 2, so steps becomes 2.
      if (here.IsInRoom() && i > 1) {
        success = here.room == r0;
        steps = i;
        break;
      }
    } else {
      if (x == h.x && y == h.y) {
        success = true;
        steps = i;
        break;
      }
      // In a room the heading is renewed before each step. In a corridor it stays that of the last
      // step, and with turns of at most two eighths the walk follows bends but cannot reverse.
      FaceToward(h.x, h.y);
    }
    int best = -1, bestD = 0x7FFFFFFF;
    for (int off : {0, 1, -1, 2, -2}) {
      const int d = (direction + off) & 7;
      if (!fromHere.CanStepTerrain(d)) continue;
      const SCell n = NeighbourOf(x, y, d);
      if (n.x == h.x && n.y == h.y) {
        best = d;
        bestD = -1;
        break;
      }
      const int dist = Chebyshev(n.x, n.y, h.x, h.y);
      // The strict comparison lets the earlier offset win a tie, so going straight on beats an
      // equally good turn.
      if (dist < bestD) {
        bestD = dist;
        best = d;
      }
    }
    if (best < 0) break;
    direction = best;
    AdvanceCell();
    fromHere.MovedForLook();
    if (bestD == -1) {
      success = true;
      steps = i;
      break;
    }
  }
  x = keepX;
  y = keepY;
  direction = keepDirection;
  return success;
}

// Ties keep the earlier cell. The result is {-1, -1} when the list is empty or no walk arrives,
// and the caller tests x for that.
SPoint SMonster::PickCellNearestToHeroine(const std::vector<SPoint>& cells, SGameResource& game) {
  SPoint best{-1, -1};
  int bestSteps = 0x7FFFFFFF;
  for (const SPoint& p : cells) {
    int steps = 0;
    if (CountStepsToHeroine(game, p.x, p.y, steps) && steps < bestSteps) {
      bestSteps = steps;
      best = p;
    }
  }
  return best;
}

// In a room the choice is among its exits. In a corridor, or when no exit is left in the list, the
// neighbouring cells are scored instead.
void SMonster::ChooseExitTowardHeroine(SGameResource& game) {
  CMapControl& map = MapOf(game);
  const SPlayer& h = CharactersOf(game).GetPlayer();
  if (!InCorridor(game, x, y)) {
    std::vector<SPoint> exits;
    map.GetPointsOfKind(exits, RoomOf(game, x, y));
    if (turn.needsRoomPath != 0) map.KeepPointsBesideRoom(exits, x, y, id);
    if (exits.size() == 1) {
      destinationX = exits[0].x;
      destinationY = exits[0].y;
      return;
    }
    if (!exits.empty()) {
      SPoint p = PickCellNearestToHeroine(exits, game);
      if (p.x == -1) p = exits[game.rand.Get(static_cast<uint32_t>(exits.size()))];
      destinationX = p.x;
      destinationY = p.y;
      return;
    }
  }
  FaceToward(h.x, h.y);
  int terrainLimit = 4, corner = 2;
  GetMoveLimits(game, terrainLimit, corner);
  static constexpr int kOffsets[8] = {0, -1, 1, -2, 2, -3, 3, -4};
  // Every test here is made from her own cell; the walks below put her back on it.
  CStepTester steps(*this, game);
  std::vector<int> kept;
  int bestKey = 0x7FFFFFFF, bestDir = -1, roomDir = -1, reachableRoomDir = -1;
  for (int p = 0; p < 8; ++p) {
    const int d = (direction + kOffsets[p]) & 7;
    const SCell n = NeighbourOf(x, y, d);
    // A direction whose terrain is above the limit still counts if a direction right beside it can
    // be stepped.
    const bool considered =
        steps.CanStepTerrain(d) ||
        (map.GetCell(n.x, n.y).terrain > terrainLimit &&
         (steps.CanStepTerrain((d + 1) & 7) || steps.CanStepTerrain((d - 1) & 7)));
    if (!considered) continue;
    int s = 0;
    const bool reached = CountStepsToHeroine(game, n.x, n.y, s);
    // Steps weigh 256 and the order of trial settles ties: 3 steps at p = 2 give 770 and beat 4
    // steps at p = 0, which give 1024.
    if (reached && s * 256 + p < bestKey) {
      bestKey = s * 256 + p;
      bestDir = d;
    }
    // The three directions closest to her are kept; one of the next two is kept only if none was
    // before. Later directions can still win as bestDir.
    if (p < 3 || (p < 5 && kept.empty())) {
      kept.push_back(d);
      if (map.GetCell(n.x, n.y).IsInRoom()) {
        if (roomDir < 0) roomDir = d;
        if (reached && reachableRoomDir < 0) reachableRoomDir = d;
      }
    }
  }
  // A room from which the walk reached her comes first, then the shortest walk, then a room
  // without a successful walk; -1 is passed on if there is none.
  const int chosen = reachableRoomDir >= 0 ? reachableRoomDir : bestDir >= 0 ? bestDir : roomDir;
  TakeNeighbourDestination(chosen, kept, game.rand);
}

// ------------------------------------------------------------------ shopkeepers

bool SMonster::KeepShopWatch(SGameResource& game) {
  if (kind != kKindShopkeeper && kind != kKindShopkeeper2) return false;
  // The cell of the first call becomes the post to return to.
  if (rememberedTargetX == -1) {
    rememberedTargetX = x;
    rememberedTargetY = y;
  }
  if (bad.substitute != 0) return false;
  if (bad.confusion != 0 || bad.blindness != 0 || bad.hallucination != 0) return true;
  CCharacterControl& roster = CharactersOf(game);
  if (!IsNone16(targetId) && targetId != id) {
    if (IsOnFloor(game, targetId)) return false;
    targetId = kNoId;
  }
  const CMapControl& map = MapOf(game);
  if (!TouchesShopFloor(map, x, y)) return false;
  // The stairs beside the shop that come first row by row. The map keeps its stairs'
  // cells column by column (this runs on every turn of a shopkeeper): a later column wins
  // only on a higher row.
  int wx = -1, wy = -1;
  for (const SPoint& c : map.StairsCells()) {
    if ((wx < 0 || c.y < wy) && TouchesShopFloor(map, c.x, c.y)) {
      wx = c.x;
      wy = c.y;
    }
  }
  if (wx < 0) {
    destinationX = rememberedTargetX;
    destinationY = rememberedTargetY;
    return true;
  }
  destinationX = wx;
  destinationY = wy;
  if (kind == kKindShopkeeper) return true;
  // Direction -1 stands for the stairs cell itself, so nine cells are searched for the heroine or
  // an ally to target.
  for (int d = -1; d < 8; ++d) {
    const SCell c = d < 0 ? SCell{wx, wy} : NeighbourOf(wx, wy, d);
    const int who = roster.FindCharacterAt(c.x, c.y);
    if (who == kHeroine) {
      targetId = roster.GetPlayer().id;
      return false;
    }
    if (who >= 0 && who < CCharacterControl::kSlots) {
      const SMonster& m = roster.GetSlot(who);
      if (m.kind == kKindAlly) {
        targetId = m.id;
        return false;
      }
    }
  }
  return true;
}

// Returns true when there is nothing to walk to or the chosen cell is already reached, and false
// after a step was chosen.
bool SMonster::StepShopGuard(SGameResource& game) {
  if (!HasDestination()) return true;
  const CMapControl& map = MapOf(game);
  CCharacterControl& roster = CharactersOf(game);
  const int dx = destinationX, dy = destinationY;
  const bool onStairs = map.GetCell(dx, dy).object == IMapControl::kObjectStairs;
  std::vector<SCell> candidates{{dx, dy}};
  if (onStairs) {
    for (int d : {0, 2, 4, 6, 1, 3, 5, 7})
      if (!(kind == kKindShopkeeper2 && d == 0)) candidates.push_back(NeighbourOf(dx, dy, d));
  } else if (kind == kKindShopkeeper) {
    for (int d : {0, 2, 4, 6}) candidates.push_back(NeighbourOf(dx, dy, d));
  }
  auto touchesShop = [&](int cx, int cy) { return TouchesShopFloor(map, cx, cy); };
  // The shopkeeper's own cell passes although it is occupied; otherwise it would leave a good
  // place at every call.
  auto acceptable = [&](const SCell& c) {
    if (!map.GetCell(c.x, c.y).IsWalkable()) return false;
    const int who = roster.FindCharacterAt(c.x, c.y);
    if (who != -1 && !(c.x == x && c.y == y)) return false;
    return map.GetCell(c.x, c.y).terrain == terrain::kShopFloor || (onStairs && touchesShop(c.x, c.y));
  };
  // A kind-4 shopkeeper keeps off the shop's exit, and first off cells with items.
  SCell exit{-1, -1};
  if (kind == kKindShopkeeper)
    for (int d : {0, 2, 4, 6}) {
      const SCell c = NeighbourOf(dx, dy, d);
      if (map.GetCell(c.x, c.y).IsWalkable() && !map.GetCell(c.x, c.y).IsInRoom()) {
        exit = c;
        break;
      }
    }
  SCell found{-1, -1};
  // Each pass drops a demand: first no item and not beside the exit, then only not beside the
  // exit, then any acceptable cell.
  for (int pass = 0; pass < 3 && found.x < 0; ++pass)
    for (const SCell& c : candidates) {
      if (!acceptable(c)) continue;
      if (pass < 2 && exit.x >= 0 && IsAdjacentCell(c.x, c.y, exit.x, exit.y)) continue;
      if (pass == 0 && ItemOnCell(game, c.x, c.y) != kNoId) continue;
      found = c;
      break;
    }
  const int keepX = destinationX, keepY = destinationY;
  if (found.x >= 0) {
    destinationX = found.x;
    destinationY = found.y;
  } else if (rememberedTargetX != -1) {
    destinationX = rememberedTargetX;
    destinationY = rememberedTargetY;
  }
  bool there = OnDestination();
  if (!there) ChooseStep(game, -1, -1, 0);
  // The standing cell served this step only. The guarded cell goes back so that the next call
  // builds its candidates around it again.
  destinationX = keepX;
  destinationY = keepY;
  return there;
}
