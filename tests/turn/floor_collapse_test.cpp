// The floor giving way after the third quake of a floor's turn limit (action kind 65), run
// through the consequence stack's installed handler.
#include <gtest/gtest.h>

#include <memory>

#include "floor_action_fixture.h"
#include "items/item.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "turn/run_events.h"

namespace {

using flooractions::CFloorGame;

// The posted texts are Shift-JIS, so the UTF-8 literal is converted first. The whole text has to
// match; a part of a message does not count.
bool Posted(CFloorGame& t, const char* utf8) {
  for (const auto& m : t.posted())
    if (m.text == SJ(utf8)) return true;
  return false;
}

// The base game supplies the open room and the stacks. The defaults here describe a plain fall:
// floor 2 is not the goal floor 5, and she has 40 of 40 HP.
struct SCollapseGame : CFloorGame {
  // Shared with the platform layer, so the test can still count and read the boxes after the code
  // under test has shown them.
  std::shared_ptr<platform::CHeadlessMessageBox> boxes = std::make_shared<platform::CHeadlessMessageBox>();

  SCollapseGame() {
    platform::SetMessageBox(boxes);
    game->floor = 2;
    game->baseData.goalFloors = {5};
    heroine().maxHp = 40;
    heroine().hp = 40;
    PlaceHeroine(20, 20, 0);
  }
  // The message box is set for the whole process; clearing it keeps this test's box from serving
  // the next one.
  ~SCollapseGame() { platform::SetMessageBox(nullptr); }

  gamefake::FakeRecords& records() { return gamefake::FakeOf<gamefake::FakeRecords>(game->records); }
  gamefake::FakeSound& sound() { return gamefake::FakeOf<gamefake::FakeSound>(game->sound); }
  // Frame 0 of the collapse only.
  void FirstFrame() {
    runevents::PushFloorCollapse(consequences());
    // An answer of 1 means the entry is still running, so what the test reads next is the state
    // between frame 0 and frame 1.
    ASSERT_EQ(consequences().Update(*game), 1);
  }
  // The whole entry; the number of frames it took.
  int Collapse() {
    runevents::PushFloorCollapse(consequences());
    // Counting starts at 1 so that the last call, the one that answers 0, is included: answers of
    // 1, 1, 0 give 3. The limit of 10 makes an entry that never ends fail a check instead of
    // hanging.
    int frames = 1;
    while (consequences().Update(*game) != 0 && frames < 10) ++frames;
    return frames;
  }
};

TEST(FloorCollapseTest, EverythingOnTheFloorFallsOrIsHurtAndTheCellsAroundHerAreCleared) {
  SCollapseGame t;
  // The odd HP shows the rounding: 31 / 2 is 15, which leaves 16.
  SMonster& walker = t.AddMonster(5, 22, 20, 31);
  SMonster& flyer = t.AddMonster(6, 23, 20, 31);
  t.GiveAbility(flyer, flooractions::kFlies);
  SMonster& inWalls = t.AddMonster(7, 24, 20, 31);
  t.GiveAbility(inWalls, flooractions::kWalksInWalls);
  SMonster& box = t.AddMonster(8, 18, 18);
  // AddMonster registers an ordinary monster, so the kind is overwritten afterwards to make the
  // box, the pillar and the ally.
  box.kind = characters::kKindBox;
  const uint16_t boxed = t.items().CreateItem(*t.game, flooractions::kPotion, false);
  box.heldItem = boxed;
  SMonster& pillar = t.AddMonster(9, 17, 17);
  pillar.kind = characters::kKindObject;
  SMonster& ally = t.AddMonster(0, 21, 21, 10);
  ally.kind = characters::kKindAlly;
  // Objects inside the box of 5 columns and 4 rows around her, and just outside it.
  const uint16_t near = t.PutItem(flooractions::kPotion, 25, 24);
  const uint16_t far = t.PutItem(flooractions::kPotion, 26, 20);
  // With her at (20, 20) the cleared box spans columns 15 to 25 and rows 16 to 24. The trap and
  // the nearer potion sit on opposite corners, while the stairs and the other potion are one cell
  // beyond an edge.
  ASSERT_EQ(TrapsOf(*t.game).SetTrap(*t.game, 15, 16, 347, 3, true), 0);
  t.map().SetObject(20, 15, IMapControl::kObjectStairs, 0, true);
  ASSERT_EQ(SpellCirclesOf(*t.game).Place(*t.game, 22, 23, flooractions::kNoExplosionCircle), 0);

  t.FirstFrame();
  EXPECT_EQ(t.heroine().GetMotion(), 45);
  EXPECT_EQ(t.heroine().hp, 40) << "her damage comes with the next frame";
  EXPECT_EQ(walker.GetMotion(), 45);
  EXPECT_EQ(walker.hp, 16) << "half of 31, truncated, is lost";
  EXPECT_EQ(ally.GetMotion(), 45);
  EXPECT_EQ(ally.hp, 5);
  for (const SMonster* spared : {&flyer, &inWalls}) {
    EXPECT_EQ(spared->hp, 31);
    EXPECT_NE(spared->GetMotion(), 45);
  }
  EXPECT_EQ(box.kind, 0) << "boxes vanish";
  EXPECT_TRUE(t.items().Get(boxed).IsFree()) << "with what they held";
  EXPECT_EQ(pillar.kind, 0) << "objects vanish";
  EXPECT_EQ(t.map().GetCell(25, 24).object, 0);
  EXPECT_EQ(t.map().GetCell(25, 24).objectValue, 0);
  EXPECT_TRUE(t.items().Get(near).IsFree()) << "the item fell through with the floor";
  EXPECT_EQ(t.map().GetCell(15, 16).object, 0);
  EXPECT_EQ(t.map().GetCell(22, 23).object, 0);
  // This circle's range is the whole floor, so one left in the control would still count for her
  // although its cell is empty.
  EXPECT_EQ(SpellCirclesOf(*t.game).CountAffecting(flooractions::kNoExplosionCircle, *t.game, t.heroine()), 0)
      << "the circle is gone from its control too";
  EXPECT_EQ(t.map().GetCell(20, 15).object, IMapControl::kObjectStairs) << "five rows up is outside";
  EXPECT_EQ(t.map().GetCell(26, 20).object, IMapControl::kObjectItem) << "six columns off is outside";
  EXPECT_EQ(t.map().GetCell(26, 20).objectValue, far);
  EXPECT_EQ(t.map().blackout, 1) << "the floor view shows the floor gone";
  EXPECT_EQ(t.sound().effects, (std::vector<int>{23}));
}

TEST(FloorCollapseTest, SheSurvivesTheQuakeAndFallsWithTheShopGoodsSheCarriesUnpaid) {
  SCollapseGame t;
  const uint16_t paid = t.BagItem(flooractions::kPotion);
  const uint16_t goods = t.BagItem(flooractions::kPotion);
  t.items().GetItem(goods).flags |= item_flag::kShopGoods;
  const uint16_t pot = t.BagItem(flooractions::kPot);
  // This potion is created without going into the bag; it is reached only through the pot, which
  // shows that the marking looks inside pots.
  const uint16_t inPot = t.items().CreateItem(*t.game, flooractions::kPotion, false);
  ASSERT_EQ(t.items().PutIntoPot(*t.game, t.items().GetItem(pot), inPot), 0);
  t.items().GetItem(inPot).flags |= item_flag::kShopGoods;

  EXPECT_EQ(t.Collapse(), 3) << "frame 0, frame 1, and the entry ends on frame 2";
  // No formula: three quarters of her maximum HP.
  EXPECT_EQ(t.heroine().hp, 10);
  EXPECT_TRUE(Posted(t, "#3３０#のダメージを受けた。"));
  for (const auto& m : t.posted()) {
    if (m.text == SJ("#3３０#のダメージを受けた。")) {
      EXPECT_EQ(m.sound, 4);
    }
  }
  EXPECT_FALSE(Posted(t, "地割れに飲み込まれてしまった……。"));
  EXPECT_EQ(t.game->deathCause, 22);
  EXPECT_EQ(t.game->floorChangePending, 1) << "she falls to the next floor";
  EXPECT_TRUE(t.items().Get(goods).Has(item_flag::kUnpaid));
  EXPECT_TRUE(t.items().Get(inPot).Has(item_flag::kUnpaid));
  EXPECT_FALSE(t.items().Get(paid).Has(item_flag::kUnpaid));
  // The pot was hers already: holding shop goods does not make the container unpaid.
  EXPECT_FALSE(t.items().Get(pot).Has(item_flag::kUnpaid));
}

TEST(FloorCollapseTest, TheQuakeDamageFollowsTheDungeonsFormula) {
  SCollapseGame t;
  // With 40 HP the formula gives 39, which leaves 1, where the default of three quarters would
  // have left 10.
  t.game->baseData.earthquakeDamageFormula = "HP - 1";
  t.Collapse();
  EXPECT_EQ(t.heroine().hp, 1);
  EXPECT_TRUE(Posted(t, "#3３９#のダメージを受けた。"));
  EXPECT_EQ(t.game->floorChangePending, 1);
}

TEST(FloorCollapseTest, OnAGoalFloorOrWhenTheQuakeKillsHerSheIsSwallowed) {
  struct SCase {
    const char* what;
    int floor;
    int hp;
    bool damageMessage;
  };
  // On the goal floor she is lost at full HP with no damage message. On floor 2 the quake deals
  // its usual 30 against 3 HP, so that message comes as well.
  for (const SCase& c : {SCase{"goal floor", 5, 40, false}, SCase{"killed by the quake", 2, 3, true}}) {
    SCollapseGame t;
    t.game->floor = c.floor;
    t.heroine().hp = c.hp;
    t.Collapse();
    EXPECT_EQ(t.heroine().hp, 0) << c.what;
    EXPECT_TRUE(Posted(t, "地割れに飲み込まれてしまった……。")) << c.what;
    EXPECT_EQ(Posted(t, "#3３０#のダメージを受けた。"), c.damageMessage) << c.what;
    EXPECT_EQ(t.game->deathCause, 22) << c.what;
    // No floor change may be pending in either case, or she would go on to the next floor after
    // her death.
    EXPECT_EQ(t.game->floorChangePending, 0) << c.what;
  }
}

TEST(FloorCollapseTest, AContinuedRunWhoseSaveAndLogDoNotMatchIsGivenUpInsteadOfFalling) {
  SCollapseGame t;
  t.game->dungeonName = "d";
  t.game->playMode = SGameResource::kPlayModeResume;
  // The fake records answer 2, which the collapse treats as a save and log that do not belong
  // together.
  t.records().resumeCheck = 2;
  t.Collapse();
  ASSERT_EQ(t.boxes->ShownCount(), 1u);
  EXPECT_EQ(t.boxes->Shown()[0].text, SJ("中断データのロードに失敗しました。"));
  // Resume mode ends here too, although the run is given up. The cause of death is 2 and not the
  // 22 of a collapse.
  EXPECT_EQ(t.game->playMode, SGameResource::kPlayModeNormal);
  EXPECT_EQ(t.game->deathCause, 2) << "given up";
  EXPECT_EQ(t.game->goToCampRequest, 1);
  EXPECT_EQ(t.game->floorChangePending, 0);
  EXPECT_EQ(t.heroine().hp, 40) << "no quake damage";
}

TEST(FloorCollapseTest, AContinuedRunWithItsOwnLogEndsTheContinueAndFalls) {
  SCollapseGame t;
  t.game->playMode = SGameResource::kPlayModeResume;
  t.Collapse();
  // The records are asked once, and their default answer lets the fall go ahead without a message
  // box.
  EXPECT_EQ(t.records().resumeChecks, 1);
  EXPECT_EQ(t.boxes->ShownCount(), 0u);
  EXPECT_EQ(t.game->playMode, SGameResource::kPlayModeNormal);
  EXPECT_EQ(t.game->floorChangePending, 1);
}

}  // namespace
