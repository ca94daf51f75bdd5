// The dungeon scene over the real game state: a new run starts on its first floor with
// the floor-start records, the frames draw the floor with the heroine, monsters, items, the
// status line and the message window (left as screenshots), a package replays in the
// scene to the state the run had, and the debug keys of a debug dungeon act once a press.
// The full map, the automap overlay, the story picture, the held-up item, the caption and
// the direction marks are drawn as the keys and the game state ask; the fade requests,
// the start guard and the key help follow the scene's rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "characters/character_control.h"
#include "game/message_window.h"
#include "platform/text_plane.h"
#include "floor/map_control.h"
#include "game/geometry.h"
#include "game/story_flags.h"
#include "platform/game_window.h"
#include "records/action_log.h"
#include "records/game_records.h"
#include "records/replay_package.h"
#include "support/run_folder_fixture.h"
#include "scenes/scene_dungeon.h"
#include "scenes/scene_fakes.h"
#include "shell/archive.h"
#include "shell/fake_app_services.h"
#include "shell/image_loader.h"
#include "shell/scene_control.h"
#include "shell/settings_file.h"
#include "support/fake_game_services.h"
#include "support/game_folder_images.h"
#include "tables/no_id.h"
#include "turn/dungeon_input.h"
#include "turn/position_records.h"

namespace scene_dungeon_test {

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
  std::unique_ptr<CSceneGameMain> NewRun(SGameResource& game, const std::string& dungeon, int seed = 31337,
                                         uint16_t secondSeed = 11) {
    game.saveSlot = 1;
    game.playerName = "Aki";
    game.SetupRun(dungeon, seed, secondSeed);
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

// A line the run shows (a shopkeeper's thanks) fades out after a while in which nothing
// new is posted, however the player goes on; a line waiting for its key stays.
TEST_F(CSceneDungeonTest, TheMessageWindowFadesOutWhenNothingNewIsShown) {
  SGame g;
  Boot(g);
  auto scene = NewRun(*g.game, FirstDungeon());
  Frames(*scene, CSceneGameMain::kFloorFadeFrames + 2);
  CMessageWindow& messages = MessageWindowOf(*g.game);
  messages.AddMessage(SJ("店主「ありがとうございました」"), -1, 0, true);
  Frames(*scene, 5);
  ASSERT_TRUE(messages.IsShown());
  Frames(*scene, 200);
  EXPECT_TRUE(messages.IsShown()) << "still there a few seconds on";
  Frames(*scene, 150);
  EXPECT_FALSE(messages.IsShown()) << "gone after the idle time";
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
  game.messages.AddMessage(SJ("テストの　メッセージ。"), -1, 1, true);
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

// The heroine strikes a monster beside her: the damage number pops up over it in the
// dungeon scene, its digits drawn from the system sheet at the number's place.
TEST_F(CSceneDungeonTest, ADamageNumberPopsUpOverTheMonsterSheStrikes) {
  platform::EnsureGuiApplication();
  ASSERT_FALSE(testsupport::InstallGameFolderImages().empty()) << "generated images missing";
  testsupport::CFakeAppServices app;
  SGame g;
  Boot(g);
  SGameResource& game = *g.game;
  GetGameConfig().damagePopup = true;
  auto scene = NewRun(game, FirstDungeon());
  Frames(*scene, CSceneGameMain::kFloorFadeFrames + 2);

  CCharacterControl& roster = CharactersOf(game);
  CMapControl& map = MapOf(game);
  SPlayer& heroine = roster.GetPlayer();
  int monster = -1;
  for (int slot = CCharacterControl::kFirstMonsterSlot; slot < roster.GetUsedCount(); ++slot)
    if (roster.GetSlot(slot).kind == 3) monster = slot;
  ASSERT_GE(monster, 0) << "the first floor has monsters";
  // The monster on a free walkable cell beside her, which she faces; it sleeps soundly and
  // has HP enough for many blows.
  int facing = -1;
  for (int d = 0; d < 8 && facing < 0; ++d) {
    int dx = 0, dy = 0;
    GetDirectionVector(d, dx, dy);
    const int x = heroine.x + dx, y = heroine.y + dy;
    if (map.GetCell(x, y).terrain >= 5 && roster.FindCharacterAt(x, y) == -1 && (dx == 0 || dy == 0)) {
      SMonster& m = roster.GetSlot(monster);
      m.x = x;
      m.y = y;
      m.hp = 5000;
      m.maxHp = 5000;
      m.sleepDepth = 4;
      facing = d;
    }
  }
  ASSERT_GE(facing, 0);
  heroine.SetDirection(facing);
  roster.UpdateVisibility(game);

  auto findNumber = [&game]() -> const SEffectObject* {
    for (const SEffectObject& e : game.effectList2)
      if (e.effectKind == 47 || e.effectKind == 48) return &e;
    return nullptr;
  };
  for (int blow = 0; blow < 12 && findNumber() == nullptr; ++blow) {
    Frames(*scene, 3, input::kAct);  // the act button held for the passes it needs
    for (int frame = 0; frame < 40 && findNumber() == nullptr; ++frame) Frames(*scene, 1);
  }
  ASSERT_NE(findNumber(), nullptr) << "a blow that hits pops its damage up";
  const SEffectObject first = *findNumber();
  EXPECT_EQ(first.targetId, monster);
  const std::string digits = std::to_string(first.effectValue);
  // Until every digit is in full view (each starts four frames after the one before).
  for (int frame = 0; frame < 80; ++frame) {
    const SEffectObject* e = findNumber();
    ASSERT_NE(e, nullptr);
    const int age = e->frameCount > 90 ? e->frame / 2 : e->frame;
    if (age >= 10 + 4 * static_cast<int>(digits.size() - 1) && age < 40) break;
    Frames(*scene, 1);
  }
  const SEffectObject number = *findNumber();

  platform::CPlane shown(320, 240);
  scene->OnDraw(&shown);
  ASSERT_EQ(platform::SavePlanePng(shown, (testsupport::GameScreenshotFolder() / "dungeon_damage_number.png").string()), 0);
  const std::vector<SEffectObject> kept = game.effectList2;
  game.effectList2.clear();
  platform::CPlane without(320, 240);
  scene->OnDraw(&without);
  game.effectList2 = kept;

  // Each digit's glyph (colour row 0: damage to a monster) at its place over the monster.
  const bool large = number.effectKind == 48;
  const int w = large ? 8 : 6, h = large ? 16 : 12;
  const int rowTop = large ? 256 : 208;
  const platform::CPlane& sheet = GetImage(11010);
  const int left = number.x * 32 + number.offsetX - game.viewOriginX + 16 - static_cast<int>(digits.size()) * w / 2;
  const int top = number.y * 32 + number.offsetY - game.viewOriginY - h;
  EXPECT_LT(std::abs(left + static_cast<int>(digits.size()) * w / 2 - (roster.GetSlot(monster).x * 32 - game.viewOriginX + 16)), 3)
      << "centred over the monster";
  int glyphPixels = 0, matching = 0, differsFromFloor = 0;
  for (size_t i = 0; i < digits.size(); ++i) {
    const int d = digits[i] - '0';
    for (int sy = 0; sy < h; ++sy)
      for (int sx = 0; sx < w; ++sx) {
        const uint32_t c = sheet.GetPixel(d * w + sx, rowTop + sy) & 0xFFFFFF;
        if (c == 0xFF00FF) continue;
        const int x = left + static_cast<int>(i) * w + sx, y = top + sy;
        ++glyphPixels;
        matching += (shown.GetPixel(x, y) & 0xFFFFFF) == c ? 1 : 0;
        differsFromFloor += shown.GetPixel(x, y) != without.GetPixel(x, y) ? 1 : 0;
      }
  }
  ASSERT_GT(glyphPixels, 10);
  EXPECT_EQ(matching, glyphPixels) << "the digits " << digits << " are drawn";
  EXPECT_GT(differsFromFloor, glyphPixels / 2) << "and they are not the floor's own pixels";
  GetImage(0, 1);
}

// Bonus stairs laid inside a wall come to light when her blow digs the wall out: the map's
// own sound plays once and the scene says what appeared.
TEST_F(CSceneDungeonTest, DiggingOutBonusStairsHiddenInAWallSoundsAndIsAnnounced) {
  SGame g;
  Boot(g);
  SGameResource& game = *g.game;
  auto scene = NewRun(game, FirstDungeon());
  Frames(*scene, CSceneGameMain::kFloorFadeFrames + 2);
  auto sound = std::make_unique<gamefake::FakeSound>();
  gamefake::FakeSound& played = *sound;
  game.sound = std::move(sound);

  CCharacterControl& roster = CharactersOf(game);
  CMapControl& map = MapOf(game);
  SPlayer& heroine = roster.GetPlayer();
  // A cell straight beside her, free of characters, becomes a diggable wall holding the
  // bonus stairs; on a soft-walled floor any blow digs.
  int facing = -1;
  SPoint wall{-1, -1};
  for (int d = 0; d < 8 && facing < 0; d += 2) {
    int dx = 0, dy = 0;
    GetDirectionVector(d, dx, dy);
    const int x = heroine.x + dx, y = heroine.y + dy;
    if (map.GetCell(x, y).terrain >= 5 && map.GetCell(x, y).object == 0 && roster.FindCharacterAt(x, y) == -1) {
      facing = d;
      wall = {x, y};
    }
  }
  ASSERT_GE(facing, 0);
  SMapCell& cell = map.GetCell(wall.x, wall.y);
  cell.terrain = 2;
  cell.object = IMapControl::kObjectStairs;
  cell.objectValue = 2;
  cell.objectKnown = 1;
  map.softWallFloor = 1;
  heroine.SetDirection(facing);
  Frames(*scene, 3);
  ASSERT_TRUE(std::find(played.effects.begin(), played.effects.end(), 102) == played.effects.end());

  Frames(*scene, 3, input::kAct);
  Frames(*scene, 40);
  EXPECT_EQ(map.GetCell(wall.x, wall.y).terrain, 9) << "the wall is dug out";
  EXPECT_EQ(std::count(played.effects.begin(), played.effects.end(), 102), 1) << "the map's sound, once";
  const std::deque<std::string>& history = MessageWindowOf(game).History();
  EXPECT_EQ(std::count(history.begin(), history.end(), SJ("ボーナス階段が現れた！")), 1);
  EXPECT_EQ(map.bonusStairsExposed, 0) << "announced once";
  EXPECT_EQ(map.soundRequest, 0);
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

// A floor's log that ends with a dash whose steps something shown between them spread over
// frames (a monster appears at the end of the first step): the replay takes the dash to
// its end before the log is over, as the run did.
TEST_F(CSceneReplayTest, AReplayWhoseLogEndsInADashPlaysTheDashToItsEnd) {
  InstallSpawningDungeon();
  std::string after;
  int cells = 0;
  package = RecordPackage(SpawningDungeon(), 4242, 1, 16, &after, [&](CRecordedRun& run, SGameResource& game) {
    run.Play({7, OpenestDirection(game, &cells), 0, 0, ""});
    EXPECT_EQ(CountMonsters(game), 1) << "a monster appeared during the dash";
  });
  ASSERT_FALSE(package.empty());
  ASSERT_GE(cells, 3) << "no room for a dash";
  SGame g;
  BootReplay(g, package);
  SGameResource& game = *g.game;
  factory->SetParam(CSceneGameMain::kReplay);
  CSceneGameMain scene(&control, game, host);
  for (int frame = 0; frame < 20000 && game.playMode == SGameResource::kPlayModeReplay; ++frame) Frames(scene, 1);
  EXPECT_EQ(game.playMode, SGameResource::kPlayModeNormal) << "the replay ended";
  EXPECT_EQ(SnapshotBytes(game), after);
}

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
    ASSERT_NO_FATAL_FAILURE(BootFromSave(g, 1, "Aki"));
    SGameResource& game = *g.game;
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

// The game's records, stopping the end of a run right after its first file, the run
// folder's and the list's ranking: what is on disk then is what a kill at that moment
// leaves.
struct SStoppedInTheEnd {};
class CRecordsStoppedAfterTheRanking : public CGameRecords {
 public:
  int InsertRanking(SGameResource& game, const SRankingData& entry) override {
    if (CGameRecords::InsertRanking(game, entry) < 0) ADD_FAILURE() << "the run was not ranked";
    throw SStoppedInTheEnd{};
  }
};

// A run whose end had begun when the program stopped (its ranking written, the slot's
// save still holding the run) is offered at the title as a run to continue. Given up
// there, the re-executed log brings the run to its end and it ends as it ended: the
// give-up that follows finds it over. It was ended a second time, back at the base on
// floor 0: its floor record went to the run folder the first end had removed ("the floor
// record temp\0001\000000.ply could not be written") and the replay number moved on twice.
TEST_F(CSceneDungeonTest, GivingUpFromTheTitleARunWhoseEndHadBegunEndsItOnce) {
  InstallQuietDungeon();
  {
    SGame played;
    Boot(played);
    SGameResource& game = *played.game;
    CRecordedRun run(game);
    ASSERT_EQ(run.Start(1, "Aki", QuietDungeon(), 4321, 9), 0);
    for (int i = 0; i < 3; ++i) run.Play({10, i, 0, 0, ""});
    game.records = std::make_unique<CRecordsStoppedAfterTheRanking>();
    EXPECT_THROW(run.GiveUp(), SStoppedInTheEnd);
  }

  // The title loads the slot, which still holds the run, and the player gives it up.
  SGame g;
  ASSERT_NO_FATAL_FAILURE(BootFromSave(g, 1, "Aki"));
  SGameResource& game = *g.game;
  ASSERT_EQ(game.floor, 1) << "the slot still holds the run";
  const uint32_t replayNumber = game.replayCounter;
  game.playMode = SGameResource::kPlayModeResume;
  factory->SetParam(CSceneGameMain::kGiveUpSuspended);
  testing::internal::CaptureStderr();
  {
    CSceneGameMain scene(&control, game, host);
    for (int i = 0; i < 100 && control.GetPendingAction() == CSceneControl::kNone; ++i) Frames(scene, 1);
  }
  const std::string logged = testing::internal::GetCapturedStderr();
  EXPECT_EQ(logged.find("could not be written"), std::string::npos) << logged;
  EXPECT_NE(control.GetPendingAction(), CSceneControl::kNone) << "the scene moves on";
  EXPECT_EQ(game.floor, 0) << "back at the base";
  EXPECT_EQ(game.ranking->GetDeathCause(), 2) << "given up, as it ended";
  EXPECT_EQ(game.replayCounter, replayNumber + 1) << "the replay number moved on once";
  std::vector<std::pair<std::string, std::string>> pending;
  ReadPendingReplays(pending);
  ASSERT_EQ(pending.size(), 1u) << "one package waits";
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "temp" / pending[0].first));
}

// A continue that meets a logged record no program logs goes no further: with its pair of
// files intact the floor starts again from its beginning, and the player is told so.
TEST_F(CSceneDungeonTest, AContinueStopsAtALoggedRecordThatIsNoCommand) {
  InstallQuietDungeon();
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
    run.Suspend();
  }
  const std::filesystem::path log = dir.path() / "temp/0001/000100.act";
  auto sumOf = [&log] {
    std::ifstream in(log, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uint32_t sum = 0;
    std::vector<uint32_t> words;
    EXPECT_EQ(CActionLog::ValidateLog(1, 1, 0, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                      sum, words),
              0);
    return sum;
  };
  // The stamp follows the log: the pair passes as the one written together.
  const uint32_t before = sumOf();
  InsertLoggedWord(log, 0x3Fu, false);
  GetGlobalConfig().ResumeStamps.at(1).Stamp += static_cast<int32_t>(sumOf() - before);

  SGame g;
  ASSERT_NO_FATAL_FAILURE(BootFromSave(g, 1, "Aki"));
  SGameResource& game = *g.game;
  game.playMode = SGameResource::kPlayModeResume;
  factory->SetParam(CSceneGameMain::kResume);
  CSceneGameMain scene(&control, game, host);
  for (int i = 0; i < 50 && !scene.IsReturningToTitle(); ++i) Frames(scene, 1);
  EXPECT_TRUE(scene.IsReturningToTitle());
  bool told = false;
  for (const auto& box : boxes->Shown())
    told = told || box.text == SJ("中断データのロードに失敗しました。\nこのフロアの最初から再開します。");
  EXPECT_TRUE(told);
  EXPECT_EQ(game.playMode, SGameResource::kPlayModeNormal);
  EXPECT_TRUE(GetGlobalConfig().ResumeStamps.at(1).Pending) << "the floor resumes from its start";
}

// Normal play notes where the heroine stands only where she waits for a command: never
// between two steps of a dash, also when a monster appearing at the end of a step is shown
// before the next one. A replay checks the note once the dash is over.
TEST_F(CSceneDungeonTest, TheHeroinesPositionIsNotedWhereADashEndsNotBetweenItsSteps) {
  InstallSpawningDungeon();
  SGame g;
  Boot(g);
  SGameResource& game = *g.game;
  auto scene = NewRun(game, SpawningDungeon(), 4242, 17);
  Frames(*scene, CSceneGameMain::kFloorFadeFrames + 2);
  auto settle = [&] {
    for (int i = 0; i < 600; ++i) {
      const CTurnEngine& engine = scene->GetEngine();
      if (engine.turn.turnPhase == 0 && engine.turn.current.kind != 7 && game.commandQueue.empty() &&
          !game.messages.IsBusy())
        break;
      Frames(*scene, 1);
    }
  };
  // 16 rests: the position note falls due with the next turn (every 100 sixths of a turn),
  // and the floor's first monster appears at its end.
  for (int i = 0; i < 16; ++i) {
    game.commandQueue.push_back({10, 0, 0, 0, ""});
    settle();
  }
  ASSERT_EQ(game.floorTurns, 96);
  ASSERT_EQ(CountMonsters(game), 0);
  int cells = 0;
  const int direction = OpenestDirection(game, &cells);
  ASSERT_GE(cells, 3) << "no room for a dash";
  const SPlayer& heroine = CharactersOf(game).GetPlayer();
  const int x = heroine.x, y = heroine.y;
  game.commandQueue.push_back({7, direction, 0, 0, ""});
  Frames(*scene, 1);
  settle();
  Frames(*scene, 2);
  ASSERT_EQ(CountMonsters(game), 1) << "a monster appeared during the dash";
  ASSERT_GE(std::max(std::abs(heroine.x - x), std::abs(heroine.y - y)), 2) << "the dash went on";

  game.FlushActionLog();
  CActionLog log;
  ASSERT_EQ(log.LoadFloorLog("temp\\0001", 1, 1, 0), 0);
  std::vector<SActionRecord> notes;
  for (size_t at = 0; at < log.GetReadWords().size();) {
    const SActionRecord r = DecodeAction(log.GetReadWords(), at);
    if (r.kind == 44) notes.push_back(r);
  }
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].b, heroine.y * 256 + heroine.x) << "noted at " << (notes[0].b & 0xFF) << ","
                                                     << (notes[0].b >> 8);
  EXPECT_EQ(notes[0].c, heroine.GetDirection());
}

// The game closed (the window, a signal) while a dash is under way, between two of its
// steps: the next start continues the run to where the dash ends, as the run went on, and
// the heroine plays on there (the close's own notes do not turn the continue away).
TEST_F(CSceneDungeonTest, ARunClosedInTheMiddleOfADashContinuesToWhereTheDashEnds) {
  InstallSpawningDungeon();
  // 16 rests, then a dash over the floor's first monster's appearance; `cut` stops the
  // frames as soon as the dash is under way after its first step; `after` receives the
  // state once the dash is over.
  auto play = [&](bool cut, std::string& after) {
    SGame g;
    Boot(g);
    SGameResource& game = *g.game;
    auto scene = NewRun(game, SpawningDungeon(), 4242, 17);
    Frames(*scene, CSceneGameMain::kFloorFadeFrames + 2);
    auto settle = [&] {
      for (int i = 0; i < 600; ++i) {
        const CTurnEngine& engine = scene->GetEngine();
        if (engine.turn.turnPhase == 0 && engine.turn.current.kind != 7 && game.commandQueue.empty() &&
            !game.messages.IsBusy())
          break;
        Frames(*scene, 1);
      }
    };
    for (int i = 0; i < 16; ++i) {
      game.commandQueue.push_back({10, 0, 0, 0, ""});
      settle();
    }
    int cells = 0;
    const int direction = OpenestDirection(game, &cells);
    ASSERT_GE(cells, 3) << "no room for a dash";
    game.commandQueue.push_back({7, direction, 0, 0, ""});
    Frames(*scene, 1);
    for (int i = 0; cut && i < 60 && !scene->GetEngine().IsDashUnderWay(); ++i) Frames(*scene, 1);
    if (cut) {
      ASSERT_TRUE(scene->GetEngine().IsDashUnderWay()) << "the dash waits for its next step";
      // What the program does as it closes with a run under way.
      RecordRunAtClose(game);
      ASSERT_EQ(game.records->StoreResumeStamp(game, true), 0);
      return;
    }
    settle();
    Frames(*scene, 2);
    ASSERT_EQ(CountMonsters(game), 1) << "a monster appeared during the dash";
    after = SnapshotBytes(game);
  };
  std::string dashed, unused;
  play(false, dashed);
  ASSERT_FALSE(dashed.empty());
  play(true, unused);
  if (HasFatalFailure()) return;

  SGame g;
  ASSERT_NO_FATAL_FAILURE(BootFromSave(g, 1, "Aki"));
  SGameResource& game = *g.game;
  game.playMode = SGameResource::kPlayModeResume;
  factory->SetParam(CSceneGameMain::kResume);
  CSceneGameMain scene(&control, game, host);
  for (int i = 0; i < 200 && game.playMode == SGameResource::kPlayModeResume; ++i) Frames(scene, 1);
  // She plays on where the continue left her.
  Frames(scene, 10);
  EXPECT_FALSE(scene.IsReturningToTitle());
  for (const auto& box : boxes->Shown()) ADD_FAILURE() << "the continue said " << box.text;
  EXPECT_EQ(game.playMode, SGameResource::kPlayModeNormal);
  EXPECT_FALSE(GetGlobalConfig().ResumeStamps.at(1).Pending) << "the continue was accepted";
  EXPECT_TRUE(SnapshotBytes(game) == dashed) << "the continued run is another run";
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

// ------------------------------------------------------------------ drawing

// A new run past its fade-in, with the images and fonts the drawing needs.
class CSceneDrawingTest : public CSceneDungeonTest {
 protected:
  void SetUp() override {
    CSceneDungeonTest::SetUp();
    platform::EnsureGuiApplication();
    ASSERT_FALSE(testsupport::InstallGameFolderImages().empty()) << "generated images missing";
    Boot(g);
    scene = NewRun(Game(), FirstDungeon());
    Frames(*scene, CSceneGameMain::kFloorFadeFrames + 2);
  }
  SGameResource& Game() { return *g.game; }
  const SPlayer& Heroine() { return CharactersOf(Game()).GetPlayer(); }
  // One frame with the keys held, then one with none (a press).
  void Press(uint32_t keys) {
    Frames(*scene, 1, keys);
    Frames(*scene, 1);
  }
  platform::CPlane Draw() {
    platform::CPlane plane(320, 240);
    platform::Fill(plane, 0xFF123456u);
    scene->OnDraw(&plane);
    return plane;
  }
  static int Differing(const platform::CPlane& a, const platform::CPlane& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(240, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(320, x1); ++x) n += a.GetPixel(x, y) != b.GetPixel(x, y);
    return n;
  }
  static int Count(const platform::CPlane& p, uint32_t rgb, int x0 = 0, int y0 = 0, int x1 = 320, int y1 = 240) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += (p.GetPixel(x, y) & 0xFFFFFFu) == rgb;
    return n;
  }
  // The heroine's screen position (her cell's top-left corner).
  SPoint HeroineOnScreen() {
    return {Heroine().x * 32 - Game().viewOriginX, Heroine().y * 32 - Game().viewOriginY};
  }
  // The top-left pixel of the heroine's block on the automap.
  SPoint HeroineOnAutomap() {
    const CMapControl& map = MapOf(Game());
    const CMapControl::SMapArea area = map.GetMapArea(false);
    return map.AutomapPixel(320, Heroine().x - area.left, Heroine().y - area.top);
  }
  bool HeroineMarkAt(const platform::CPlane& p, SPoint at) {
    // Her mark blinks between a blob and a square of two colours; the blob's centre pixel
    // carries the colour in both.
    const uint32_t c = p.GetPixel(at.x + 1, at.y + 1) & 0xFFFFFFu;
    return c == CMapControl::kAutomapPalette[7] || c == CMapControl::kAutomapPalette[2];
  }

  SGame g;
  std::unique_ptr<CSceneGameMain> scene;
  testsupport::CFakeAppServices app;
};

TEST_F(CSceneDrawingTest, TheFullMapButtonShowsTheMapWithItsCursorGuidesAndStatusLine) {
  CMapControl& map = MapOf(Game());
  const platform::CPlane floorView = Draw();
  EXPECT_NE(floorView.GetPixel(8, 120), 0xFF000000u) << "the floor view fills the screen";

  Press(input::kFullMap);
  ASSERT_TRUE(scene->GetEngine().input.fullMap);
  EXPECT_EQ(map.automapCursor, map.ToScreenCell(Heroine().x, Heroine().y)) << "the cursor starts on her";
  map.wave = 200;  // the guides' grey pulses with the wave; this one is plainly grey
  const uint32_t grey = map.GuideColor() & 0xFFFFFFu;
  ASSERT_NE(grey, 0u);
  const platform::CPlane shown = Draw();
  ASSERT_EQ(platform::SavePlanePng(shown, (testsupport::GameScreenshotFolder() / "full_map_scene.png").string()), 0);
  // Black all round the map, no floor view.
  EXPECT_EQ(shown.GetPixel(8, 120), 0xFF000000u);
  EXPECT_EQ(shown.GetPixel(310, 100), 0xFF000000u);
  // The explored floor in the full map's blues, the heroine's mark on her cell.
  EXPECT_GT(Count(shown, 0x0000B0u) + Count(shown, 0x3060B0u), 16);
  EXPECT_TRUE(HeroineMarkAt(shown, HeroineOnAutomap()));
  // The status line with the cursor's cell at (256, 200); mode 0 draws no guide.
  EXPECT_GT(Count(shown, 0xFFFFFFu, 256, 200, 320, 216), 10) << "[x,y] at the bottom right";
  EXPECT_EQ(Count(shown, grey), 0);

  // Z: mode 1, short guides through the cursor (held for a few frames, it steps once); the
  // arrows move the cursor.
  Frames(*scene, 4, input::kAct);
  Frames(*scene, 1);
  EXPECT_EQ(scene->GetEngine().input.fullMapMode, 1);
  const SPoint start = map.automapCursor;
  Press(input::kRight);
  EXPECT_EQ(map.automapCursor.x, std::min(start.x + 1, 53));
  Press(input::kDown);
  EXPECT_EQ(map.automapCursor.y, std::min(start.y + 1, 35));
  map.wave = 200;
  const platform::CPlane cross = Draw();
  const SPoint f = map.GuideOffset();
  const SPoint c = map.automapCursor;
  const int barRow = f.y + 36 + 4 * c.y + 1, barColumn = f.x + 32 + 4 * c.x + 1;
  EXPECT_EQ(cross.GetPixel(barColumn, barRow) & 0xFFFFFFu, grey) << "the cross meets at the cursor";
  EXPECT_EQ(cross.GetPixel(std::min(f.x + 4 * c.x + 70, f.x + 246), barRow) & 0xFFFFFFu, grey) << "the bar";
  if (c.x >= 11) { EXPECT_NE(cross.GetPixel(f.x + 33, barRow) & 0xFFFFFFu, grey) << "a short bar"; }
  EXPECT_GT(Differing(shown, cross, 256, 200, 320, 216), 0) << "the status line follows the cursor";

  // Z again: mode 2, the bars run across the whole map.
  Press(input::kAct);
  map.wave = 200;
  const platform::CPlane longCross = Draw();
  EXPECT_EQ(longCross.GetPixel(f.x + 33, barRow) & 0xFFFFFFu, grey);
  EXPECT_EQ(longCross.GetPixel(f.x + 246, barRow) & 0xFFFFFFu, grey);
  // The diagonal button, held, turns the guides into the diagonals.
  Frames(*scene, 1, input::kDiagonalOnly);
  map.wave = 200;
  const platform::CPlane diagonal = Draw();
  if (c.x + 1 <= 53 && c.y + 1 <= 35) {
    EXPECT_EQ(diagonal.GetPixel(f.x + 32 + 4 * (c.x + 1) + 1, f.y + 36 + 4 * (c.y + 1) + 1) & 0xFFFFFFu, grey);
  }
  if (c.x - 1 >= 0 && c.y + 1 <= 35) {
    EXPECT_EQ(diagonal.GetPixel(f.x + 32 + 4 * (c.x - 1) + 1, f.y + 36 + 4 * (c.y + 1) + 1) & 0xFFFFFFu, grey);
  }
  EXPECT_NE(diagonal.GetPixel(f.x + 246, barRow) & 0xFFFFFFu, grey) << "no straight bar";
  Frames(*scene, 1);

  // While the map is open no key moves the heroine; D again closes it.
  const int x = Heroine().x, y = Heroine().y;
  Press(input::kLeft);
  EXPECT_EQ(Heroine().x, x);
  EXPECT_EQ(Heroine().y, y);
  Press(input::kFullMap);
  EXPECT_FALSE(scene->GetEngine().input.fullMap);
  EXPECT_NE(Draw().GetPixel(8, 120), 0xFF000000u) << "the floor view again";
  // The key help showed the full map's page while it was open.
  ASSERT_GE(app.helpPages.size(), 2u);
  EXPECT_EQ(app.helpPages[app.helpPages.size() - 2], 1);
  EXPECT_EQ(app.helpPages.back(), 0);
}

TEST_F(CSceneDrawingTest, TheAutomapOverlayIsOnFromTheStartAndTheFullMapButtonWithTurnHidesIt) {
  EXPECT_EQ(Game().displayToggle, 1) << "a new game shows the full map setting on";
  const SPoint mark = HeroineOnAutomap();
  EXPECT_TRUE(HeroineMarkAt(Draw(), mark)) << "the small map over the floor, her mark on it";
  Press(input::kFullMap | input::kTurn);
  EXPECT_FALSE(scene->GetEngine().input.fullMap) << "the pair toggles the overlay, not the full map";
  EXPECT_EQ(Game().automapOverlay, 0);
  EXPECT_FALSE(HeroineMarkAt(Draw(), mark));
  Press(input::kFullMap | input::kTurn);
  EXPECT_TRUE(HeroineMarkAt(Draw(), mark));
  // The menu's setting hides it as well.
  Game().displayToggle = 0;
  EXPECT_FALSE(HeroineMarkAt(Draw(), mark));
}

TEST_F(CSceneDrawingTest, LookingAroundMarksTheLookedAtCellOnTheSmallMap) {
  Game().dungeonData.floor.lookAroundPossible = true;
  Press(input::kLookAround);
  const SPlayer& heroine = Heroine();
  ASSERT_NE(heroine.viewLock, 0);
  for (uint32_t key : {input::kRight, input::kLeft, input::kDown, input::kUp}) {
    Press(key);
    Frames(*scene, 30);
    if (heroine.lockedView[0] != heroine.x || heroine.lockedView[1] != heroine.y) break;
  }
  const SPoint looked{heroine.lockedView[0], heroine.lockedView[1]};
  ASSERT_FALSE(looked.x == heroine.x && looked.y == heroine.y) << "the cursor moved off her cell";
  const CMapControl& map = MapOf(Game());
  const CMapControl::SMapArea area = map.GetMapArea(false);
  const SPoint at = map.AutomapPixel(320, looked.x - area.left, looked.y - area.top);
  const platform::CPlane shown = Draw();
  // The cup: .xx. / x..x / xxxx / .... in one of its two blinking colours.
  auto cup = [&](int dx, int dy) {
    const uint32_t c = shown.GetPixel(at.x + dx, at.y + dy) & 0xFFFFFFu;
    return c == CMapControl::kAutomapPalette[7] || c == CMapControl::kAutomapPalette[2];
  };
  // The effects layer comes after the small map: the aim cursor (red, at the screen's centre
  // cell while the view is locked) may lie over part of the cup; every other pixel of the cup
  // shows, and most of it does.
  constexpr uint32_t kAimCursorRed = 0xFF4040u;
  int shownCup = 0;
  for (const SPoint& p : {SPoint{1, 0}, SPoint{2, 0}, SPoint{0, 1}, SPoint{3, 1}, SPoint{0, 2}, SPoint{3, 2}}) {
    const bool underCursor = (shown.GetPixel(at.x + p.x, at.y + p.y) & 0xFFFFFFu) == kAimCursorRed;
    EXPECT_TRUE(cup(p.x, p.y) || underCursor) << p.x << "," << p.y;
    shownCup += cup(p.x, p.y) ? 1 : 0;
  }
  EXPECT_GE(shownCup, 3) << "the cup is seen";
  EXPECT_TRUE(HeroineMarkAt(shown, HeroineOnAutomap())) << "her own mark stays";
}

TEST_F(CSceneDrawingTest, AStoryPictureReplacesTheFloorUnderTheStatusLine) {
  const platform::CPlane& picture = GetImage(12002);
  ASSERT_FALSE(picture.IsEmpty());
  Game().talkPicture = 12002;
  const platform::CPlane shown = Draw();
  ASSERT_EQ(platform::SavePlanePng(shown, (testsupport::GameScreenshotFolder() / "dungeon_story_picture.png").string()), 0);
  // The picture covers the screen from its top-left corner; the status line stays on top.
  EXPECT_EQ(shown.GetPixel(300, 120), picture.GetPixel(300, 120) | 0xFF000000u);
  EXPECT_FALSE(HeroineMarkAt(shown, HeroineOnAutomap()));
  Game().talkPicture = -1;
  EXPECT_TRUE(HeroineMarkAt(Draw(), HeroineOnAutomap()));
}

TEST_F(CSceneDrawingTest, TheHeldUpItemIsDrawnOverHerHeadAndTheCaptionUnderTheStatusLine) {
  const std::vector<uint16_t> used = Game().items->GetUsedItems();
  ASSERT_FALSE(used.empty());
  const platform::CPlane plain = Draw();
  Game().heldUpItem = used.front();
  const platform::CPlane held = Draw();
  ASSERT_EQ(platform::SavePlanePng(held, (testsupport::GameScreenshotFolder() / "dungeon_held_item.png").string()), 0);
  const SPoint at = HeroineOnScreen();
  const int category = Game().items->GetCategory(used.front());
  const platform::CPlane& sheet = GetImage(10);
  // The icon's opaque pixels land above her cell.
  int matching = 0, opaque = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const uint32_t p = sheet.GetPixel(x, (category - 1) * 32 + y);
      if ((p & 0xFFFFFFu) == 0xFF00FFu) continue;  // the colour key
      ++opaque;
      matching += (held.GetPixel(at.x + x, at.y - 28 + y) & 0xFFFFFFu) == (p & 0xFFFFFFu);
    }
  ASSERT_GT(opaque, 50);
  EXPECT_GT(matching, opaque / 2) << "the icon shows (her sprite may cover its lower part)";
  EXPECT_EQ(Differing(plain, held, 0, 0, 320, at.y - 28), 0) << "nothing above the icon changed";

  Game().heldUpItem = kNoId;
  Game().caption = SJ("試練の間");
  const platform::CPlane captioned = Draw();
  ASSERT_EQ(platform::SavePlanePng(captioned, (testsupport::GameScreenshotFolder() / "dungeon_caption.png").string()), 0);
  // A dark band under the status line with white text in its middle; the rest unchanged.
  EXPECT_GT(Count(captioned, 0xFFFFFFu, 120, 40, 200, 60), 10);
  for (int x = 0; x < 320; x += 37) {
    const uint32_t before = plain.GetPixel(x, 41), after = captioned.GetPixel(x, 41);
    EXPECT_EQ(after & 0xFFFFFFu, (before >> 1) & 0x7F7F7Fu) << x;
  }
  EXPECT_EQ(Differing(plain, captioned, 0, 60, 320, 240), 0);
}

// Her shadow stays under her through a pose that has no frames to play: resting (the act
// and dash buttons together), a throw, a drink. The rows below her feet are the shadow's
// alone; after the pose they show it as they did before.
TEST_F(CSceneDrawingTest, HerShadowStaysAfterRestingThrowingAndDrinking) {
  struct SCase {
    const char* name;
    int motion;  // -1: rest with the buttons
  };
  const SCase cases[] = {{"rest", -1}, {"throw", characters::kMotionThrow}, {"drink", characters::kMotionDrink}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    Frames(*scene, 30);
    const SPoint at = HeroineOnScreen();
    const platform::CPlane before = Draw();
    if (c.motion < 0) Press(input::kAct | input::kDash);
    else CharactersOf(Game()).GetPlayer().StartMotion(c.motion);
    Frames(*scene, 60);
    ASSERT_EQ(HeroineOnScreen().x, at.x) << "she stayed on her cell";
    const platform::CPlane after = Draw();
    ASSERT_EQ(platform::SavePlanePng(after, (testsupport::GameScreenshotFolder() /
                                             (std::string("dungeon_shadow_after_") + c.name + ".png")).string()), 0);
    int shadowPixels = 0;
    for (int y = at.y + 28; y < at.y + 32; ++y)
      for (int x = at.x + 6; x < at.x + 26; ++x)
        shadowPixels += (before.GetPixel(x, y) & 0xFFFFFFu) == (after.GetPixel(x, y) & 0xFFFFFFu) ? 1 : 0;
    EXPECT_EQ(shadowPixels, 4 * 20) << "the rows under her feet are as they were, shadow and all";
    // Those rows do hold her shadow: without her they show the bare floor.
    SPlayer& heroine = CharactersOf(Game()).GetPlayer();
    heroine.drawBytes[0] = 1;
    EXPECT_GT(Differing(before, Draw(), at.x + 6, at.y + 28, at.x + 26, at.y + 32), 20);
    heroine.drawBytes[0] = 0;
  }
}

TEST_F(CSceneDrawingTest, DirectionMarksShowBetweenTurnsWhileTheirButtonsAreHeld) {
  CDungeonInput& input = scene->GetEngine().input;
  // The diagonal button: four marks at her corners.
  Frames(*scene, 1, input::kDiagonalOnly);
  ASSERT_EQ(scene->GetEngine().turn.turnPhase, 0);
  ASSERT_TRUE(input.diagonalMarks);
  const platform::CPlane marked = Draw();
  const SPoint at = HeroineOnScreen();  // at the view the drawing took
  input.diagonalMarks = false;
  const platform::CPlane bare = Draw();
  const SPoint corners[4] = {{at.x - 16, at.y + 20}, {at.x - 16, at.y - 16}, {at.x + 24, at.y - 16}, {at.x + 24, at.y + 20}};
  int inside = 0;
  for (const SPoint& p : corners) {
    const int changed = Differing(marked, bare, p.x, p.y, p.x + 24, p.y + 24);
    EXPECT_GT(changed, 20) << p.x << "," << p.y;
    inside += changed;
  }
  EXPECT_EQ(Differing(marked, bare, 0, 0, 320, 240), inside) << "nothing else changed";
  // A frame without the button draws none.
  Frames(*scene, 1);
  EXPECT_FALSE(input.diagonalMarks);

  // The turn button: the mark of her facing beside her.
  Frames(*scene, 1, input::kTurn);
  ASSERT_EQ(scene->GetEngine().turn.turnPhase, 0);
  ASSERT_TRUE(input.facingMarks);
  const platform::CPlane facing = Draw();
  input.facingMarks = false;
  const platform::CPlane unmarked = Draw();
  static constexpr int kOffset[8][2] = {{4, 24}, {-16, 20}, {-20, 0}, {-16, -16}, {4, -24}, {24, -16}, {28, 0}, {24, 20}};
  const int d = Heroine().GetDirection() & 7;
  const int mx = at.x + Heroine().offsetX + kOffset[d][0], my = at.y + Heroine().offsetY + kOffset[d][1];
  const int changed = Differing(facing, unmarked, mx, my, mx + 24, my + 24);
  EXPECT_GT(changed, 20);
  EXPECT_EQ(Differing(facing, unmarked, 0, 0, 320, 240), changed);
}

// ------------------------------------------------------------------ fades and the guard

TEST_F(CSceneDrawingTest, TheFourFadeRequestsStartTheirFadesInOrderDimmedWhenAsked) {
  struct SCase {
    int32_t SGameResource::*request;
    bool out, white;
  };
  const SCase cases[] = {{&SGameResource::fadeInRequest, false, true},
                         {&SGameResource::fadeOutRequest, true, true},
                         {&SGameResource::pendingFadeFrames, false, false},
                         {&SGameResource::blackFadeOutRequest, true, false}};
  for (const SCase& c : cases) {
    for (bool dim : {false, true}) {
      SGame other;
      Boot(other);
      auto fresh = NewRun(*other.game, FirstDungeon());
      Frames(*fresh, CSceneGameMain::kFloorFadeFrames + 2);
      ASSERT_FALSE(fresh->GetFade().IsRunning());
      (*other.game).*c.request = 12;
      other.game->fadeHalfFlag = dim ? 1 : 0;
      Frames(*fresh, 1);
      const CScreenFade& fade = fresh->GetFade();
      ASSERT_TRUE(fade.IsRunning()) << c.out << c.white;
      EXPECT_EQ(fade.IsFadingOut(), c.out);
      EXPECT_EQ(fade.IsWhite(), c.white);
      EXPECT_EQ(fade.IsDim(), dim);
      EXPECT_EQ(fade.GetLength(), 12);
      EXPECT_EQ((*other.game).*c.request, 0) << "taken";
      EXPECT_EQ(other.game->fadeHalfFlag, 0);
    }
  }
  // Two at once: the first in order starts, the one in the same direction is used up.
  Game().fadeInRequest = 20;
  Game().pendingFadeFrames = 40;
  Frames(*scene, 1);
  EXPECT_TRUE(scene->GetFade().IsWhite());
  EXPECT_EQ(scene->GetFade().GetLength(), 20);
  EXPECT_EQ(Game().pendingFadeFrames, 0);
}

TEST_F(CSceneDrawingTest, AFinishedFadeOutLeavesTheScreenAsItWasUntilAFadeInStarts) {
  Game().fadeOutRequest = 8;
  Frames(*scene, 1);
  ASSERT_TRUE(scene->GetFade().IsRunning());
  Frames(*scene, 4);
  const platform::CPlane halfway = Draw();
  EXPECT_GT(halfway.GetPixel(160, 20) & 0xFF, 100u) << "turning white";
  Frames(*scene, 10);
  ASSERT_FALSE(scene->GetFade().IsRunning());
  EXPECT_TRUE(scene->IsFadedOut());
  const platform::CPlane kept = Draw();
  EXPECT_EQ(Count(kept, 0x123456u), 320 * 240) << "nothing is drawn";
  // The fade-in from white draws again.
  Game().fadeInRequest = 8;
  Frames(*scene, 1);
  EXPECT_FALSE(scene->IsFadedOut());
  EXPECT_LT(Count(Draw(), 0x123456u), 100);
}

TEST_F(CSceneDrawingTest, AfterTheMenuButton3MustBeReleasedForFiveFramesBeforeACommand) {
  constexpr uint32_t kButton3 = 1u << 3;
  constexpr uint32_t kRest = input::kAct | input::kDash;
  scene->OnReturn();
  const int turns = Game().floorTurns;
  Frames(*scene, 6, kButton3);
  EXPECT_TRUE(scene->IsStartGuarded()) << "held, it guards";
  for (int frame = 1; frame <= 4; ++frame) {
    Frames(*scene, 1, kRest);
    EXPECT_TRUE(scene->IsStartGuarded()) << frame;
    EXPECT_EQ(Game().floorTurns, turns) << "no command in frame " << frame << " after the release";
  }
  // The fifth frame without it ends the guard and takes the command.
  Frames(*scene, 1, kRest);
  EXPECT_FALSE(scene->IsStartGuarded());
  Frames(*scene, 20);
  EXPECT_GT(Game().floorTurns, turns) << "she rested";
}

TEST_F(CSceneDrawingTest, TheKeyHelpShowsTheDungeonPageAtTheStartAndAfterEachMenu) {
  app.helpPages.clear();
  auto again = NewRun(Game(), FirstDungeon());
  ASSERT_FALSE(app.helpPages.empty());
  EXPECT_EQ(app.helpPages.back(), 0);
  app.helpPages = {7};
  again->OnReturn();
  EXPECT_EQ(app.helpPages.back(), 0);
}

TEST_F(CSceneReplayTest, AReplayShowsTheReplayKeyHelpAtTheStartAndAfterItsMenu) {
  package = RestingPackage();
  ASSERT_FALSE(package.empty());
  SGame g;
  app.helpPages.clear();
  auto scene = Replay(g);
  ASSERT_FALSE(app.helpPages.empty());
  EXPECT_EQ(app.helpPages.back(), 20);
  app.helpPages = {7};
  scene->OnReturn();
  EXPECT_EQ(app.helpPages.back(), 20);
}

}  // namespace scene_dungeon_test
