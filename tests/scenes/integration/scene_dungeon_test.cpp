// The dungeon scene over the real game state: a new run starts on its first floor with
// the floor-start records, the frames draw the floor with the heroine, monsters, items, the
// status line and the message window (left as screenshots), a package replays in the
// scene to the state the run had, and the debug keys of a debug dungeon act once a press.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/story_flags.h"
#include "platform/game_window.h"
#include "records/game_records.h"
#include "support/run_folder_fixture.h"
#include "scenes/scene_dungeon.h"
#include "scenes/scene_fakes.h"
#include "shell/archive.h"
#include "shell/fake_app_services.h"
#include "shell/image_loader.h"
#include "shell/scene_control.h"
#include "support/game_folder_images.h"
#include "turn/dungeon_input.h"

namespace {

using OrlendGameBase::CSceneControl;
using runtest::SnapshotBytes;

// Makes nothing but empty scenes: the test holds the dungeon scene itself.
class CDungeonHost : public scenefake::CTableHost {
 public:
  bool IsSceneAvailable(int id) const override { return id == 2 || id == 3 || id == 5; }
};


class CSceneDungeonTest : public runtest::CRunFolderTest {
 protected:
  void SetUp() override {
    CRunFolderTest::SetUp();
    control.SetFactory(factory);
    CDebugKeys::ReleaseAll();
  }
  // A new run of the dungeon in slot 1, started as the camp starts one.
  std::unique_ptr<CSceneGameMain> NewRun(SGameResource& game, const std::string& dungeon) {
    game.saveSlot = 1;
    game.playerName = "Aki";
    game.SetupRun(dungeon, 31337, 11);
    game.StartRun();
    factory->SetParam(CSceneGameMain::kNewRun);
    return std::make_unique<CSceneGameMain>(&control, game, host);
  }
  static void Frames(CSceneGameMain& scene, int n, uint32_t mask = 0) {
    for (int i = 0; i < n; ++i) {
      uint32_t m = mask;
      scene.OnMove(&m);
    }
  }

  std::shared_ptr<OrlendGameBase::CSceneFactoryNull> factory = std::make_shared<OrlendGameBase::CSceneFactoryNull>();
  CSceneControl control;
  CDungeonHost host;
};

TEST_F(CSceneDungeonTest, ANewRunStartsOnItsFirstFloorWithItsRecordsAndFadesIn) {
  SGame g;
  Boot(g);
  auto scene = NewRun(*g.game, FirstDungeon());
  EXPECT_EQ(g.game->floor, 1);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "temp/0001/000100.flr"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "temp/0001/000100.act"));
  EXPECT_TRUE(scene->GetFade().IsRunning());
  Frames(*scene, CSceneGameMain::kFloorFadeFrames + 2);
  EXPECT_FALSE(scene->GetFade().IsRunning());

  // A step key walks the heroine, and normal play logs the command.
  const SPlayer& heroine = CharactersOf(*g.game).GetPlayer();
  const int x = heroine.x, y = heroine.y;
  bool moved = false;
  for (uint32_t key : {input::kDown, input::kUp, input::kLeft, input::kRight}) {
    Frames(*scene, 1, key);
    Frames(*scene, 20);
    if (heroine.x != x || heroine.y != y) {
      moved = true;
      break;
    }
  }
  EXPECT_TRUE(moved);
  EXPECT_GT(std::filesystem::file_size(dir.path() / "temp/0001/000100.act"), 16u);
}

// The camp's story counts the floors entered: twice each for a beginner early in the
// story, once otherwise, never while not counting.
TEST_F(CSceneDungeonTest, EnteringAFloorCountsItForTheStory) {
  struct SCase {
    uint32_t mode;
    int32_t stage, before, after;
  };
  for (const SCase c : {SCase{0, 0, 3, 5}, SCase{0, 9, 3, 4}, SCase{1, 0, 3, 4}, SCase{1, 0, -1, -1}}) {
    SGame g;
    Boot(g);
    g.game->flag.mode = c.mode;
    story::Stage(g.game->flag) = c.stage;
    story::FloorCount(g.game->flag) = c.before;
    auto scene = NewRun(*g.game, FirstDungeon());
    EXPECT_EQ(story::FloorCount(g.game->flag), c.after) << c.mode << " " << c.stage << " " << c.before;
  }
}

TEST_F(CSceneDungeonTest, AFloorIsDrawnWithTheHeroineMonstersItemsStatusLineAndMessages) {
  platform::EnsureGuiApplication();  // the message window's text is drawn with the fonts
  ASSERT_FALSE(testsupport::InstallGameFolderImages().empty()) << "generated images missing";
  testsupport::CFakeAppServices app;
  SGame g;
  Boot(g);
  SGameResource& game = *g.game;
  auto scene = NewRun(game, FirstDungeon());
  Frames(*scene, CSceneGameMain::kFloorFadeFrames + 2);

  // A monster and an item beside the heroine, so the picture shows both.
  CCharacterControl& roster = CharactersOf(game);
  CMapControl& map = MapOf(game);
  const SPlayer& heroine = roster.GetPlayer();
  std::vector<SPoint> cells;
  map.CollectAreaCells(cells, heroine.x, heroine.y, 5, 2, -1);
  int monster = -1;
  for (int slot = CCharacterControl::kFirstMonsterSlot; slot < roster.GetUsedCount(); ++slot)
    if (roster.GetSlot(slot).kind == 3) monster = slot;
  ASSERT_GE(monster, 0) << "the first floor has monsters";
  bool placedMonster = false, placedItem = false;
  for (const SPoint& p : cells) {
    if ((p.x == heroine.x && p.y == heroine.y) || roster.FindCharacterAt(p.x, p.y) != -1) continue;
    SMapCell& cell = map.GetCell(p.x, p.y);
    if (!placedMonster) {
      roster.GetSlot(monster).x = p.x;
      roster.GetSlot(monster).y = p.y;
      placedMonster = true;
    } else if (!placedItem && cell.object == 0) {
      const std::vector<uint16_t> used = game.items->GetUsedItems();
      ASSERT_FALSE(used.empty());
      cell.object = IMapControl::kObjectItem;
      cell.objectValue = used.front();
      cell.objectChanged = 1;
      placedItem = true;
    }
  }
  ASSERT_TRUE(placedMonster && placedItem);
  roster.UpdateVisibility(game);

  platform::CPlane quiet(320, 240);
  scene->OnDraw(&quiet);
  game.messages->AddMessage(SJ("テストの　メッセージ。"), -1, 1, true);
  Frames(*scene, 40);
  platform::CPlane shown(320, 240);
  scene->OnDraw(&shown);
  ASSERT_EQ(platform::SavePlanePng(shown, (testsupport::GameScreenshotFolder() / "dungeon_floor.png").string()), 0);

  // The picture has content everywhere: many colours in the view, the status line on top,
  // and the message window below, which the message changed.
  std::set<uint32_t> colours;
  for (int y = 0; y < 240; y += 4)
    for (int x = 0; x < 320; x += 4) colours.insert(shown.GetPixel(x, y) & 0xFFFFFF);
  EXPECT_GT(colours.size(), 20u);
  std::set<uint32_t> statusColours;
  for (int x = 0; x < 320; ++x) statusColours.insert(shown.GetPixel(x, 4) & 0xFFFFFF);
  EXPECT_GT(statusColours.size(), 2u) << "the status line";
  int changedBelow = 0;
  for (int y = 160; y < 240; ++y)
    for (int x = 0; x < 320; ++x) changedBelow += quiet.GetPixel(x, y) != shown.GetPixel(x, y);
  EXPECT_GT(changedBelow, 200) << "the message window";
  GetImage(0, 1);
}

TEST_F(CSceneDungeonTest, APackageReplaysInTheSceneToTheStateTheRunHad) {
  InstallQuietDungeon();
  std::string before;
  const std::string package = RecordPackage(QuietDungeon(), 4242, 3, 5, &before);
  ASSERT_FALSE(package.empty());
  SGame g;
  BootReplay(g, package);
  SGameResource& game = *g.game;
  factory->SetParam(CSceneGameMain::kReplay);
  CSceneGameMain scene(&control, game, host);
  std::set<int> floors;
  for (int frame = 0; frame < 20000 && !scene.IsReturningToTitle(); ++frame) {
    uint32_t mask = 0;
    scene.OnMove(&mask);
    floors.insert(game.floor);
    if (game.playMode != SGameResource::kPlayModeReplay) break;
  }
  EXPECT_EQ(floors, (std::set<int>{1, 2, 3}));
  EXPECT_EQ(game.floor, 3);
  EXPECT_EQ(SnapshotBytes(game), before);
  // The end of the log ends the replay and the scene goes back to the title.
  EXPECT_EQ(game.playMode, SGameResource::kPlayModeNormal);
  for (int frame = 0; frame < 200 && control.GetPendingAction() == 0; ++frame) Frames(scene, 1);
  EXPECT_EQ(control.GetPendingAction(), CSceneControl::kJump);
}

TEST_F(CSceneDungeonTest, ReplayKeysJumpBetweenRecordedFloorsOncePerPress) {
  InstallQuietDungeon();
  // The replay stays a while on the last floor.
  const std::string package = RecordPackage(QuietDungeon(), 4242, 3, 300);
  ASSERT_FALSE(package.empty());
  SGame g;
  BootReplay(g, package);
  SGameResource& game = *g.game;
  factory->SetParam(CSceneGameMain::kReplay);
  CSceneGameMain scene(&control, game, host);
  Frames(scene, CSceneGameMain::kFloorFadeFrames + 2);
  ASSERT_EQ(game.floor, 1);
  // Each jump is taken between turns; then the new floor fades in.
  auto settle = [&](int floor) {
    for (int i = 0; i < 2000 && (game.floor != floor || scene.GetFade().IsRunning()); ++i) Frames(scene, 1);
    return game.floor;
  };
  // Button 5 held for several frames jumps once, to the next recorded floor.
  Frames(scene, 6, 1u << 5);
  EXPECT_EQ(settle(2), 2);
  Frames(scene, 40);
  EXPECT_EQ(game.floor, 2) << "held, the button jumped once";
  Frames(scene, 1, 1u << 5);
  EXPECT_EQ(settle(3), 3);
  // Button 4 goes back one recorded floor.
  Frames(scene, 1, 1u << 4);
  EXPECT_EQ(settle(2), 2);
  EXPECT_EQ(game.playMode, SGameResource::kPlayModeReplay);
}

// A package of a run that rests on its first floor for a long while.
class CSceneReplayTest : public CSceneDungeonTest {
 protected:
  std::string RestingPackage() {
    InstallQuietDungeon();
    return RecordPackage(QuietDungeon(), 4242, 1, 200);
  }
  // The replay's scene, past its first fade-in.
  std::unique_ptr<CSceneGameMain> Replay(SGame& g) {
    BootReplay(g, package);
    factory->SetParam(CSceneGameMain::kReplay);
    auto scene = std::make_unique<CSceneGameMain>(&control, *g.game, host);
    Frames(*scene, CSceneGameMain::kFloorFadeFrames + 2);
    return scene;
  }
  std::string package;
  testsupport::CFakeAppServices app;
};

TEST_F(CSceneReplayTest, PacingTakesOneLoggedCommandInSeventeenPassesUnlessButtonOneIsHeld) {
  package = RestingPackage();
  ASSERT_FALSE(package.empty());
  SGame g;
  auto scene = Replay(g);
  SGameResource& game = *g.game;
  auto turnsOver = [&](int frames, uint32_t mask) {
    const int before = game.floorTurns;
    Frames(*scene, frames, mask);
    return game.floorTurns - before;
  };
  const int perTurn = turnsOver(1, 0);
  ASSERT_GT(perTurn, 0) << "unpaced, a frame takes a logged command";
  EXPECT_EQ(turnsOver(34, 0), 34 * perTurn);

  app.pushedKeys = {0x71};  // F2
  Frames(*scene, 1);
  app.pushedKeys.clear();
  ASSERT_TRUE(scene->IsReplayPaced());
  EXPECT_EQ(turnsOver(34, 0), 2 * perTurn) << "every 17th pass";
  // Button 1 takes one every pass and adds three passes a frame.
  EXPECT_EQ(turnsOver(5, 1u << 1), 5 * 4 * perTurn);

  app.pushedKeys = {0x71};
  Frames(*scene, 1);
  app.pushedKeys.clear();
  EXPECT_FALSE(scene->IsReplayPaced());
  EXPECT_EQ(game.playMode, SGameResource::kPlayModeReplay);
}

TEST_F(CSceneReplayTest, TheReplayMenuOpensBetweenTurnsOnTheCommandMenuOrTheFloorChoice) {
  package = RestingPackage();
  ASSERT_FALSE(package.empty());
  struct SCase {
    int button;
    int kind;
  };
  for (const SCase c : {SCase{3, 0}, SCase{6, 20}}) {
    SGame g;
    auto scene = Replay(g);
    Frames(*scene, 1, 1u << c.button);
    for (int i = 0; i < 10 && control.GetPendingAction() != CSceneControl::kCall; ++i) Frames(*scene, 1);
    ASSERT_EQ(control.GetPendingAction(), CSceneControl::kCall) << c.button;
    int kind = -1;
    ASSERT_TRUE(factory->GetParam(kind));
    EXPECT_EQ(kind, c.kind) << c.button;
    EXPECT_FALSE(scene->IsReplayMenuRequested());
    control.OnMove(nullptr);  // the call is made; a null scene stands in for the menu
    ASSERT_EQ(control.GetPendingAction(), CSceneControl::kNone);
  }
}

TEST_F(CSceneDungeonTest, ASuspendedRunResumesSilentlyOrIsGivenUpAtTheEndOfItsLog) {
  InstallQuietDungeon();
  std::string before;
  {
    SGame played;
    Boot(played);
    CRecordedRun run(*played.game);
    ASSERT_EQ(run.Start(1, "Aki", QuietDungeon(), 99, 4), 0);
    for (int i = 0; i < 6; ++i) {
      const SActionRecord step = TowardStairs(*played.game);
      if (step.kind != 6) break;
      run.Play(step);
    }
    run.Play({10, 2, 0, 0, ""});
    before = SnapshotBytes(*played.game);
    run.Suspend();
  }
  for (int mode : {CSceneGameMain::kResume, CSceneGameMain::kGiveUpSuspended}) {
    SGame g;
    Boot(g);
    SGameResource& game = *g.game;
    game.saveSlot = 1;
    game.playerName = "Aki";
    ASSERT_EQ(CGameRecords::LoadSave(game), 0);
    game.playMode = SGameResource::kPlayModeResume;
    factory->SetParam(mode);
    CSceneGameMain scene(&control, game, host);
    platform::CPlane screen(320, 240);
    platform::Fill(screen, 0xFF123456u);
    for (int i = 0; i < 50 && game.playMode == SGameResource::kPlayModeResume; ++i) {
      Frames(scene, 1);
      scene.OnDraw(&screen);
    }
    EXPECT_EQ(screen.GetPixel(160, 120), 0xFF123456u) << "a resume draws nothing";
    if (mode == CSceneGameMain::kResume) {
      EXPECT_EQ(game.playMode, SGameResource::kPlayModeNormal);
      EXPECT_EQ(SnapshotBytes(game), before);
      EXPECT_FALSE(GetGlobalConfig().ResumeStamps.at(1).Pending);
    } else {
      // The log ends, and with it the run, as an abandoned one.
      EXPECT_EQ(game.ranking->GetDeathCause(), 2);
      EXPECT_EQ(game.floor, 0) << "back at the base";
      // After the fade-in the run's end is shown (the result menu) or the camp follows.
      for (int i = 0; i < 200 && control.GetPendingAction() == 0; ++i) Frames(scene, 1);
      EXPECT_NE(control.GetPendingAction(), CSceneControl::kNone) << "the scene moves on";
    }
  }
}

TEST_F(CSceneDungeonTest, DebugKeysActOncePerPressAndOnlyInADebugDungeon) {
  SGame g;
  Boot(g);
  SGameResource& game = *g.game;
  auto scene = NewRun(game, FirstDungeon());
  Frames(*scene, CSceneGameMain::kFloorFadeFrames + 2);
  std::set<CDebugKeys::EKey> held;
  scene->GetDebugKeys().isHeld = [&](CDebugKeys::EKey key) { return held.count(key) != 0; };
  const int level = CharactersOf(game).GetPlayer().GetLevel();

  // Without the debug flag nothing happens.
  game.baseData.debugMode = false;
  held = {CDebugKeys::kF5};
  Frames(*scene, 3);
  EXPECT_EQ(CharactersOf(game).GetPlayer().GetLevel(), level);
  held.clear();
  Frames(*scene, 1);

  game.baseData.debugMode = true;
  const int gold = game.gold;
  held = {CDebugKeys::kF5};
  Frames(*scene, 5);
  EXPECT_EQ(CharactersOf(game).GetPlayer().GetLevel(), level + 1) << "held, it acts once";
  EXPECT_EQ(game.gold, gold + 10000);
  held.clear();
  Frames(*scene, 1);
  held = {CDebugKeys::kF5};
  Frames(*scene, 1);
  EXPECT_EQ(CharactersOf(game).GetPlayer().GetLevel(), level + 2) << "released and pressed again";
  held.clear();
  Frames(*scene, 60);

  // F12 on the first main floor leads to floor 20.
  ASSERT_EQ(game.floor, 1);
  held = {CDebugKeys::kF12};
  Frames(*scene, 1);
  EXPECT_TRUE(scene->IsFloorChangePending());
  held.clear();
  for (int i = 0; i < 100 && game.floor != 20; ++i) Frames(*scene, 1);
  EXPECT_EQ(game.floor, 20);
  EXPECT_EQ(game.subFloor, 0);
  EXPECT_FALSE(scene->IsFloorChangePending());
}

}  // namespace
