// The driver bot's checks on small constructed situations over a real run's first floor:
// each check passes on the floor as it was built and catches the fault made for it (a
// monster in view the drawing did not report, a live menu with nothing drawn, two
// characters on one cell, an item in two places or nowhere, keys that change nothing).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bot/bot_checks.h"
#include "characters/character_control.h"
#include "characters/character_draw.h"
#include "floor/map_control.h"
#include "game/draw_report.h"
#include "items/item_control.h"
#include "platform/plane.h"
#include "support/run_folder_fixture.h"
#include "records/recorded_run.h"
#include "support/game_folder_images.h"
#include "tables/no_id.h"

namespace {

class BotChecksTest : public runtest::CRunFolderTest {
 protected:
  // A run of the first dungeon on its first floor.
  void StartRun() {
    Boot(g);
    run = std::make_unique<CRecordedRun>(*g.game);
    ASSERT_EQ(run->Start(1, "Aki", FirstDungeon(), 4242, 17), 0);
  }
  SGameResource& game() { return *g.game; }
  CCharacterControl& roster() { return CharactersOf(*g.game); }

  // Puts a monster of the floor on a free floor cell beside the heroine: its slot, -1 when
  // the floor has none or no cell is free.
  int MonsterBesideHeroine() {
    const SPlayer& heroine = roster().GetPlayer();
    int monster = -1;
    for (int slot = CCharacterControl::kFirstMonsterSlot; slot < roster().GetUsedCount(); ++slot)
      if (roster().GetSlot(slot).kind == characters::kKindMonster && roster().GetSlot(slot).hp > 0) monster = slot;
    if (monster < 0) return -1;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        if ((dx == 0 && dy == 0) || (dx != 0 && dy != 0)) continue;
        const int x = heroine.x + dx, y = heroine.y + dy;
        if (!MapOf(game()).GetCell(x, y).IsWalkable() || roster().FindCharacterAt(x, y) != -1) continue;
        roster().GetSlot(monster).x = x;
        roster().GetSlot(monster).y = y;
        return monster;
      }
    return -1;
  }

  SGame g;
  std::unique_ptr<CRecordedRun> run;
};

TEST_F(BotChecksTest, AMonsterInViewMustBeReportedDrawnOnItsCell) {
  StartRun();
  const int monster = MonsterBesideHeroine();
  ASSERT_GE(monster, 0) << "the first floor has a monster and a free cell beside the heroine";
  const std::vector<int> inView = botcheck::MonstersInView(game());
  ASSERT_NE(std::find(inView.begin(), inView.end(), monster), inView.end()) << "a monster beside her is seen";

  // Every monster in view reported on its own cell at its place: all is well.
  int ox = 0, oy = 0;
  roster().GetPlayer().GetViewOrigin(ox, oy);
  SDrawReport report;
  for (int slot : inView) {
    const SMonster& c = roster().GetSlot(slot);
    if (slot != monster) report.characters.push_back({slot, c.x, c.y, c.x * 32 - ox, c.y * 32 - oy});
  }
  // The one beside her left out of the report: missed.
  const std::string missed = botcheck::CheckMonstersDrawn(game(), report, true);
  EXPECT_NE(missed.find("monster " + std::to_string(monster) + " "), std::string::npos) << missed;
  EXPECT_NE(missed.find("not drawn"), std::string::npos) << missed;
  const SMonster& m = roster().GetSlot(monster);
  report.characters.push_back({monster, m.x, m.y, m.x * 32 - ox, m.y * 32 - oy});
  EXPECT_EQ(botcheck::CheckMonstersDrawn(game(), report, true), "");

  // Drawn for another cell, or half a cell off its own once everything stands still.
  report.characters.back() = {monster, m.x + 1, m.y, (m.x + 1) * 32 - ox, m.y * 32 - oy};
  EXPECT_NE(botcheck::CheckMonstersDrawn(game(), report, true).find("drawn on"), std::string::npos);
  report.characters.back() = {monster, m.x, m.y, m.x * 32 - ox + 16, m.y * 32 - oy};
  EXPECT_NE(botcheck::CheckMonstersDrawn(game(), report, true).find("drawn at screen"), std::string::npos);
  EXPECT_EQ(botcheck::CheckMonstersDrawn(game(), report, false), "") << "mid-motion an offset is allowed";
}

// Visible corridors let the heroine perceive every character, but the picture shows only
// those in her sight: a monster on the screen out of her sight is not asked of the drawing.
TEST_F(BotChecksTest, VisibleCorridorsDoNotAskTheDrawingForMonstersOutOfSight) {
  StartRun();
  const SPlayer& heroine = roster().GetPlayer();
  // A monster of the floor; the heroine is moved into a corridor and the monster to a
  // floor cell two or three cells from her: on the screen, out of her sight.
  int far = -1;
  for (int slot = CCharacterControl::kFirstMonsterSlot; slot < roster().GetUsedCount() && far < 0; ++slot) {
    const SMonster& c = roster().GetSlot(slot);
    if (c.kind == characters::kKindMonster && c.hp > 0) far = slot;
  }
  ASSERT_GE(far, 0) << "the first floor has a monster";
  SPlayer& her = roster().GetPlayer();
  bool placed = false;
  for (int y = 0; y < IMapControl::kHeight && !placed; ++y)
    for (int x = 0; x < IMapControl::kWidth && !placed; ++x) {
      const SMapCell& cell = MapOf(game()).GetCell(x, y);
      if (!cell.IsWalkable() || (cell.room & 0x80) == 0 || roster().FindCharacterAt(x, y) != -1) continue;
      for (int d = 2; d <= 3 && !placed; ++d)
        for (const auto& [mx, my] : {std::pair{x + d, y}, std::pair{x - d, y}, std::pair{x, y + d}, std::pair{x, y - d}}) {
          if (placed || !MapOf(game()).GetCell(mx, my).IsWalkable() || roster().FindCharacterAt(mx, my) != -1) continue;
          her.x = x;
          her.y = y;
          roster().GetSlot(far).x = mx;
          roster().GetSlot(far).y = my;
          placed = true;
        }
    }
  ASSERT_TRUE(placed) << "the first floor has a corridor";
  ASSERT_FALSE(heroine.CanSee(game(), roster().GetSlot(far)));
  MapOf(game()).corridorsVisible = 1;
  ASSERT_TRUE(heroine.CanSee(game(), roster().GetSlot(far))) << "she perceives it through the flag";
  const std::vector<int> inView = botcheck::MonstersInView(game());
  EXPECT_EQ(std::find(inView.begin(), inView.end(), far), inView.end());
  EXPECT_EQ(MapOf(game()).corridorsVisible, 1) << "the flag is left as it was";
}

TEST_F(BotChecksTest, TheCharacterDrawingReportsWhatItDrew) {
  ASSERT_FALSE(testsupport::InstallGameFolderImages().empty()) << "generated images missing";
  StartRun();
  const int monster = MonsterBesideHeroine();
  ASSERT_GE(monster, 0);
  platform::CPlane screen(320, 240);
  CCharacterControl& characters = roster();
  // The floor view first, as the dungeon scene draws it, then the characters the floor's
  // sight marks as seen.
  MapOf(game()).DrawFloorView(screen, game(), chardraw::ViewSubjectOf(characters.GetPlayer()));
  characters.UpdateVisibility(game());
  const uint32_t passes = game().drawReport.characterPasses;
  characters.DrawAll(screen, game(), false);
  EXPECT_EQ(game().drawReport.characterPasses, passes + 1);
  EXPECT_EQ(botcheck::CheckMonstersDrawn(game(), game().drawReport, true), "");
  bool listed = false;
  for (const SDrawnCharacter& d : game().drawReport.characters)
    if (d.slot == monster) listed = d.x == characters.GetSlot(monster).x && d.y == characters.GetSlot(monster).y;
  EXPECT_TRUE(listed);

  // A monster the sight was never worked out for is not drawn, and the check says so.
  characters.GetSlot(monster).visibleFlag = 0;
  characters.DrawAll(screen, game(), false);
  EXPECT_NE(botcheck::CheckMonstersDrawn(game(), game().drawReport, true).find("not drawn"), std::string::npos);
}

TEST_F(BotChecksTest, ALiveMenuStateMustShowSomething) {
  SDrawReport report;
  report.menuState = 58;
  EXPECT_NE(botcheck::CheckMenuDrawn(report).find("menu state 58"), std::string::npos);
  report.menuWindows = 1;
  EXPECT_EQ(botcheck::CheckMenuDrawn(report), "");
  report.menuWindows = 0;
  report.menuMessages = true;
  EXPECT_EQ(botcheck::CheckMenuDrawn(report), "") << "a message window over the floor is a screen too";
  // The scene's closing states show nothing by design.
  report.menuMessages = false;
  for (int closing : {0, 80, 174}) {
    report.menuState = closing;
    EXPECT_EQ(botcheck::CheckMenuDrawn(report), "") << closing;
  }
}

TEST_F(BotChecksTest, TheStatusLineShowsTheHeroinesHpAndMaximum) {
  ASSERT_FALSE(testsupport::InstallGameFolderImages().empty()) << "generated images missing";
  StartRun();
  SPlayer& heroine = roster().GetPlayer();
  // The status line the game draws reports what it showed, and that is what she has.
  platform::CPlane screen(320, 240);
  game().showStatusLine = 1;
  const uint32_t passes = game().drawReport.statusPasses;
  game().DrawStatusLine(screen);
  ASSERT_EQ(game().drawReport.statusPasses, passes + 1);
  EXPECT_EQ(game().drawReport.statusHp, heroine.hp);
  EXPECT_EQ(game().drawReport.statusMaxHp, heroine.GetMaxHP(game()));
  EXPECT_EQ(botcheck::CheckStatusLine(game(), game().drawReport), "");

  // A maximum below the HP shown, or a maximum that is not hers, is caught.
  SDrawReport report = game().drawReport;
  report.statusHp = report.statusMaxHp + 6;
  EXPECT_NE(botcheck::CheckStatusLine(game(), report).find("above its maximum"), std::string::npos);
  report = game().drawReport;
  report.statusMaxHp -= 1;
  report.statusHp = std::min(report.statusHp, report.statusMaxHp);
  EXPECT_NE(botcheck::CheckStatusLine(game(), report).find("the heroine has"), std::string::npos);
  // Nothing drawn yet: nothing to check.
  EXPECT_EQ(botcheck::CheckStatusLine(game(), SDrawReport{}), "");
}

TEST_F(BotChecksTest, TheHeroineNeverSharesHerCell) {
  StartRun();
  EXPECT_EQ(botcheck::CheckSharedCells(game()), "");
  const int monster = MonsterBesideHeroine();
  ASSERT_GE(monster, 0);
  EXPECT_EQ(botcheck::CheckSharedCells(game()), "");
  roster().GetSlot(monster).x = roster().GetPlayer().x;
  roster().GetSlot(monster).y = roster().GetPlayer().y;
  const std::string fault = botcheck::CheckSharedCells(game());
  EXPECT_NE(fault.find("slot " + std::to_string(monster)), std::string::npos) << fault;
  // Flung onto a monster by a blow that felled her, she is not moved off it: her run ends
  // there, and nothing is asked of a heroine who has fallen.
  const int hp = roster().GetPlayer().hp;
  roster().GetPlayer().hp = 0;
  EXPECT_EQ(botcheck::CheckSharedCells(game()), "");
  roster().GetPlayer().hp = hp;
  EXPECT_NE(botcheck::CheckSharedCells(game()), "");
}

TEST_F(BotChecksTest, EveryItemIsInExactlyOnePlace) {
  StartRun();
  EXPECT_EQ(botcheck::CheckItemLedger(game(), true), "") << "the floor as it was built";
  // An item of the floor put into the bag as well: two places.
  uint16_t onFloor = kNoId;
  int fx = -1, fy = -1;
  game().map->ForEachCellWithObject(IMapControl::kObjectItem, [&](int x, int y, const SMapCell& cell) {
    if (onFloor == kNoId) {
      onFloor = cell.objectValue;
      fx = x;
      fy = y;
    }
  });
  ASSERT_NE(onFloor, kNoId) << "the first floor has items";
  size_t free = 0;
  while (free < game().bag.size() && game().bag[free] != kNoId) ++free;
  ASSERT_LT(free, game().bag.size());
  game().bag[free] = onFloor;
  const std::string twice = botcheck::CheckItemLedger(game(), true);
  EXPECT_NE(twice.find("two places"), std::string::npos) << twice;
  EXPECT_NE(twice.find("bag slot " + std::to_string(free)), std::string::npos) << twice;

  // Taken off the floor and out of the bag without being deleted: nowhere.
  game().bag[free] = kNoId;
  SMapCell& cell = game().map->GetCell(fx, fy);
  cell.object = 0;
  cell.objectValue = 0;
  const std::string lost = botcheck::CheckItemLedger(game(), true);
  EXPECT_NE(lost.find("is nowhere"), std::string::npos) << lost;
  EXPECT_EQ(botcheck::CheckItemLedger(game(), false), "") << "mid-turn an item may be on its way";

  // Held by a monster it is somewhere again.
  const int monster = MonsterBesideHeroine();
  ASSERT_GE(monster, 0);
  roster().GetSlot(monster).heldItem = onFloor;
  EXPECT_EQ(botcheck::CheckItemLedger(game(), true), "");
  // A freed record still in a place is a fault of its own.
  ItemsOf(game()).GetItem(onFloor).Clear();
  EXPECT_NE(botcheck::CheckItemLedger(game(), true).find("free record"), std::string::npos);
}

TEST(BotStuckWatchTest, PressedFramesThatChangeNothingAreStuck) {
  botcheck::CStuckWatch watch(300);
  // Frames without keys never count; pressed frames count until something changes.
  for (int i = 0; i < 1000; ++i) ASSERT_FALSE(watch.Frame(false, 1, 2));
  for (int i = 0; i < 299; ++i) ASSERT_FALSE(watch.Frame(true, 1, 2)) << i;
  EXPECT_TRUE(watch.Frame(true, 1, 2));

  // A change of the state or of the screen starts the count again.
  botcheck::CStuckWatch moving(300);
  for (int i = 0; i < 1000; ++i) ASSERT_FALSE(moving.Frame(true, static_cast<uint64_t>(i / 200), 2)) << i;
  for (int i = 0; i < 1000; ++i) ASSERT_FALSE(moving.Frame(true, 7, static_cast<uint64_t>(i / 250))) << i;
}

}  // namespace
