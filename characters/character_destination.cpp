// Where an ally or monster walks: its destination by behaviour code and ally tactic, the
// searches for money, items, diggable walls and spell circles, wandering through room
// exits and corridors, and the step chooser with its three coin flips.
#include <algorithm>
#include <array>
#include <vector>

#include "characters/character.h"
#include "characters/character_control.h"
#include "characters/character_movement.h"
#include "characters/monster_definition.h"
#include "characters/thinking_support.h"
#include "floor/map_control.h"
#include "game/game_resource.h"
#include "game/geometry.h"

using namespace characters;

namespace {

constexpr int kBoxLeft = 5, kBoxRight = 58, kBoxTop = 4, kBoxBottom = 39;

bool IsFleeCode(int code) { return code == kBehaviourFlee || code == kBehaviourRetreat; }

// Whether a cell lies ahead of (x, y) in a direction (the diagonals: beyond the diagonal
// line through the cell).
bool IsAhead(int x, int y, int ex, int ey, int d) {
  const int dx = ex - x, dy = ey - y;
  switch (d & 7) {
    case 0: return dy > 0;
    case 1: return dx < dy;    // down-left
    case 2: return dx < 0;
    case 3: return dx + dy < 0;  // up-left
    case 4: return dy < 0;
    case 5: return dx > dy;    // up-right
    case 6: return dx > 0;
    default: return dx + dy > 0;  // down-right
  }
}

}  // namespace

void SMonster::ChooseDestination(SGameResource& game, int code) {
  if (code == kBehaviourGold && MoneyOnCell(game, x, y)) {
    turn.act = 1;
    return;
  }
  if (code == kBehaviourItem && HasDestination() && ItemOnCell(game, destinationX, destinationY) != 0xFFFF)
    return;
  if (turn.inSight != 0 && !IsFleeCode(code)) {
    const SCharacter& t = TargetOf(game, *this);
    destinationX = t.x;
    destinationY = t.y;
  }
}

void SMonster::SeekGold(SGameResource& game) {
  if (game.rand.Get(2) == 0) return;
  const bool corridor = InCorridor(game, x, y);
  int x0 = x - 1, x1 = x + 1, y0 = y - 1, y1 = y + 1;
  if (!corridor) {
    x0 = std::max(kBoxLeft, x - 5);
    x1 = std::min(kBoxRight, x + 4);
    y0 = std::max(kBoxTop, y - 5);
    y1 = std::min(kBoxBottom, y + 4);
  }
  const int room = RoomOf(game, x, y);
  for (int cy = y0; cy <= y1; ++cy)
    for (int cx = x0; cx <= x1; ++cx)
      if ((corridor || RoomOf(game, cx, cy) == room) && MoneyOnCell(game, cx, cy)) {
        destinationX = cx;
        destinationY = cy;
        return;
      }
}

void SMonster::SeekItem(SGameResource& game) {
  const SCharacter& t = TargetOf(game, *this);
  if (turn.inSight != 0 && IsAdjacentCell(x, y, t.x, t.y)) DropDestination();
  if (HasDestination() && !OnDestination()) return;
  const bool corridor = InCorridor(game, x, y);
  int x0 = kBoxLeft, x1 = kBoxRight, y0 = kBoxTop, y1 = kBoxBottom;
  if (corridor) {
    x0 = x - 1, x1 = x + 1, y0 = y - 1, y1 = y + 1;
  } else if (IsDarkFloor(game)) {
    x0 = std::max(kBoxLeft, x - 5);
    x1 = std::min(kBoxRight, x + 4);
    y0 = std::max(kBoxTop, y - 5);
    y1 = std::min(kBoxBottom, y + 4);
  }
  const int room = RoomOf(game, x, y);
  const CCharacterControl& roster = CharactersOf(game);
  int best = 0x7FFFFFFF;
  for (int cy = y0; cy <= y1; ++cy)
    for (int cx = x0; cx <= x1; ++cx) {
      if (!corridor && RoomOf(game, cx, cy) != room) continue;
      if (!FreeItemOnCell(game, cx, cy) || roster.FindCharacterAt(cx, cy) != -1) continue;
      const int d = Chebyshev(x, y, cx, cy);
      if (d < best) {
        best = d;
        destinationX = cx;
        destinationY = cy;
      }
    }
}

void SMonster::SeekDigCell(SGameResource& game) {
  static constexpr int kOrder[8] = {0, -1, 1, -2, 2, -3, 3, -4};
  for (int off : kOrder) {
    const int d = (direction + off) & 7;
    const SCell c = NeighbourOf(x, y, d);
    if (game.map->GetCell(c.x, c.y).terrain == 2 && CanStep(d, game, false)) {
      destinationX = c.x;
      destinationY = c.y;
    }
  }
}

void SMonster::SeekSpellCircle(SGameResource& game) {
  for (int i = 0; i < 8; ++i) {
    const int d = (direction + i) & 7;
    const SCell c = NeighbourOf(x, y, d);
    if (game.map->GetCell(c.x, c.y).object == IMapControl::kObjectCircle && CanAttackInDirection(d, game, false)) {
      turn.act = 1;
      return;
    }
  }
  if (turn.inSight != 0) return;
  const int r = GetRank(false) + 1;
  const int room = RoomOf(game, x, y);
  int best = 0x7FFFFFFF;
  for (int cy = y - r; cy <= y + r; ++cy)
    for (int cx = x - r; cx <= x + r; ++cx) {
      const SMapCell& cell = game.map->GetCell(cx, cy);
      if (cell.object != IMapControl::kObjectCircle || cell.room != room || !cell.IsInRoom()) continue;
      const int d2 = (cx - x) * (cx - x) + (cy - y) * (cy - y);
      if (d2 < best) {
        best = d2;
        destinationX = cx;
        destinationY = cy;
      }
    }
}

void SMonster::ChooseWanderDestination(SGameResource& game, int tx, int ty, int code) {
  CMapControl& map = MapOf(game);
  const CCharacterControl& roster = CharactersOf(game);
  const bool flee = IsFleeCode(code);
  const bool fleeInSight = flee && turn.inSight != 0;
  const bool ally = kind == kKindAlly;
  if (fleeInSight) {
    FaceToward(tx, ty);
    direction = (direction - 4) & 7;
  }
  auto obstacle = [&](int cx, int cy) { return roster.FindObjectSlotAt(cx, cy) >= 0; };
  auto filter = [&](std::vector<SPoint>& points) {
    if (turn.needsRoomPath != 0) map.KeepPointsBesideRoom(points, x, y, id);
  };
  bool corridorRule = InCorridor(game, x, y);
  if (!corridorRule) {
    const int room = RoomOf(game, x, y);
    std::vector<SPoint> exits;
    map.GetUsableExits(exits, room, x, y, obstacle);
    if (ally) filter(exits);
    if (!fleeInSight) {
      if (ally && exits.empty()) map.GetUsableExits(exits, room, -1, -1, obstacle);
      if (exits.empty()) {
        DropDestination();
        map.GetPointsOfKind(exits, room);
        filter(exits);
      }
      if (!exits.empty()) {
        const SPoint p = exits[game.rand.Get(static_cast<uint32_t>(exits.size()))];
        destinationX = p.x;
        destinationY = p.y;
      }
      return;
    }
    std::stable_sort(exits.begin(), exits.end(), [&](const SPoint& a, const SPoint& b) {
      return Chebyshev(x, y, a.x, a.y) < Chebyshev(x, y, b.x, b.y);
    });
    for (int off : {0, -1, 1}) {
      const int d = (direction + off) & 7;
      for (const SPoint& p : exits)
        if (IsAhead(x, y, p.x, p.y, d)) {
          destinationX = p.x;
          destinationY = p.y;
          return;
        }
    }
    corridorRule = true;
  }
  // The corridor rule.
  int terrainLimit = 4, corner = 2;
  GetMoveLimits(game, terrainLimit, corner);
  static constexpr int kOffsets[8] = {0, -1, 1, -2, 2, -3, 3, 4};
  const int count = flee ? 8 : 5;
  std::vector<int> list;
  int chosen = -1;
  // Each way is tested once: nothing the test reads changes while the ways are weighed,
  // and the test leaves the same swap partner (none) behind each time.
  std::array<int8_t, 8> stepOk;
  stepOk.fill(-1);
  auto canStep = [&](int d) {
    int8_t& known = stepOk[static_cast<size_t>(d)];
    if (known < 0) known = CanStep(d, game, false) ? 1 : 0;
    return known != 0;
  };
  for (int i = 0; i < count && chosen < 0; ++i) {
    if ((i == 3 || i == 5) && !list.empty()) continue;
    const int d = (direction + kOffsets[i]) & 7;
    const SCell n = NeighbourOf(x, y, d);
    const bool steppable = canStep(d) || canStep((d + 1) & 7) || canStep((d - 1) & 7);
    if (!steppable || map.GetCell(n.x, n.y).terrain <= terrainLimit) continue;
    list.push_back(d);
    if (map.GetCell(n.x, n.y).IsInRoom()) chosen = d;
  }
  TakeNeighbourDestination(chosen, list, game.rand);
}

void SMonster::TakeNeighbourDestination(int chosen, const std::vector<int>& kept, CRand& rand) {
  if (chosen < 0 && !kept.empty()) chosen = kept[rand.Get(static_cast<uint32_t>(kept.size()))];
  if (chosen < 0) {
    ++noProgress;
    return;
  }
  const SCell n = NeighbourOf(x, y, chosen);
  destinationX = n.x;
  destinationY = n.y;
}

void SMonster::ChooseAllyDestination(SGameResource& game, int code) {
  const SPlayer& heroine = CharactersOf(game).GetPlayer();
  const bool free = !HasDestination() || OnDestination();
  const bool targetIsHeroine = IsNone16(targetId) || targetId == heroine.id;
  const SCharacter& t = TargetOf(game, *this);
  const int tactic = allyTactic;
  const bool seesHeroine = CanSee(game, heroine);
  auto toHeroine = [&]() {
    destinationX = heroine.x;
    destinationY = heroine.y;
  };
  if (tactic != 15 && tactic != 16 && code == kBehaviourFlee) {
    if (seesHeroine) {
      toHeroine();
      return;
    }
    if (!targetIsHeroine) {
      if (free) ChooseWanderDestination(game, t.x, t.y, code);
      return;
    }
  }
  if (tactic == 12 || tactic == 13 || tactic == 17) {
    if (IsNone16(targetId) && !free) {
    } else if (turn.inSight != 0) {
      ChooseDestination(game, code);
    } else {
      ChooseExitTowardHeroine(game);
    }
  } else if (tactic == 14) {
    if (!targetIsHeroine) ChooseDestination(game, code);
    else if (free) ChooseWanderDestination(game, t.x, t.y, code);
    if (!HasDestination() && seesHeroine) toHeroine();
    return;
  } else if (tactic == 15 || tactic == 16) {
    if (rememberedTargetX == -1 ||
        (InCorridor(game, x, y) == false && RoomOf(game, x, y) != RoomOf(game, rememberedTargetX, rememberedTargetY))) {
      rememberedTargetX = x;
      rememberedTargetY = y;
    }
    if (tactic == 16) {
      destinationX = x;
      destinationY = y;
    } else if (targetIsHeroine || code == kBehaviourFlee) {
      destinationX = rememberedTargetX;
      destinationY = rememberedTargetY;
    } else {
      ChooseDestination(game, code);
    }
  } else {
    if (IsNone16(targetId) && free) ChooseWanderDestination(game, t.x, t.y, code);
    else if (!IsNone16(targetId) && free) ChooseDestination(game, code);
  }
  FaceToward(heroine.x, heroine.y);
}

// ------------------------------------------------------------------ the step chooser

void SMonster::ChooseStep(SGameResource& game, int tx, int ty, int code) {
  if (!HasDestination()) return;
  CCharacterControl& roster = CharactersOf(game);
  const SPlayer& heroine = roster.GetPlayer();
  CMapControl& map = MapOf(game);
  const bool ally = kind == kKindAlly;
  const bool flee = IsFleeCode(code);
  const bool inSight = turn.inSight != 0;
  const int entryFacing = direction;

  int base = direction;
  if (!OnDestination()) base = DirectionToward(x, y, destinationX, destinationY);
  if (code == kBehaviourItem && inSight && IsAdjacentCell(x, y, tx, ty) && !(tx == x && ty == y))
    base = DirectionToward(x, y, tx, ty);

  int offsets[8] = {0, 0, 0, 0, 0, 0, 0, 4};
  const bool first = game.RandomChance(1, 2);
  offsets[1] = first ? 1 : 7;
  offsets[2] = first ? 7 : 1;
  const bool second = game.RandomChance(1, 2);
  offsets[3] = second ? 2 : 6;
  offsets[4] = second ? 6 : 2;
  const bool third = game.RandomChance(1, 2);
  offsets[5] = third ? 3 : 5;
  offsets[6] = third ? 5 : 3;
  std::vector<int> cands;
  for (int off : offsets) cands.push_back((base + off) & 7);

  auto cellOf = [&](int d) { return NeighbourOf(x, y, d); };
  const bool nearHeroine = IsAdjacentCell(x, y, heroine.x, heroine.y);
  if ((allyTactic == 13 || allyTactic == 17) && ally && !nearHeroine) {
    for (int d : cands) {
      const SCell n = cellOf(d);
      if (CanStep(d, game, false) && map.GetCell(n.x, n.y).object != IMapControl::kObjectPillar &&
          IsAdjacentCell(n.x, n.y, heroine.x, heroine.y)) {
        direction = d;
        return;
      }
    }
  }
  direction = base;
  bool onPillar = map.GetCell(x, y).object == IMapControl::kObjectPillar;
  if (ally) {
    std::erase_if(cands, [&](int d) { return !CanStepTerrain(d, game); });
    if (flee && ZonesValid(game)) {
      std::vector<int> kept = cands;
      std::erase_if(kept, [&](int d) { const SCell n = cellOf(d); return map.GetCell(n.x, n.y).monsterZone == 1; });
      if (!InCorridor(game, x, y) || !kept.empty()) cands = kept;
    }
    if (!IsFireNatured()) {
      std::vector<int> kept = cands;
      std::erase_if(kept, [&](int d) { const SCell n = cellOf(d); return map.GetCell(n.x, n.y).object == IMapControl::kObjectPillar; });
      if (kept.empty() && !onPillar) {
        turnDone = 1;
        return;
      }
      if (!kept.empty() || !onPillar) cands = kept;
    }
    if (!onPillar && allyTactic == 16 && bad.substitute == 0 && bad.hallucination == 0) return;
    if (!AttacksThroughCorners(game) && !onPillar && ZonesValid(game)) {
      bool wall = false, swim = false, reach = false;
      CanReachTarget(heroine, game, wall, swim, reach, true);
      std::vector<int> kept = cands;
      std::erase_if(kept, [&](int d) {
        const SCell n = cellOf(d);
        const SMapCell& c = map.GetCell(n.x, n.y);
        if (c.monsterZone != 2) return false;
        return GetFamilyOf(false) == 2 || (c.terrain <= 2 && !wall) || (c.terrain == 4 && !swim && !reach);
      });
      if (!kept.empty()) cands = kept;
    }
    if (allyTactic == 13 && nearHeroine) {
      const int d = DirectionToward(x, y, heroine.x, heroine.y);
      if (CanStepTerrain(d, game)) {
        turnDone = 1;
        return;
      }
    }
  }

  // Approach permission.
  bool permission = true;
  if (ally && !IsNone16(targetId) && IsOnFloor(game, targetId)) {
    const SCharacter& t = TargetOf(game, *this);
    if (t.GetKind() == kKindAlly) permission = true;
    else if (GetFamilyOf(false) == 2) permission = false;
    else if (CanAttack(t, game, false) || heroine.retaliationTarget == t.id) permission = true;
    else if (t.bad.confusion == 0 && t.bad.blindness == 0 && t.bad.hallucination == 0) {
      // Only monsters have a behaviour; an ally's target can be the heroine herself (a
      // confused or charmed ally), whose record is not a monster's.
      const auto* monster = dynamic_cast<const SMonster*>(&t);
      const int bc = monster != nullptr ? monster->behaviourCode : -1;
      permission = bc == kBehaviourStill || bc == kBehaviourInterval || bc == kBehaviourClever;
    }
  }

  if (inSight && !onPillar) {
    for (size_t j = 0; j < cands.size(); ++j) {
      const int d = cands[j];
      const SCell n = cellOf(d);
      if (allyTactic == 13 && ally && !nearHeroine && IsAdjacentCell(n.x, n.y, heroine.x, heroine.y)) {
        direction = d;
        return;
      }
      if (flee) continue;
      const bool heroineTarget = IsNone16(targetId) || targetId == heroine.id;
      if ((GetFamilyOf(false) != 2 || heroineTarget) && n.x == tx && n.y == ty &&
          CanAttackInDirection(d, game, false)) {
        turnDone = 1;
        direction = d;
        return;
      }
      if (code == 16 || (GetFamilyOf(false) == 2 && !heroineTarget)) continue;
      const bool nearT = Chebyshev(n.x, n.y, tx, ty) <= 1;
      if (code == kBehaviourClever && !game.IsInLine(x, y, tx, ty) && nearT) {
        turnDone = 1;
        return;
      }
      if (code == kBehaviourInterval && nearT && game.IsInLine(x, y, tx, ty)) {
        turnDone = 1;
        return;
      }
      if (allyTactic == 15 && ally && tx == heroine.x && ty == heroine.y) {
        turnDone = 1;
        return;
      }
      if (nearT && CanStep(d, game, false)) {
        if (!permission) {
          turnDone = 1;
          return;
        }
        if (j <= 4) {
          direction = d;
          return;
        }
      }
    }
  }

  // Ranking.
  direction = entryFacing;
  const bool corridor = InCorridor(game, x, y);
  const size_t limit = (corridor && !flee && !(ally && onPillar)) ? 5 : 8;
  int bestKey = 0x7FFFFFFF;
  int chosen = -1;
  const int here = Chebyshev(x, y, destinationX, destinationY) * 8;
  bool ranked = false;
  for (size_t j = 0; j < cands.size() && j < limit; ++j) {
    const int d = cands[j];
    const SCell n = cellOf(d);
    if (inSight && (code == kBehaviourInterval || code == kBehaviourClever) && Chebyshev(n.x, n.y, tx, ty) <= 1)
      continue;
    if (code == kBehaviourClever &&
        (map.GetCell(n.x, n.y).object == IMapControl::kObjectPillar || (inSight && game.IsInLine(n.x, n.y, tx, ty))))
      continue;
    bool ok;
    const int who = roster.FindCharacterAt(n.x, n.y);
    const bool friendThere = who == CCharacterControl::kPlayerId || (who >= 0 && who < CCharacterControl::kAllySlots);
    if (ally && (IsNone16(targetId) || targetId == heroine.id) && friendThere && !onPillar && !flee)
      ok = CanStepTerrain(d, game);
    else
      ok = CanStep(d, game, false);
    if (!ok && !ally && !flee && who >= 0 && who < CCharacterControl::kSlots) {
      const SMonster& m = roster.GetSlot(who);
      ok = m.kind == kKindObject || m.bad.paralysis != 0 || m.bad.hallucination != 0;
    }
    if (!ok) continue;
    ranked = true;
    if (ally && !flee && inSight && !IsNone16(targetId) && targetId != heroine.id &&
        TargetOf(game, *this).GetKind() != kKindAlly && game.IsInLine(n.x, n.y, tx, ty))
      continue;
    const int key = Chebyshev(n.x, n.y, destinationX, destinationY) * 8 + static_cast<int>(j);
    if (chosen < 0) {
      chosen = d;
      bestKey = key;
    } else if (key < bestKey && !(corridor && !flee && key > here)) {
      chosen = d;
      bestKey = key;
    }
  }
  if (!ranked) {
    ++noProgress;
    direction = base;
    turnDone = 1;
    return;
  }
  if (chosen < 0) {
    direction = base;
    turnDone = 1;
    return;
  }
  direction = chosen;
}
