/*
 * Lays spell circles on a fake floor and checks where one may stand, whom it covers and how it
 * goes away. A pen's definition gives the range; Place writes the circle into the map cell and
 * keeps a record beside it, and the counting, the expiry and the removal are then asked about
 * those circles. The clock is the game's floorTurns, which the expiry test moves by hand before it
 * calls ExpireCircles.
 */
#include "items/spell_circle_control.h"

#include <gtest/gtest.h>

#include "trap_fixture.h"
#include "support/numbered_name.h"

namespace {

using trapfixture::CTrapGame;

// Pens 220.. with the range in their definition.
void AddPen(CTrapGame& t, int kind, int range) {
  SItemDefFields def;
  def.category = 8;
  def.value5 = static_cast<uint16_t>(range);
  def.name = testsupport::NumberedName("C", kind);
  t.definitions.defs[static_cast<uint16_t>(kind)] = def;
}

TEST(SpellCircleControlTest, PlaceRefusesWallsWaterAndOccupiedCells) {
  CTrapGame t;
  AddPen(t, 221, 2);
  // A refusal for the ground gives 1, one for an object already in the cell gives 2. Refused calls
  // must not leave a record behind, which is why GetCircles is checked before the first circle
  // that is accepted.
  t.map().GetCell(12, 12).terrain = 4;
  EXPECT_EQ(t.circles().Place(t.game, 12, 12, 221), 1);
  EXPECT_EQ(t.circles().Place(t.game, 2, 2, 221), 1);
  t.map().GetCell(13, 13).object = IMapControl::kObjectItem;
  EXPECT_EQ(t.circles().Place(t.game, 13, 13, 221), 2);
  EXPECT_TRUE(t.circles().GetCircles().empty());
  t.map().GetCell(14, 14).terrain = 19;  // a room entrance takes a circle
  ASSERT_EQ(t.circles().Place(t.game, 14, 14, 221), 0);
  const SMapCell& cell = t.map().GetCell(14, 14);
  EXPECT_EQ(cell.object, IMapControl::kObjectCircle);
  EXPECT_EQ(cell.objectValue, 221);
  EXPECT_EQ(cell.objectKnown, 1);
  EXPECT_TRUE(t.circles().GetExpiry().empty());  // only range 1 expires
}

TEST(SpellCircleControlTest, CoverageByRange) {
  CTrapGame t;
  AddPen(t, 220, 0);
  AddPen(t, 221, 1);
  AddPen(t, 222, 2);
  AddPen(t, 223, 3);
  AddPen(t, 224, 4);
  // A corridor (not a room) at row 35 beside the room's circle cell (30, 30) ... use cells
  // of their own: room 0 covers 10..30; the corridor cells 31..33 of row 30 are no room.
  for (int x = 31; x <= 33; ++x) t.map().GetCell(x, 30).terrain = 5;
  // Circles of the five ranges share one floor, so a count must look at the asked kind alone: (21,
  // 21) gives 0 for 221 although 223, laid on the same floor, covers it.
  ASSERT_EQ(t.circles().Place(t.game, 20, 20, 220), 0);
  ASSERT_EQ(t.circles().Place(t.game, 21, 20, 221), 0);
  ASSERT_EQ(t.circles().Place(t.game, 30, 30, 222), 0);
  ASSERT_EQ(t.circles().Place(t.game, 22, 20, 223), 0);
  ASSERT_EQ(t.circles().Place(t.game, 23, 20, 224), 0);

  struct SCase {
    int kind;
    int characterKind;
    int x, y;
    int covered;
  };
  // Range 4 goes by the character's kind and not by distance: kinds 2 and 1 are covered far away,
  // while kind 3 is not covered even on the circle's own cell (23, 20).
  const SCase cases[] = {
      {220, 3, 20, 20, 0},  // range 0 covers nobody
      {221, 3, 21, 20, 1}, {221, 3, 21, 21, 0},
      {222, 3, 10, 10, 1},  // same room
      {222, 3, 31, 30, 1},  // corridor next to it
      {222, 3, 32, 30, 0},  // two cells away in the corridor
      {223, 3, 60, 2, 1},   // the whole floor
      {224, 2, 60, 2, 1}, {224, 1, 5, 5, 1}, {224, 3, 23, 20, 0},
      {221, 3, -1, -1, 0},  // outside the map
  };
  for (const SCase& c : cases) {
    gamefake::FakeCharacter ch;
    ch.kind = c.characterKind;
    ch.x = c.x;
    ch.y = c.y;
    EXPECT_EQ(t.circles().CountAffecting(c.kind, t.game, ch), c.covered)
        << c.kind << " at " << c.x << "," << c.y;
  }
}

// Range 3 reaches the whole floor, so the character at (15, 15) is under both circles: a full
// count gives 2, a stopped one 1.
TEST(SpellCircleControlTest, StopAtFirstEndsTheCountAtTheFirstCoveringCircle) {
  CTrapGame t;
  AddPen(t, 223, 3);
  ASSERT_EQ(t.circles().Place(t.game, 20, 20, 223), 0);
  ASSERT_EQ(t.circles().Place(t.game, 21, 20, 223), 0);
  gamefake::FakeCharacter ch;
  ch.x = 15;
  ch.y = 15;
  EXPECT_EQ(t.circles().CountAffecting(223, t.game, ch, false), 2);
  EXPECT_EQ(t.circles().CountAffecting(223, t.game, ch, true), 1);
}

TEST(SpellCircleControlTest, ARangeOneCircleExpiresAfterThreeHundredUnitsWithItsMessage) {
  CTrapGame t;
  AddPen(t, 221, 1);
  // The age is counted from the turn the circle was laid: 359 - 60 = 299 keeps it, 360 - 60 = 300
  // removes it together with its cell object and its expiry entry.
  t.game.floorTurns = 60;
  ASSERT_EQ(t.circles().Place(t.game, 12, 12, 221), 0);
  t.game.floorTurns = 359;
  t.circles().ExpireCircles(t.game);
  EXPECT_EQ(t.circles().GetCircles().size(), 1u);
  EXPECT_TRUE(t.posted().empty());
  t.game.floorTurns = 360;
  t.circles().ExpireCircles(t.game);
  EXPECT_TRUE(t.circles().GetCircles().empty());
  EXPECT_TRUE(t.circles().GetExpiry().empty());
  EXPECT_EQ(t.map().GetCell(12, 12).object, 0);
  ASSERT_EQ(t.posted().size(), 1u);
  EXPECT_EQ(t.posted()[0].text, "#5C221#" + SJ("が消えてしまった。"));
  ASSERT_EQ(t.game.popups.size(), 1u);
  const int32_t expected[8] = {12, 12, 12, 0, 0, 32, 32, 64};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(t.game.popups[0].values[i], expected[i]) << i;
}

TEST(SpellCircleControlTest, RemovingWithoutARecordDoesNothingAndARangeZeroCircleLeavesNoPopup) {
  CTrapGame t;
  AddPen(t, 220, 0);
  // A circle a fixed map wrote straight into the cell has no record.
  t.map().SetObject(12, 12, IMapControl::kObjectCircle, 221, true);
  // Remove goes by the record and not by the cell, so this circle stays on the map.
  t.circles().Remove(t.game, 12, 12);
  EXPECT_EQ(t.map().GetCell(12, 12).object, IMapControl::kObjectCircle);
  EXPECT_TRUE(t.game.popups.empty());

  ASSERT_EQ(t.circles().Place(t.game, 13, 12, 220), 0);
  t.circles().Remove(t.game, 13, 12);
  EXPECT_EQ(t.map().GetCell(13, 12).object, 0);
  EXPECT_TRUE(t.circles().GetCircles().empty());
  EXPECT_TRUE(t.game.popups.empty());
}

// A range's number is its place in this list. An unknown name gives 0, the same answer as for 無し,
// so a caller cannot tell the two apart; a number outside 0 to 4 gives an empty name.
TEST(SpellCircleControlTest, RangeNamesTranslateBothWays) {
  const char* names[] = {"無し", "上", "部屋", "フロア", "味方"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(GetSpellRangeName(i), SJ(names[i]));
    EXPECT_EQ(GetSpellRangeNumber(SJ(names[i])), i);
  }
  EXPECT_EQ(GetSpellRangeName(5), "");
  EXPECT_EQ(GetSpellRangeName(-1), "");
  EXPECT_EQ(GetSpellRangeNumber("x"), 0);
}

}  // namespace
