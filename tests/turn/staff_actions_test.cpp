/*
 * Checks staves from three sides: the path a flight takes, the whole wave run through the action
 * stacks, and the effect on a single cell. Wave tests put a staff in the heroine's bag, queue an
 * entry with PushWave and let RunStacks work both stacks off; ApplyStaffEffect tests skip the
 * flight and name the cell directly. Where a staff starts a further action, such as a shot, a
 * knock-back or a dropped item, a recording handler takes the place of the real one and the test
 * reads the entry it was given. The recorded lists are static and outlive a test, so they must be
 * cleared before each use.
 */
#include "turn/staff_actions.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "turn/floor_action_fixture.h"

namespace staff_actions_test {

using flooractions::CFloorGame;
using flooractions::kStaffPower;

// Directions are numbers: 6 adds one to x, and 5 adds one to x and takes one from y, so five steps
// of 5 from (20, 22) lead to (25, 17).
constexpr int kUpRight = 5;
constexpr int kRight = 6;

// The heroine waves the staff item.
void PushWave(CFloorGame& f, uint16_t staffItem) {
  // B at 0xFFFF stands for the heroine as the user. The entry is only queued, which leaves the
  // test time to install a handler before RunStacks.
  SActionEntry entry;
  entry.kind = staff::kWaveStaff;
  entry.A = staffItem;
  entry.B = 0xFFFF;
  f.turnQueue().Push(entry);
}

// The heroine waves a staff of the kind from her bag, to the end; its index.
uint16_t Wave(CFloorGame& f, uint16_t kind) {
  // Runs everything before it returns, so recording handlers and targets must be in place before
  // the call.
  const uint16_t staffItem = f.BagItem(kind);
  PushWave(f, staffItem);
  EXPECT_GT(f.RunStacks(), 0);
  return staffItem;
}

TEST(FlightPathTest, TheRangeCountsCellsAndTheLastCellIsNotTested) {
  struct SCase {
    const char* name;
    // Steps from x 15: range 1 ends on 16 and range 10 on 25, while 0xFFFF is long enough to reach
    // the wall at 31.
    int range;
    int blockerX;  // a monster on row 20, or -1
    bool passes;   // the monster lets flights through
    int expectedX;
  };
  const SCase cases[] = {
      {"range 1 ends on the adjacent cell", 1, -1, false, 16},
      {"range 1 does not test that cell", 1, 16, false, 16},
      {"range 10 reaches ten cells", 10, -1, false, 25},
      {"a long flight ends on the wall cell", 0xFFFF, -1, false, 31},
      {"a character stops it", 0xFFFF, 18, false, 18},
      {"a character that lets bolts pass does not", 0xFFFF, 18, true, 31},
  };
  for (const SCase& c : cases) {
    // A new game for each case keeps one case's monster out of the next one's path.
    CFloorGame f;
    if (c.blockerX >= 0) {
      SMonster& m = f.AddMonster(6, c.blockerX, 20);
      if (c.passes) f.GiveAbility(m, flooractions::kPassThrough);
    }
    int range = c.range;
    const SPoint end = TraceFlightPath(*f.game, range, 15, 20, kRight, false, false);
    EXPECT_EQ(end.x, c.expectedX) << c.name;
    EXPECT_EQ(end.y, 20) << c.name;
  }
}

TEST(FlightPathTest, FloorItemsStopOnlyFlightsThatStopAtObjects) {
  CFloorGame f;
  f.PutItem(flooractions::kPotion, 20, 20);
  int range = 0xFFFF;
  EXPECT_EQ(TraceFlightPath(*f.game, range, 15, 20, kRight, true, false).x, 20);
  // Set again before the second trace, so that the result does not depend on what the first call
  // left in the variable.
  range = 0xFFFF;
  EXPECT_EQ(TraceFlightPath(*f.game, range, 15, 20, kRight, false, false).x, 31);
}

TEST(StaffTest, ABoltHitsTheFirstCharacterAndSpendsACharge) {
  CFloorGame f;
  f.PlaceHeroine(20, 20, kRight);
  SMonster& first = f.AddMonster(6, 24, 20, 50);
  // Stands behind the first on the same row, so its full hit points prove that the bolt ended at x
  // 24.
  SMonster& second = f.AddMonster(7, 26, 20, 50);
  const uint16_t staffItem = Wave(f, flooractions::kDigStaff);
  EXPECT_EQ(first.hp, 50 - kStaffPower);
  EXPECT_EQ(second.hp, 50);
  EXPECT_EQ(f.items().GetValue(staffItem), 2);
  EXPECT_EQ(f.game->bag[0], staffItem);
}

TEST(StaffTest, AnEmptyStaffDoesNothing) {
  CFloorGame f;
  f.PlaceHeroine(20, 20, kRight);
  SMonster& m = f.AddMonster(6, 24, 20, 50);
  const uint16_t staffItem = f.BagItem(flooractions::kDigStaff);
  // With no charge left the wave still runs to its end, but the monster four cells ahead must keep
  // its 50 hit points.
  f.items().SetValue(staffItem, 0);
  PushWave(f, staffItem);
  ASSERT_GT(f.RunStacks(), 0);
  EXPECT_EQ(m.hp, 50);
  ASSERT_FALSE(f.posted().empty());
  // The wave is announced without a wait, so its line reads as one posting with this one.
  EXPECT_EQ(testsupport::PostedLines(f.messages()).back(), SJ("しかし　何も起こらなかった。"));
}

// The bolt flies from (20, 22) to the corner cell (26, 16), and the two cells beside that corner
// decide what follows. A wall on the left only sends it down-right, over (27, 17) to (28, 18); a
// wall below only sends it up-left, over (25, 15) to (24, 14). With both walls neither monster is
// reached.
TEST(StaffTest, ADiagonalBoltBouncesOnlyOffAWallWithOneOpenSide) {
  struct SCase {
    const char* name;
    bool leftWall;   // (25, 16), beside the corner cell (26, 16)
    bool lowerWall;  // (26, 17)
    bool upLeftHit;  // the monster the bounce up-left reaches
    bool downRightHit;
  };
  const SCase cases[] = {
      {"concave corner", true, true, false, false},
      {"wall on the left side only", true, false, false, true},
      {"wall below only", false, true, true, false},
  };
  for (const SCase& c : cases) {
    CFloorGame f;
    f.PlaceHeroine(20, 22, kUpRight);
    f.Fill(26, 16, 26, 16, 1, 255);
    if (c.leftWall) f.Fill(25, 16, 25, 16, 1, 255);
    if (c.lowerWall) f.Fill(26, 17, 26, 17, 1, 255);
    SMonster& upLeft = f.AddMonster(6, 24, 14, 50);
    SMonster& downRight = f.AddMonster(7, 28, 18, 50);
    Wave(f, flooractions::kDigStaff);
    EXPECT_EQ(upLeft.hp < 50, c.upLeftHit) << c.name;
    EXPECT_EQ(downRight.hp < 50, c.downRightHit) << c.name;
  }
}

TEST(StaffTest, TheDiggingStaffDigsTheWholeStraightRunButOneCellDiagonally) {
  CFloorGame f;
  f.PlaceHeroine(20, 20, kRight);
  // Terrain 2 can be dug and becomes 9, while terrain 1 holds: the run opens x 23 to 27 and leaves
  // 28 as it was.
  f.Fill(23, 20, 27, 20, 2, 255);
  f.Fill(28, 20, 30, 20, 1, 255);
  Wave(f, flooractions::kDigStaff);
  for (int x = 23; x <= 27; ++x) EXPECT_EQ(f.map().GetCell(x, 20).terrain, 9) << x;
  EXPECT_EQ(f.map().GetCell(28, 20).terrain, 1);

  CFloorGame g;
  g.PlaceHeroine(20, 20, kUpRight);
  // Both rocks lie on the diagonal from (20, 20), at two and three steps; only the nearer one may
  // open.
  g.Fill(22, 18, 22, 18, 2, 255);
  g.Fill(23, 17, 23, 17, 2, 255);
  Wave(g, flooractions::kDigStaff);
  EXPECT_EQ(g.map().GetCell(22, 18).terrain, 9);
  EXPECT_EQ(g.map().GetCell(23, 17).terrain, 2);
}

TEST(StaffTest, AReflectedBoltComesBackAndCreditsTheReflector) {
  CFloorGame f;
  f.PlaceHeroine(20, 20, kRight);
  SMonster& mirror = f.AddMonster(6, 24, 20, 50);
  f.GiveAbility(mirror, flooractions::kReflect);
  Wave(f, flooractions::kDigStaff);
  EXPECT_EQ(mirror.hp, 50);
  EXPECT_EQ(f.heroine().hp, 40 - kStaffPower);
  // Looks for the mirror's 6 anywhere in the list, so the damage the heroine takes from her own
  // bolt counts as the mirror's doing.
  EXPECT_NE(std::find(f.game->attackers.begin(), f.game->attackers.end(), 6),
            f.game->attackers.end());
}

TEST(StaffTest, TheThunderStaffStrikesEveryCellAheadButSparesAllies) {
  CFloorGame f;
  f.PlaceHeroine(20, 20, kRight);
  SMonster& near = f.AddMonster(6, 22, 20, 50);
  SMonster& ally = f.AddMonster(1, 24, 20, 50);
  // AddMonster makes a hostile monster, so the kind is changed afterwards. The ally stands between
  // the two targets, which shows that the strike also carries on past it.
  ally.kind = characters::kKindAlly;
  SMonster& far = f.AddMonster(7, 29, 20, 50);
  Wave(f, flooractions::kThunderStaff);
  EXPECT_EQ(near.hp, 50 - kStaffPower);
  EXPECT_EQ(far.hp, 50 - kStaffPower);
  EXPECT_EQ(ally.hp, 50);
}

// The potion shots (kind 35) the copying staff fires, as they start.
std::vector<SActionEntry>& Shots() {
  // A handler is a plain function without a test object to write to, so the entries go into a
  // static list that both sides can reach.
  static std::vector<SActionEntry> shots;
  return shots;
}
// Returning 0 ends the entry at once: the shot does nothing further, and the potion it carries is
// still there to be examined.
int RecordShot(CActionQueue& queue, SGameResource&) {
  Shots().push_back(queue.Current());
  return 0;
}

TEST(StaffTest, TheCopyingStaffSealsThePotionUnderfootDeeperAndFiresCopies) {
  CFloorGame f;
  f.PlaceHeroine(20, 20, kRight);
  f.AddMonster(6, 24, 20, 50);
  const uint16_t potion = f.PutItem(flooractions::kPotion, 20, 20);
  const uint16_t staffItem = f.BagItem(flooractions::kCopyStaff);
  PushWave(f, staffItem);
  Shots().clear();
  f.turnQueue().SetHandler(35, &RecordShot);
  ASSERT_GT(f.RunStacks(), 0);
  ASSERT_EQ(Shots().size(), 1u);
  // The shot is aimed at the cell of the monster the bolt met, four cells ahead of her.
  EXPECT_EQ(Shots()[0].X, 24);
  EXPECT_EQ(Shots()[0].Y, 20);
  // The bolt flies her way and is hers: it hits as her throw would, not as a throw of the
  // character whose slot number is her facing.
  EXPECT_EQ(Shots()[0].B, kRight);
  EXPECT_EQ(Shots()[0].E, 0xFFFF);
  EXPECT_NE(Shots()[0].A, potion);  // a new potion of the kind flies
  EXPECT_EQ(f.items().GetKind(static_cast<uint16_t>(Shots()[0].A)), flooractions::kPotion);
  // The original stays on the floor under her and pays with a seal, while the staff pays with a
  // charge.
  EXPECT_TRUE(f.items().IsSealed(potion));
  EXPECT_EQ(f.map().GetCell(20, 20).objectValue, potion);
  EXPECT_EQ(f.items().GetValue(staffItem), 2);
}

// The knock-backs and flights the pulling and knocking staves start, as they start.
std::vector<SActionEntry>& Started() {
  static std::vector<SActionEntry> started;
  return started;
}
// Ends the entry on its first call, so the target or item stays where the staff left it.
int RecordStart(CActionQueue& queue, SGameResource&) {
  Started().push_back(queue.Current());
  return 0;
}

// Pulling from x 25 over 4 cells would end at 21, the cell next to her, in direction 2, to the
// left. Knocking sends the target 10 cells along her facing and carries damage in values, which
// stays empty for a pull. The amount in the damage column is not compared, only whether it is
// zero.
TEST(StaffTest, ThePullingStaffDrawsTheTargetToTheUserAndTheKnockingStaffFlingsIt) {
  struct SCase {
    uint16_t kind;
    int direction;  // of the knock-back
    int distance;
    int damage;
  };
  const SCase cases[] = {{flooractions::kPullStaff, 2, 4, 0}, {flooractions::kKnockStaff, kRight, 10, 5}};
  for (const SCase& c : cases) {
    CFloorGame f;
    f.PlaceHeroine(20, 20, kRight);
    f.AddMonster(6, 25, 20, 50);
    Started().clear();
    // Knock-backs are queued as kind 20 on the consequence stack, not on the turn stack the wave
    // runs on.
    f.consequences().SetHandler(20, &RecordStart);
    Wave(f, c.kind);
    ASSERT_EQ(Started().size(), 1u) << c.kind;
    EXPECT_EQ(Started()[0].B, 6) << c.kind;
    EXPECT_EQ(Started()[0].Y, c.direction) << c.kind;
    EXPECT_EQ(Started()[0].X, c.distance) << c.kind;
    EXPECT_EQ(Started()[0].A, 0xFFFF) << c.kind;
    EXPECT_EQ(Started()[0].values.empty(), c.damage == 0) << c.kind;
  }
}

TEST(StaffTest, TheKnockingStaffSlidesATrapAndFlingsAFloorItem) {
  CFloorGame f;
  f.PlaceHeroine(20, 20, kRight);
  f.game->dungeonData.floor.allTrapsVisible = true;
  ASSERT_EQ(TrapsOf(*f.game).SetTrap(*f.game, 22, 20, 330, 3, true), 0);
  Wave(f, flooractions::kKnockStaff);
  // The trap moves as a whole: its old cell is emptied and its number 330 turns up at x 30, the
  // last open cell before the wall at 31.
  EXPECT_EQ(f.map().GetCell(22, 20).object, 0);
  EXPECT_EQ(f.map().GetCell(30, 20).object, IMapControl::kObjectTrap);  // stopped by the wall
  EXPECT_EQ(f.map().GetCell(30, 20).objectValue, 330);

  CFloorGame g;
  g.PlaceHeroine(20, 20, kRight);
  const uint16_t potion = g.PutItem(flooractions::kPotion, 23, 20);
  Started().clear();
  g.consequences().SetHandler(32, &RecordStart);
  Wave(g, flooractions::kKnockStaff);
  ASSERT_EQ(Started().size(), 1u);
  EXPECT_EQ(Started()[0].A, potion);
  EXPECT_EQ(Started()[0].B, kRight);
  EXPECT_EQ(Started()[0].values, std::vector<int>{10});
  // The recorder moves nothing, so the empty cell shows that the staff itself lifts the potion
  // before its flight starts.
  EXPECT_EQ(g.map().GetCell(23, 20).object, 0);
}

TEST(StaffEffectTest, PassingAndMagicProofCharactersAndEmptyCells) {
  struct SCase {
    const char* name;
    bool monster;
    uint16_t ability;  // 0 none
    // 1 lets the bolt go on past the cell, 0 ends it there. A magic-proof character therefore
    // stops the bolt although it takes no harm.
    int result;
    bool hurt;
    bool refusedMessage;
  };
  const SCase cases[] = {
      {"an empty cell", false, 0, 1, false, false},
      {"bolts pass through", true, flooractions::kPassThrough, 1, false, false},
      {"magic has no effect", true, flooractions::kNoMagic, 0, false, true},
      {"a plain monster", true, 0, 0, true, false},
  };
  for (const SCase& c : cases) {
    CFloorGame f;
    const uint16_t staffItem = f.BagItem(flooractions::kDigStaff);
    SMonster* m = nullptr;
    if (c.monster) {
      m = &f.AddMonster(6, 24, 20, 50);
      // Asleep from the start, so that waking can be told apart from never having slept.
      m->sleepDepth = 3;
      if (c.ability != 0) f.GiveAbility(*m, c.ability);
    }
    EXPECT_EQ(ApplyStaffEffect(*f.game, staffItem, 24, 20, kRight, 0xFFFF), c.result) << c.name;
    if (m != nullptr) {
      EXPECT_EQ(m->hp < 50, c.hurt) << c.name;
      EXPECT_EQ(m->sleepDepth == 0, c.hurt) << c.name << ": only a target wakes";
    }
    const bool refused = !f.posted().empty() &&
                         f.posted().back().text == SJ("しかし　魔法は効かなかった。");
    EXPECT_EQ(refused, c.refusedMessage) << c.name;
  }
}

TEST(StaffEffectTest, TheFreezingStaffTurnsAMonsterIntoAnIcePillar) {
  CFloorGame f;
  const uint16_t staffItem = f.BagItem(flooractions::kFreezeStaff);
  f.AddMonster(6, 24, 20, 50);
  EXPECT_EQ(ApplyStaffEffect(*f.game, staffItem, 24, 20, kRight, 0xFFFF), 0);
  // Searches by cell rather than by slot 6, since the pillar need not take over the monster's
  // slot.
  const int slot = f.game->characters->FindCharacterAt(24, 20);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(f.roster().GetSlot(slot).kind, characters::kKindObject);
  EXPECT_EQ(f.roster().GetSlot(slot).hp, 3);
  EXPECT_NE(f.roster().GetSlot(6).kind, characters::kKindMonster);
}

TEST(StaffTest, TheMonsterStaffMakesAnOrdinaryMonsterDropItsHeart) {
  CFloorGame f;
  f.PlaceHeroine(20, 20, kRight);
  f.AddMonster(6, 24, 20, 50);
  Started().clear();
  // The drop is caught as a kind 11 entry, whose first target carries the index of the new heart.
  // The heart must remember the type of the monster it came from, 40.
  f.consequences().SetHandler(11, &RecordStart);
  Wave(f, flooractions::kMonsterStaff);
  ASSERT_EQ(Started().size(), 1u);
  ASSERT_EQ(Started()[0].targets.size(), 1u);
  const uint16_t heart = Started()[0].targets[0].id;
  EXPECT_EQ(f.items().GetKind(heart), flooractions::kHeart);
  EXPECT_EQ(f.items().Get(heart).monsterKind, 40);
  EXPECT_EQ(Started()[0].X, 24);
}

TEST(StaffEffectTest, TheChangingStaffGivesTheHeroineTheChangeFormForItsPower) {
  CFloorGame f;
  const uint16_t staffItem = f.BagItem(flooractions::kChangeStaff);
  f.PlaceHeroine(20, 20, kRight);
  EXPECT_EQ(ApplyStaffEffect(*f.game, staffItem, 20, 20, kRight, -1), 0);
  EXPECT_EQ(f.heroine().good.transformForm, 24);
  // The staff's power is used as the number of turns here, not as damage.
  EXPECT_EQ(f.heroine().good.transformTurns, kStaffPower);
  EXPECT_EQ(f.heroine().good.forcedTransform, 1);
}

TEST(MagicStoneTest, AStoneUsedOnItselfIsRefusedAndStays) {
  CFloorGame f;
  const uint16_t stone = f.BagItem(flooractions::kStone);
  SActionEntry entry;
  entry.kind = staff::kUseMagicStone;
  entry.A = stone;
  // A is the stone being used and B the item it is used on; the same index in both is the refused
  // case.
  entry.B = stone;
  f.turnQueue().Push(entry);
  ASSERT_GT(f.RunStacks(), 0);
  ASSERT_FALSE(f.posted().empty());
  EXPECT_EQ(f.posted().back().text, SJ("しかし 同じ魔法石には使えない。"));
  EXPECT_EQ(f.game->bag[0], stone);
}

}  // namespace
