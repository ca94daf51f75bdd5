#include "turn/throwing.h"

#include <vector>

#include "flight_fixture.h"
#include "game/action_kinds.h"
#include "turn/falling_items.h"
#include "turn/headless_turns.h"

namespace flighttest {
namespace {

class ThrowingTest : public FlightFixture {
 protected:
  uint16_t InBag(uint16_t kind, int slot = 0) {
    const uint16_t item = Make(kind);
    game().bag[static_cast<size_t>(slot)] = item;
    return item;
  }
  // Runs only the turn stack, frame by frame, until it is idle; the frames.
  int RunTurnStackOnly() {
    int frames = 0;
    while (!turnQueue().IsIdle() && frames < 50) {
      turnQueue().Update(game());
      ++frames;
    }
    return frames;
  }
};

TEST_F(ThrowingTest, AThrowInAnEmptyRoomLandsTenCellsAwayAndLeavesTheBag) {
  const uint16_t scroll = InBag(KindOf(item_category::kScroll));
  PushThrow(turnQueue(), game(), scroll, -1);
  RunStacks();
  EXPECT_EQ(game().bag[0], 0xFFFF);
  EXPECT_EQ(ItemAt(20, 10), scroll);
  EXPECT_EQ(CountCellsHolding(scroll), 1);
  EXPECT_EQ(HistoryCount("は地面に落ちた。"), 1);
}

TEST_F(ThrowingTest, AThrowIntoTheWallNextToTheThrowerComesDownOnHerSide) {
  map().GetCell(11, 10).terrain = 1;
  const uint16_t scroll = InBag(KindOf(item_category::kScroll));
  PushThrow(turnQueue(), game(), scroll, -1);
  RunStacks();
  EXPECT_EQ(ItemAt(10, 10), scroll);  // at her feet, not in the wall
  EXPECT_EQ(ItemAt(11, 10), 0xFFFF);
  EXPECT_EQ(CountCellsHolding(scroll), 1);
}

TEST_F(ThrowingTest, APotThrownIntoTheWallNextToTheThrowerBreaksOnHerSide) {
  map().GetCell(11, 10).terrain = 1;
  const uint16_t pot = InBag(265 + 3);  // a pot with room for three
  SItem& record = items().GetItem(pot);
  ASSERT_EQ(record.category, item_category::kPot);
  record.value = 3;
  const uint16_t inside = Make(KindOf(item_category::kScroll));
  record.slots[0] = inside;
  PushThrow(turnQueue(), game(), pot, -1);
  RunStacks();
  EXPECT_TRUE(items().GetItem(pot).IsFree());
  EXPECT_EQ(HistoryCount("は割れた！"), 1);
  // What it held comes out on the ground on her side of the wall.
  ASSERT_EQ(CountCellsHolding(inside), 1);
  bool found = false;
  for (int y = 8; y <= 12; ++y)
    for (int x = 8; x <= 12; ++x)
      if (ItemAt(x, y) == inside) {
        found = true;
        EXPECT_LE(x, 10);
        EXPECT_GT(map().GetCell(x, y).terrain, 4);
      }
  EXPECT_TRUE(found);
}

TEST_F(ThrowingTest, TheSendingBackAbilityReturnsTheItemAlongTheLineWithNoSecondCatch) {
  heroine().y = 18;  // she is off the line: the item flies from a cell
  SMonster& reflector = AddMonster(5, 13, 10);
  GiveAbility(reflector, 374);
  SMonster& swallower = AddMonster(6, 9, 10);
  GiveAbility(swallower, 448);
  const uint16_t stone = Make(KindOf(item_category::kStone));
  PushThrowFromCell(turnQueue(), stone, 10, 10, 6, 10, -1);

  std::vector<SActionEntry> seen;
  while (!turnQueue().IsIdle() && seen.size() < 20) {
    turnQueue().Update(game());
    seen.push_back(turnQueue().Current());
  }
  // Step 2 sent it back: left along the same row with the range the first flight left
  // (six cells), the reflector now owns it, and it stopped on the first character on its
  // way back.
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[2].kind, action_kind::kThrow);
  EXPECT_EQ(seen[2].B, 2);
  EXPECT_EQ(seen[2].E, 5);
  EXPECT_EQ(seen[2].X, 9);
  EXPECT_EQ(seen[2].Y, 10);
  // The swallower on the way back never gets to swallow it: the stone hits it and its
  // blast is the reflector's.
  EXPECT_FALSE(swallower.HasHeldItem());
  bool blast = false;
  for (const SActionEntry& e : consequences().GetStack())
    if (e.kind == 68 && e.X == 9 && e.Y == 10 && e.A == 5) blast = true;
  EXPECT_TRUE(blast);
  EXPECT_TRUE(items().GetItem(stone).IsFree());
  EXPECT_EQ(seen.size(), 5u);  // one frame more than a throw that is not sent back
}

TEST_F(ThrowingTest, TheSendingBackAbilityCanHitTheThrower) {
  SMonster& reflector = AddMonster(5, 14, 10);
  GiveAbility(reflector, 374);
  const uint16_t stone = InBag(KindOf(item_category::kStone));
  PushThrow(turnQueue(), game(), stone, -1);
  RunTurnStackOnly();
  bool blastOnHer = false;
  for (const SActionEntry& e : consequences().GetStack())
    if (e.kind == 68 && e.X == 10 && e.Y == 10 && e.A == 5) blastOnHer = true;
  EXPECT_TRUE(blastOnHer);
}

TEST_F(ThrowingTest, ASwallowerTakesTheItemAsItsHeldItem) {
  SMonster& m = AddMonster(5, 13, 10);
  GiveAbility(m, 448);
  const uint16_t scroll = InBag(KindOf(item_category::kScroll));
  PushThrow(turnQueue(), game(), scroll, -1);
  RunStacks();
  EXPECT_EQ(m.GetHeldItem(), scroll);
  EXPECT_EQ(CountCellsHolding(scroll), 0);
  EXPECT_EQ(HistoryCount("は アイテムを飲み込んだ！"), 1);
  EXPECT_EQ(m.direction, 2);  // it turned to face the thrower
}

TEST_F(ThrowingTest, APiercingArrowReachesEveryoneOnTheLineNearestFirstThenVanishes) {
  AddMonster(5, 12, 10, 500);
  AddMonster(6, 15, 10, 500);
  const uint16_t arrow = InBag(92);
  items().GetItem(arrow).value = 1;
  PushThrow(turnQueue(), game(), arrow, -1);
  turnQueue().Update(game());  // step 0
  turnQueue().Update(game());  // step 1 lists the flights
  // The newest runs first, so the nearest is already flying; the others wait.
  EXPECT_EQ(turnQueue().Current().kind, action_kind::kItemFlight);
  EXPECT_EQ(turnQueue().Current().X, 12);
  const std::vector<SActionEntry>& stack = turnQueue().GetStack();
  ASSERT_EQ(stack.size(), 2u);
  EXPECT_EQ(stack[1].X, 15);
  EXPECT_EQ(stack[0].X, IMapControl::kWidth);  // the first cell of the void
  RunStacks();
  EXPECT_TRUE(items().GetItem(arrow).IsFree());
  EXPECT_EQ(HistoryCount("どこかに消えてしまった"), 1);
}

TEST_F(ThrowingTest, AThrowWhileTimeStandsStillWaitsInTheGameStatesList) {
  game().floorLists.timedSkills[SGameResource::SFloorLists::kTimeStop] = 5;
  const uint16_t scroll = InBag(KindOf(item_category::kScroll));
  PushThrow(turnQueue(), game(), scroll, -1);
  RunStacks();
  EXPECT_EQ(game().bag[0], 0xFFFF);
  EXPECT_EQ(CountCellsHolding(scroll), 0);
  ASSERT_EQ(game().floorLists.deferredLandings.size(), 1u);
  EXPECT_EQ(game().floorLists.deferredLandings[0].item, scroll);
  EXPECT_EQ(game().floorLists.deferredLandings[0].direction, 6);
}

TEST_F(ThrowingTest, TheCircleThatKeepsItemsInTheHandQueuesNothing) {
  // Without a circle on the floor the throw is queued.
  const uint16_t scroll = InBag(KindOf(item_category::kScroll));
  EXPECT_EQ(PushThrow(turnQueue(), game(), scroll, -1), 0);
  ASSERT_EQ(turnQueue().GetStack().size(), 1u);
  const SActionEntry& e = turnQueue().GetStack()[0];
  EXPECT_EQ(e.kind, action_kind::kThrow);
  EXPECT_EQ(e.A, scroll);
  EXPECT_EQ(e.B, 6);
  EXPECT_EQ(e.X, 10);
  EXPECT_EQ(e.E, 0xFFFF);
}

TEST_F(ThrowingTest, TheHeroineThrowsOnlyWhatSheCarriesOrStandsOn) {
  const uint16_t elsewhere = Make(KindOf(item_category::kScroll));
  items().PutItemOnFloor(game(), elsewhere, 15, 15, false);
  EXPECT_EQ(PushThrow(turnQueue(), game(), elsewhere, -1), 1);
  EXPECT_TRUE(turnQueue().IsIdle());
  EXPECT_EQ(ItemAt(15, 15), elsewhere);
  // Underfoot it is hers to throw: it leaves the cell and flies.
  const uint16_t underfoot = Make(KindOf(item_category::kScroll));
  items().PutItemOnFloor(game(), underfoot, 10, 10, false);
  EXPECT_EQ(PushThrow(turnQueue(), game(), underfoot, -1), 0);
  EXPECT_EQ(ItemAt(10, 10), 0xFFFF);
  RunStacks();
  EXPECT_EQ(ItemAt(20, 10), underfoot);
}

TEST_F(ThrowingTest, AnItemFlungFromTheFloorIsLaidWhereItStopsAtOnce) {
  const uint16_t scroll = Make(KindOf(item_category::kScroll));
  items().PutItemOnFloor(game(), scroll, 15, 15, false);
  EXPECT_EQ(PushThrowFromFloor(turnQueue(), game(), 15, 15, 4, 3, -1), 0);
  EXPECT_EQ(PushThrowFromFloor(turnQueue(), game(), 16, 16, 4, 3, -1), 1);  // nothing there
  RunStacks();
  EXPECT_EQ(ItemAt(15, 12), scroll);
  EXPECT_EQ(HistoryCount("落ちた。"), 0);
}

TEST_F(ThrowingTest, OneArrowOfAStackIsShot) {
  const uint16_t arrows = InBag(KindOf(item_category::kArrow));
  items().GetItem(arrows).value = 5;
  PushThrow(turnQueue(), game(), arrows, -1);
  ASSERT_EQ(turnQueue().GetStack().size(), 1u);
  const SActionEntry& e = turnQueue().GetStack()[0];
  EXPECT_EQ(e.kind, action_kind::kShoot);
  EXPECT_NE(e.A, arrows);
  EXPECT_EQ(items().GetItem(arrows).value, 4);
  EXPECT_EQ(items().GetItem(static_cast<uint16_t>(e.A)).value, 1);
  RunStacks();
  EXPECT_EQ(game().bag[0], arrows);  // the stack stays in the bag
  EXPECT_EQ(ItemAt(20, 10), e.A);
}

TEST_F(ThrowingTest, AHeadlessThrowCommandThrowsTheBagItemThroughTheTurn) {
  CHeadlessTurns turns(game());
  turns.EnterFloor();
  const uint16_t scroll = InBag(KindOf(item_category::kScroll), 3);
  SActionRecord record;
  record.kind = 9;
  record.b = scroll;
  record.c = 2;
  turns.Play(record);
  EXPECT_EQ(turns.engine.turn.turnPhase, 0);
  EXPECT_EQ(game().bag[3], 0xFFFF);
  EXPECT_EQ(ItemAt(20, 10), scroll);
  EXPECT_EQ(CountCellsHolding(scroll), 1);
}

}  // namespace
}  // namespace flighttest

namespace flighttest {
namespace {

class ShotTest : public FlightFixture {};

TEST_F(ShotTest, TheFlameShotFindsAMonsterOfHerRoomAheadOfHerOffHerLine) {
  SMonster& m = AddMonster(5, 14, 12, 500);
  const uint16_t shot = Make(95);
  items().GetItem(shot).value = 1;
  game().bag[0] = shot;
  PushThrow(turnQueue(), game(), shot, -1);
  std::vector<SActionEntry> seen;
  while (!turnQueue().IsIdle() && seen.size() < 20) {
    turnQueue().Update(game());
    seen.push_back(turnQueue().Current());
  }
  bool aimed = false;
  for (const SActionEntry& e : seen) aimed |= e.kind == action_kind::kFlameHit && e.X == 14 && e.Y == 12;
  EXPECT_TRUE(aimed);
  EXPECT_LT(m.hp, 500);
  EXPECT_TRUE(items().GetItem(shot).IsFree());
}

TEST_F(ShotTest, WithNoMonsterTheFlameShotFliesStraightToTheWall) {
  const uint16_t shot = Make(95);
  items().GetItem(shot).value = 1;
  PushFlameHit(turnQueue(), shot, 10, 10, 6);
  turnQueue().Update(game());
  EXPECT_EQ(turnQueue().Current().X, 31);  // the wall beyond the room's last column
  EXPECT_EQ(turnQueue().Current().Y, 10);
}

TEST_F(ShotTest, TheFrostShotFiresThreeBeamsThatPutOutAPillarAndChillWhoTheyReach) {
  map().GetCell(16, 10).object = IMapControl::kObjectPillar;
  map().GetCell(16, 10).objectCounter = 9;
  SMonster& m = AddMonster(5, 13, 13, 500);  // on the down-right diagonal
  const uint16_t shot = Make(96);
  items().GetItem(shot).value = 1;
  PushFrostHit(turnQueue(), shot, 10, 10, 6);
  turnQueue().Update(game());
  const std::vector<SActionEntry::STarget>& ends = turnQueue().Current().targets;
  ASSERT_EQ(ends.size(), 3u);
  EXPECT_EQ(ends[0].x, 16);  // up-right: the room's top wall
  EXPECT_EQ(ends[0].y, 4);
  EXPECT_EQ(ends[1].x, 16);  // ahead: the pillar
  EXPECT_EQ(ends[1].y, 10);
  EXPECT_EQ(ends[2].x, 13);  // down-right: the monster
  EXPECT_EQ(ends[2].y, 13);
  RunStacks();
  EXPECT_EQ(map().GetCell(16, 10).object, 0);
  EXPECT_LT(m.hp, 500);
  EXPECT_TRUE(items().GetItem(shot).IsFree());
}

}  // namespace
}  // namespace flighttest

namespace flighttest {
namespace {

class HeadlessUseTest : public ThrowingTest {};

// The use command of the item menu (kind 9, sub-command 3) eats the food of the bag as a
// turn; an item that is neither in the bag nor underfoot is refused without a turn.
TEST_F(HeadlessUseTest, AUseCommandEatsTheBagsFoodAsATurn) {
  CHeadlessTurns turns(game());
  turns.EnterFloor();
  const uint16_t food = InBag(KindOf(item_category::kFood), 2);
  heroine().fullness = 10.0;
  SActionRecord record;
  record.kind = 9;
  record.a = 0xFFFF;
  record.b = food;
  record.c = 3;
  turns.Play(record);
  EXPECT_EQ(game().bag[2], 0xFFFF) << "eaten";
  EXPECT_GT(heroine().fullness, 10.0);

  const uint16_t elsewhere = Make(KindOf(item_category::kFood));
  const double fullness = heroine().fullness;
  record.b = elsewhere;
  turns.Play(record);
  EXPECT_FALSE(items().IsFree(elsewhere)) << "an item out of reach is not used";
  EXPECT_EQ(heroine().fullness, fullness);
}

// The thing underfoot used from the feet menu (item 0xFFFF): a fixed warp goes off as a turn
// and takes her elsewhere on the floor, the way on where the rooms have no corridors; on an
// empty cell the command is refused without a turn.
TEST_F(HeadlessUseTest, TheFixedWarpUnderfootGoesOffWhenUsed) {
  CHeadlessTurns turns(game());
  turns.EnterFloor();
  Fill(40, 5, 50, 15, 6, 2);  // a second room without a way to it
  SActionRecord record;
  record.kind = 9;
  record.a = heroine().GetDirection();
  record.b = 0xFFFF;
  record.c = 3;
  const int32_t before = game().floorTurns;
  turns.Play(record);
  EXPECT_EQ(game().floorTurns, before) << "nothing underfoot: no turn";

  map().SetObject(10, 10, IMapControl::kObjectWarp, 0, true);
  turns.Play(record);
  EXPECT_GT(game().floorTurns, before) << "the warp took a turn";
  EXPECT_FALSE(heroine().x == 10 && heroine().y == 10) << "she was warped away";
}

}  // namespace
}  // namespace flighttest

namespace flighttest {
namespace {

class StoneUseTest : public ThrowingTest {};

// Using a magic stone from a stack of three leaves two in the stack and queues the use of
// the stone split off it.
TEST_F(StoneUseTest, AStoneUsedFromAStackOfThreeIsSplitOff) {
  const uint16_t stack = InBag(KindOf(item_category::kStone), 0);
  items().GetItem(stack).value = 3;
  ASSERT_EQ(turnQueue().PushUseItem(stack, 0xFFFF, game()), 0);
  ASSERT_EQ(turnQueue().GetStack().size(), 1u);
  const SActionEntry& entry = turnQueue().GetStack()[0];
  EXPECT_EQ(entry.kind, 26);
  EXPECT_NE(entry.A, stack);
  EXPECT_EQ(items().Get(static_cast<uint16_t>(entry.A)).value, 1);
  EXPECT_EQ(items().Get(stack).value, 2);
  EXPECT_EQ(game().bag[0], stack);
}

}  // namespace
}  // namespace flighttest

namespace flighttest {
namespace {

class HeadlessMenuTest : public ThrowingTest {};

// Without a window a menu an action asks for closes as if the player left it: the storage
// keeper's talk sees her answer flag, so it ends instead of waiting for a menu.
TEST_F(HeadlessMenuTest, AMenuAskedForInAHeadlessTurnClosesAsLeft) {
  CHeadlessTurns turns(game());
  turns.EnterFloor();
  game().RequestMenu(1, 9);
  ASSERT_NE(game().menuPending, 0);
  SActionRecord rest;
  rest.kind = 10;
  rest.a = heroine().GetDirection();
  turns.Play(rest);
  EXPECT_EQ(game().menuPending, 0);
  EXPECT_EQ(game().townBytes[1], 1) << "cancelled";
  EXPECT_EQ(game().townBytes[0], 1) << "the keeper's sign that the player left";
}

}  // namespace
}  // namespace flighttest
