/*
 * Lays traps on a fake floor, steps on them and follows what comes out: queued actions, messages,
 * sounds and changed cells. SetTrap writes kind, remaining uses and visibility into the map cell.
 * StepOnTrap uses one up and pushes an entry for the effect to the turn stack or the consequence
 * queue; the tests look at these entries and do not run them. RemoveWornOutTraps is the end of a
 * turn: it clears used-up traps and lets the others go off again, so tests over several turns call
 * it between steps.
 */
#include "items/trap_control.h"

#include <gtest/gtest.h>

#include "game/ability_control.h"
#include "trap_fixture.h"

namespace {

using trapfixture::CTrapGame;

// Gives the kinds in the order of the stack, so that one comparison checks both how many entries
// were pushed and in which order.
std::vector<int> PushedKinds(const CActionQueue& queue) {
  std::vector<int> kinds;
  for (const SActionEntry& e : queue.GetStack()) kinds.push_back(e.kind);
  return kinds;
}

TEST(TrapControlTest, ATrapLaidAfterTrueSightShowsAndEachLaidTrapIsCountedInItsList) {
  CTrapGame t;
  auto& traps = t.game.floorPlayData->Maps;
  // The switch decides which list a laid trap is counted in: kInitialTraps while it is true,
  // kSpawnedTraps once it is false.
  t.traps().SetInitialPlacement(true);
  ASSERT_EQ(t.traps().SetTrap(t.game, 12, 12, 330, 3, true), 0);
  EXPECT_EQ(t.map().GetCell(12, 12).objectKnown, 0) << "a hidden trap";
  t.traps().SetInitialPlacement(false);
  // The flag for ability 505 is set by hand in place of using the skill. It acts on traps laid
  // from now on; the first trap was checked as hidden before.
  t.game.floorSkillFlags[static_cast<size_t>(CAbilityControl::GetOncePerFloorFlagIndex(505))] = 1;
  ASSERT_EQ(t.traps().SetTrap(t.game, 13, 12, 331, 3, true), 0);
  EXPECT_EQ(t.map().GetCell(13, 12).objectKnown, 1) << "true sight shows the traps laid later too";
  EXPECT_EQ(traps[IPlayData::kInitialTraps][330u], 1u);
  EXPECT_EQ(traps[IPlayData::kSpawnedTraps][331u], 1u);
  // Asks with count because operator[] would insert the missing kind with a zero.
  EXPECT_EQ(traps[IPlayData::kInitialTraps].count(331u), 0u);
}

TEST(TrapControlTest, SetTrapRefusesOtherKindsAndOccupiedCellsAndClampsUses) {
  CTrapGame t;
  // 324 and 350 lie just outside the kinds laid in these tests, 325 to 349. A wrong kind gives 1,
  // an unusable cell 2.
  EXPECT_EQ(t.traps().SetTrap(t.game, 12, 12, 324, 3, true), 1);
  EXPECT_EQ(t.traps().SetTrap(t.game, 12, 12, 350, 3, true), 1);
  EXPECT_EQ(t.traps().SetTrap(t.game, 2, 2, 330, 3, true), 2);  // a wall
  t.map().GetCell(13, 13).object = IMapControl::kObjectStairs;
  EXPECT_EQ(t.traps().SetTrap(t.game, 13, 13, 330, 3, true), 2);

  struct SCase {
    int uses;
    int stored;
  };
  // The uses are held within 1 to 255, so 0 and -5 become 1 and 256 becomes 255. The value -1 is
  // not among the cases because it asks for a drawn number instead.
  const SCase cases[] = {{0, 1}, {-5, 1}, {1, 1}, {255, 255}, {256, 255}, {1000, 255}};
  // Every case gets its own column, since a second trap in the same cell would be refused with 2.
  int x = 10;
  for (const SCase& c : cases) {
    ASSERT_EQ(t.traps().SetTrap(t.game, x, 20, 330, c.uses, false), 0);
    const SMapCell& cell = t.map().GetCell(x, 20);
    EXPECT_EQ(cell.objectCounter, c.stored) << c.uses;
    EXPECT_EQ(cell.object, IMapControl::kObjectTrap);
    EXPECT_EQ(cell.objectValue, 330);
    EXPECT_EQ(cell.objectKnown, 0);
    EXPECT_EQ(cell.playerTrap, 1);  // not takeable
    ++x;
  }
}

TEST(TrapControlTest, DrawnUsesComeFromTheDefinitionsMaximumAndAllTrapsVisibleShowsThem) {
  CTrapGame t;
  t.game.dungeonData.floor.allTrapsVisible = true;
  // Two generators with the same seed give the same numbers. The copy predicts the uses only if
  // SetTrap draws from the range 2 to 8 before it draws anything else; the upper end is left out,
  // so 7 is the largest result.
  t.game.rand.SetSeed(7);
  CRand copy;
  copy.SetSeed(7);
  ASSERT_EQ(t.traps().SetTrap(t.game, 12, 12, 331, -1, true), 0);
  const int expected = static_cast<int>(copy.GetRange(2, 8));
  EXPECT_EQ(t.map().GetCell(12, 12).objectCounter, expected);
  EXPECT_GE(expected, 2);
  EXPECT_LT(expected, 8);
  EXPECT_EQ(t.map().GetCell(12, 12).objectKnown, 1);
}

TEST(TrapControlTest, TakeTrapHandsOutKindAndUsesButRefusesFixedTrapsAndWarps) {
  CTrapGame t;
  ASSERT_EQ(t.traps().SetTrap(t.game, 12, 12, 333, 4, true), 0);
  // The last argument false makes this a fixed trap, which TakeTrapAt refuses below although it is
  // otherwise the same as the first.
  ASSERT_EQ(t.traps().SetTrap(t.game, 13, 12, 333, 4, false), 0);
  t.map().SetObject(14, 12, IMapControl::kObjectWarp, 0, true);
  uint16_t kind = 0;
  int uses = 0;
  // The result is -1 for something that may not be taken, 1 for a cell with nothing in it and 0
  // for a trap handed out. A refusal leaves the trap where it is.
  EXPECT_EQ(t.traps().TakeTrapAt(t.game, 13, 12, kind, uses), -1);
  EXPECT_EQ(t.traps().TakeTrapAt(t.game, 14, 12, kind, uses), -1);
  EXPECT_EQ(t.traps().TakeTrapAt(t.game, 15, 12, kind, uses), 1);
  EXPECT_EQ(t.map().GetCell(13, 12).object, IMapControl::kObjectTrap);
  ASSERT_EQ(t.traps().TakeTrapAt(t.game, 12, 12, kind, uses), 0);
  EXPECT_EQ(kind, 333);
  EXPECT_EQ(uses, 4);
  EXPECT_EQ(t.map().GetCell(12, 12).object, 0);
  EXPECT_EQ(t.traps().RemoveTrap(t.game, 12, 12), 1);
  // RemoveTrap does not mind that the trap is fixed, and it resets the cell's playerTrap mark as
  // well, so that a trap laid there later does not inherit it.
  EXPECT_EQ(t.traps().RemoveTrap(t.game, 13, 12), 0);
  EXPECT_EQ(t.map().GetCell(13, 12).playerTrap, 0);
}

TEST(TrapControlTest, ATrapGoesOffAtMostOncePerTurnAndAgainTheNextTurn) {
  CTrapGame t;
  ASSERT_EQ(t.traps().SetTrap(t.game, 12, 12, 340, 5, true), 0);
  t.PlayerAt(12, 12);
  // The first step shows the trap, posts the message, pushes the action and takes the uses from 5
  // to 4. The second in the same turn must do none of this again.
  t.traps().StepOnTrap(12, 12, t.game);
  t.traps().StepOnTrap(12, 12, t.game);
  EXPECT_EQ(PushedKinds(t.turnStack()), (std::vector<int>{54}));
  EXPECT_EQ(t.map().GetCell(12, 12).objectKnown, 1);
  EXPECT_EQ(t.map().GetCell(12, 12).objectCounter, 4);
  ASSERT_EQ(t.posted().size(), 1u);
  EXPECT_EQ(t.posted()[0].text, "#6T340#" + SJ("を踏んだ！"));
  // Besides clearing worn-out traps, this call forgets which traps went off this turn. Without it
  // the next step would be ignored like the second one above.
  t.traps().RemoveWornOutTraps(t.game);  // end of turn
  t.traps().StepOnTrap(12, 12, t.game);
  EXPECT_EQ(PushedKinds(t.turnStack()), (std::vector<int>{54, 54}));
}

TEST(TrapControlTest, UnderStoppedTimeTheStepIsDeferredAndTheTrapGoesOffWhenTimeRuns) {
  CTrapGame t;
  ASSERT_EQ(t.traps().SetTrap(t.game, 12, 12, 335, 5, true), 0);
  t.PlayerAt(12, 12);
  // While this counter is above 0 a step is only noted in deferredTrapSteps: no action, no sound.
  t.game.floorLists.timedSkills[SGameResource::SFloorLists::kTimeStop] = 3;
  t.traps().StepOnTrap(12, 12, t.game);
  EXPECT_TRUE(t.turnStack().GetStack().empty());
  EXPECT_TRUE(t.sound().effects.empty());
  ASSERT_EQ(t.game.floorLists.deferredTrapSteps.size(), 1u);
  EXPECT_FALSE(t.game.ProcessDeferred());  // time still stands
  // Ending the turn must not drop the noted step, which still has to go off once time runs.
  t.traps().RemoveWornOutTraps(t.game);
  t.game.floorLists.timedSkills[SGameResource::SFloorLists::kTimeStop] = 0;
  // ProcessDeferred takes the step up again now that the counter is 0, pushes the action and
  // empties the list.
  EXPECT_TRUE(t.game.ProcessDeferred());
  EXPECT_EQ(PushedKinds(t.turnStack()), (std::vector<int>{58}));
  EXPECT_TRUE(t.game.floorLists.deferredTrapSteps.empty());
}

TEST(TrapControlTest, AOneUseTrapBreaksAtTheEndOfTurnWithItsFadingPopup) {
  CTrapGame t;
  ASSERT_EQ(t.traps().SetTrap(t.game, 12, 13, 334, 1, true), 0);
  // A trigger holds its cell in the low 16 bits as x * 256 + y, here 12 * 256 + 13 = 3085, with
  // another number above them. It has to be cleared with the trap, or it would stay behind on an
  // empty cell.
  t.game.triggers[0] = (2u << 16) | (12u * 256 + 13);
  t.PlayerAt(12, 13);
  t.traps().StepOnTrap(12, 13, t.game);
  EXPECT_EQ(t.map().GetCell(12, 13).object, IMapControl::kObjectTrap);  // until the end of turn
  EXPECT_EQ(t.traps().GetWornOut().count(CTrapControl::Key(12, 13)), 1u);
  t.traps().RemoveWornOutTraps(t.game);
  EXPECT_EQ(t.map().GetCell(12, 13).object, 0);
  ASSERT_EQ(t.game.popups.size(), 1u);
  // The popup begins with the cell. Its fourth to seventh values are the trap's sprite as left,
  // top, right and bottom: 333 opens the second row, so 334 starts at 32, 32.
  const int32_t expected[8] = {12, 13, 11, 32, 32, 64, 64, 64};  // kind 334: column 1, row 1
  for (int i = 0; i < 8; ++i) EXPECT_EQ(t.game.popups[0].values[i], expected[i]) << i;
  EXPECT_EQ(t.game.triggers[0], 0u);
  EXPECT_TRUE(t.traps().GetWornOut().empty());
}

TEST(TrapControlTest, WithoutTrapsBreakingATrapNeverWearsOut) {
  CTrapGame t;
  // With this off a step does not use the trap up: the counter stays at 1 and the end of the turn
  // finds nothing to remove.
  t.game.dungeonData.floor.trapsBreak = false;
  ASSERT_EQ(t.traps().SetTrap(t.game, 12, 13, 334, 1, true), 0);
  t.traps().StepOnTrap(12, 13, t.game);
  t.traps().RemoveWornOutTraps(t.game);
  EXPECT_EQ(t.map().GetCell(12, 13).object, IMapControl::kObjectTrap);
  EXPECT_EQ(t.map().GetCell(12, 13).objectCounter, 1);
}

// A used-up bear trap stays as long as the monster on it is held, since removing it would leave
// the monster held by nothing. It remains marked as worn out meanwhile.
TEST(TrapControlTest, AWornOutBearTrapHoldingAMonsterIsKeptAndCannotGoOffAgain) {
  CTrapGame t;
  ASSERT_EQ(t.traps().SetTrap(t.game, 15, 15, 327, 1, true), 0);
  SMonster& m = t.MonsterAt(6, 15, 15);
  t.traps().StepOnTrap(15, 15, t.game);
  ASSERT_EQ(t.turnStack().GetStack().size(), 1u);
  EXPECT_EQ(t.turnStack().GetStack()[0].kind, 50);
  EXPECT_EQ(t.turnStack().GetStack()[0].E, 1);
  EXPECT_EQ(m.motionCode, 12);
  // Set by hand because the queued action, which would do it in the game, is not run here.
  m.bad.hold = 5;  // the bear trap's handler holds it
  t.traps().RemoveWornOutTraps(t.game);
  EXPECT_EQ(t.map().GetCell(15, 15).object, IMapControl::kObjectTrap);
  EXPECT_TRUE(t.game.popups.empty());
  // A trap without uses answers with a message and pushes nothing, so the stack still has the one
  // entry of the first step.
  t.traps().StepOnTrap(15, 15, t.game);
  ASSERT_FALSE(t.posted().empty());
  EXPECT_EQ(t.posted().back().text, SJ("これはもう起動できない。"));
  EXPECT_EQ(t.turnStack().GetStack().size(), 1u);
  // Once the monster is free, the next end of turn removes the trap without another step being
  // needed.
  m.bad.hold = 0;
  t.traps().RemoveWornOutTraps(t.game);
  EXPECT_EQ(t.map().GetCell(15, 15).object, 0);
}

TEST(TrapControlTest, AMonsterNearTheHeroineIsAnnouncedAndEarnsHerItsExperience) {
  CTrapGame t;
  t.PlayerAt(14, 14);
  // One cell diagonally from the heroine at (14, 14), so she is near enough for the message.
  ASSERT_EQ(t.traps().SetTrap(t.game, 15, 15, 328, 3, true), 0);
  t.MonsterAt(7, 15, 15).SetExperienceValue(30);
  t.player().pendingExperience = 5;
  t.game.dungeonData.floor.trapCatchExperienceChange.SetOnlyMultiply(2);
  t.traps().StepOnTrap(15, 15, t.game);
  ASSERT_EQ(t.posted().size(), 1u);
  EXPECT_EQ(t.posted()[0].text, "#6T328#" + SJ("が作動した！"));
  // The modifier acts on the gain and not on what was already pending: 5 + 30 * 2 = 65, where
  // doubling the sum would give 70.
  EXPECT_EQ(t.player().pendingExperience, 65);  // 30 doubled by the floor's modifier
  ASSERT_EQ(t.turnStack().GetStack().size(), 1u);
  EXPECT_EQ(t.turnStack().GetStack()[0].kind, 18);
  EXPECT_EQ(t.turnStack().GetStack()[0].B, 7);
  EXPECT_EQ(t.sound().effects, (std::vector<int>{42}));

  // Far from her: no message, the sound still plays.
  ASSERT_EQ(t.traps().SetTrap(t.game, 30, 30, 347, 3, true), 0);
  t.traps().StepOnTrap(30, 30, t.game);
  EXPECT_EQ(t.posted().size(), 1u);
  EXPECT_EQ(t.sound().effects, (std::vector<int>{42, 42}));
  EXPECT_EQ(t.turnStack().GetStack().size(), 1u);  // kind 347 does nothing more
}

TEST(TrapControlTest, EffectsByKindGoToTheirQueuesWithTheirParameters) {
  struct SCase {
    int kind;
    int entryKind;
    int e;
    bool consequence;
  };
  // Kind 342 is the one case that goes to the consequence queue. Kinds 332 and 336 share entry
  // kind 53, and 339 and 345 share 68; the third column tells them apart.
  const SCase cases[] = {{325, 52, 0, false}, {329, 62, 0, false}, {332, 53, 0, false},
                         {333, 57, 0, false}, {336, 53, 1, false}, {337, 60, 0, false},
                         {338, 61, 0, false}, {341, 55, 0, false}, {342, 63, 0, true},
                         {346, 59, 0, false}, {339, 68, 0, false}, {345, 68, 1, false}};
  for (const SCase& c : cases) {
    // A fresh game per case keeps both queues empty at the start, so that the single entry found
    // belongs to this trap.
    CTrapGame t;
    ASSERT_EQ(t.traps().SetTrap(t.game, 20, 21, c.kind, 3, true), 0);
    t.traps().StepOnTrap(20, 21, t.game);
    const auto& queue = c.consequence ? t.consequences() : t.turnStack();
    const auto& other = c.consequence ? t.turnStack() : t.consequences();
    ASSERT_EQ(queue.GetStack().size(), 1u) << c.kind;
    EXPECT_TRUE(other.GetStack().empty()) << c.kind;
    const SActionEntry& e = queue.GetStack()[0];
    EXPECT_EQ(e.kind, c.entryKind) << c.kind;
    EXPECT_EQ(e.X, 20);
    EXPECT_EQ(e.Y, 21);
    EXPECT_EQ(e.E, c.e) << c.kind;
    if (c.entryKind == 68) {
      EXPECT_EQ(e.B, c.kind == 339 ? -1 : -2);
      EXPECT_EQ(e.A, -1);  // no trap damage formula on the floor
    }
  }
}

TEST(TrapControlTest, APitfallOpensAndHungerEmptiesTheHeroinesStomach) {
  CTrapGame t;
  t.PlayerAt(20, 20);
  ASSERT_EQ(t.traps().SetTrap(t.game, 20, 20, 348, 3, true), 0);
  t.traps().StepOnTrap(20, 20, t.game);
  // Stepping on the closed pitfall 348 turns the cell's trap into the open one, 349, besides
  // pushing the action.
  EXPECT_EQ(t.map().GetCell(20, 20).objectValue, 349);
  EXPECT_EQ(PushedKinds(t.turnStack()), (std::vector<int>{51}));

  t.PlayerAt(21, 20);
  t.player().fullness = 50;
  t.player().maxFullness = 100;
  ASSERT_EQ(t.traps().SetTrap(t.game, 21, 20, 343, 3, true), 0);
  t.traps().StepOnTrap(21, 20, t.game);
  // The fullness falls by 10, from 50 to 40, with a maximum of 100.
  EXPECT_DOUBLE_EQ(t.player().fullness, 40);
  EXPECT_EQ(t.posted().back().text, SJ("お腹が少し減ってしまった。"));
  EXPECT_EQ(t.posted().back().sound, 43);
}

TEST(TrapControlTest, AvoidingATrapShowsBothMessagesAndPausesTheInput) {
  CTrapGame t;
  ASSERT_EQ(t.traps().SetTrap(t.game, 20, 20, 349, 3, true), 0);
  // The call itself shows the trap's effect being escaped: it posts the step message with the trap
  // sound, then the reason, and leaves the turn stack empty so that nobody falls.
  t.traps().AvoidTrap(t.game, 20, 20);
  ASSERT_EQ(t.posted().size(), 2u);
  EXPECT_EQ(t.posted()[0].text, "#6T349#" + SJ("を踏んだ！"));
  EXPECT_EQ(t.posted()[0].sound, 42);
  EXPECT_EQ(t.posted()[1].text, SJ("しかし　落ちずに済んだ。"));
  EXPECT_EQ(t.game.inputInt, 8);
  EXPECT_TRUE(t.turnStack().GetStack().empty());
}

TEST(TrapControlTest, RandomTrapsFollowTheFloorsTableAndThePitfallRules) {
  CTrapGame t;
  EXPECT_EQ(t.traps().PlaceRandomTrap(t.game, 12, 12), 3);  // no trap table
  auto& table = t.game.dungeonData.floor.traps;
  // With a single kind in the table the draw can only give the pitfall, so the results below
  // depend on the rules for pitfalls alone. The total has to agree with the sum of the weights.
  table.kinds = {349};
  table.weights = {10};
  table.total = 10;
  // A pitfall that may not be laid here gives 1, as for a wrong kind, and not the 3 of a floor
  // without a table.
  t.map().GetCell(12, 12).terrain = 13;
  EXPECT_EQ(t.traps().PlaceRandomTrap(t.game, 12, 12), 1);
  t.map().GetCell(12, 12).terrain = 5;
  t.game.baseData.noPitfallOnShopFloor = true;
  // The shop rule needs both the switch above and a shop on the floor; a shopRoom of -1 means
  // there is none, which lifts the rule although the switch stays on.
  t.map().shopRoom = 2;
  EXPECT_EQ(t.traps().PlaceRandomTrap(t.game, 12, 12), 1);
  t.map().shopRoom = -1;
  t.game.baseData.noPitfallOnLastFloor = false;
  ASSERT_EQ(t.traps().PlaceRandomTrap(t.game, 12, 12), 0);
  // The table names the open pitfall 349, yet its closed form is what lands in the cell.
  EXPECT_EQ(t.map().GetCell(12, 12).objectValue, 348);  // always laid closed
  EXPECT_EQ(t.map().GetCell(12, 12).playerTrap, 0);
}

TEST(TrapControlTest, SpriteRectanglesFollowTheSheet) {
  struct SCase {
    int kind;
    platform::Rect r;
  };
  // The sheet has eight columns of 32 pixels starting with 325, so 347 is number 22: row 2, column
  // 6, giving left 192 and top 64. The pitfalls break the count: 348 would be row 2, column 7, but
  // opens row 3, with 349 beside it. A kind that is no trap gets an empty rectangle.
  const SCase cases[] = {{325, {0, 0, 32, 32}},    {332, {224, 0, 256, 32}},
                         {333, {0, 32, 32, 64}},   {347, {192, 64, 224, 96}},
                         {348, {0, 96, 32, 128}},  {349, {32, 96, 64, 128}},
                         {324, {0, 0, 0, 0}}};
  for (const SCase& c : cases) {
    const platform::Rect r = GetTrapSpriteRect(c.kind);
    EXPECT_EQ(r.left, c.r.left) << c.kind;
    EXPECT_EQ(r.top, c.r.top) << c.kind;
    EXPECT_EQ(r.right, c.r.right) << c.kind;
    EXPECT_EQ(r.bottom, c.r.bottom) << c.kind;
  }
}

}  // namespace
