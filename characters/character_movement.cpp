// The rules every character obeys on the grid: which terrain it may enter, whether a
// diagonal step may cut a wall corner, whether it may swap places, whether it can strike
// a neighbour, whether it sees another character, and the elementary steps that move it
// and queue its walk animation.
#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "characters/character.h"
#include "characters/character_control.h"
#include "characters/character_movement.h"
#include "floor/map_control.h"
#include "game/ability_ids.h"
#include "game/battle_services.h"
#include "game/geometry.h"
#include "game/game_resource.h"
#include "game/spell_circle_ids.h"
#include "game/terrain_ids.h"
#include "items/item_kinds.h"
#include "shell/settings_file.h"
#include "tables/no_id.h"

using namespace characters;

namespace characters {

namespace {

bool IsDiagonal(int d) { return (d & 1) != 0; }

// The two orthogonal cells beside the corner a diagonal step from (x, y) cuts.
void CornerCells(int x, int y, int d, SCell (&out)[2]) {
  int dx = 0, dy = 0;
  GetDirectionVector(d, dx, dy);
  out[0] = {x + dx, y};
  out[1] = {x, y + dy};
}

}  // namespace

int DirectionToward(int x1, int y1, int x2, int y2) {
  if (x1 == x2 && y1 == y2) return 6;
  const int ax = std::abs(x1 - x2);
  const int ay = std::abs(y1 - y2);
  // 0 horizontal, 1 diagonal, 2 vertical
  const int shape = ay <= (ax - 1) / 2 ? 0 : ax <= (ay - 1) / 2 ? 2 : 1;
  const bool left = x2 < x1;
  const bool above = y2 < y1;
  static constexpr int kTable[2][2][3] = {{{6, 7, 0}, {6, 5, 4}}, {{2, 1, 0}, {2, 3, 4}}};
  return kTable[left ? 1 : 0][above ? 1 : 0][shape];
}


namespace {

// Inlined into the step test, which reads the limits field by field: returned from a call,
// the record was put together in memory byte by byte and read back whole, a stall on every
// step test.
// The limits of anyone but the heroine from its abilities, and whether it stands on a
// circle that lets it cross liquids (only an ally's counts).
[[gnu::always_inline]] inline SMoveLimits MoverLimits(const SCharacter::SFrequentCounts& count, bool onCircle) {
  const SMoveLimits defaults;
  int block = defaults.block, corner = defaults.corner;
  if (onCircle) block = corner = 2;
  if (count.flies > 0) block = corner = 2;
  if (count.swims > 0) {
    block = 3;
    corner = 2;
  }
  if (count.wallWalker > 0) block = corner = 1;
  return SMoveLimits{block, corner, false, count.wallDigger > 0};
}

[[gnu::always_inline]] inline SMoveLimits StepLimitsOf(const SCharacter& c, const SGameResource& game) {
  const SMoveLimits defaults;
  const bool heroine = c.GetKind() == kKindHeroine;
  if (heroine) {
    int block = defaults.block, corner = defaults.corner;
    if (game.IsCoveredByCircle(circle::kCrossLiquids, c) || game.IsFloorSkillActive(ability::kWaterWalk))
      block = corner = 2;
    if (game.HasEquippedCharm(item_kind::kWallWalkCharm)) block = corner = 1;
    return SMoveLimits{block, corner, game.IsFloorSkillActive(ability::kEarthWalk), false};
  }
  const bool onCircle = c.GetKind() == kKindAlly && game.IsCoveredByCircle(circle::kCrossLiquids, c);
  return MoverLimits(c.FrequentCounts(), onCircle);
}

}  // namespace

SMoveLimits GetStepLimits(const SCharacter& c, const SGameResource& game) { return StepLimitsOf(c, game); }

}  // namespace characters

// ------------------------------------------------------------------ placement limits

void SCharacter::GetMoveLimits(const SGameResource& game, int& terrain, int& corner) const {
  int placement = 5;
  corner = 2;
  if (GetKind() == kKindHeroine) {
    if (game.IsCoveredByCircle(circle::kCrossLiquids, *this) || game.IsFloorSkillActive(ability::kWaterWalk)) {
      placement = 3;
    } else if (game.HasEquippedCharm(item_kind::kWallWalkCharm)) {
      placement = 2;
      corner = 1;
    }
  } else if (GetKind() == kKindAlly && game.IsCoveredByCircle(circle::kCrossLiquids, *this)) {
    placement = 3;
  } else {
    const SFrequentCounts& count = FrequentCounts();
    if (count.wallWalker > 0) {
      placement = 2;
      corner = 1;
    } else if (count.flies > 0) {
      placement = 3;
    } else if (count.swims > 0) {
      placement = 4;
    }
  }
  // Terrain codes below the placement limit refuse a place.
  terrain = placement - 1;
}

// ------------------------------------------------------------------ the step test

bool SCharacter::TestStep(int d, SGameResource& game, bool swapAllowed, bool checkOccupants) const {
  return characters::TestStepWith(*this, d, game, swapAllowed, checkOccupants, characters::StepLimitsOf(*this, game),
                                  nullptr);
}

bool characters::TestStepWith(const SCharacter& c, int d, SGameResource& game, bool swapAllowed,
                              bool checkOccupants, const SMoveLimits& given,
                              const std::array<int, 9>* around) {
  SStepPlace place{&CharactersOf(game), &MapOf(game), -1};
  return TestStepAt(place, c, d, game, swapAllowed, checkOccupants, given, around);
}

namespace {

// Whether the terrain of the cell a step in direction d (0-7) leads to lets the mover in.
bool TargetTerrainAllows(const CMapControl& map, SCell target, int d, const SMoveLimits& limits) {
  const int t = map.GetCell(target.x, target.y).terrain;
  const bool dig = t == terrain::kDiggableWall && (limits.mayDig || (limits.digsOrthogonally && !IsDiagonal(d)));
  return t > limits.block || dig;
}

// What a diagonal step may pass: terrain above `corner`, and a diggable wall when `dig`.
struct SCornerRule {
  int corner;
  bool dig;
};

// The mover's corner rule where it stands: on a goal floor no corner is dug and every
// mover passes only terrain above 2.
SCornerRule CornerRuleAt(SStepPlace& place, SGameResource& game, const SMoveLimits& limits) {
  if (place.goalFloor < 0) place.goalFloor = game.IsGoalFloor() ? 1 : 0;
  if (place.goalFloor != 0) return {2, false};
  return {limits.corner, limits.mayDig};
}

// Whether a diagonal step may pass a corner of terrain `ct`.
bool CornerTerrainAllows(int ct, const SCornerRule& rule) {
  return ct > rule.corner || (ct == terrain::kDiggableWall && rule.dig);
}

}  // namespace

bool characters::TestStepAt(SStepPlace& place, const SCharacter& c, int d, SGameResource& game, bool swapAllowed,
                            bool checkOccupants, const SMoveLimits& given, const std::array<int, 9>* around) {
  CCharacterControl& roster = *place.roster;
  roster.swapPartner = kNoId;
  if (d < 0 || d > 7) return false;
  const int x = c.x, y = c.y;
  const SCell target = NeighbourOf(x, y, d);
  SCell corners[2];
  CornerCells(x, y, d, corners);
  const CMapControl& map = *place.map;
  if (!TargetTerrainAllows(map, target, d, given)) return false;
  const SCornerRule cornerRule = CornerRuleAt(place, game, given);
  const bool heroine = c.GetKind() == kKindHeroine;
  if (checkOccupants) {
    uint16_t partner = kNoId;
    if (swapAllowed && heroine) {
      const int slot = roster.FindLivingSlotAt(target.x, target.y);
      if (slot >= 0) {
        const SMonster& other = roster.GetSlot(slot);
        const bool swappable = (other.kind == kKindAlly || other.kind == kKindShopkeeper ||
                                other.kind == kKindResident) &&
                               other.bad.sleep == 0 && other.bad.paralysis == 0 && other.bad.frozen == 0 &&
                               other.CanStepTerrain((d + 4) & 7, game);
        if (!swappable) return false;
        partner = static_cast<uint16_t>(slot);
      }
    } else if ((around != nullptr ? (*around)[static_cast<size_t>((target.y - y + 1) * 3 + target.x - x + 1)]
                                  : roster.FindCharacterAt(target.x, target.y)) != -1) {
      return false;
    }
    roster.swapPartner = partner;
  }
  if (IsDiagonal(d)) {
    for (const SCell& corner : corners) {
      const int ct = map.GetCell(corner.x, corner.y).terrain;
      if (!CornerTerrainAllows(ct, cornerRule)) {
        roster.swapPartner = kNoId;
        return false;
      }
      if (heroine && ct <= terrain::kDiggableWall) game.wallStrike = 1;
    }
  }
  return true;
}

void characters::CStepTester::PrepareLimits() {
  // StepLimitsOf, with what the abilities decide kept for a look ahead (MovedForLook).
  const int kind = c_.GetKind();
  if (kind == kKindHeroine) {
    mover_ = 0;
    limits_ = StepLimitsOf(c_, game_);
  } else {
    mover_ = kind == kKindAlly ? 1 : 2;
    const bool onCircle = mover_ == 1 && game_.IsCoveredByCircle(circle::kCrossLiquids, c_);
    const SCharacter::SFrequentCounts& count = c_.FrequentCounts();
    offCircle_ = MoverLimits(count, false);
    onCircle_ = MoverLimits(count, true);
    limits_ = onCircle ? onCircle_ : offCircle_;
  }
  if (place_.roster == nullptr) place_ = SStepPlace{&CharactersOf(game_), &MapOf(game_), -1};
  ready_ = true;
  cellStale_ = false;
}

void characters::CStepTester::RefreshCellLimits() {
  cellStale_ = false;
  if (mover_ == 0)
    limits_ = StepLimitsOf(c_, game_);
  else if (mover_ == 1)
    limits_ = game_.IsCoveredByCircle(circle::kCrossLiquids, c_) ? onCircle_ : offCircle_;
  if (cachecheck::On()) {
    const SMoveLimits anew = StepLimitsOf(c_, game_);
    cachecheck::Compare("step limits kept through a look ahead",
                        limits_.block * 64 + limits_.corner * 4 + limits_.mayDig * 2 + limits_.digsOrthogonally,
                        anew.block * 64 + anew.corner * 4 + anew.mayDig * 2 + anew.digsOrthogonally);
  }
}

void characters::CStepTester::GatherAround() {
  Prepare();
  place_.roster->FindCharactersAround(c_.x, c_.y, around_);
  aroundReady_ = true;
}

bool characters::CStepTester::IsHeroine() const { return c_.GetKind() == kKindHeroine; }

bool characters::CStepTester::StepFree(int d) {
  CCharacterControl& roster = *place_.roster;
  roster.swapPartner = kNoId;
  if (d < 0 || d > 7) return false;
  const int x = c_.x, y = c_.y;
  int dx = 0, dy = 0;
  GetDirectionVector(d, dx, dy);
  const CMapControl& map = *place_.map;
  if (!TargetTerrainAllows(map, SCell{x + dx, y + dy}, d, limits_)) return false;
  if (around_[static_cast<size_t>((dy + 1) * 3 + dx + 1)] != -1) return false;
  if (IsDiagonal(d)) {
    const SCornerRule rule = CornerRuleAt(place_, game_, limits_);
    SCell corners[2];
    CornerCells(x, y, d, corners);
    for (const SCell& corner : corners)
      if (!CornerTerrainAllows(map.GetCell(corner.x, corner.y).terrain, rule)) return false;
  }
  return true;
}

bool characters::CStepTester::CanStepTerrain(int d) {
  Prepare();
  bool answer = false;
  if (heroine_ < 0) heroine_ = IsHeroine() ? 1 : 0;
  if (heroine_ == 0) {
    // The terrain alone, for anyone but the heroine, leaves nothing behind (her test marks
    // a wall struck), so the tests the greedy walks make by the hundred a turn are made
    // here without the rest of TestStepAt.
    if (d >= 0 && d <= 7 && TargetTerrainAllows(*place_.map, NeighbourOf(c_.x, c_.y, d), d, limits_)) {
      answer = true;
      if (IsDiagonal(d)) {
        const SCornerRule rule = CornerRuleAt(place_, game_, limits_);
        SCell corners[2];
        CornerCells(c_.x, c_.y, d, corners);
        for (const SCell& cell : corners)
          if (!CornerTerrainAllows(place_.map->GetCell(cell.x, cell.y).terrain, rule)) answer = false;
      }
    }
  } else {
    // The partner found by an outer test survives this inner one, as in CanStepTerrain.
    CCharacterControl& roster = *place_.roster;
    const uint16_t keep = roster.swapPartner;
    answer = TestStepAt(place_, c_, d, game_, false, false, limits_, nullptr);
    roster.swapPartner = keep;
  }
  if (cachecheck::On()) Check(d, false, answer);
  return answer;
}

int characters::CStepTester::FindCharacterToward(int d) {
  PrepareAround();
  int dx = 0, dy = 0;
  GetDirectionVector(d, dx, dy);
  return around_[static_cast<size_t>((dy + 1) * 3 + dx + 1)];
}

void characters::CStepTester::Check(int d, bool occupants, bool answer) {
  // The test from scratch, leaving the marks as the kept one left them.
  CCharacterControl& roster = CharactersOf(game_);
  const uint16_t partner = roster.swapPartner;
  const auto strike = game_.wallStrike;
  const bool anew = occupants ? c_.CanStep(d, game_, false) : c_.CanStepTerrain(d, game_);
  cachecheck::Compare("step test with kept limits", answer ? 1 : 0, anew ? 1 : 0);
  cachecheck::Compare("step test's swap partner", partner, roster.swapPartner);
  roster.swapPartner = partner;
  game_.wallStrike = strike;
}

bool SCharacter::CanStepTerrain(int d, SGameResource& game) const {
  // The partner found by an outer test survives this inner one.
  const uint16_t keep = CharactersOf(game).swapPartner;
  const bool ok = TestStep(d, game, false, false);
  CharactersOf(game).swapPartner = keep;
  return ok;
}

bool SCharacter::CanStep(int d, SGameResource& game, bool swapAllowed) const {
  return TestStep(d, game, swapAllowed, true);
}

bool SCharacter::CanStepOnto(int d, SGameResource& game, bool swapAllowed) const {
  if (!CanStep(d, game, swapAllowed)) return false;
  const SCell target = NeighbourOf(x, y, d);
  return game.map->GetCell(target.x, target.y).terrain != terrain::kIce;
}

// ------------------------------------------------------------------ striking

bool SCharacter::AttacksThroughCorners(const SGameResource& game) const {
  if (chosenSkill == ability::kSkillBlow) return true;
  if (GetKind() == kKindHeroine) return game.CountWeaponAbility(ability::kSureHit) >= 2;
  return CountAbilityUnsealed(ability::kSureBlows) >= 2;
}

bool SCharacter::IsFloatingOnWater(const SGameResource& game) const {
  return game.map->GetCell(x, y).terrain == terrain::kWater && FrequentCounts().swims > 0 &&
         !IsFireNatured();
}

bool SCharacter::IsInsideWall(const SGameResource& game) const {
  return game.map->GetCell(x, y).terrain == terrain::kDiggableWall;
}

bool SCharacter::CanReachTarget(const SCharacter& target, const SGameResource& game, bool& wallReach,
                                bool& swimmer, bool& longReach, bool firstCall) const {
  if (firstCall) {
    if (GetKind() == kKindHeroine) {
      wallReach = game.HasEquippedCharm(item_kind::kWallWalkCharm);
      swimmer = false;
      longReach = game.CountWeaponAbility(ability::kWaterSlayer) > 0 ||
                  game.CountWeaponAbility(ability::kWaterSureHit) > 0;
    } else {
      const SFrequentCounts& count = FrequentCounts();
      wallReach = count.wallWalker > 0;
      swimmer = count.swims > 0;
      longReach = count.hovers > 0;
    }
    if (chosenSkill == ability::kWaterBlow) longReach = true;
  }
  const bool onMap = target.x >= 0 && target.y >= 0 && target.x < IMapControl::kWidth &&
                     target.y < IMapControl::kHeight;
  if (!onMap) return false;
  if (!wallReach && target.IsInsideWall(game)) return false;
  if (swimmer || longReach) return true;
  return !target.IsFloatingOnWater(game);
}

bool SCharacter::CanAttackInDirection(int d, SGameResource& game, bool ignoreCorners) const {
  if (d < 0 || d > 7) return false;
  const SCell cell = NeighbourOf(x, y, d);
  const CCharacterControl& roster = CharactersOf(game);
  const int slot = roster.FindCharacterAt(cell.x, cell.y);
  if (slot == -1) return false;
  if (AttacksThroughCorners(game)) return true;
  const SCharacter& target = slot == kHeroine
                                 ? static_cast<const SCharacter&>(roster.GetPlayer())
                                 : roster.GetSlot(slot);
  bool wallReach = false, swimmer = false, longReach = false;
  if (!CanReachTarget(target, game, wallReach, swimmer, longReach, true)) return false;
  if (swimmer && !longReach && IsFloatingOnWater(game) != target.IsFloatingOnWater(game)) return false;
  const int cornerLimit = wallReach ? 1 : 2;
  const bool heroine = GetKind() == kKindHeroine;
  if (IsDiagonal(d) && !ignoreCorners) {
    SCell corners[2];
    CornerCells(x, y, d, corners);
    for (const SCell& c : corners) {
      const int t = game.map->GetCell(c.x, c.y).terrain;
      if (t <= cornerLimit) return false;
      if (heroine && t <= terrain::kDiggableWall) game.wallStrike = 1;
    }
  }
  if (heroine && game.map->GetCell(cell.x, cell.y).terrain <= terrain::kDiggableWall) game.wallStrike = 1;
  return true;
}

bool SCharacter::CanAttack(const SCharacter& target, SGameResource& game, bool ignoreCorners) const {
  if (!IsAdjacentOrSame(x, y, target.x, target.y)) return false;
  return CanAttackInDirection(DirectionToward(x, y, target.x, target.y), game, ignoreCorners);
}

// ------------------------------------------------------------------ perception

namespace {

// The roster's records: the exact types are far cheaper to test than a cast down the
// hierarchy, and the thinking asks who sees whom many times a turn. The type records are
// compared by address: two names that differ are compared as strings, which made every
// heroine as a target cost a string comparison; a type whose record sits elsewhere goes
// through the cast.
const SCharacter* AsCharacter(const ICharacter& c) {
  const std::type_info& type = typeid(c);
  if (&type == &typeid(SMonster)) return static_cast<const SMonster*>(&c);
  if (&type == &typeid(SPlayer)) return static_cast<const SPlayer*>(&c);
  return dynamic_cast<const SCharacter*>(&c);
}

// Whether `target` stands where `c` can see it by the rooms, the heroine's map knowledge
// aside.
bool InSightByRooms(const SCharacter& c, const CMapControl& map, const SGameResource& game,
                    const SCharacter& target, bool friendly, int dx, int dy) {
  const uint8_t room = map.GetCell(c.x, c.y).room;
  if ((room & 0x80) != 0) return dx <= 1 && dy <= 1;
  if (!friendly && IsDarkFloor(game) && (dx > 5 || dy > 5)) return false;
  if (map.GetCell(target.x, target.y).room == room || (dx <= 1 && dy <= 1)) return true;
  if (c.sleepDepth != 0) return false;
  return map.IsRoomAround(target.x, target.y, room);
}

// Whether `target` stands where `c` can see it, its invisibility aside: through walls
// within a wall walker's range, anywhere for the heroine who knows where everyone is, or
// by the rooms. Every test only reads, so the wall walker's count (an ability count, the
// costliest) is asked last, when neither of the others sees the target.
bool InSight(const SCharacter& c, const SGameResource& game, const SCharacter& target, bool friendly) {
  const int dx = std::abs(c.x - target.x);
  const int dy = std::abs(c.y - target.y);
  const CMapControl& map = MapOf(game);
  const int kind = c.GetKind();
  if (kind == kKindHeroine && (map.monsterPositionsKnown != 0 || map.corridorsVisible != 0)) return true;
  if (InSightByRooms(c, map, game, target, friendly, dx, dy)) return true;
  // The count only matters within the wider of the two ranges: most of a crowded floor
  // is farther.
  if (dx > 16 || dy > 16 || c.FrequentCounts().wallWalker <= 0) return false;
  const int range = kind == kKindAlly ? 10 : 16;
  return dx <= range && dy <= range;
}

}  // namespace

bool SCharacter::CanSee(const SGameResource& game, const ICharacter& other) const {
  const SCharacter* target = AsCharacter(other);
  if (target == nullptr) return false;
  const bool onMap = x >= 0 && y >= 0 && x < IMapControl::kWidth && y < IMapControl::kHeight;
  if (!onMap || bad.sleep != 0 || bad.blindness != 0 || bad.substitute != 0 || bad.frozen != 0 ||
      bad.paralysis != 0)
    return false;
  const int targetKind = target->GetKind();
  const bool friendly = GetKind() == kKindAlly && (targetKind == kKindHeroine || targetKind == kKindAlly);
  if (!friendly && target->IsStill()) return false;
  // An unfriendly target that is invisible is never seen. Every test here only reads, so
  // the costlier invisibility (an ability count) is asked last, of a target in sight:
  // most of a crowded floor is out of sight of any one monster.
  if (!InSight(*this, game, *target, friendly)) return false;
  return friendly || !target->IsInvisibleTo(game);
}

// ------------------------------------------------------------------ traps and turn flags

bool SCharacter::CanTriggerTraps(const SGameResource& game) const {
  if (GetKind() == kKindHeroine || game.IsCoveredByCircle(circle::kTrapsGoOff, *this)) return true;
  if (GetKind() == kKindAlly || FrequentCounts().flies > 0 || FrequentCounts().wallWalker > 0)
    return false;
  return game.dungeonData.floor.enemiesTriggerTraps;
}

bool SCharacter::IsImmovable(const SGameResource& game, bool strict) const {
  const int need = strict ? 2 : 1;
  if (GetKind() == kKindHeroine) return game.CountShieldAbility(ability::kWarpGuard) >= need;
  return CountAbilityUnsealed(ability::kWarpProof) >= need;
}

void SCharacter::RefreshTurnFlags(const SGameResource& game) {
  speedClass = GetSpeed(game) + 1;
  invisibleThisTurn = IsInvisibleTo(game) && !game.IsFloorSkillActive(ability::kTrueSight) ? 1 : 0;
  floating = IsFloatingOnWater(game) ? 1 : 0;
  hovering = FrequentCounts().hovers > 0 ? 1 : 0;
}

// ------------------------------------------------------------------ steps

void SCharacter::AdvanceCell() {
  const SCell next = NeighbourOf(x, y, direction);
  x = next.x;
  y = next.y;
}

void SCharacter::FaceToward(int tx, int ty) {
  if (tx == x && ty == y) return;
  direction = DirectionToward(x, y, tx, ty);
}

int SCharacter::MaybeTurnRandomly(SGameResource& game) {
  const int draw = static_cast<int>(game.rand.Get(12));
  if (draw < 8) direction = draw;
  return draw;
}

void SCharacter::StepForward(bool fast) {
  NoteMotionChange();
  previousX = x;
  previousY = y;
  AdvanceCell();
  const SGameConfig& config = GetGameConfig();
  const size_t mode = config.doubleSpeed != 0 ? 1 : 0;
  if (fast) {
    static constexpr int kDash[3] = {1, 2, 4};
    motionToX = x;
    motionToY = y;
    motionCode = 2;
    motionFrame = 0;
    motionLength = kDash[std::clamp(config.dashSpeed[mode], 0, 2)];
    return;
  }
  offsetX = (previousX - x) * 32;
  offsetY = (previousY - y) * 32;
  motionToX = x;
  motionToY = y;
  motionCode = 1;
  motionFrame = 0;
  int length = 16;
  const int speed = config.moveSpeed[mode];
  if (speed == 0) length /= 2;
  if (speed == 2) length *= 2;
  motionLength = std::max(length, 1);
}

void SCharacter::StepAndQueue(int d) {
  direction = d & 7;
  if (auto* monster = dynamic_cast<SMonster*>(this)) monster->speedGauge = 0;
  const SCell from{x, y};
  AdvanceCell();
  QueueStep({1, 0, x, y, direction, from.x, from.y});
}

void SCharacter::QueueStep(const SStepRecord& step) {
  NoteMotionChange();
  // The picture stays where it was: the character's cell moved under it.
  offsetX += (step.fromX - x) * 32;
  offsetY += (step.fromY - y) * 32;
  motionQueue.push_back(step);
}

namespace characters {

bool IsDarkFloor(const SGameResource& game) { return MapOf(game).darkFloor != 0; }

}  // namespace characters

void SCharacter::GetNeighbourCell(int d, int& nx, int& ny) const {
  const SCell c = NeighbourOf(x, y, d);
  nx = c.x;
  ny = c.y;
}

bool SCharacter::NeedsRoomPath(const SGameResource& game) const {
  const CMapControl& map = MapOf(game);
  const uint8_t room = map.GetCell(x, y).room;
  if (map.fixedMap == 0 && !map.IsSpecialRoom(room)) return false;
  if (IsNone16(monsterType)) return false;
  const SFrequentCounts& count = FrequentCounts();
  if (count.wallWalker > 0 || count.flies > 0) return false;
  return map.lavaFloor != 0 || count.swims == 0;
}

void SCharacter::Walk(SGameResource& game, bool dash, int targetX, int targetY, int behaviour) {
  const SCell old{x, y};
  const bool floatedBefore = IsFloatingOnWater(game);
  // The cell changes now; the walk is shown afterwards from the queued step.
  AdvanceCell();
  SStepRecord step{dash ? 2 : 1, dash ? -1 : 0, 0, 0, 0, old.x, old.y};
  const bool floatsNow = IsFloatingOnWater(game);
  if (floatsNow == floatedBefore) {
    const bool slides = FrequentCounts().flies == 0 && FrequentCounts().wallWalker == 0 &&
                        FrequentCounts().iceNature == 0;
    if (slides && game.map->GetCell(x, y).terrain == terrain::kIce && CanStep(direction, game, false)) {
      const SCell reached{x, y};
      AdvanceCell();
      step.motion = 4;
      if (destinationX == reached.x && destinationY == reached.y) {
        destinationX = x;
        destinationY = y;
      }
      if ((game.map->GetCell(x, y).room & 0x80) != 0 && (destinationX != x || destinationY != y)) {
        const bool near = IsAdjacentOrSame(x, y, destinationX, destinationY) &&
                          CanStepTerrain(DirectionToward(x, y, destinationX, destinationY), game);
        if (!near) {
          destinationX = x;
          destinationY = y;
        }
      }
    }
  } else {
    step.motion = 20;
    raisedDraw = 0;
  }
  step.x = x;
  step.y = y;
  step.direction = direction;
  if (behaviour == 7 && targetX >= 0) step.direction = DirectionToward(x, y, targetX, targetY);
  QueueStep(step);
  if (destinationX != -1) {
    const int before = GetChebyshevDistance(old.x, old.y, destinationX, destinationY);
    const int after = GetChebyshevDistance(x, y, destinationX, destinationY);
    if (after > before) {
      ++noProgress;
      if ((game.map->GetCell(x, y).room & 0x80) != 0) destinationX = -1;
    }
  }
  movedThisTurn = 1;
  turnDone = 0;
}
