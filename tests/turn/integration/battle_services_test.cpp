// The battle rules' service of the running game (CTurnBattleServices), reached the way the
// rules reach it: through the game state that the real service factory built. A throw that
// waited out the stopped time lands, the monster house wakes with its message, music and
// bonus, monsters split and are called beside their caller, a soul caught by a family-3
// form joins the party and goes back to the camp in a soul, and effect objects live their
// frames.
#include <gtest/gtest.h>

#include <algorithm>

#include "characters/character_control.h"
#include "flight_fixture.h"
#include "game/ability_control.h"
#include "game/effect_kinds.h"
#include "items/item_definitions.h"
#include "items/item_control.h"
#include "tables/item_categories.h"
#include "platform/game_window.h"
#include "platform/plane.h"
#include "shell/image_loader.h"
#include "support/game_folder_images.h"
#include "turn/equipment_view.h"
#include "shell/music.h"
#include "shell/settings_file.h"
#include "support/temp_dir.h"
#include "turn/effect_object.h"
#include "turn/effect_switch.h"
#include "turn/headless_turns.h"
#include "turn/menu_script.h"
#include "turn/skill_action.h"
#include "turn/throwing.h"
#include "turn/town_talk.h"
#include "turn/turn_battle_services.h"

namespace flighttest {
namespace {


class BattleServicesTest : public FlightFixture {
 protected:
  void SetUp() override {
    FlightFixture::SetUp();
    ASSERT_NE(dynamic_cast<CTurnBattleServices*>(game().battleServices), nullptr)
        << "the game state runs on the production service";
  }
  // Living characters of the monster slots.
  int Monsters() {
    int n = 0;
    for (int slot = CCharacterControl::kFirstMonsterSlot; slot < ICharacterControl::kSlots; ++slot)
      n += roster().GetSlot(slot).IsPresent() ? 1 : 0;
    return n;
  }
  // The monster slots other than `except` holding a character of the type.
  std::vector<int> OthersOfType(int type, int except) {
    std::vector<int> out;
    for (int slot = CCharacterControl::kFirstMonsterSlot; slot < ICharacterControl::kSlots; ++slot) {
      const SMonster& m = roster().GetSlot(slot);
      if (slot != except && m.IsPresent() && m.monsterType == type) out.push_back(slot);
    }
    return out;
  }
  static bool Beside(const SCharacter& a, const SCharacter& b) {
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)) == 1;
  }
  // Every place an item can be: the bag (and its pots), the floor, a monster's hands.
  int PlacesHolding(uint16_t item) {
    int n = CountCellsHolding(item);
    n += static_cast<int>(std::count(game().bag.begin(), game().bag.end(), item));
    for (int slot = 0; slot < ICharacterControl::kSlots; ++slot)
      n += roster().GetSlot(slot).IsPresent() && roster().GetSlot(slot).heldItem == item ? 1 : 0;
    n += static_cast<int>(std::count_if(game().floorLists.deferredLandings.begin(),
                                        game().floorLists.deferredLandings.end(),
                                        [item](const SGameResource::SFloorLists::SLanding& l) { return l.item == item; }));
    return n;
  }
};

TEST_F(BattleServicesTest, AThrowMadeWhileTimeStandsStillLandsOnceTimeFlowsAgain) {
  constexpr size_t kTimeStop = SGameResource::SFloorLists::kTimeStop;
  game().floorLists.timedSkills[kTimeStop] = 2;
  const uint16_t scroll = Make(KindOf(item_category::kScroll));
  game().bag[0] = scroll;
  PushThrow(turnQueue(), game(), scroll, -1);
  RunStacks();
  ASSERT_EQ(game().floorLists.deferredLandings.size(), 1u) << "the throw waits in the air";
  EXPECT_EQ(PlacesHolding(scroll), 1);

  // Time flows again: the end of the turn takes the waiting throw on.
  game().floorLists.timedSkills[kTimeStop] = 0;
  for (int round = 0; round < 20 && game().ProcessDeferred(); ++round) {
    RunStacks();
    game().messages.Reset();
  }
  EXPECT_TRUE(game().floorLists.deferredLandings.empty());
  EXPECT_EQ(ItemAt(20, 10), scroll) << "it flies on the ten cells of a throw, from where it hung";
  EXPECT_EQ(PlacesHolding(scroll), 1) << "an item never leaves every place";
}

// A room of the floor made the monster house, with two of its sleepers in it and one in
// the other room.
class MonsterHouseTest : public BattleServicesTest {
 protected:
  void SetUp() override {
    BattleServicesTest::SetUp();
    Fill(20, 5, 30, 20, 6, 2);
    map().SetMonsterHouse(2, "");
    for (auto [slot, x, y] : {std::array<int, 3>{5, 25, 12}, {6, 27, 15}, {7, 12, 15}}) {
      SMonster& m = AddMonster(slot, x, y);
      m.sleepDepth = 6;
    }
    game().floor = 3;
    game().floorTurns = 0;
    game().pendingFloorBonus = 0;
    OrlendGameBase::GetMusic().FadeOut(1);
    OrlendGameBase::GetMusic().Tick();
  }
  void Enter() {
    heroine().x = 21;
    heroine().y = 10;
    game().CheckRoomEntry();
  }
};

TEST_F(MonsterHouseTest, TheHouseWakesWithItsMessageItsMusicAndTheFloorBonus) {
  heroine().x = 12;  // in the other room first: nothing happens
  game().CheckRoomEntry();
  EXPECT_EQ(HistoryCount("モンスターハウスだ！"), 0);
  EXPECT_EQ(game().musicRequest, -1);

  Enter();
  EXPECT_EQ(HistoryCount("モンスターハウスだ！"), 1);
  EXPECT_EQ(game().pendingFloorBonus, 4 * 3 * 50) << "floor 3 on its first turn";
  EXPECT_EQ(roster().GetSlot(5).sleepDepth, 0) << "the house's sleepers wake";
  EXPECT_EQ(roster().GetSlot(6).sleepDepth, 0);
  EXPECT_EQ(roster().GetSlot(7).sleepDepth, 6) << "a sleeper of another room sleeps on";
  EXPECT_EQ(game().musicRequest, 22);
  game().TickPresentation();
  EXPECT_EQ(OrlendGameBase::GetMusic().GetCurrentTrack(), 22) << "the house's music plays";

  game().CheckRoomEntry();
  EXPECT_EQ(HistoryCount("モンスターハウスだ！"), 1) << "once a floor";
}

TEST_F(MonsterHouseTest, ANamedHouseIsAnnouncedByItsName) {
  map().SetMonsterHouse(2, SJ("竜の巣"));
  Enter();
  EXPECT_EQ(HistoryCount("竜の巣"), 1);
  EXPECT_EQ(game().pendingFloorBonus, 4 * (3 * 50 + 5000));
  EXPECT_EQ(game().musicRequest, 23);
}

TEST_F(MonsterHouseTest, AloneUnderTheFoodThatKeepsMonstersAsleepTheHeroineWakesNobody) {
  game().foodEffects[2] = 1;
  Enter();
  EXPECT_EQ(HistoryCount("モンスターハウスだ！"), 1);
  EXPECT_NE(roster().GetSlot(5).sleepDepth, 0);
  EXPECT_NE(roster().GetSlot(6).sleepDepth, 0);
}

// Splitting and calling: the monster skill, the heroine's summoning skill and the split
// of a hit monster all call through the service.
TEST_F(BattleServicesTest, TheSplitSkillCallsAMonsterOfItsOwnTypeBesideIt) {
  SMonster& slime = AddMonster(5, 20, 12);
  GiveAbility(slime, 426);
  slime.chosenSkill = 426;
  const int before = Monsters();
  PushSkill(turnQueue(), 5);
  RunStacks();
  EXPECT_EQ(Monsters(), before + 1);
  const std::vector<int> twins = OthersOfType(slime.monsterType, 5);
  ASSERT_EQ(twins.size(), 1u);
  EXPECT_TRUE(Beside(roster().GetSlot(twins[0]), slime)) << "on a free cell beside it";
  EXPECT_EQ(roster().GetSlot(twins[0]).sleepDepth, 0);
  EXPECT_GE(HistoryCount("分裂した！"), 1);
}

TEST_F(BattleServicesTest, AHitMonsterThatSplitsLeavesATwinBesideIt) {
  SMonster& jelly = AddMonster(5, 20, 12, 5000);
  GiveAbility(jelly, 425);
  // One chance in two a blow: within a few blows it splits.
  for (int blow = 0; blow < 40 && OthersOfType(jelly.monsterType, 5).empty(); ++blow)
    game().ApplyDamage(5, 1, kHeroine, 4, true, false, false);
  RunStacks();
  const std::vector<int> twins = OthersOfType(jelly.monsterType, 5);
  ASSERT_EQ(twins.size(), 1u);
  EXPECT_TRUE(Beside(roster().GetSlot(twins[0]), jelly));
  EXPECT_GE(HistoryCount("は分裂した！"), 1);
}

TEST_F(BattleServicesTest, TheHeroinesSummoningSkillCallsASubstituteBesideHer) {
  ASSERT_EQ(Monsters(), 0);
  game().definitions = definitions_.get();
  turnQueue().Current() = SActionEntry{};
  turnQueue().Current().kind = 14;
  turnQueue().Current().A = kHeroine;
  for (int frame = 0; frame < 60; ++frame) {
    turnQueue().SetFrame(frame);
    if (RunSkillEffect(turnQueue(), game(), heroine(), nullptr, 498) == 0) break;
    frame = turnQueue().GetFrame();
  }
  RunStacks();
  ASSERT_EQ(Monsters(), 1);
  const SMonster* called = nullptr;
  for (int slot = CCharacterControl::kFirstMonsterSlot; slot < ICharacterControl::kSlots; ++slot)
    if (roster().GetSlot(slot).IsPresent()) called = &roster().GetSlot(slot);
  ASSERT_NE(called, nullptr);
  EXPECT_GT(called->bad.substitute, 0) << "it draws the monsters' blows";
  EXPECT_TRUE(Beside(*called, heroine()));
}

TEST_F(BattleServicesTest, NoRoomBesideTheCallerCallsNobody) {
  Fill(5, 5, 30, 20, 1, 255);
  Fill(15, 15, 15, 15, 6, 1);  // one open cell walled in
  AddMonster(5, 15, 15);  // the caller, alone in its cell
  EXPECT_FALSE(game().battleServices->SummonBeside(5));
  EXPECT_EQ(Monsters(), 1) << "nothing made when there is no room";
}

// A monster beaten by the heroine in the form of family 3 is caught and joins.
TEST_F(BattleServicesTest, ASoulCaughtByAFamilyThreeFormJoinsAndGoesBackToTheCampInASoul) {
  heroine().monsterType = 3 * 4;
  ASSERT_EQ(heroine().GetFamily(false), 3);
  game().baseData.soulCaptureFormula = "1,1";  // always caught
  SMonster& target = AddMonster(5, 11, 10, 3);
  const int type = target.monsterType;
  game().ApplyDamage(5, 999, kHeroine, 4, true, false, false);

  int ally = -1;
  for (int slot = 0; slot < ICharacterControl::kAllySlots; ++slot)
    if (roster().GetSlot(slot).IsPresent()) ally = slot;
  ASSERT_GE(ally, 0) << "an ally was made from the caught soul";
  SMonster& joined = roster().GetSlot(ally);
  EXPECT_EQ(joined.kind, characters::kKindAlly);
  EXPECT_EQ(joined.monsterType, type);
  EXPECT_EQ(joined.x, 11);
  EXPECT_GT(joined.hp, 0) << "it stands up whole";
  EXPECT_EQ(joined.captured, 1) << "joined by capture: double experience";
  EXPECT_EQ(joined.heartItem, 0xFFFF) << "the pot it came through is gone";
  EXPECT_FALSE(roster().GetSlot(5).IsPresent()) << "the beaten monster left the floor";
  for (uint16_t item : items().GetUsedItems()) EXPECT_NE(items().GetKind(item), 305) << "no pot left behind";

  // The soul capture (action kind 8) asks whether it joins.
  const std::vector<SActionEntry> waiting = consequences().GetStack();
  ASSERT_FALSE(waiting.empty());
  EXPECT_TRUE(std::any_of(waiting.begin(), waiting.end(), [](const SActionEntry& e) { return e.kind == 8; }));
  CMenuScript menus;
  menus.Add(SMenuStep::Yes(kMenuKindJoin));
  RunWithMenus(consequences(), game(), menus);
  EXPECT_EQ(menus.Served(), std::vector<int>{kMenuKindJoin});
  EXPECT_EQ(HistoryCount("が 仲間になった！"), 1);
  ASSERT_TRUE(joined.IsPresent());
  EXPECT_EQ(joined.drawByte, 0) << "drawn as itself again";

  // Back at the camp the ally is kept in a new soul in storage.
  testsupport::TempDir folder;
  CFile::SetBaseFolder(folder.path().string() + "/");
  game().ReturnToBase();
  CFile::SetBaseFolder(std::string(VELMIRA_GAME_DIR) + "/");
  bool stored = false;
  for (uint16_t index : items().GetUsedStorage()) {
    const SItem& soul = items().GetStorage(index);
    stored = stored || (soul.category == item_category::kSoul && soul.monsterKind == type);
  }
  EXPECT_TRUE(stored);
}

// Effect objects run their frames; the first list holds the turn until they end.
TEST_F(BattleServicesTest, EffectsStepFrameByFrame) {
  game().viewOriginX = heroine().x * 32 - 144;
  game().viewOriginY = heroine().y * 32 - 104;
  SEffectObject blast;
  effects::Start(blast, game(), effect_kind::kExplosion, 12, 10);  // 32 frames
  game().effectList1.push_back(blast);
  int frames = 0;
  while (!game().effectList1.empty() && frames < 100) {
    game().UpdateEffectObjects();
    ++frames;
  }
  EXPECT_EQ(frames, 32);

  // Without a window the same effect ends with its first frame.
  game().presentationOff = true;
  game().effectList1.push_back(blast);
  game().UpdateEffectObjects();
  EXPECT_TRUE(game().effectList1.empty());
  game().presentationOff = false;
}

// An item burnt in a fire pillar, water splashed on a cell and a pot broken each show their
// own effect on the cell (flames, a splash, a shatter), not a changing character's burst.
TEST_F(BattleServicesTest, BurningSplashingAndShatteringShowTheirOwnEffects) {
  CItemControl& control = items();
  SMapCell& pillar = game().map->GetCell(12, 10);
  pillar.object = IMapControl::kObjectPillar;
  pillar.objectCounter = 10;
  control.BurnItemInFirePillar(game(), 12, 10, Make(KindOf(item_category::kScroll)));
  control.SplashWaterAt(game(), heroine().x + 1, heroine().y, false, false);
  const uint16_t pot = Make(KindOf(item_category::kPot));
  control.BreakPotAt(game(), 13, 10, pot);
  std::vector<int> kinds;
  for (const SEffectObject& e : game().effectList2) {
    kinds.push_back(e.effectKind);
    EXPECT_FALSE(e.effectKind == effect_kind::kLightBurst && e.effectValue != burst::kChange &&
                 e.effectValue != burst::kPossession)
        << "a burst of style " << e.effectValue << " has no sheet of its own";
  }
  EXPECT_EQ(kinds, (std::vector<int>{effect_kind::kFlames, effect_kind::kWaterSplash, effect_kind::kShatter}));
}

TEST_F(BattleServicesTest, ADamageNumberFollowsItsOwnerInTheSecondList) {
  SMonster& m = AddMonster(5, 12, 10, 500);
  m.visibleFlag = 1;
  GetGameConfig().damagePopup = 1;
  game().ApplyDamage(5, 37, kHeroine, 4, false, false, false);
  ASSERT_EQ(game().effectList2.size(), 1u);
  const SEffectObject& number = game().effectList2[0];
  EXPECT_EQ(number.effectKind, GetGameConfig().largePopupDigits ? 48 : 47);
  EXPECT_EQ(number.effectValue, 37);
  EXPECT_EQ(number.targetId, 5);
  EXPECT_EQ(number.x, 12);
  EXPECT_TRUE(game().effectList1.empty()) << "a number never holds the turn";
  m.x = 13;  // the owner moves: the number goes with it
  game().UpdateEffectObjects();
  EXPECT_EQ(game().effectList2[0].x, 13);
}

// The floor entry asks for the music before it builds the floor: the track comes from the
// floor's settings, whatever the map left from the floor before still shows.
TEST_F(BattleServicesTest, TheFloorMusicFollowsTheFloorsLook) {
  map().background = 0;
  game().dungeonData.floor.mapImage = 7;
  EXPECT_EQ(game().battleServices->GetFloorMusic(), 4);
  map().background = 7;
  game().dungeonData.floor.mapImage = 31;
  EXPECT_EQ(game().battleServices->GetFloorMusic(), 9);
}

TEST_F(BattleServicesTest, TheLookCursorIsTheAimCell) {
  int x = -1, y = -1;
  EXPECT_FALSE(game().battleServices->GetAimCell(x, y));
  heroine().LockView(0);
  ASSERT_TRUE(game().battleServices->GetAimCell(x, y));
  EXPECT_EQ(x, heroine().x);
  EXPECT_EQ(y, heroine().y);
}

TEST_F(BattleServicesTest, AShieldThatRevealsUnmasksAnInvisibleAttacker) {
  SMonster& m = AddMonster(5, 11, 10);
  m.good.invisibility = 10;
  ASSERT_TRUE(m.IsInvisibleTo(game()));
  game().battleServices->ExposeCharacter(5);
  EXPECT_FALSE(m.IsInvisibleTo(game()));
}


TEST_F(BattleServicesTest, TheCharmOfChangeTurnsTheHeroineIntoAMonsterOfTheFloor) {
  ASSERT_FALSE(game().dungeonData.monster.monsters.entries.empty()) << "the floor has monsters to draw from";
  heroine().good.transformTurns = 0;
  heroine().good.transformForm = -1;
  const size_t effects = game().effectList2.size();
  game().battleServices->TransformPlayerByCharm();
  EXPECT_NE(heroine().good.transformTurns, 0) << "she wears a borrowed form for a while";
  ASSERT_GE(heroine().good.transformForm, 0);
  EXPECT_FALSE(roster().GetMonsterRecord(heroine().good.transformForm).name.empty())
      << "a monster with a record";
  EXPECT_EQ(heroine().good.forcedTransform, 1) << "the charm's mark";
  EXPECT_EQ(game().effectList2.size(), effects + 1) << "an effect at her cell";
}

// A warp nearby places the character on a free cell of open ground away from where it
// stood; never on a wall or on someone else.
TEST_F(BattleServicesTest, AWarpNearbyPlacesTheCharacterOnAFreeOpenCell) {
  SMonster& m = AddMonster(5, 20, 12);
  SMonster& other = AddMonster(6, 21, 12);
  for (int round = 0; round < 30; ++round) {
    const int fromX = m.x, fromY = m.y;
    game().WarpNearby(5);
    EXPECT_FALSE(m.x == fromX && m.y == fromY) << "round " << round;
    EXPECT_GE(map().GetCell(m.x, m.y).terrain, 5) << m.x << "," << m.y;
    EXPECT_FALSE(m.x == heroine().x && m.y == heroine().y);
    EXPECT_FALSE(m.x == other.x && m.y == other.y);
  }
  const int fromX = heroine().x, fromY = heroine().y;
  game().WarpNearby(0xFFFF);
  EXPECT_FALSE(heroine().x == fromX && heroine().y == fromY) << "the heroine warps too";
  EXPECT_GE(map().GetCell(heroine().x, heroine().y).terrain, 5);
}

// The map's blind view follows her blindness in the floor's frame of every mode, with no
// presentation, so that a replay explores only the rooms the live run explored (it once
// followed only the dungeon scene's presentation, and replays explored rooms a blind
// heroine had not).
TEST_F(BattleServicesTest, TheMapFollowsTheHeroinesBlindness) {
  game().presentationOff = true;
  heroine().bad.blindness = 5;
  AdvanceFloorFrame(game());
  EXPECT_EQ(map().blind, 1);
  heroine().bad.blindness = 0;
  AdvanceFloorFrame(game());
  EXPECT_EQ(map().blind, 0);
}

TEST_F(BattleServicesTest, ASoulFlashFliesItsFramesAndHoldsTheTurn) {
  game().viewOriginX = heroine().x * 32 - 144;
  game().viewOriginY = heroine().y * 32 - 104;
  game().battleServices->StartSoulFlash(14, 10, 10, 10);
  ASSERT_EQ(game().effectList1.size(), 1u) << "in the first list: the turn waits for it";
  EXPECT_EQ(game().effectList1[0].effectKind, 49);
  int frames = 0;
  while (!game().effectList1.empty() && frames < 100) {
    game().UpdateEffectObjects();
    ++frames;
  }
  EXPECT_GT(frames, 1);
  EXPECT_LT(frames, 100);
}

// Each weapon kind strikes with the sound its row of the weapon table gives; a row that
// gives -1 (every row of the shipped table) strikes with the plain blow's sound, 200.
TEST_F(BattleServicesTest, AWeaponStrikesWithItsOwnSoundOrThePlainBlowsSound) {
  const CItemDefinitions* definitions = items().GetDefinitions();
  ASSERT_NE(definitions, nullptr);
  int weapons = 0;
  for (uint16_t kind = 3; kind < 47; ++kind) {
    if (items().GetItemDef(kind).category != item_category::kWeapon) continue;
    ++weapons;
    const int row = definitions->GetWeaponSound(kind);
    EXPECT_EQ(game().battleServices->GetAttackSound(kind), row < 0 ? 200 : row) << kind;
  }
  EXPECT_GT(weapons, 10);
  EXPECT_EQ(game().battleServices->GetAttackSound(10), 200) << "the shipped sword: the plain blow";
}

// The pieces of the effect layer drawn through the service: an item hanging in stopped
// time, the floor's stairs markers and the swing of the heroine's blow.
class EffectLayerTest : public BattleServicesTest {
 protected:
  static void SetUpTestSuite() { platform::EnsureGuiApplication(); }
  void SetUp() override {
    BattleServicesTest::SetUp();
    ASSERT_FALSE(testsupport::InstallGameFolderImages().empty()) << "generated images missing";
    heroine().GetViewOrigin(game().viewOriginX, game().viewOriginY);
  }
  void TearDown() override { GetImage(0, 1); }
  platform::CPlane DrawLayer() {
    platform::CPlane plane(320, 240);
    platform::Fill(plane, 0xFF000000u);
    game().DrawEffects(plane);
    return plane;
  }
  // Pixels that differ between two planes inside the rectangle.
  static int Differing(const platform::CPlane& a, const platform::CPlane& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(240, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(320, x1); ++x) n += a.GetPixel(x, y) != b.GetPixel(x, y);
    return n;
  }
  // The screen position of a cell's corner.
  int ScreenX(int cell) { return cell * 32 - game().viewOriginX; }
  int ScreenY(int cell) { return cell * 32 - game().viewOriginY; }
};

TEST_F(EffectLayerTest, AnItemHangingInStoppedTimeIsDrawnAtItsCell) {
  const platform::CPlane empty = DrawLayer();
  const uint16_t scroll = Make(KindOf(item_category::kScroll));
  game().floorLists.deferredLandings.push_back({scroll, 13, 10, 6});
  const platform::CPlane hanging = DrawLayer();
  const int x = ScreenX(13), y = ScreenY(10);
  EXPECT_GT(Differing(empty, hanging, x, y, x + 32, y + 32), 20) << "the item at its cell";
  EXPECT_EQ(Differing(empty, hanging, 0, 0, 320, 240), Differing(empty, hanging, x - 8, y - 16, x + 40, y + 40))
      << "nowhere else";
  EXPECT_EQ(platform::SavePlanePng(hanging, testsupport::GameScreenshotFolder() / "landing_in_stopped_time.png"), 0);
}

// A thrown item that came down on a trap waits over its cell until it falls; meanwhile it
// is drawn there, in the look of an item in the air.
TEST_F(EffectLayerTest, AnItemWaitingOverItsLandingCellIsDrawnThere) {
  const platform::CPlane empty = DrawLayer();
  const uint16_t scroll = Make(KindOf(item_category::kScroll));
  SGameResource::SThrowItem& waiting = game().thrownItem;
  waiting.item = scroll;
  waiting.x = 12;
  waiting.y = 11;
  const platform::CPlane shown = DrawLayer();
  const int x = ScreenX(12), y = ScreenY(11);
  EXPECT_GT(Differing(empty, shown, x, y, x + 32, y + 32), 20) << "the item over its cell";
  EXPECT_EQ(Differing(empty, shown, 0, 0, 320, 240), Differing(empty, shown, x, y, x + 32, y + 32))
      << "nowhere else";
  EXPECT_EQ(platform::SavePlanePng(shown, testsupport::GameScreenshotFolder() / "item_waiting_over_trap.png"), 0);
  waiting.Clear();
  const platform::CPlane gone = DrawLayer();
  EXPECT_EQ(Differing(empty, gone, 0, 0, 320, 240), 0) << "nothing once it fell";
}

TEST_F(EffectLayerTest, TheStairsMarkersShowWhileTheFloorShowsThem) {
  map().stairsCell = {13, 9};
  map().bonusStairsCell = {7, 11};
  game().floorFlag = 0;
  const platform::CPlane hidden = DrawLayer();
  game().floorFlag = 1;
  const platform::CPlane shown = DrawLayer();
  int cells[2][2] = {};
  ASSERT_TRUE(game().battleServices->GetMarkerCells(cells));
  EXPECT_EQ(cells[0][0], 13);
  EXPECT_EQ(cells[0][1], 9);
  EXPECT_EQ(cells[1][0], 7);
  EXPECT_EQ(cells[1][1], 11);
  for (auto [cx, cy] : {std::pair{13, 9}, std::pair{7, 11}}) {
    const int x = ScreenX(cx) - 8, y = ScreenY(cy) - 8;
    EXPECT_GT(Differing(hidden, shown, x, y, x + 48, y + 48), 30) << cx << "," << cy;
  }
  EXPECT_EQ(Differing(hidden, shown, 0, 0, 320, 240),
            Differing(hidden, shown, ScreenX(13) - 8, ScreenY(9) - 8, ScreenX(13) + 40, ScreenY(9) + 40) +
                Differing(hidden, shown, ScreenX(7) - 8, ScreenY(11) - 8, ScreenX(7) + 40, ScreenY(11) + 40))
      << "only the two markers";
  EXPECT_EQ(platform::SavePlanePng(shown, testsupport::GameScreenshotFolder() / "stairs_markers.png"), 0);
}

TEST_F(EffectLayerTest, TheSwingOfTheHeroinesBlowIsDrawnAtHerCell) {
  game().weapon = items().CreateItem(game(), 10);
  equipview::RefreshEquipmentView(game());
  heroine().motionCode = 0;
  const platform::CPlane still = DrawLayer();
  heroine().motionCode = 6;
  heroine().motionLength = 8;
  heroine().motionFrame = 4;
  heroine().swingSpan = 3;
  const platform::CPlane swing = DrawLayer();
  const int x = ScreenX(heroine().x), y = ScreenY(heroine().y);
  const int around = Differing(still, swing, x - 32, y - 32, x + 64, y + 64);
  EXPECT_GT(around, 20) << "the swing around her";
  EXPECT_EQ(Differing(still, swing, 0, 0, 320, 240), around) << "nowhere else";
  EXPECT_EQ(platform::SavePlanePng(swing, testsupport::GameScreenshotFolder() / "heroine_swing_layer.png"), 0);
}

}  // namespace
}  // namespace flighttest
