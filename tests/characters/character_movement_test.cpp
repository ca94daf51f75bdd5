// Movement rules and perception on a small map: steps past wall corners, water and lava
// by ability, swapping places, striking neighbours, and sight in rooms and corridors.
#include <gtest/gtest.h>

#include "characters/character_movement.h"
#include "roster_fixture.h"

namespace {

using namespace characters;
using rosterfixture::SRosterGame;

constexpr uint8_t kFloor = 5;
constexpr uint8_t kWall = 2;
constexpr uint8_t kHardWall = 1;
constexpr uint8_t kLava = 3;
constexpr uint8_t kWater = 4;
constexpr uint8_t kIce = 10;
constexpr uint8_t kCorridor = 0x80;

enum EDir { kDown = 0, kDownLeft = 1, kLeft = 2, kUpLeft = 3, kUp = 4, kUpRight = 5, kRight = 6, kDownRight = 7 };

TEST(CharacterMovementTest, DirectionTowardACell) {
  struct SCase {
    int x, y, direction;
  };
  for (const SCase c : {SCase{13, 11, 6}, SCase{12, 11, 7}, SCase{10, 9, 4}, SCase{9, 12, 1},
                        SCase{10, 10, 6}, SCase{7, 10, 2}, SCase{8, 8, 3}, SCase{10, 14, 0},
                        SCase{13, 8, 5}})
    EXPECT_EQ(DirectionToward(10, 10, c.x, c.y), c.direction) << c.x << "," << c.y;
}

// A 3x3 floor around (10, 10) with the cell to the right and the one below set.
struct SCornerCase {
  uint8_t right, below;
  bool defaultMover, hasAbility434;
};

TEST(CharacterMovementTest, DiagonalStepsPastCorners) {
  // Stepping down-right from (10, 10): the corner cells are (11, 10) and (10, 11).
  const SCornerCase cases[] = {
      {kFloor, kFloor, true, true},      {kWall, kFloor, false, false},
      {kFloor, kHardWall, false, false}, {0, kFloor, false, false},
      {kWater, kFloor, true, true},      {kLava, kWater, true, true},
  };
  for (const SCornerCase& c : cases) {
    SRosterGame t;
    t.Fill(8, 8, 12, 12, kFloor, 1);
    t.map().GetCell(11, 10).terrain = c.right;
    t.map().GetCell(10, 11).terrain = c.below;
    SMonster& m = t.AddMonster(5, 10, 10);
    EXPECT_EQ(m.CanStepTerrain(kDownRight, *t.game), c.defaultMover)
        << int(c.right) << "/" << int(c.below);
    // A wall walker (ability 375) passes every corner above terrain 1.
    m.abilities[0] = 375;
    EXPECT_EQ(m.CanStepTerrain(kDownRight, *t.game), c.right > 1 && c.below > 1)
        << int(c.right) << "/" << int(c.below);
  }
}

// On a goal floor a wall walker passes a wall corner no more than anyone: the step test
// and the step tester's test of the terrain alone keep the same rule.
TEST(CharacterMovementTest, OnAGoalFloorAWallWalkerPassesNoWallCorner) {
  for (const bool goal : {false, true}) {
    SRosterGame t;
    t.Fill(8, 8, 12, 12, kFloor, 1);
    t.map().GetCell(11, 10).terrain = kWall;
    t.game->baseData.goalFloors = {goal ? t.game->floor : t.game->floor + 5};
    t.game->subFloor = 0;
    SMonster& m = t.AddMonster(5, 10, 10);
    m.abilities[0] = 375;
    EXPECT_EQ(m.CanStepTerrain(kDownRight, *t.game), !goal) << (goal ? "goal floor" : "other floor");
    CStepTester steps(m, *t.game);
    EXPECT_EQ(steps.CanStepTerrain(kDownRight), !goal) << (goal ? "goal floor" : "other floor");
    EXPECT_TRUE(steps.CanStepTerrain(kLeft));
  }
}

TEST(CharacterMovementTest, WaterAndLavaByAbility) {
  struct SCase {
    uint16_t ability;  // 0xFFFF none
    bool water, lava, wall;
  };
  const SCase cases[] = {
      {0xFFFF, false, false, false},  // floor only
      {380, true, false, false},      // a swimmer enters water
      {381, true, true, false},       // a flyer crosses both liquids
      {375, true, true, true},        // a wall walker goes through diggable walls too
      {434, false, false, true},      // a digger enters a wall orthogonally
  };
  for (const SCase& c : cases) {
    SRosterGame t;
    t.Fill(8, 8, 14, 12, kFloor, 1);
    t.map().GetCell(11, 10).terrain = kWater;
    t.map().GetCell(9, 10).terrain = kLava;
    t.map().GetCell(10, 11).terrain = kWall;
    SMonster& m = t.AddMonster(5, 10, 10);
    m.abilities[0] = c.ability;
    EXPECT_EQ(m.CanStepTerrain(kRight, *t.game), c.water) << c.ability;
    EXPECT_EQ(m.CanStepTerrain(kLeft, *t.game), c.lava) << c.ability;
    EXPECT_EQ(m.CanStepTerrain(kDown, *t.game), c.wall) << c.ability;
  }
  // The digger may not enter the wall diagonally.
  SRosterGame t;
  t.Fill(8, 8, 14, 12, kFloor, 1);
  t.map().GetCell(11, 11).terrain = kWall;
  SMonster& m = t.AddMonster(5, 10, 10);
  m.abilities[0] = 434;
  EXPECT_FALSE(m.CanStepTerrain(kDownRight, *t.game));
  EXPECT_TRUE(m.CanStepTerrain(kRight, *t.game));
}

TEST(CharacterMovementTest, TheHeroineCrossesLiquidsWithHerSkillAndDigsWithAnother) {
  SRosterGame t;
  t.Fill(8, 8, 14, 12, kFloor, 1);
  t.map().GetCell(11, 10).terrain = kWater;
  t.map().GetCell(10, 11).terrain = kWall;
  SPlayer& h = t.heroine();
  h.x = h.y = 10;
  EXPECT_FALSE(h.CanStepTerrain(kRight, *t.game));
  t.game->floorSkillFlags[static_cast<size_t>(CAbilityControl::GetOncePerFloorFlagIndex(508))] = 1;
  EXPECT_TRUE(h.CanStepTerrain(kRight, *t.game));
  EXPECT_FALSE(h.CanStepTerrain(kDown, *t.game));
  t.game->floorSkillFlags[static_cast<size_t>(CAbilityControl::GetOncePerFloorFlagIndex(512))] = 1;
  EXPECT_TRUE(h.CanStepTerrain(kDown, *t.game));
  // Her digging lets her cut a wall corner too.
  EXPECT_TRUE(h.CanStepTerrain(kDownRight, *t.game));
}

TEST(CharacterMovementTest, OccupiedCellsAndSwappingPlaces) {
  SRosterGame t;
  t.Fill(8, 8, 14, 12, kFloor, 1);
  SPlayer& h = t.heroine();
  h.x = h.y = 10;
  SMonster& ally = t.roster().GetSlot(0);
  ally.kind = kKindAlly;
  ally.monsterType = 24;
  ally.x = 11;
  ally.y = 10;
  t.roster().RegisterSlot(0);
  EXPECT_FALSE(h.CanStep(kRight, *t.game, false));
  EXPECT_TRUE(h.CanStep(kRight, *t.game, true));
  EXPECT_EQ(t.roster().swapPartner, 0);
  ally.bad.sleep = 3;  // a sleeping ally blocks her
  EXPECT_FALSE(h.CanStep(kRight, *t.game, true));
  EXPECT_EQ(t.roster().swapPartner, 0xFFFF);
  // A monster never swaps, and it is blocked by the heroine.
  SMonster& m = t.AddMonster(5, 9, 10);
  EXPECT_FALSE(h.CanStep(kLeft, *t.game, true));
  EXPECT_FALSE(m.CanStep(kRight, *t.game, true));
  // Ice refuses a dash onto it.
  t.map().GetCell(10, 9).terrain = kIce;
  EXPECT_TRUE(h.CanStep(kUp, *t.game, false));
  EXPECT_FALSE(h.CanStepOnto(kUp, *t.game, false));
}

// The step tester of anyone but the heroine answers every way as the character's own step
// test does, next to walls, liquids, wall corners and occupants, with and without
// abilities, and leaves no swap partner behind.
TEST(CharacterMovementTest, AMonstersStepTesterAnswersAsItsStepTest) {
  for (const uint16_t ability : {uint16_t{0xFFFF}, uint16_t{375}, uint16_t{380}, uint16_t{434}}) {
    SRosterGame t;
    t.Fill(7, 7, 13, 13, kFloor, 1);
    t.map().GetCell(11, 10).terrain = kWater;
    t.map().GetCell(9, 10).terrain = kWall;
    t.map().GetCell(10, 11).terrain = kHardWall;
    t.map().GetCell(11, 9).terrain = kLava;
    SPlayer& h = t.heroine();
    h.x = 9;
    h.y = 9;
    t.AddMonster(6, 11, 11);
    SMonster& m = t.AddMonster(5, 10, 10);
    m.abilities[0] = ability;
    for (int d = 0; d < 8; ++d) {
      const bool own = m.CanStep(d, *t.game, false);
      t.roster().swapPartner = 3;
      CStepTester steps(m, *t.game);
      EXPECT_EQ(steps.CanStep(d), own) << "ability " << ability << " way " << d;
      EXPECT_EQ(t.roster().swapPartner, 0xFFFF) << "ability " << ability << " way " << d;
    }
  }
  // Sanity of the cases: the heroine and the other monster block, the floor does not.
  SRosterGame t;
  t.Fill(7, 7, 13, 13, kFloor, 1);
  t.heroine().x = t.heroine().y = 9;
  SMonster& m = t.AddMonster(5, 10, 10);
  t.AddMonster(6, 11, 11);
  CStepTester steps(m, *t.game);
  EXPECT_FALSE(steps.CanStep(kUpLeft));
  EXPECT_FALSE(steps.CanStep(kDownRight));
  EXPECT_TRUE(steps.CanStep(kUp));
}

// A look ahead moves the character and tests again from the new cell: the answers are the
// character's own step tests there, and an ally's circle that lets it cross liquids is
// asked again at every cell.
TEST(CharacterMovementTest, AStepTesterMovedForALookAheadAnswersFromTheNewCell) {
  for (const bool ally : {false, true}) {
    SRosterGame t;
    t.Fill(7, 7, 15, 13, kFloor, 1);
    t.map().GetCell(12, 9).terrain = kWater;
    t.map().GetCell(10, 11).terrain = kWall;
    SMonster& m = t.AddMonster(ally ? 0 : 5, 10, 10);
    if (ally) m.kind = kKindAlly;
    CStepTester steps(m, *t.game);
    for (int d = 0; d < 8; ++d) EXPECT_EQ(steps.CanStepTerrain(d), m.CanStepTerrain(d, *t.game)) << d;
    const bool crossing[] = {true, false, true};
    for (int step = 0; step < 3; ++step) {
      m.x = 11 + step;
      m.direction = kRight;
      // The circle under an ally decides on each cell (a floor-wide circle covers every
      // cell alike).
      t.circles().ClearFloor();
      if (crossing[step]) t.CoverWithCircle(231);
      steps.MovedForLook();
      for (int d = 0; d < 8; ++d)
        EXPECT_EQ(steps.CanStepTerrain(d), m.CanStepTerrain(d, *t.game))
            << (ally ? "ally" : "monster") << " at " << m.x << " way " << d;
    }
    // From (13, 10) the water lies up-left; an ally on the circle may go there.
    t.circles().ClearFloor();
    t.CoverWithCircle(231);
    steps.MovedForLook();
    EXPECT_EQ(steps.CanStepTerrain(kUpLeft), ally);
  }
}

TEST(CharacterMovementTest, StrikingPastCornersAndFloatingTargets) {
  SRosterGame t;
  t.Fill(8, 8, 14, 12, kFloor, 1);
  SMonster& a = t.AddMonster(5, 10, 10);
  SMonster& b = t.AddMonster(6, 11, 11);
  EXPECT_TRUE(a.CanAttack(b, *t.game, false));
  t.map().GetCell(11, 10).terrain = kWall;
  EXPECT_FALSE(a.CanAttack(b, *t.game, false));
  EXPECT_TRUE(a.CanAttack(b, *t.game, true));
  // Two copies of ability 453 strike through corners.
  a.abilities[0] = a.abilities[1] = 453;
  EXPECT_TRUE(a.CanAttack(b, *t.game, false));
  a.abilities[0] = a.abilities[1] = 0xFFFF;
  t.map().GetCell(11, 10).terrain = kFloor;
  // A swimmer floating on water cannot be struck by a non-swimmer without long reach.
  t.map().GetCell(11, 11).terrain = kWater;
  b.abilities[0] = 380;
  EXPECT_TRUE(b.IsFloatingOnWater(*t.game));
  EXPECT_FALSE(a.CanAttack(b, *t.game, false));
  a.abilities[0] = 433;  // long reach
  EXPECT_TRUE(a.CanAttack(b, *t.game, false));
  // A swimmer on land cannot strike a floating swimmer.
  a.abilities[0] = 380;
  EXPECT_FALSE(a.CanAttack(b, *t.game, false));
  // Not adjacent: no blow.
  b.x = 13;
  EXPECT_FALSE(a.CanAttack(b, *t.game, false));
}

TEST(CharacterPerceptionTest, SightInRoomsAndCorridors) {
  SRosterGame t;
  t.Fill(0, 0, 30, 20, 0, kCorridor);  // rock around
  t.Fill(2, 2, 12, 10, kFloor, 1);     // room 1
  t.Fill(13, 6, 25, 6, kFloor, kCorridor);
  SMonster& looker = t.AddMonster(5, 3, 3);
  struct SCase {
    int x, y;
    bool lit, dark;
  };
  const SCase inRoom[] = {
      {11, 9, true, false},   // far corner of the room: only on a lit floor
      {7, 7, true, true},     // within five cells
      {13, 6, true, false},   // in the doorway (its 3x3 block touches the room), far
      {16, 6, false, false},  // down the corridor
  };
  for (const SCase& c : inRoom) {
    SMonster& target = t.AddMonster(6, c.x, c.y);
    t.map().monsterPositionsKnown = false;
    rosterfixture::SetDarkFloor(*t.game, false);
    EXPECT_EQ(looker.CanSee(*t.game, target), c.lit) << c.x << "," << c.y;
    rosterfixture::SetDarkFloor(*t.game, true);
    EXPECT_EQ(looker.CanSee(*t.game, target), c.dark) << c.x << "," << c.y;
    t.roster().RemoveCharacter(6, *t.game);
  }
  rosterfixture::SetDarkFloor(*t.game, false);
  // In a corridor only the eight neighbours are seen, even on a lit floor.
  looker.x = 18;
  looker.y = 6;
  SMonster& near = t.AddMonster(6, 19, 6);
  SMonster& far = t.AddMonster(7, 21, 6);
  EXPECT_TRUE(looker.CanSee(*t.game, near));
  EXPECT_FALSE(looker.CanSee(*t.game, far));
  // Asleep or blind: nothing.
  looker.bad.blindness = 2;
  EXPECT_FALSE(looker.CanSee(*t.game, near));
  looker.bad.blindness = 0;
  // An invisible target is not seen, a target in a pot neither.
  near.good.invisibility = 4;
  EXPECT_FALSE(looker.CanSee(*t.game, near));
  near.good.invisibility = 0;
  near.good.potStay = 2;
  EXPECT_FALSE(looker.CanSee(*t.game, near));
  near.good.potStay = 0;
  // An ally sees an invisible ally, in sight or not as anyone is; a monster does not.
  near.good.invisibility = 4;
  far.good.invisibility = 4;
  looker.kind = near.kind = far.kind = kKindAlly;
  EXPECT_TRUE(looker.CanSee(*t.game, near));
  EXPECT_FALSE(looker.CanSee(*t.game, far));
  looker.kind = kKindMonster;
  EXPECT_FALSE(looker.CanSee(*t.game, near));
  near.kind = far.kind = kKindMonster;
  near.good.invisibility = far.good.invisibility = 0;
  // The heroine sees everyone while monster positions are known.
  SPlayer& h = t.heroine();
  h.x = 3;
  h.y = 3;
  EXPECT_FALSE(h.CanSee(*t.game, far));
  t.map().monsterPositionsKnown = true;
  EXPECT_TRUE(h.CanSee(*t.game, far));
}

TEST(CharacterMovementTest, TrapsGoOffUnderTheHeroineAndByTheFloorSetting) {
  SRosterGame t;
  SMonster& m = t.AddMonster(5, 3, 3);
  EXPECT_TRUE(t.heroine().CanTriggerTraps(*t.game));
  EXPECT_FALSE(m.CanTriggerTraps(*t.game));
  t.game->dungeonData.floor.enemiesTriggerTraps = true;
  EXPECT_TRUE(m.CanTriggerTraps(*t.game));
  m.abilities[0] = 381;  // a flyer never does
  EXPECT_FALSE(m.CanTriggerTraps(*t.game));
  m.kind = kKindAlly;
  m.abilities[0] = 0xFFFF;
  EXPECT_FALSE(m.CanTriggerTraps(*t.game));
}

TEST(CharacterMovementTest, PlacementLimitsByAbility) {
  SRosterGame t;
  SMonster& m = t.AddMonster(5, 3, 3);
  struct SCase {
    uint16_t ability;
    int terrain, corner;
  };
  for (const SCase c : {SCase{0xFFFF, 4, 2}, SCase{380, 3, 2}, SCase{381, 2, 2}, SCase{375, 1, 1}}) {
    m.abilities[0] = c.ability;
    int terrain = -1, corner = -1;
    m.GetMoveLimits(*t.game, terrain, corner);
    EXPECT_EQ(terrain, c.terrain) << c.ability;
    EXPECT_EQ(corner, c.corner) << c.ability;
  }
}

}  // namespace

namespace {

TEST(CharacterRosterPassTest, WhoTheHeroineSeesInARoomAndInACorridor) {
  SRosterGame t;
  t.Fill(0, 0, 40, 20, 0, kCorridor);
  t.Fill(2, 2, 14, 10, kFloor, 1);
  t.Fill(15, 6, 30, 6, kFloor, kCorridor);
  SPlayer& h = t.heroine();
  h.x = 3;
  h.y = 3;
  SMonster& far = t.AddMonster(5, 13, 9);
  SMonster& jumper = t.AddMonster(6, 20, 6);
  SMonster& box = t.AddMonster(7, 4, 4);
  box.kind = kKindBox;
  t.roster().UpdateVisibility(*t.game);
  EXPECT_TRUE(far.IsVisible());
  EXPECT_FALSE(jumper.IsVisible());
  EXPECT_FALSE(box.IsVisible());  // boxes show once their cell is explored
  t.map().GetCell(4, 4).explored = 1;
  jumper.motionCode = kMotionHighJump;  // seen from anywhere in the room
  rosterfixture::SetDarkFloor(*t.game, true);
  t.roster().UpdateVisibility(*t.game);
  EXPECT_FALSE(far.IsVisible());  // more than five cells away on a dark floor
  EXPECT_TRUE(box.IsVisible());
  rosterfixture::SetDarkFloor(*t.game, false);
  t.roster().UpdateVisibility(*t.game);
  EXPECT_TRUE(jumper.IsVisible());
  // In a corridor, even on a lit floor, only the neighbours.
  h.x = 24;
  h.y = 6;
  jumper.motionCode = kMotionIdle;
  jumper.x = 25;
  far.x = 27;
  far.y = 6;
  t.roster().UpdateVisibility(*t.game);
  EXPECT_TRUE(jumper.IsVisible());
  EXPECT_FALSE(far.IsVisible());
  t.map().monsterPositionsKnown = 1;
  t.roster().UpdateVisibility(*t.game);
  EXPECT_TRUE(far.IsVisible());
}

TEST(CharacterRosterPassTest, FacingTheNextNeighbourCyclesAndKeepsTheFacingWithNone) {
  SRosterGame t;
  t.Fill(0, 0, 20, 20, kFloor, 1);
  SPlayer& h = t.heroine();
  h.x = h.y = 10;
  h.direction = 3;
  int cycle = 0;
  t.roster().FaceNextVisibleCharacter(*t.game, cycle);
  EXPECT_EQ(h.direction, 3);
  SMonster& right = t.AddMonster(5, 11, 10);
  SMonster& below = t.AddMonster(6, 10, 11);
  right.visibleFlag = below.visibleFlag = 1;
  // The list is right (6), below (0); index i faces entry n - 1 - i.
  const std::pair<int, int> presses[] = {{0, 0}, {1, 6}, {2, 0}, {-1, 6}, {-4, 0}};
  for (const auto& [index, facing] : presses) {
    cycle = index;
    t.roster().FaceNextVisibleCharacter(*t.game, cycle);
    EXPECT_EQ(h.direction, facing) << index;
    EXPECT_GE(cycle, 0) << index;
  }
  h.bad.blindness = 1;
  h.direction = 3;
  t.roster().FaceNextVisibleCharacter(*t.game, cycle);
  EXPECT_EQ(h.direction, 3);
}

TEST(CharacterRosterPassTest, MonsterHouseSleepersAndWakingARoom) {
  SRosterGame t;
  t.Fill(0, 0, 20, 20, kFloor, 1);
  SMonster& inHouse = t.AddMonster(5, 3, 3);
  SMonster& outside = t.AddMonster(6, 8, 8);
  t.map().GetCell(3, 3).pendingTerrain = kFloor;
  outside.sleepDepth = 7;
  t.roster().MarkMonsterHouseSleepers(*t.game);
  EXPECT_EQ(inHouse.sleepDepth, 7);
  EXPECT_EQ(outside.sleepDepth, 6);
  t.roster().WakeRoomSleepers(*t.game, 2);
  EXPECT_EQ(outside.sleepDepth, 6);
  t.roster().WakeRoomSleepers(*t.game, 1);
  EXPECT_EQ(outside.sleepDepth, 0);
  EXPECT_EQ(inHouse.sleepDepth, 7);
}

TEST(CharacterMovementTest, AWalkerSlidesOnIceOnceAndCountsLostGround) {
  SRosterGame t;
  t.Fill(0, 0, 20, 20, kFloor, 1);
  t.Fill(5, 5, 9, 5, kIce, 1);
  SMonster& m = t.AddMonster(5, 4, 5);
  m.direction = kRight;
  m.destinationX = 2;
  m.destinationY = 5;
  m.Walk(*t.game, false, -1, -1, 0);
  EXPECT_EQ(m.x, 6);  // slid one cell further, not along the whole ice
  ASSERT_EQ(m.motionQueue.size(), 1u);
  EXPECT_EQ(m.motionQueue.back().motion, kMotionIceSlide);
  EXPECT_EQ(m.noProgress, 1);
  EXPECT_EQ(m.movedThisTurn, 1);
  // A flyer does not slide.
  SMonster& f = t.AddMonster(6, 4, 7);
  f.abilities[0] = 381;
  t.map().GetCell(5, 7).terrain = kIce;
  f.direction = kRight;
  f.Walk(*t.game, true, -1, -1, 0);
  EXPECT_EQ(f.x, 5);
  EXPECT_EQ(f.motionQueue.back(), (SStepRecord{kMotionDash, -1, 5, 7, kRight, 4, 7}));
}

}  // namespace

namespace {

TEST(CharacterRosterPassTest, APlacementCellIsFreeAndWithinTheCharactersLimits) {
  SRosterGame t;
  t.Fill(0, 0, 20, 20, kWater, 1);
  t.Fill(9, 9, 11, 11, kFloor, 1);
  SMonster& a = t.AddMonster(5, 10, 10);
  SMonster& b = t.AddMonster(6, 10, 10);  // on the same cell: it must move
  int x = -1, y = -1;
  ASSERT_TRUE(t.roster().FindPlacementCell(*t.game, 6, 10, 10, kUp, x, y));
  EXPECT_NE(std::make_pair(x, y), std::make_pair(10, 10));
  EXPECT_EQ(t.map().GetCell(x, y).terrain, kFloor);
  // With every floor cell around taken, only a swimmer finds a cell (in the water).
  for (int slot = 7; slot < 15; ++slot) {
    const int i = slot - 7;
    const int cells[8][2] = {{9, 9}, {10, 9}, {11, 9}, {9, 10}, {11, 10}, {9, 11}, {10, 11}, {11, 11}};
    t.AddMonster(slot, cells[i][0], cells[i][1]);
  }
  EXPECT_FALSE(t.roster().FindPlacementCell(*t.game, 6, 10, 10, kUp, x, y));
  b.abilities[0] = 380;
  ASSERT_TRUE(t.roster().FindPlacementCell(*t.game, 6, 10, 10, kUp, x, y));
  EXPECT_EQ(t.map().GetCell(x, y).terrain, kWater);
  (void)a;
}

}  // namespace
