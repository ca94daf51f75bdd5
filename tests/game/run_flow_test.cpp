// Dungeon identity, the action log gates, play time and the run's flow from set-up to the
// return to the base.
#include <gtest/gtest.h>

#include "support/fake_game_services.h"
#include "game/advice_bit_array.h"
#include "game/game_resource.h"
#include "game/item_flags.h"
#include "platform/sjis.h"
#include "shell/file.h"
#include "support/temp_dir.h"
#include "tables/item_categories.h"

using gamefake::FakeGame;

TEST(GameDungeonIdentityTest, NumbersOfBuiltinExpertAndEditNames) {
  const struct {
    const char* name;
    int number;
  } cases[] = {
      {"倉庫", 0},          {"初心の迷宮", 1},       {"絆の迷宮", 22},
      {"基本ダンジョン", 31}, {"Ex倉庫", 32},          {"Ex初心の迷宮", 33},
      {"Ex基本ダンジョン", 63}, {"わたしの迷宮", -1},  {"初心の迷宮 ", -1},
      {"ex初心の迷宮", -1},   {"", -1},                {"Ex", -1},
      {"ExEx初心の迷宮", -1}, {"Ex初心の迷宮 ", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SGameResource::GetDungeonNumber(SJ(c.name)), c.number) << c.name;
    EXPECT_EQ(SGameResource::IsBuiltinDungeonName(SJ(c.name)), c.number != -1) << c.name;
  }
}

TEST(GameDungeonIdentityTest, NamesFollowTheExpertMode) {
  FakeGame f;
  EXPECT_EQ(f.game.GetDungeonName(32), "");
  EXPECT_EQ(f.game.GetDungeonName(1), SJ("初心の迷宮"));
  f.game.flag.mode = 2;
  EXPECT_EQ(f.game.GetDungeonName(1), SJ("Ex初心の迷宮"));
  f.game.dungeonName = SJ("倉庫");
  EXPECT_TRUE(f.game.IsStorageRun());
}

TEST(GameDungeonIdentityTest, RecordsByNumberAndByName) {
  FakeGame f;
  SGameResource& g = f.game;
  g.GetRecordByName(SJ("Ex初心の迷宮")).playCount = 2;
  EXPECT_EQ(g.dungeonRecords[33].playCount, 2u);
  g.GetDungeonRecord(64).playCount = 9;  // outside 0..63: a shared record
  EXPECT_EQ(g.dungeonRecords.count(64), 0u);
  g.GetRecordByName(SJ("わたしの迷宮")).playCount = 5;  // not an edit run: not kept
  EXPECT_TRUE(g.editRecords.empty());
  EXPECT_EQ(g.editRecordsDirty, 0);
  g.editDungeon = 1;
  g.GetRecordByName(SJ("わたしの迷宮")).playCount = 1;
  EXPECT_EQ(g.editRecords[SJ("わたしの迷宮")].playCount, 1u);
  EXPECT_EQ(g.editRecordsDirty, 1);
}

TEST(GameDungeonIdentityTest, GoalFloorsAndUnlocking) {
  FakeGame f;
  SGameResource& g = f.game;
  g.baseData.goalFloors = {5, 10};
  g.floor = 5;
  EXPECT_TRUE(g.IsGoalFloor());
  g.subFloor = 1;
  EXPECT_FALSE(g.IsGoalFloor());
  EXPECT_TRUE(g.IsGoalFloor(10, 0));
  EXPECT_FALSE(g.IsGoalFloor(9, 0));
  g.UnlockDungeon(3);
  g.UnlockDungeon(1);
  g.UnlockDungeon(3);
  EXPECT_EQ(g.unlockedDungeons, (std::vector<uint8_t>{3, 1}));
}

TEST(FormatPlayTimeTest, ThreeForms) {
  EXPECT_EQ(FormatPlayTime(0), SJ(" 0秒"));
  EXPECT_EQ(FormatPlayTime(59), SJ("59秒"));
  EXPECT_EQ(FormatPlayTime(60), SJ(" 1分 0秒"));
  EXPECT_EQ(FormatPlayTime(3599), SJ("59分59秒"));
  EXPECT_EQ(FormatPlayTime(3600), SJ("1時間 0分 0秒"));
  EXPECT_EQ(FormatPlayTime(36000 + 3725), SJ("11時間 2分 5秒"));
}

TEST(GameActionLogGateTest, PlayTimeIsLoggedAtMostEveryFiveSeconds) {
  FakeGame f;
  SGameResource& g = f.game;
  FakeGame::Clock() = 200000;
  g.dungeonName = SJ("初心の迷宮");
  g.RecordPlayTime(true);  // no save slot: never
  EXPECT_TRUE(f.Logged().empty());
  g.saveSlot = 0;
  g.floorStart = 190000;
  g.floorAccumulated = 500;
  g.lastPlayTimeRecord = 190000;
  g.RecordPlayTime(false);
  ASSERT_EQ(f.Logged().size(), 1u);
  EXPECT_EQ(f.Logged()[0].kind, 20);
  // (10000 + 500) / 100 tenths, in the third integer; the other two stay 0.
  EXPECT_EQ(f.Logged()[0].c, 105);
  EXPECT_EQ(f.Logged()[0].a, 0);
  EXPECT_EQ(f.Logged()[0].b, 0);
  EXPECT_EQ(testsupport::LoggedCheckpoints(f.log()), 1);
  FakeGame::Clock() += 4999;
  g.RecordPlayTime(false);
  EXPECT_EQ(f.Logged().size(), 1u);
  g.RecordPlayTime(true);
  EXPECT_EQ(f.Logged().size(), 2u);
  g.playMode = SGameResource::kPlayModeReplay;
  g.RecordPlayTime(true);
  EXPECT_EQ(f.Logged().size(), 2u);
}

TEST(GameActionLogGateTest, NothingIsLoggedInTheStorageRunOrOutsideNormalPlay) {
  FakeGame f;
  SGameResource& g = f.game;
  g.dungeonName = SJ("初心の迷宮");
  testsupport::CStartedLog started(g);
  ASSERT_TRUE(started.started());
  g.pendingCommands = {{1, 2, 3, 4, "a"}, {5, 0, 0, 0, ""}};
  g.FlushPendingActions();
  EXPECT_EQ(f.Logged().size(), 2u);
  EXPECT_TRUE(g.pendingCommands.empty());
  g.FlushActionLog();
  EXPECT_TRUE(f.log().GetPendingWords().empty()) << "flushed to the log's file";
  // A command waiting in the log stays there: neither the storage run nor a resume
  // flushes the log.
  f.log().RecordAction({3, 1, 0, 0, ""});
  g.dungeonName = SJ("倉庫");
  EXPECT_EQ(g.RecordAction({1, 0, 0, 0, ""}), 0);
  g.FlushActionLog();
  g.dungeonName = SJ("初心の迷宮");
  g.playMode = SGameResource::kPlayModeResume;
  g.RecordAction({1, 0, 0, 0, ""});
  g.FlushActionLog();
  EXPECT_EQ(f.Logged().size(), 3u);
  EXPECT_FALSE(f.log().GetPendingWords().empty());
}

TEST(GameRunEndTest, BringInCostTakesAtMostTheUnprotectedHalf) {
  FakeGame f;
  SGameResource& g = f.game;
  g.dungeonName = SJ("初心の迷宮");
  f.player().hp = 5;
  g.deathCause = 9;  // no carried gold added
  g.gold = 777;
  g.savings = 1000;
  g.bringInCost = -5000;
  g.EndRun();
  EXPECT_EQ(g.savings, 500);
  EXPECT_EQ(g.menuPending, 1);
  EXPECT_EQ(g.menuKind, SGameResource::kResultMenuKind);
  EXPECT_EQ(g.flag.lastRankingPosition, 3);
  EXPECT_EQ(g.floorPlayData->DeathCauses[9], 1);
}

TEST(GameRunEndTest, WithoutDeathCarriedGoldAndBagAreAddedFirst) {
  FakeGame f;
  SGameResource& g = f.game;
  g.dungeonName = SJ("初心の迷宮");
  f.player().hp = 5;
  f.items().priceOf[50] = 80;
  g.bag[0] = f.items().CreateItem(g, 50);
  uint16_t goods = f.items().CreateItem(g, 50);
  f.items().pool[goods].flags = item_flag::kShopGoods;
  g.bag[1] = goods;
  g.gold = 200;
  g.savings = 100;
  g.bringInCost = -130;
  g.EndRun();
  // 100 + 200 + 40 = 340; half 170 is kept aside; 170 - 130 = 40; + 170 = 210
  EXPECT_EQ(g.savings, 210);
}

// The end keeps the check value of the state the run's replay ends in, taken before the
// end changes anything; it belongs to that end, so the next run's end takes its own.
TEST(GameRunEndTest, EachEndKeepsTheCheckOfTheStateItBeganIn) {
  FakeGame f;
  SGameResource& g = f.game;
  for (int run = 0; run < 2; ++run) {
    g.dungeonName = SJ("初心の迷宮");
    g.floor = 1 + run;
    f.player().hp = 5;
    g.deathCause = 9;
    g.gold = 100 + run;
    const uint64_t before = f.records().StateCheckValue(g);
    g.EndRun();
    EXPECT_EQ(g.runEndCheck, before) << run;
    EXPECT_FALSE(g.runEndCheckTaken) << run;
  }
}

TEST(GameRunEndTest, NothingHappensInResumeOrReplay) {
  FakeGame f;
  SGameResource& g = f.game;
  g.dungeonName = SJ("初心の迷宮");
  g.playMode = SGameResource::kPlayModeReplay;
  g.savings = 1000;
  g.bringInCost = -5000;
  g.EndRun();
  EXPECT_EQ(g.savings, 1000);
  EXPECT_EQ(g.menuPending, 0);
  EXPECT_TRUE(f.records().savedBodies.empty());
}

TEST(GameRunEndTest, DeathSendsPartOfTheGoldToTheKeeperByMode) {
  const struct {
    uint32_t mode;
    int gold;
    int expectedBalance;
  } cases[] = {{0, 1001, 500}, {1, 1001, 250}, {2, 1001, 250}, {0, 1, 0}};
  for (const auto& c : cases) {
    FakeGame f;
    SGameResource& g = f.game;
    g.dungeonName = SJ("初心の迷宮");
    g.flag.mode = c.mode;
    g.gold = c.gold;
    g.bag[0] = f.items().CreateItem(g, 3);
    f.player().hp = 0;
    g.ReturnToBase();
    EXPECT_EQ(g.balance, c.expectedBalance) << "mode " << c.mode;
    EXPECT_EQ(g.gold, 0);
    EXPECT_EQ(g.bag[0], 0xFFFF);
  }
}

TEST(GameRunFlowTest, NoMoneyAndNoItemsStartsWithoutAbilitiesAndKeepsTheBaseOnes) {
  FakeGame f;
  SGameResource& g = f.game;
  g.baseAbilities[0] = 40;
  g.learnedAbilities[0] = 41;
  // This dungeon has no table files here, so the header keeps its defaults: no items and
  // no money are taken along.
  g.SetupRun(SJ("わたしの迷宮"), 1, 2);
  EXPECT_EQ(g.headerData.carryInCount, 0);
  EXPECT_EQ(g.headerData.carryInMoney, 0);
  for (uint16_t a : g.learnedAbilities) EXPECT_EQ(a, 0xFFFF);
  g.learnedAbilities[0] = 77;
  f.player().hp = 5;
  g.ReturnToBase();
  EXPECT_EQ(g.baseAbilities[0], 40);
}

TEST(GameRunFlowTest, BeginFloorResetsThePerFloorState) {
  FakeGame f;
  SGameResource& g = f.game;
  g.dungeonName = SJ("初心の迷宮");
  f.map().GetCell(1, 1).object = IMapControl::kObjectTrap;
  f.CoverWithCircle(221);
  g.AddTrigger(2, (1 << 8) | 1);
  g.skills = {459};
  g.AddTrigger(3, 459);
  g.bannedMonsterType = 21;  // family 5
  g.points = 65530;
  g.floorTurns = 40;
  g.runTurns = 100;
  g.popups.resize(2);
  g.RequestMenu(1, 3);
  g.effectList1.resize(1);
  g.effectList2.resize(2);
  g.floorLists.timedSkills[2] = 9;
  g.floorLists.deferredTrapSteps.emplace_back(1, 2);
  g.pendingCommands = {{1, 0, 0, 0, ""}};
  g.foodEffects = {1, 1, 1};
  g.roomEvents = {1, 1, 1, 1};
  g.lastRoom = 4;
  f.player().hp = 0;
  f.player().storedMaxHp = 20;
  g.BeginFloor();
  EXPECT_TRUE(g.effectList1.empty());
  EXPECT_TRUE(g.effectList2.empty());
  EXPECT_EQ(g.floorLists.timedSkills[2], 0);
  EXPECT_TRUE(g.floorLists.deferredTrapSteps.empty());
  EXPECT_TRUE(g.pendingCommands.empty());
  EXPECT_TRUE(f.Logged().empty());  // dropped, not logged
  EXPECT_EQ(g.foodEffects, (std::array<uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(g.roomEvents, (std::array<uint8_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(g.lastRoom, -1);
  EXPECT_EQ(f.map().GetCell(1, 1).object, 0);  // the map was cleared
  EXPECT_TRUE(f.circles().GetCircles().empty());  // the floor's circles are gone
  EXPECT_FALSE(g.IsTriggerRegistered(2, (1 << 8) | 1));
  EXPECT_TRUE(g.IsTriggerRegistered(3, 459));
  EXPECT_EQ(g.bannedMonsterType, 0xFFFF);
  EXPECT_EQ(g.points, 65560);
  g.BeginFloor();
  EXPECT_EQ(g.points, 65560);  // no more once at 65535
  EXPECT_EQ(g.runTurns, 140);
  EXPECT_EQ(g.floorTurns, 0);
  EXPECT_EQ(f.player().hp, 1);
  EXPECT_TRUE(g.popups.empty());
  EXPECT_EQ(g.menuPending, 0);
  EXPECT_EQ(f.messages().LineCount(), 2);
  EXPECT_EQ(f.roster().floorResets, 2);
  EXPECT_EQ(f.items().floorsLeft, 2);

  f.floorTable().resetAllStrength = true;
  g.gold = 50;
  g.bag[0] = 1;
  g.BeginFloor();
  EXPECT_EQ(g.gold, 0);
  EXPECT_EQ(g.bag[0], 0xFFFF);
}

TEST(GameRunFlowTest, StorageRunSetsUpWithTheHeroineAndNoLogging) {
  FakeGame f;
  SGameResource& g = f.game;
  g.playerCharacter = 2;
  g.party = {1};
  g.baseAbilities[0] = 42;
  f.items().storage.resize(2);
  g.StartStorageRun();
  EXPECT_TRUE(g.IsStorageRun());
  EXPECT_EQ(g.playerCharacter, 2);
  EXPECT_EQ(f.player().type, 0);  // set up as the heroine
  EXPECT_TRUE(g.party.empty());
  EXPECT_TRUE(g.skills.empty());
  EXPECT_EQ(g.learnedAbilities[0], 42);
  EXPECT_EQ(f.items().storage[1].flags & 0x3, 0x3);
  g.RecordAction({1, 0, 0, 0, ""});
  EXPECT_TRUE(f.Logged().empty());
  const int counter = g.replayCounter;
  g.learnedAbilities[0] = 43;
  f.player().hp = 1;
  g.ReturnToBase();
  EXPECT_EQ(g.replayCounter, counter);
  EXPECT_EQ(g.baseAbilities[0], 43);
}

TEST(GameRunFlowTest, SecondCharacterStartsWithItsSkillsAsTriggers) {
  FakeGame f;
  SGameResource& g = f.game;
  g.playerCharacter = 2;
  g.SetupNewRunPlayer();
  EXPECT_EQ(g.skills, (std::vector<uint16_t>{459, 460, 461, 462}));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(g.triggers[i], (3u << 16) | (459 + i));
  EXPECT_EQ(g.triggers[4], 0u);
  g.playerCharacter = 3;
  g.triggers = {};
  g.SetupNewRunPlayer();
  EXPECT_TRUE(g.skills.empty());
}

namespace {

std::string Cp932Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += sjis::FromUtf8(line) + "\r\n";
  return text;
}

// Makes the folder the game folder, with 37 advice pages and a save folder.
void UseAdviceFolder(const testsupport::TempDir& dir) {
  SetBaseFolder(dir.path().string() + "/");
  std::string text;
  for (int i = 0; i < 37; ++i) text += "&Advice" + std::to_string(i) + "\r\npage\r\n";
  dir.Write("data/text/advice.txt", text);
  dir.Write("save/.keep", "");
}

}  // namespace

// A run driven the way the scenes drive it, on the fake subsystems with the real header
// and base tables of a user dungeon written to a temporary game folder.
TEST(GameRunHarnessTest, SetUpStartThreeFloorsEndAndReturn) {
  testsupport::TempDir dir;
  SetBaseFolder(dir.path().string() + "/");
  dir.Write("dungeon/試しの洞窟/header.txt",
            Cp932Lines({"持ち込み数\t5", "持ち込み金額\t100"}));
  dir.Write("dungeon/試しの洞窟/base.txt",
            Cp932Lines({"開始フロア\t1", "目標階数\t3", "初期レベル\t3", "初期ＨＰ\t40",
                        "初期所持金\t500", "仲間の初期レベル\t2", "レベルアップボーナス\t0"}));

  FakeGame f;
  SGameResource& g = f.game;
  g.playerName = "Aki";
  g.saveSlot = 1;
  g.party = {1};
  g.gold = 800;
  g.learnedAbilities[0] = 12;  // overwritten from the base abilities at set-up
  g.baseAbilities[0] = 40;
  FakeGame::Clock() = 1000000;

  // ---- set-up
  g.SetupRun(SJ("試しの洞窟"), 12345, 678);
  EXPECT_EQ(g.headerData.carryInMoney, 100);
  EXPECT_EQ(g.baseData.initialLevel, 3);
  EXPECT_EQ(g.floor, 1);
  EXPECT_EQ(g.runSeed, 12345u);
  EXPECT_EQ(g.secondSeed, 678);
  EXPECT_EQ(g.balance, 700);  // gold above the limit stays with the keeper
  EXPECT_EQ(g.gold, 600);     // the limit plus the dungeon's starting money
  EXPECT_EQ(g.broughtIn, 0);  // no item was taken along (the starting item comes later)
  EXPECT_EQ(f.player().level, 3);
  EXPECT_EQ(g.levelMark, 3);
  EXPECT_EQ(f.player().storedMaxHp, 40 + 2 * 5);
  EXPECT_EQ(f.roster().slots[0].kind, 2);  // the companion joined at its start level
  EXPECT_EQ(f.roster().slots[0].level, 2);
  EXPECT_EQ(g.learnedAbilities[0], 40);
  ASSERT_NE(g.bag[0], 0xFFFF);  // the base table's starting item, identified
  EXPECT_EQ(f.items().pool[g.bag[0]].flags & 0x3, 0x3);
  EXPECT_EQ(g.bag[1], 0xFFFF);
  EXPECT_EQ(f.items().shuffles, 1);
  EXPECT_EQ(f.items().lastShuffleDraw, CRand(12345).GetRaw());
  ASSERT_EQ(f.records().savedBodies.size(), 1u);
  EXPECT_EQ(f.records().nameUpdates, 1);
  EXPECT_EQ(g.editRecords[SJ("試しの洞窟")].playCount, 0u);  // not an edit run here

  // The body saved at set-up, read into another game state and written again.
  const std::vector<uint8_t> afterSetup = f.records().savedBodies[0];
  {
    FakeGame other;
    CSerialize ar;
    ar.GetBuffer() = afterSetup;
    ASSERT_EQ(other.game.ReadSaveBody(ar, false), 0);
    CSerialize again;
    other.game.WriteSaveBody(again, false);
    EXPECT_EQ(again.GetBuffer(), afterSetup);
    EXPECT_EQ(other.game.dungeonName, SJ("試しの洞窟"));
    EXPECT_EQ(other.game.gold, 600);
  }

  // ---- start in the dungeon scene
  EXPECT_TRUE(f.log().GetWritePath().empty());
  g.StartRun();
  EXPECT_EQ(f.log().GetWritePath(), CActionLog::GetLogPath(1, 1, 0, false) + ".act");
  EXPECT_EQ(f.items().shuffles, 2);

  // ---- three floors
  for (int floorNumber = 1; floorNumber <= 3; ++floorNumber) {
    if (floorNumber > 1) {
      FakeGame::Clock() += 2000;
      g.AccumulatePlayTime();
      g.floor = floorNumber;
    }
    g.BeginFloor();
    g.floorTurns = 10;
    g.RecordAction({1, floorNumber, 0, 0, ""});
  }
  EXPECT_EQ(g.points, 90);
  EXPECT_EQ(g.runTurns, 20);
  EXPECT_EQ(g.playTimeTotal, 1u + 2 * 2000u);  // set-up starts the total at 1 ms
  EXPECT_TRUE(g.ToggleLearnedAbility(77));     // learned on the way, kept at the base
  EXPECT_TRUE(g.IsGoalFloor());
  EXPECT_EQ(f.Logged().size(), 3u);

  // ---- end of the run (alive, on the goal floor)
  f.player().hp = 10;
  const int replaysBefore = g.replayCounter;
  FakeGame::Clock() += 5000;
  g.EndRun();
  EXPECT_EQ(g.runTurns, 0);  // the return to the base clears it after the end added it
  EXPECT_EQ(g.savings, 650);  // the gold and the starting item's selling price
  EXPECT_EQ(g.menuPending, 1);
  EXPECT_EQ(g.menuKind, 7);
  EXPECT_EQ(g.flag.lastRankingPosition, 3);
  ASSERT_EQ(f.records().pendingReplays.size(), 1u);
  EXPECT_EQ(f.records().pendingReplays[0].first, "0001.rpl");
  EXPECT_EQ(f.records().pendingReplays[0].second, "Aki " + SJ("１回目 試しの洞窟"));
  EXPECT_EQ(f.sound().fades, (std::vector<int>{60}));
  EXPECT_EQ(g.musicRequest, -1);

  // ---- back at the base
  EXPECT_EQ(g.replayCounter, replaysBefore + 1);
  EXPECT_EQ(g.floor, 0);
  EXPECT_EQ(g.dungeonName, SJ("試しの洞窟"));  // restored after the base save
  EXPECT_EQ(f.records().savedDungeonNames.back(), "");
  EXPECT_EQ(g.weapon, 0xFFFF);
  EXPECT_EQ(g.triggers[0], 0u);
  EXPECT_EQ(g.magicPower, 0);
  EXPECT_EQ(g.levelMark, 0);
  EXPECT_EQ(g.playTimeTotal, 0u);
  EXPECT_EQ(g.floorStart, 0u);
  EXPECT_EQ(g.gold, 600);    // alive: nothing goes to the keeper
  EXPECT_EQ(g.balance, 700);
  ASSERT_EQ(f.items().captures.size(), 1u);  // the companion went back into a soul
  EXPECT_EQ(f.items().storage.size(), 1u);
  EXPECT_EQ(f.items().storage[0].kind, 305);
  EXPECT_EQ(f.roster().slots[0].kind, 0);
  EXPECT_EQ(g.baseAbilities[0], 40);
  EXPECT_EQ(g.baseAbilities[1], 77);
  // What is left in the pool is identified and seen; names and dictionary follow.
  ASSERT_NE(g.bag[0], 0xFFFF);
  EXPECT_EQ(f.items().seenKinds, (std::vector<uint16_t>{1}));
  EXPECT_EQ(f.items().seenCommits, 1);
  EXPECT_EQ(f.items().dictionarySaves, 1);
  ASSERT_EQ(f.records().savedBodies.size(), 2u);  // at set-up and at the base
  SetBaseFolder("");
}

// The goal and result screens are drawn after the run went back to the base (floor 0):
// their status line still shows the floor the run ended on, until the next run or the camp.
TEST(GameRunFlowTest, AfterTheReturnToTheBaseTheStatusLineShowsTheFloorTheRunEndedOn) {
  FakeGame f;
  SGameResource& g = f.game;
  g.dungeonName = SJ("初心の迷宮");
  g.floor = 7;
  g.subFloor = 2;
  f.player().hp = 5;
  platform::CPlane plane(320, 240, 0);
  g.DrawStatusLine(plane);
  EXPECT_EQ(g.drawReport.statusFloor, 7) << "in the run";
  g.ReturnToBase();
  ASSERT_EQ(g.floor, 0);
  g.DrawStatusLine(plane);
  EXPECT_EQ(g.drawReport.statusFloor, 7) << "the result screen after the run";
  // A reset for the next run forgets the last one: at the base again the state's own floor
  // shows.
  g.ResetRun();
  g.floor = 0;
  g.DrawStatusLine(plane);
  EXPECT_EQ(g.drawReport.statusFloor, 0);
}

TEST(GameRunFlowTest, SetUpObtainsTheAdviceOfTheDungeonTheCompanionsAndThePlayer) {
  testsupport::TempDir dir;
  UseAdviceFolder(dir);
  FakeGame f;
  SGameResource& g = f.game;
  ASSERT_EQ(g.advice.ReadText(&g), 0);
  g.playerCharacter = 1;
  g.party = {3, 0};
  g.SetupRun(SJ("試練の迷宮"), 5, 6);
  std::vector<int> obtained;
  g.advice.ListObtained(obtained);
  EXPECT_EQ(obtained, (std::vector<int>{18, 19, 24, 30, 32, 35}));
  SetBaseFolder("");
}

TEST(GameRunFlowTest, WithoutAMoneyLimitAllGoldIsTakenAlong) {
  testsupport::TempDir dir;
  SetBaseFolder(dir.path().string() + "/");
  dir.Write("dungeon/自由の洞窟/header.txt", sjis::FromUtf8("持ち込み金額\t-1") + "\r\n");
  FakeGame f;
  SGameResource& g = f.game;
  g.gold = 5000;
  g.SetupRun(SJ("自由の洞窟"), 1, 1);
  EXPECT_EQ(g.headerData.carryInMoney, -1);
  EXPECT_EQ(g.gold, 5000);
  EXPECT_EQ(g.balance, 0);
  // The flag follows the items taken along, not the money: with an empty bag it is clear.
  EXPECT_EQ(g.broughtIn, 0);
  SetBaseFolder("");
}

TEST(GameRunFlowTest, PlayTimeTextCountsTheRunningFloorUnlessAReplayIsLoaded) {
  FakeGame f;
  SGameResource& g = f.game;
  FakeGame::Clock() = 500000;
  g.playTimeTotal = 50000;
  g.floorAccumulated = 4000;
  g.floorStart = 494000;
  EXPECT_EQ(g.GetPlayTimeText(), SJ(" 1分 0秒"));
  g.replayFolder = "replay\\0001";
  EXPECT_EQ(g.GetPlayTimeText(), SJ("54秒"));
  g.replayFolder.clear();
  g.AccumulatePlayTime();
  EXPECT_EQ(g.playTimeTotal, 60000u);
}

// The items taken along are charged at set-up: 50 plus the buying price each, a bagged
// pot's contents are identified with it but not charged on their own.
TEST(GameRunFlowTest, SetUpChargesTheItemsTakenAlongAndIdentifiesThem) {
  testsupport::TempDir dir;
  SetBaseFolder(dir.path().string() + "/");
  dir.Write("dungeon/荷物の洞窟/header.txt", Cp932Lines({"持ち込み数\t5", "持ち込み金額\t-1"}));
  FakeGame f;
  SGameResource& g = f.game;
  auto& items = f.items();
  items.priceOf = {{50, 80}, {60, 100}, {70, 30}};
  items.categoryOf[60] = item_category::kPot;
  const uint16_t sword = items.CreateItem(g, 50);
  const uint16_t pot = items.CreateItem(g, 60);
  const uint16_t herb = items.CreateItem(g, 70);
  items.pool[pot].contents[0] = herb;
  g.bag[0] = sword;
  g.bag[1] = pot;
  g.SetupRun(SJ("荷物の洞窟"), 3, 4);
  EXPECT_EQ(g.bringInCost, -(50 + 80) - (50 + 100));
  EXPECT_EQ(g.broughtIn, 1);
  EXPECT_EQ(g.bag[0], sword);
  EXPECT_EQ(g.bag[1], pot);
  for (uint16_t index : {sword, pot, herb})
    EXPECT_EQ(items.pool[index].flags & item_flag::kKnownMask, 0x3) << index;
  EXPECT_NE(g.bag[2], 0xFFFF);  // the dungeon's starting item comes after and is free

  // With nothing in the bag and no gold there is nothing to charge.
  FakeGame empty;
  empty.game.SetupRun(SJ("荷物の洞窟"), 3, 4);
  EXPECT_EQ(empty.game.bringInCost, 0);
  SetBaseFolder("");
}

TEST(GameRunFlowTest, SetUpWithoutAnItemAllowanceStoresTheBagAndKeepsTheBaseAbilities) {
  testsupport::TempDir dir;
  SetBaseFolder(dir.path().string() + "/");
  dir.Write("dungeon/手ぶらの洞窟/header.txt",
            Cp932Lines({"持ち込み数\t0", "持ち込み金額\t100"}));
  FakeGame f;
  SGameResource& g = f.game;
  g.bag[0] = f.items().CreateItem(g, 50);
  g.bag[1] = f.items().CreateItem(g, 51);
  g.baseAbilities[0] = 44;
  g.gold = 30;
  g.SetupRun(SJ("手ぶらの洞窟"), 3, 4);
  ASSERT_EQ(f.items().storage.size(), 2u);
  EXPECT_EQ(f.items().storage[0].kind, 50);
  EXPECT_EQ(f.items().storage[1].kind, 51);
  EXPECT_EQ(g.bringInCost, 0);
  EXPECT_EQ(g.gold, 30);  // below the limit: nothing moves
  EXPECT_EQ(g.balance, 0);
  EXPECT_EQ(g.learnedAbilities[0], 44);  // a money allowance keeps the abilities
  // Only the dungeon's starting item is in the bag.
  EXPECT_NE(g.bag[0], 0xFFFF);
  EXPECT_EQ(f.items().pool[g.bag[0]].kind, 1);
  EXPECT_EQ(g.bag[1], 0xFFFF);
  SetBaseFolder("");
}

TEST(GameRunFlowTest, SetUpDeliversTheOrderedItemsToStorage) {
  FakeGame f;
  SGameResource& g = f.game;
  f.items().categoryOf[274] = item_category::kPot;
  g.flag.delivery = {274, 12};
  g.SetupRun(SJ("わたしの迷宮"), 1, 2);
  ASSERT_EQ(f.items().storage.size(), 2u);
  EXPECT_EQ(f.items().storage[0].kind, 274);
  EXPECT_EQ(f.items().storage[0].value, 5);  // a pot gets its capacity
  EXPECT_EQ(f.items().storage[1].kind, 12);
  EXPECT_EQ(f.items().storage[1].value, 0);
  EXPECT_TRUE(g.flag.delivery.empty());
}

TEST(GameRunFlowTest, SetUpCountsThePlayUnlessTrainingOrDebugging) {
  testsupport::TempDir dir;
  SetBaseFolder(dir.path().string() + "/");
  dir.Write("dungeon/数えの洞窟/base.txt", Cp932Lines({"デバッグモード\ton"}));
  const struct {
    const char* name;
    uint8_t training;
    uint8_t edit;
    uint32_t plays;
  } cases[] = {
      {"試練の迷宮", 0, 0, 1},
      {"試練の迷宮", 1, 0, 0},   // a training run leaves the records alone
      {"数えの洞窟", 0, 1, 0},   // the dungeon's debug flag too
  };
  for (const auto& c : cases) {
    FakeGame f;
    SGameResource& g = f.game;
    g.playerCharacter = 3;
    g.trainingRun = c.training;
    g.editDungeon = c.edit;
    g.SetupRun(SJ(c.name), 1, 2);
    const SGameResource::SRecord& record =
        c.edit ? g.editRecords[SJ(c.name)] : g.dungeonRecords[2];
    EXPECT_EQ(record.playCount, c.plays) << c.name << " " << int(c.training);
    EXPECT_EQ(record.familyPlayCount[3], c.plays) << c.name << " " << int(c.training);
    EXPECT_EQ(record.familyPlayCount[0], 0u);
    bool debugNotice = false;
    for (const auto& m : f.posted()) debugNotice |= m.text == SJ("デバッグモード");
    EXPECT_EQ(debugNotice, c.edit == 1) << c.name;
  }
  SetBaseFolder("");
}

// The end of a built-in and of an edit run: the running floor's time counts, on a goal
// floor too (a dungeon whose first floor is its goal would otherwise show no time at all),
// the run's totals go to the character only for a built-in dungeon, and each kind of run
// counts its own replays.
TEST(GameRunEndTest, PlayTimeTotalsAndReplayCountersByKindOfRun) {
  const struct {
    const char* name;
    uint8_t edit;
    int floor;
    uint32_t playTime;
  } cases[] = {
      {"初心の迷宮", 0, 4, 10000 + 3000 + 1500},  // off the goal floor: the floor counts
      {"初心の迷宮", 0, 5, 10000 + 3000 + 1500},  // on the goal floor, up to its exit
      {"わたしの迷宮", 1, 4, 10000 + 3000 + 1500},
      {"わたしの迷宮", 1, 5, 10000 + 3000 + 1500},
  };
  for (const auto& c : cases) {
    FakeGame f;
    SGameResource& g = f.game;
    g.dungeonName = SJ(c.name);
    g.editDungeon = c.edit;
    g.playerName = "Mio";
    g.playerCharacter = 1;
    g.replayCounter = 7;
    g.editReplayCounter = 4;
    g.baseData.goalFloors = {5};
    g.floor = c.floor;
    f.player().hp = 3;
    FakeGame::Clock() = 50000;
    g.playTimeTotal = 10000;
    g.floorStart = 47000;
    g.floorAccumulated = 1500;
    g.runTurns = 70;
    g.floorTurns = 5;
    f.Defeats(g.runPlayData)[40] = 2;
    g.EndRun();
    const std::string label = std::string(c.name) + " floor " + std::to_string(c.floor);
    // The entry keeps whole seconds and turns of six time units.
    EXPECT_EQ(g.ranking->PlaySeconds, c.playTime / 1000) << label;
    EXPECT_EQ(g.ranking->Turns, 75 / 6) << label;
    EXPECT_EQ(f.Defeats(g.characterPlayData[1])[40], c.edit ? 0u : 2u) << label;
    EXPECT_EQ(f.records().floorsFinished, 1) << label;
    EXPECT_EQ(g.replayCounter, c.edit ? 7 : 8) << label;
    EXPECT_EQ(g.editReplayCounter, c.edit ? 5 : 4) << label;
    EXPECT_EQ(f.records().editWrites, c.edit ? 1 : 0) << label;
    ASSERT_EQ(f.records().pendingReplays.size(), 1u) << label;
    // Each kind of run shows the number its package is named after.
    EXPECT_EQ(f.records().pendingReplays[0].second,
              (c.edit ? std::string("(edit) ") + SJ("４回目 ") : std::string("Mio ") + SJ("７回目 ")) + SJ(c.name))
        << label;
  }
}

TEST(GameRunFlowTest, ReturnToBaseStoresTheAlliesInSoulsOnlyWhenTheHeroineLives) {
  FakeGame f;
  SGameResource& g = f.game;
  auto& items = f.items();
  items.categoryOf[305] = 13;
  g.dungeonName = SJ("初心の迷宮");
  const uint16_t ownSoul = items.CreateItem(g, 305);
  g.bag[0] = ownSoul;
  f.roster().AddCompanion(4, g);
  f.roster().AddCompanion(8, g);
  f.roster().slots[0].soulItem = ownSoul;  // came from a soul still in the bag
  f.player().hp = 2;
  g.ReturnToBase();
  // The first goes back into its own soul, the second into a new one sent to storage.
  ASSERT_EQ(items.captures.size(), 2u);
  EXPECT_EQ(items.captures[0], std::make_pair(ownSoul, 0));
  EXPECT_NE(items.captures[1].first, ownSoul);
  EXPECT_EQ(items.captures[1].second, 1);
  ASSERT_EQ(items.storage.size(), 1u);
  EXPECT_EQ(items.storage[0].kind, 305);
  EXPECT_EQ(f.roster().slots[0].kind, 0);
  EXPECT_EQ(f.roster().slots[1].kind, 0);

  FakeGame dead;
  dead.game.dungeonName = SJ("初心の迷宮");
  dead.roster().AddCompanion(4, dead.game);
  dead.player().hp = 0;
  dead.game.ReturnToBase();
  EXPECT_TRUE(dead.items().captures.empty());
  EXPECT_TRUE(dead.items().storage.empty());
  EXPECT_EQ(dead.roster().slots[0].kind, 0);
}

TEST(GameRunFlowTest, NewRunPlayerIsBuiltFromTheBaseTableWithinTheFloorLimits) {
  FakeGame f;
  SGameResource& g = f.game;
  SDungeonBaseData& base = g.baseData;
  base.initialHp = 45;
  base.initialStrength = 12;
  base.initialDefence = 3;
  base.initialFullness = 150;
  base.initialLevel = 9;
  base.initialMagic = 70;
  base.initialMoney = 250;
  base.experienceType = 10;
  base.maxExperienceToNextLevel = 1000000;
  base.levelUpBonus = 0;
  f.floorTable().maxFullnessLimit = 120;
  f.floorTable().levelLimit = 4;
  f.floorTable().magicUsed = true;
  f.floorTable().magicLimit = 50;
  g.dungeonName = SJ("初心の迷宮");
  g.playerCharacter = 1;
  g.runTurns = 9;
  g.savings = 8;
  g.attackers = {3};
  FakeGame::Clock() = 777000;
  f.messages().ClearShown();
  g.SetupNewRunPlayer();

  gamefake::FakeCharacter& p = f.player();
  EXPECT_EQ(p.type, 4);  // the first rank of the player character's family
  EXPECT_EQ(p.maxAttack, 12);
  EXPECT_EQ(p.attack, 12);
  EXPECT_EQ(p.maxDefence, 3);
  EXPECT_EQ(p.defence, 3);
  EXPECT_DOUBLE_EQ(p.maxFullness, 120);  // the floor's limit
  EXPECT_DOUBLE_EQ(p.fullness, 120);
  EXPECT_EQ(p.level, 4);                 // the floor's level cap
  EXPECT_EQ(g.levelMark, 4);
  EXPECT_EQ(p.storedMaxHp, 45 + 3 * 5);
  EXPECT_EQ(p.hp, p.storedMaxHp);
  EXPECT_EQ(g.magicPower, 50);
  EXPECT_EQ(g.gold, 250);
  EXPECT_TRUE(f.posted().empty());  // no level or magic message
  EXPECT_EQ(g.skills, (std::vector<uint16_t>{463}));
  EXPECT_TRUE(TestBit(g.learnedBits, 0));
  EXPECT_EQ(g.runTurns, 0);
  EXPECT_EQ(g.savings, 0);
  EXPECT_TRUE(g.attackers.empty());
  EXPECT_EQ(g.playTimeTotal, 1u);
  EXPECT_EQ(g.floorStart, 777000u);
  EXPECT_EQ(g.lastPlayTimeRecord, 777000u);
}

TEST(GameRunFlowTest, ReturnToCampIsNormalPlayAndRestoresRegisteredItems) {
  FakeGame f;
  SGameResource& g = f.game;
  g.playMode = SGameResource::kPlayModeReplay;
  g.RequestReturnToCamp();
  EXPECT_EQ(g.goToCampRequest, 1);
  EXPECT_EQ(g.playMode, SGameResource::kPlayModeNormal);
  EXPECT_EQ(f.items().restoredRegistered, 1);
}

// The other events of the run that unlock advice: the storage run, a shown gain of magic
// power, and a monster that rises in rank while the game is in its initial mode.
TEST(GameRunFlowTest, StorageRunMagicGainAndRankUpObtainTheirAdvice) {
  testsupport::TempDir dir;
  UseAdviceFolder(dir);
  FakeGame f;
  SGameResource& g = f.game;
  ASSERT_EQ(g.advice.ReadText(&g), 0);
  auto obtained = [&] {
    std::vector<int> list;
    g.advice.ListObtained(list);
    return list;
  };

  g.StartStorageRun();
  EXPECT_EQ(obtained(), (std::vector<int>{17}));

  g.dungeonName = SJ("初心の迷宮");
  f.floorTable().magicUsed = true;
  f.floorTable().magicLimit = 100;
  g.AddMagicPower(5, false);  // not shown: no advice
  EXPECT_EQ(obtained(), (std::vector<int>{17}));
  g.AddMagicPower(5, true);
  EXPECT_EQ(obtained(), (std::vector<int>{17, 23}));

  auto& monster = f.roster().slots[5];
  monster.kind = 3;
  monster.type = 40;
  g.flag.mode = 1;  // past the initial mode: the rank rises without advice
  EXPECT_EQ(g.ChangeMonsterRank(5, 1), 1);
  EXPECT_EQ(obtained(), (std::vector<int>{17, 23}));
  g.flag.mode = 0;
  EXPECT_EQ(g.ChangeMonsterRank(5, 1), 1);
  EXPECT_EQ(obtained(), (std::vector<int>{16, 17, 23}));
  SetBaseFolder("");
}

TEST(GameRunFlowTest, OnlyTheSecondCompanionCharacterStartsWithoutEquipment) {
  const struct {
    uint8_t playerCharacter;
    uint16_t weapon;
  } cases[] = {{0, 4}, {1, 4}, {2, 0xFFFF}, {3, 4}};
  for (const auto& c : cases) {
    FakeGame f;
    SGameResource& g = f.game;
    g.playerCharacter = c.playerCharacter;
    g.weapon = 4;
    g.shield = 5;
    f.messages().historyOnly = true;  // cleared by the set-up
    g.SetupRun(SJ("わたしの迷宮"), 1, 2);
    EXPECT_EQ(g.weapon, c.weapon) << int(c.playerCharacter);
    EXPECT_EQ(g.shield, c.weapon == 0xFFFF ? 0xFFFF : 5) << int(c.playerCharacter);
    EXPECT_EQ(f.messages().historyOnly, false);
  }
}
