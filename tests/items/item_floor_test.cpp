/*
 * Checks what happens to items on the map when fire, water or a breaking pot reaches them, and how
 * an item's icon is picked from its sheet. These effects change the item pool and the map cell
 * together, so the tests look at both: whether the item is freed or wet, and what object and
 * terrain the cell is left with. They play on a patch of plain ground laid in set-up, with the
 * player placed away from it.
 */
#include <gtest/gtest.h>

#include <set>

#include "item_fixture.h"

namespace itemtest {
namespace {

using namespace item_flag;

class ItemFloorTest : public ItemFixture {
 protected:
  // The base set-up has to come first, as it loads the definitions and resets the items. The
  // ground covers x and y from 5 to 14, and the player at 30, 30 stands outside every cell the
  // tests use.
  void SetUp() override {
    ItemFixture::SetUp();
    for (int y = 5; y < 15; ++y)
      for (int x = 5; x < 15; ++x) map().GetCell(x, y).terrain = 6;
    roster().GetPlayer().x = 30;
    roster().GetPlayer().y = 30;
    game.dungeonData.floor.firePillarBaseDamage = 10;
  }
  // Counts the messages that contain the text, not those equal to it, because an item's name may
  // stand in front of it.
  int Posted(const char* utf8) {
    int count = 0;
    for (const auto& p : posted()) count += p.text.find(S(utf8)) != std::string::npos;
    return count;
  }
};

TEST_F(ItemFloorTest, AFirePillarBurnsAScrollUpAndGrows) {
  SMapCell& cell = map().GetCell(8, 8);
  cell.object = IMapControl::kObjectPillar;
  cell.objectCounter = 250;
  const uint16_t scroll = Make(kScroll);
  items().BurnItemInFirePillar(game, 8, 8, scroll);
  EXPECT_TRUE(At(scroll).IsFree());
  // The pillar grows from 250 to 254 and stops short of 255, the value that marks a permanent one;
  // reaching it by burning items would make the pillar last for good.
  EXPECT_EQ(cell.objectCounter, 254);
  EXPECT_EQ(Posted("は燃え尽きた！"), 1);
  cell.objectCounter = 255;
  items().BurnItemInFirePillar(game, 8, 8, Make(kScroll));
  EXPECT_EQ(cell.objectCounter, 255);  // a permanent pillar stays so
  const uint16_t away = Make(kScroll);
  // There is no pillar in this cell, so the scroll handed in must survive.
  items().BurnItemInFirePillar(game, 9, 9, away);
  EXPECT_FALSE(At(away).IsFree());
}

TEST_F(ItemFloorTest, WaterWetsTheItemMakesAPuddleAndPutsOutAPillar) {
  const uint16_t scroll = Make(kScroll);
  items().PutItemOnFloor(game, scroll, 6, 6, false);
  EXPECT_EQ(map().GetCell(6, 6).object, IMapControl::kObjectItem);
  // Terrain 14 is the puddle left on the ground of terrain 6. The wet flag goes to whatever item
  // the cell refers to, so the scroll has to be put on the floor first.
  items().ApplyWaterToCell(game, 6, 6, true, true);
  EXPECT_TRUE(At(scroll).Has(kWet));
  EXPECT_EQ(map().GetCell(6, 6).terrain, 14);
  SMapCell& pillar = map().GetCell(7, 7);
  pillar.object = IMapControl::kObjectPillar;
  pillar.objectCounter = 9;
  items().ApplyWaterToCell(game, 7, 7, false, true);
  EXPECT_EQ(pillar.object, 0);
  // On a lava floor the ground and the item stay dry.
  MapOf(game).lavaFloor = 1;
  const uint16_t rice = Make(kRice);
  items().PutItemOnFloor(game, rice, 9, 9, false);
  items().ApplyWaterToCell(game, 9, 9, false, false);
  EXPECT_FALSE(At(rice).Has(kWet));
  EXPECT_EQ(map().GetCell(9, 9).terrain, 6);
}

TEST_F(ItemFloorTest, APotOfWaterSplashesItsWaterAndDeletesEveryContent) {
  const uint16_t pot = Make(kWaterPot);
  At(pot).value = 4;
  const uint16_t w1 = Make(kWing), w2 = Make(kWing), ice = Make(kWing);
  // The fixture defines no kind 358, so a wing is made and its kind overwritten. All three
  // contents are deleted, yet the call returns 2, so its result is not the number of deleted
  // items.
  At(ice).kind = 358;
  At(pot).slots[0] = w1;
  At(pot).slots[1] = ice;
  At(pot).slots[2] = w2;
  const uint16_t lying = Make(kScroll);
  items().PutItemOnFloor(game, lying, 10, 9, false);  // the second area cell, above the pot
  EXPECT_EQ(items().ReleasePotContents(game, 10, 10, pot), 2);
  for (uint16_t i : {w1, w2, ice}) EXPECT_TRUE(At(i).IsFree()) << i;
  for (int s = 0; s < 4; ++s) EXPECT_EQ(At(pot).slots[s], 0xFFFF);
  EXPECT_EQ(map().GetCell(10, 10).terrain, 14);
  EXPECT_TRUE(At(lying).Has(kWet));
}

TEST_F(ItemFloorTest, AnAlreadyCrackedPotInTheBagBreaksAndScattersItsContents) {
  const uint16_t pot = Make(kPot);
  At(pot).value = 3;
  // For a pot, extraC 1 means cracked already. The chance of 1 in 1 makes the next crack certain,
  // so the pot breaks: it leaves bag and pool, and its arrow, keeping its index, lands in the
  // given cell.
  At(pot).extraC = 1;
  const uint16_t inside = Make(kArrow);
  At(pot).slots[0] = inside;
  game.bag[0] = pot;
  EXPECT_EQ(items().CrackPot(game, SChance(1, 1), pot, 10, 10), 2);
  EXPECT_EQ(game.bag[0], 0xFFFF);
  EXPECT_TRUE(At(pot).IsFree());
  EXPECT_EQ(map().GetCell(10, 10).object, IMapControl::kObjectItem);
  EXPECT_EQ(map().GetCell(10, 10).objectValue, inside);
  EXPECT_EQ(Posted("が 割れた！"), 1);
}

}  // namespace
}  // namespace itemtest

#include "platform/plane.h"
#include "turn/action_queue.h"

namespace itemtest {
namespace {

TEST_F(ItemFloorTest, AnIconComesFromItsCategorysRowAndColumn) {
  platform::CPlane sheet(96, 640, 0xFF000000);
  // Icons are 32 pixels square and the row is the category less one, so category 3 starts at y 64.
  // The pixel at 5, 7 inside the icon appears at 15, 17 when drawn at 10, 10. The first column
  // gets another colour to expose a wrong column.
  sheet.SetPixel(32 + 5, 2 * 32 + 7, 0xFF123456);  // category 3, second column
  sheet.SetPixel(5, 2 * 32 + 7, 0xFF654321);       // category 3, first column
  platform::CPlane screen(64, 64, 0xFF000000);
  items().DrawItemIcon(false, screen, sheet, 10, 10, 3, 0, false, true, false);
  EXPECT_EQ(screen.GetPixel(15, 17) & 0xFFFFFF, 0x123456u);
  platform::CPlane untouched(64, 64, 0xFFABCDEF);
  // The sheet is opaque black elsewhere, so an icon drawn for one of these categories would show
  // on the coloured plane.
  for (int category : {0, 20, 25}) items().DrawItemIcon(false, untouched, sheet, 0, 0, category, 0, false, false, false);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(untouched.GetPixel(x, y), 0xFFABCDEFu);
}

// A surprise pot broken while armed: the game's one draw (of three, or of two under a
// circle against explosions) lets out monsters, blows up or opens as a plain pot; the
// surprise is spent either way.
TEST_F(ItemFloorTest, ASurprisePotLetsOutMonstersBlowsUpOrOpensOnce) {
  // Static, so that the lambda below can count without capturing anything.
  static int spawned = 0;
  SetPotMonsterSpawner([](SGameResource&) {
    ++spawned;
    return -1;  // the roster has no room: nothing is placed
  });
  CActionQueue& blasts = *game.consequenceStack;
  std::set<uint32_t> seen;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    for (const bool guarded : {false, true}) {
      game.spellCircles->ClearFloor();
      if (guarded) gamefake::CoverFloorWithCircle(game, 220);
      game.rand.SetSeed(seed);
      // A copy of the generator foretells the draw without advancing the game's own. This holds
      // only while nothing else draws from game.rand between the seeding and the release.
      CRand probe = game.rand;
      const uint32_t expected = probe.Get(guarded ? 2 : 3);
      seen.insert(expected);
      const uint16_t pot = Make(kSinglePot), content = Make(kScroll);
      At(pot).value = 1;
      At(pot).slots[0] = content;
      // A kind other than 0xFFFF in this field arms the surprise, and the release must set it back
      // to 0xFFFF.
      At(pot).monsterKind = kScroll;
      blasts.Clear();
      spawned = 0;
      const int released = items().ReleasePotContents(game, 10, 10, pot);
      EXPECT_EQ(At(pot).monsterKind, 0xFFFF) << "spent";
      switch (expected) {
        case 0:
          EXPECT_EQ(released, 1) << "opened like any pot";
          EXPECT_FALSE(At(content).IsFree());
          break;
        case 1:
          EXPECT_EQ(released, 0);
          EXPECT_TRUE(At(content).IsFree());
          // The spawner is asked four times even though it reports no room each time, and the
          // content is lost all the same.
          EXPECT_EQ(spawned, 4);
          EXPECT_TRUE(blasts.GetStack().empty());
          break;
        default:
          ASSERT_FALSE(guarded) << "never an explosion under the circle";
          EXPECT_TRUE(At(content).IsFree());
          // The explosion is not carried out during the release but queued as one entry, which is
          // why the queue is cleared before each round.
          ASSERT_EQ(blasts.GetStack().size(), 1u);
          EXPECT_EQ(blasts.GetStack()[0].kind, 68);
          EXPECT_EQ(blasts.GetStack()[0].E, 1);
          EXPECT_EQ(blasts.GetStack()[0].B, -2);
          EXPECT_EQ(blasts.GetStack()[0].A, -1);
          EXPECT_EQ(spawned, 0);
          break;
      }
      // A second opening is a plain one.
      if (expected != 0) {
        const uint16_t again = Make(kScroll);
        At(pot).slots[0] = again;
        EXPECT_EQ(items().ReleasePotContents(game, 10, 10, pot), 1);
      }
      // Clearing the map removes what the round dropped but also the ground from set-up, so that
      // is laid again for the next round.
      map().Clear();
      for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x) map().GetCell(x, y).terrain = 6;
    }
  }
  EXPECT_EQ(seen.size(), 3u) << "the seeds cover every outcome";
  // The spawner is set outside the fixture and would stay in force for later tests.
  SetPotMonsterSpawner(nullptr);
}

}  // namespace
}  // namespace itemtest
