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
#include "game/monster_families.h"
#include "tables/no_id.h"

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
  if (code == kBehaviourItem && HasDestination() && ItemOnCell(game, destinationX, destinationY) != kNoId)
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

void SMonster::ChooseWanderDestination(SGameResource& game, int tx, int ty, int code, CStepTester* shared) {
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
  // Most monsters in a corridor choose here every few turns: the list's room is kept.
  thread_local std::vector<int> list;
  list.clear();
  int chosen = -1;
  // Each way is tested once: nothing the test reads changes while the ways are weighed,
  // and the test leaves the same swap partner (none) behind each time.
  std::array<int8_t, 8> stepOk;
  stepOk.fill(-1);
  CStepTester own(*this, game);
  CStepTester& steps = shared != nullptr ? *shared : own;
  auto canStep = [&](int d) {
    int8_t& known = stepOk[static_cast<size_t>(d)];
    if (known < 0) known = steps.CanStep(d) ? 1 : 0;
    return known != 0;
  };
  // A way onto terrain it may not stand on is dropped whatever the step tests say: they are
  // made only for the others. A test of anyone but the heroine leaves nothing behind but no
  // swap partner, and the first way was always tested: no partner is left, as it was.
  const bool terrainFirst = kind != kKindHeroine;
  if (terrainFirst) CharactersOf(game).swapPartner = kNoId;
  for (int i = 0; i < count && chosen < 0; ++i) {
    if ((i == 3 || i == 5) && !list.empty()) continue;
    const int d = (direction + kOffsets[i]) & 7;
    const SCell n = NeighbourOf(x, y, d);
    const bool standable = map.GetCell(n.x, n.y).terrain > terrainLimit;
    if (terrainFirst && !standable) continue;
    const bool steppable = canStep(d) || canStep((d + 1) & 7) || canStep((d - 1) & 7);
    if (!steppable || !standable) continue;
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

namespace {

// At most eight candidate directions, kept in place: the step chooser runs for every
// monster's every step, and a heap list per run was a noticeable part of a crowded turn.
class CDirections {
 public:
  void push_back(int d) { items_[size_++] = d; }
  void clear() { size_ = 0; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  int At(size_t i) const { return items_[i]; }
  const int* begin() const { return items_.data(); }
  const int* end() const { return items_.data() + size_; }
  // Drops the directions `drop` picks out, keeping the order of the rest.
  template <typename Drop>
  void EraseIf(Drop drop) {
    size_t kept = 0;
    for (size_t i = 0; i < size_; ++i)
      if (!drop(items_[i])) items_[kept++] = items_[i];
    size_ = kept;
  }

 private:
  std::array<int, 8> items_{};
  size_t size_ = 0;
};

// The step chooser: eight candidate directions around the way to the destination (three
// coin flips order the sides), narrowed for allies, then a step onto the target or beside
// it, else the candidate that gets nearest the destination.
class CStepChoice {
 public:
  CStepChoice(SMonster& self, SGameResource& game, int tx, int ty, int code, CStepTester* shared)
      : own_(self, game), steps_(shared != nullptr ? *shared : own_), m_(self), game_(game), roster_(CharactersOf(game)),
        heroine_(roster_.GetPlayer()), map_(MapOf(game)),
        tx_(tx), ty_(ty), code_(code), ally_(self.kind == kKindAlly), flee_(IsFleeCode(code)),
        inSight_(self.turn.inSight != 0), entryFacing_(self.direction),
        nearHeroine_(IsAdjacentCell(self.x, self.y, heroine_.x, heroine_.y)) {}

  void Run() {
    DrawCandidates();
    if (FollowHeroine()) return;
    m_.direction = base_;
    onPillar_ = map_.GetCell(m_.x, m_.y).object == IMapControl::kObjectPillar;
    if (ally_ && NarrowForAlly()) return;
    const bool permission = MayApproach();
    if (inSight_ && !onPillar_ && ApproachTarget(permission)) return;
    RankCandidates();
  }

 private:
  // No one moves while the step is chosen: every step test shares the limits and who
  // stands around, worked out once (by the caller when it already has them).
  CStepTester own_;
  CStepTester& steps_;
  SMonster& m_;
  SGameResource& game_;
  CCharacterControl& roster_;
  const SPlayer& heroine_;
  CMapControl& map_;
  const int tx_, ty_, code_;
  const bool ally_, flee_, inSight_;
  const int entryFacing_;
  const bool nearHeroine_;
  int base_ = 0;
  bool onPillar_ = false;
  CDirections cands_;

  SCell CellOf(int d) const { return NeighbourOf(m_.x, m_.y, d); }
  const SMapCell& MapCellOf(int d) const {
    const SCell n = CellOf(d);
    return map_.GetCell(n.x, n.y);
  }
  // The candidates without the ones `drop` picks out.
  template <typename Drop>
  CDirections Without(Drop drop) const {
    CDirections kept = cands_;
    kept.EraseIf(drop);
    return kept;
  }

  void DrawCandidates();
  bool FollowHeroine();
  bool NarrowForAlly();
  bool MayApproach();
  bool ApproachTarget(bool permission);
  void RankCandidates();
};

// The base direction (toward the destination, or the target beside an item seeker) and
// the candidates around it: straight on, the three pairs of sides in coin-flip order, and
// straight back.
void CStepChoice::DrawCandidates() {
  base_ = m_.direction;
  if (!m_.OnDestination()) base_ = DirectionToward(m_.x, m_.y, m_.destinationX, m_.destinationY);
  if (code_ == kBehaviourItem && inSight_ && IsAdjacentCell(m_.x, m_.y, tx_, ty_) && !(tx_ == m_.x && ty_ == m_.y))
    base_ = DirectionToward(m_.x, m_.y, tx_, ty_);
  int offsets[8] = {0, 0, 0, 0, 0, 0, 0, 4};
  const bool first = game_.RandomChance(1, 2);
  offsets[1] = first ? 1 : 7;
  offsets[2] = first ? 7 : 1;
  const bool second = game_.RandomChance(1, 2);
  offsets[3] = second ? 2 : 6;
  offsets[4] = second ? 6 : 2;
  const bool third = game_.RandomChance(1, 2);
  offsets[5] = third ? 3 : 5;
  offsets[6] = third ? 5 : 3;
  cands_.clear();
  for (int off : offsets) cands_.push_back((base_ + off) & 7);
}

// An ally told to follow or stay (tactics 13 and 17) away from the heroine steps to a cell
// beside her when one of the candidates gets there.
bool CStepChoice::FollowHeroine() {
  if (!((m_.allyTactic == 13 || m_.allyTactic == 17) && ally_ && !nearHeroine_)) return false;
  for (int d : cands_) {
    const SCell n = CellOf(d);
    if (steps_.CanStep(d) && map_.GetCell(n.x, n.y).object != IMapControl::kObjectPillar &&
        IsAdjacentCell(n.x, n.y, heroine_.x, heroine_.y)) {
      m_.direction = d;
      return true;
    }
  }
  return false;
}

// An ally keeps to walkable terrain, away from monster zones while fleeing, off pillars
// unless fire-natured, and out of zones it cannot fight in; a waiting ally (tactic 16) and
// a follower already beside her end the choice here. True when the choice is made.
bool CStepChoice::NarrowForAlly() {
  cands_.EraseIf([&](int d) { return !steps_.CanStepTerrain(d); });
  if (flee_ && ZonesValid(game_)) {
    CDirections kept = Without([&](int d) { return MapCellOf(d).monsterZone == 1; });
    if (!InCorridor(game_, m_.x, m_.y) || !kept.empty()) cands_ = kept;
  }
  if (!m_.IsFireNatured()) {
    CDirections kept = Without([&](int d) { return MapCellOf(d).object == IMapControl::kObjectPillar; });
    if (kept.empty() && !onPillar_) {
      m_.turnDone = 1;
      return true;
    }
    if (!kept.empty() || !onPillar_) cands_ = kept;
  }
  if (!onPillar_ && m_.allyTactic == 16 && m_.bad.substitute == 0 && m_.bad.hallucination == 0) return true;
  if (!m_.AttacksThroughCorners(game_) && !onPillar_ && ZonesValid(game_)) {
    bool wall = false, swim = false, reach = false;
    m_.CanReachTarget(heroine_, game_, wall, swim, reach, true);
    CDirections kept = Without([&](int d) {
      const SMapCell& c = MapCellOf(d);
      if (c.monsterZone != 2) return false;
      return m_.GetFamilyOf(false) == monster_family::kZid || (c.terrain <= 2 && !wall) || (c.terrain == 4 && !swim && !reach);
    });
    if (!kept.empty()) cands_ = kept;
  }
  if (m_.allyTactic == 13 && nearHeroine_) {
    const int d = DirectionToward(m_.x, m_.y, heroine_.x, heroine_.y);
    if (steps_.CanStepTerrain(d)) {
      m_.turnDone = 1;
      return true;
    }
  }
  return false;
}

// Whether an ally may step up to its target: always to an ally, never for family 2, when
// it can strike it or the heroine retaliates against it, and otherwise only to a monster
// that stands still, keeps its distance or plays clever (or one not seeing clearly).
bool CStepChoice::MayApproach() {
  if (!(ally_ && !IsNone16(m_.targetId) && IsOnFloor(game_, m_.targetId))) return true;
  const SCharacter& t = TargetOf(game_, m_);
  if (t.GetKind() == kKindAlly) return true;
  if (m_.GetFamilyOf(false) == monster_family::kZid) return false;
  if (m_.CanAttack(t, game_, false) || heroine_.retaliationTarget == t.id) return true;
  if (t.bad.confusion == 0 && t.bad.blindness == 0 && t.bad.hallucination == 0) {
    // Only monsters have a behaviour; an ally's target can be the heroine herself (a
    // confused or charmed ally), whose record is not a monster's.
    const auto* monster = dynamic_cast<const SMonster*>(&t);
    const int bc = monster != nullptr ? monster->behaviourCode : -1;
    return bc == kBehaviourStill || bc == kBehaviourInterval || bc == kBehaviourClever;
  }
  return true;
}

// The target in sight: strike it when a candidate reaches it, hold back where the
// behaviour keeps its distance, or step beside it. True when the choice is made.
bool CStepChoice::ApproachTarget(bool permission) {
  for (size_t j = 0; j < cands_.size(); ++j) {
    const int d = cands_.At(j);
    const SCell n = CellOf(d);
    if (m_.allyTactic == 13 && ally_ && !nearHeroine_ && IsAdjacentCell(n.x, n.y, heroine_.x, heroine_.y)) {
      m_.direction = d;
      return true;
    }
    if (flee_) continue;
    const bool heroineTarget = IsNone16(m_.targetId) || m_.targetId == heroine_.id;
    if ((m_.GetFamilyOf(false) != monster_family::kZid || heroineTarget) && n.x == tx_ && n.y == ty_ &&
        m_.CanAttackInDirection(d, game_, false)) {
      m_.turnDone = 1;
      m_.direction = d;
      return true;
    }
    if (code_ == 16 || (m_.GetFamilyOf(false) == monster_family::kZid && !heroineTarget)) continue;
    const bool nearT = Chebyshev(n.x, n.y, tx_, ty_) <= 1;
    const bool holdsBack = (code_ == kBehaviourClever && !game_.IsInLine(m_.x, m_.y, tx_, ty_) && nearT) ||
                           (code_ == kBehaviourInterval && nearT && game_.IsInLine(m_.x, m_.y, tx_, ty_)) ||
                           (m_.allyTactic == 15 && ally_ && tx_ == heroine_.x && ty_ == heroine_.y);
    if (holdsBack) {
      m_.turnDone = 1;
      return true;
    }
    if (nearT && steps_.CanStep(d)) {
      if (!permission) {
        m_.turnDone = 1;
        return true;
      }
      if (j <= 4) {
        m_.direction = d;
        return true;
      }
    }
  }
  return false;
}

// The candidate that gets nearest the destination (its rank breaking ties); in a corridor
// only the forward five count and none that loses ground. With no candidate it makes no
// progress.
void CStepChoice::RankCandidates() {
  m_.direction = entryFacing_;
  const bool corridor = InCorridor(game_, m_.x, m_.y);
  const size_t limit = (corridor && !flee_ && !(ally_ && onPillar_)) ? 5 : 8;
  int bestKey = 0x7FFFFFFF;
  int chosen = -1;
  const int here = Chebyshev(m_.x, m_.y, m_.destinationX, m_.destinationY) * 8;
  bool ranked = false;
  for (size_t j = 0; j < cands_.size() && j < limit; ++j) {
    const int d = cands_.At(j);
    const SCell n = CellOf(d);
    if (inSight_ && (code_ == kBehaviourInterval || code_ == kBehaviourClever) && Chebyshev(n.x, n.y, tx_, ty_) <= 1)
      continue;
    if (code_ == kBehaviourClever && (map_.GetCell(n.x, n.y).object == IMapControl::kObjectPillar ||
                                      (inSight_ && game_.IsInLine(n.x, n.y, tx_, ty_))))
      continue;
    bool ok;
    const int who = steps_.FindCharacterToward(d);
    const bool friendThere = who == kHeroine || (who >= 0 && who < CCharacterControl::kAllySlots);
    const bool terrainOnly =
        ally_ && (IsNone16(m_.targetId) || m_.targetId == heroine_.id) && friendThere && !onPillar_ && !flee_;
    const int key = Chebyshev(n.x, n.y, m_.destinationX, m_.destinationY) * 8 + static_cast<int>(j);
    // Once a way is chosen, a later one is only taken when nearer the destination: one that
    // cannot be needs no step test. The test of anyone but the heroine leaves nothing behind
    // but no swap partner, which is left as it would have.
    if (chosen >= 0 && !(key < bestKey && !(corridor && !flee_ && key > here)) &&
        m_.kind != kKindHeroine) {
      if (!terrainOnly) roster_.swapPartner = kNoId;
      continue;
    }
    if (terrainOnly)
      ok = steps_.CanStepTerrain(d);
    else
      ok = steps_.CanStep(d);
    if (!ok && !ally_ && !flee_ && who >= 0 && who < CCharacterControl::kSlots) {
      const SMonster& m = roster_.GetSlot(who);
      ok = m.kind == kKindObject || m.bad.paralysis != 0 || m.bad.hallucination != 0;
    }
    if (!ok) continue;
    ranked = true;
    if (ally_ && !flee_ && inSight_ && !IsNone16(m_.targetId) && m_.targetId != heroine_.id &&
        TargetOf(game_, m_).GetKind() != kKindAlly && game_.IsInLine(n.x, n.y, tx_, ty_))
      continue;
    if (chosen < 0) {
      chosen = d;
      bestKey = key;
    } else if (key < bestKey && !(corridor && !flee_ && key > here)) {
      chosen = d;
      bestKey = key;
    }
  }
  if (!ranked) {
    ++m_.noProgress;
    m_.direction = base_;
    m_.turnDone = 1;
    return;
  }
  m_.direction = chosen < 0 ? base_ : chosen;
  if (chosen < 0) m_.turnDone = 1;
}

}  // namespace

void SMonster::ChooseStep(SGameResource& game, int tx, int ty, int code, CStepTester* steps) {
  if (!HasDestination()) return;
  CStepChoice(*this, game, tx, ty, code, steps).Run();
}
