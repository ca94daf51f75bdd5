// Whole runs recorded without a window and played back: three floors leave their
// snapshots, logs and floor index in the run folder, the package made at the end of the
// run replays every floor byte for byte, and a jump to a later floor reaches the same state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "records/ranking_data.h"
#include "records/action_log.h"
#include "records/floor_snapshot.h"
#include "game/command_kinds.h"
#include "game/item_flags.h"
#include "items/item_control.h"
#include "items/item_kinds.h"
#include "records/replay_playback.h"
#include "records/state_hash.h"
#include "turn/floor_entry.h"
#include "turn/run_events.h"
#include "support/file_size_limit.h"
#include "support/run_folder_fixture.h"
#include "shell/archive.h"
#include "shell/file.h"
#include "platform/user_store.h"
#include "platform/sjis.h"
#include "tables/no_id.h"

namespace {

using runtest::CRunFolderTest;
using runtest::SnapshotBytes;

std::vector<uint32_t> Words(const std::string& bytes) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
    out.push_back(uint32_t(uint8_t(bytes[i])) | uint32_t(uint8_t(bytes[i + 1])) << 8 |
                  uint32_t(uint8_t(bytes[i + 2])) << 16 | uint32_t(uint8_t(bytes[i + 3])) << 24);
  return out;
}

// Names a bag item as the item menu does it: applied at once, logged, and played.
void NameFromTheBag(CRecordedRun& run, SGameResource& game, uint16_t item, const std::string& text) {
  CItemControl& items = ItemsOf(game);
  ASSERT_EQ(items.SetItemUserName(items.GetItem(item), text), 0);
  game.commandQueue.push_back({command_kind::kItemMemo, 0, item, 0, text});
  run.Play({10, 0, 0, 0, ""});
}

class CRecordedRunTest : public CRunFolderTest {};

TEST_F(CRecordedRunTest, ThreeFloorsAreRecordedPackedAndReplayedFloorByFloor) {
  InstallQuietDungeon();
  SGame played;
  Boot(played);
  SGameResource& game = *played.game;
  CRecordedRun run(game);
  ASSERT_EQ(run.Start(1, "Aki", QuietDungeon(), 4242, 17), 0);
  PlayToFloor(run, game, 3);
  ASSERT_EQ(game.floor, 3) << "the walk did not reach the third floor: " << run.floorsEntered << " floors, " << run.turnsPlayed << " commands, death " << game.deathCause << " hp " << CharactersOf(game).GetPlayer().hp;
  for (int i = 0; i < 12; ++i) run.Play({10, 0, 0, 0, ""});
  ASSERT_FALSE(run.IsOver());

  // The run folder: a snapshot and a log per floor start, and the index in order.
  for (int floor = 1; floor <= 3; ++floor) {
    const std::string stem = "temp/0001/" + std::string(floor < 10 ? "000" : "00") +
                             std::to_string(floor) + "00";
    EXPECT_TRUE(std::filesystem::exists(dir.path() / (stem + ".flr"))) << stem;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / (stem + ".act"))) << stem;
    CActionLog log;
    EXPECT_EQ(log.LoadFloorLog("temp\\0001", 1, floor, 0), 0) << "floor " << floor;
    EXPECT_FALSE(log.GetReadWords().empty()) << "floor " << floor;
  }
  EXPECT_EQ(Words(dir.Read("temp/0001/floor")),
            (std::vector<uint32_t>{1u << 16, 2u << 16, 3u << 16}));
  const std::string beforeEnd = SnapshotBytes(game);

  run.GiveUp();
  ASSERT_TRUE(run.IsOver());
  ASSERT_FALSE(run.package.empty());
  ASSERT_EQ(run.package.rfind("temp\\", 0), 0u) << run.package;
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "temp" / run.package.substr(5))) << run.package;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "temp/0001")) << "the run folder stays";
  // The third floor is drawn by hand: the package carries its map.
  CFile map;
  EXPECT_EQ(map.Read(run.package.substr(0, run.package.size() - 4) + "\\map3.txt"), 0);

  // A fresh game state replays the package: every later floor starts as it was recorded.
  SGame linear;
  Boot(linear);
  CReplayPlayback replay(*linear.game);
  ASSERT_EQ(replay.Open(run.package), 0);
  ASSERT_EQ(replay.Play(1, 0), 0);
  ASSERT_EQ(replay.floors.size(), 3u);
  for (const SReplayFloorCheck& check : replay.floors)
    EXPECT_EQ(check.result, 0) << "floor " << check.floor << " differs at byte " << check.differAt;
  EXPECT_EQ(replay.floors.back().floor, 3);
  // The end of the replay is the state the run had before it was given up.
  EXPECT_EQ(SnapshotBytes(*linear.game), beforeEnd);

  // A jump to the third floor plays on to the same state.
  SGame jumped;
  Boot(jumped);
  CReplayPlayback jump(*jumped.game);
  ASSERT_EQ(jump.Open(run.package), 0);
  ASSERT_EQ(jump.Play(3, 0), 0);
  EXPECT_EQ(LogicalStateHash(*jumped.game), LogicalStateHash(*linear.game));
  EXPECT_LT(jump.commandsPlayed, replay.commandsPlayed);
  // The hash folded while the state is gathered is the hash of its bytes, on a floor with
  // its cells and roster.
  EXPECT_EQ(LogicalStateHash(*jumped.game), StateBytesHash(LogicalStateBytes(*jumped.game)));
}

// The camp's storage is kept out of a run's snapshots but for its counts, while a memo
// written in the run takes the lowest id that neither the bag's nor the storage's memos
// hold: with a memo in the storage (and a gap before its item), a memo written on the
// first floor must get the same id in the replay as in play.
TEST_F(CRecordedRunTest, AMemoWrittenInARunTakesTheSameIdInTheReplayWhileTheStorageHoldsMemos) {
  InstallQuietDungeon();
  SGame played;
  Boot(played);
  SGameResource& game = *played.game;
  CItemControl& items = ItemsOf(game);
  // The camp: two stored items, the first taken out again, the second with a memo.
  const uint16_t first = items.CreateItem(game, 9, false);
  const uint16_t second = items.CreateItem(game, 9, false);
  ASSERT_NE(first, kNoId);
  ASSERT_NE(second, kNoId);
  ASSERT_EQ(items.SetItemUserName(items.GetItem(second), "camp"), 0);
  ASSERT_EQ(items.MoveToStorage(game, first), 0);
  ASSERT_EQ(items.MoveToStorage(game, second), 1);
  ASSERT_NE(items.MoveFromStorage(0), kNoId);
  ASSERT_EQ(items.storageMemos.size(), 1u);

  CRecordedRun run(game);
  ASSERT_EQ(run.Start(1, "Aki", QuietDungeon(), 4242, 17), 0);
  const uint16_t named = game.bag[0];
  ASSERT_NE(named, kNoId);
  // Named from the bag as the item menu does it: applied at once and logged.
  ASSERT_NO_FATAL_FAILURE(NameFromTheBag(run, game, named, "run"));
  PlayToFloor(run, game, 2);
  ASSERT_EQ(game.floor, 2) << "the walk did not reach the second floor";
  run.GiveUp();
  ASSERT_FALSE(run.package.empty());
  // The camp keeps its memo, with its text.
  ASSERT_EQ(items.storageMemos.size(), 1u);
  EXPECT_EQ(items.storageMemos.begin()->second, "camp");

  SGame replayed;
  Boot(replayed);
  CReplayPlayback replay(*replayed.game);
  ASSERT_EQ(replay.Open(run.package), 0);
  ASSERT_EQ(replay.Play(1, 0), 0);
  ASSERT_GE(replay.floors.size(), 2u);
  for (const SReplayFloorCheck& check : replay.floors)
    EXPECT_EQ(check.result, 0) << "floor " << check.floor << " differs in " << check.field << " at byte "
                               << check.differAt;
}

// A replay that enters a floor from its snapshot knows of the camp's storage only how many
// records and memos it holds, not the memos' ids, while a memo written later takes the
// lowest id that neither the bag's nor the storage's memos hold. Here items brought in
// with memos push the storage's memo above them at the run's set-up; on the first floor
// one memo is erased and the other item goes into the storage through a storage pot, and
// the second floor writes a memo again: a replay entering the second floor (a jump) must
// hold the storage's memos under the ids the run held them, and give the new memo the id
// the run gave it.
TEST_F(CRecordedRunTest, AReplayEnteringALaterFloorHoldsTheStorageMemosUnderTheRunsIds) {
  InstallQuietDungeon();
  {
    // Items may be brought into the copy of the dungeon.
    const std::string header = "dungeon/" + sjis::ToUtf8(QuietDungeon()) + "/header.txt";
    std::string text = dir.Read(header);
    const std::string none = SJ("持ち込み数") + "\t0";
    const size_t at = text.find(none);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, none.size(), SJ("持ち込み数") + "\t5");
    dir.Write(header, text);
  }
  SGame played;
  Boot(played);
  SGameResource& game = *played.game;
  CItemControl& items = ItemsOf(game);
  // The camp: two items in the bag with memos, a third in the storage with one.
  uint16_t made[3] = {};
  for (uint16_t& index : made) {
    index = items.CreateItem(game, 9, false);
    ASSERT_NE(index, kNoId);
  }
  ASSERT_EQ(items.SetItemUserName(items.GetItem(made[0]), "a"), 0);
  ASSERT_EQ(items.SetItemUserName(items.GetItem(made[1]), "b"), 0);
  ASSERT_EQ(items.SetItemUserName(items.GetItem(made[2]), "camp"), 0);
  ASSERT_EQ(game.AddToBag(made[0]), 0);
  ASSERT_EQ(game.AddToBag(made[1]), 0);
  ASSERT_NE(items.MoveToStorage(game, made[2]), kNoId);
  const uint16_t pot = items.CreateItem(game, item_kind::kStoragePot, false);
  ASSERT_NE(pot, kNoId);
  items.SetValue(pot, 3);
  ASSERT_EQ(game.AddToBag(pot), 0);

  CRecordedRun run(game);
  ASSERT_EQ(run.Start(1, "Aki", QuietDungeon(), 4242, 17), 0);
  const auto bagItemWithMemo = [&](const std::string& text) -> uint16_t {
    for (uint16_t index : game.bag)
      if (index != kNoId && items.GetItem(index).nameId != kNoId &&
          items.itemMemos.count(items.GetItem(index).nameId) != 0 &&
          items.itemMemos.at(items.GetItem(index).nameId) == text)
        return index;
    return kNoId;
  };
  const uint16_t first = bagItemWithMemo("a");
  ASSERT_NE(first, kNoId) << "the item was not brought in with its memo";
  ASSERT_NE(bagItemWithMemo("b"), kNoId);
  ASSERT_EQ(items.storageMemos.size(), 1u);
  ASSERT_GT(items.storageMemos.begin()->first, 1) << "the storage memo lies above the bag's";
  // The first floor: the first memo is erased, as the item menu does it, and the second
  // item is put into the storage pot.
  ASSERT_NO_FATAL_FAILURE(NameFromTheBag(run, game, first, ""));
  uint16_t storagePot = kNoId;
  for (uint16_t index : game.bag)
    if (index != kNoId && items.GetItem(index).kind == item_kind::kStoragePot) storagePot = index;
  ASSERT_NE(storagePot, kNoId);
  game.commandQueue.push_back({command_kind::kItemList, 0, 0, 0, ""});
  game.commandQueue.push_back({command_kind::kItem, bagItemWithMemo("b"), storagePot, 3, ""});
  run.Play({command_kind::kListEnd, 0, 0, 0, ""});
  ASSERT_EQ(bagItemWithMemo("b"), kNoId) << "the item did not go into the storage";
  ASSERT_EQ(items.storageMemos.size(), 2u);
  PlayToFloor(run, game, 2);
  ASSERT_EQ(game.floor, 2) << "the walk did not reach the second floor";
  // The second floor: a memo again, on the same item.
  uint16_t again = kNoId;
  for (uint16_t index : game.bag)
    if (again == kNoId && index != kNoId && items.GetItem(index).nameId == kNoId) again = index;
  ASSERT_NE(again, kNoId);
  std::string storageIds;
  for (const auto& [id, text] : items.storageMemos) storageIds += std::to_string(id) + ";";
  ASSERT_NO_FATAL_FAILURE(NameFromTheBag(run, game, again, "again"));
  PlayToFloor(run, game, 3);
  ASSERT_EQ(game.floor, 3) << "the walk did not reach the third floor";
  run.GiveUp();
  ASSERT_FALSE(run.package.empty());

  // A replay from the first floor and one that enters the second floor first.
  for (int from : {1, 2}) {
    SCOPED_TRACE("replay from floor " + std::to_string(from));
    SGame replayed;
    Boot(replayed);
    CReplayPlayback replay(*replayed.game);
    ASSERT_EQ(replay.Open(run.package), 0);
    ASSERT_EQ(replay.Play(from, 0), 0);
    ASSERT_FALSE(replay.floors.empty());
    EXPECT_EQ(replay.floors.back().floor, 3);
    for (const SReplayFloorCheck& check : replay.floors)
      EXPECT_EQ(check.result, 0) << "floor " << check.floor << " differs in " << check.field << " at byte "
                                 << check.differAt;
  }
  // The same entered by the replay's floor step (the jump of the replay's floor list).
  SGame jumped;
  Boot(jumped);
  SGameResource& jump = *jumped.game;
  ASSERT_EQ(jump.records->LoadReplay(jump, run.package), 0);
  jump.playMode = SGameResource::kPlayModeReplay;
  ASSERT_EQ(EnterReplayFloor(jump, 2, 0), 0);
  std::string jumpedIds;
  for (const auto& [id, text] : ItemsOf(jump).storageMemos) jumpedIds += std::to_string(id) + ";";
  EXPECT_EQ(jumpedIds, storageIds) << "the storage memo's id on entering the second floor";
}

}  // namespace

namespace {

// A run recorded to its second floor, played on a little and suspended there; the slot's
// body as the first floor's start wrote it is kept aside.
class CResumeRunTest : public CRunFolderTest {
 protected:
  // The suspending game runs in a process of its own that ends after the suspend; the
  // per-user store lives in a file, as it does for the game.
  void RecordAndSuspend() {
    platform::SetUserStore(platform::MakeFileUserStore((dir.path() / "store").string()));
    InstallQuietDungeon();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PlayAndSuspend();
      _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the suspending process failed";
    before = dir.Read("before.flr");
    firstFloorBody = dir.Read("first.main");
    ASSERT_FALSE(before.empty());
    // This process starts again: the settings file and the per-user store are read anew.
    platform::SetUserStore(platform::MakeFileUserStore((dir.path() / "store").string()));
    GetGlobalConfig() = SGlobalConfig();
    ASSERT_EQ(GetGlobalConfig().Load("save\\main.cfg"), 0);
    boxes->ClearShown();
  }
  virtual void PlayAndSuspend() {
    SGame played;
    Boot(played);
    SGameResource& game = *played.game;
    CRecordedRun run(game);
    ASSERT_EQ(run.Start(1, "Aki", QuietDungeon(), 777, 3), 0);
    dir.Write("first.main", dir.Read("save/0001Aki.main"));
    PlayToFloor(run, game, 2);
    ASSERT_EQ(game.floor, 2);
    for (int i = 0; i < 6; ++i) {
      SActionRecord walk = TowardStairs(game);
      if (walk.kind != 6) break;
      run.Play(walk);
    }
    for (int i = 0; i < 4; ++i) run.Play({10, i, 0, 0, ""});
    ASSERT_EQ(game.floor, 2);
    dir.Write("before.flr", SnapshotBytes(game));
    run.Suspend();
  }
  bool Shown(const std::string& text) const {
    for (const auto& box : boxes->Shown())
      if (box.text == text) return true;
    return false;
  }
  static void FlipByte(const std::filesystem::path& path, size_t at) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(static_cast<std::streamoff>(at));
    const char c = static_cast<char>(file.get() ^ 0x5A);
    file.seekp(static_cast<std::streamoff>(at));
    file.put(c);
  }

  std::string firstFloorBody;
  std::string before;
};

// A floor that gives way under the heroine while she carries goods she has not paid for:
// she lands on the next floor a thief, the goods shop goods again. A continue of that floor
// starts from the save written there and must not take the goods' state a second time
// through the end-of-floor pass (which would leave them free).
class CCollapseResumeTest : public CResumeRunTest {
 protected:
  void PlayAndSuspend() override {
    SGame played;
    Boot(played);
    SGameResource& game = *played.game;
    CRecordedRun run(game);
    ASSERT_EQ(run.Start(1, "Aki", QuietDungeon(), 777, 3), 0);
    game.baseData.floorTurnLimit = 12;  // quakes after turns 9, 10 and 12
    const uint16_t goods = game.bag[0];
    ASSERT_NE(goods, kNoId);
    game.items->SetFlags(goods, game.items->GetFlags(goods) | item_flag::kShopGoods);
    for (int i = 0; i < 40 && game.floor == 1 && !run.IsOver(); ++i) run.Play({10, 0, 0, 0, ""});
    ASSERT_EQ(game.floor, 2) << "the first floor gave way";
    EXPECT_EQ(game.deathCause, 22);
    EXPECT_EQ(game.items->GetFlags(goods) & item_flag::kShopGoods, item_flag::kShopGoods)
        << "the unpaid goods are shop goods again";
    for (int i = 0; i < 3; ++i) run.Play({10, i, 0, 0, ""});
    ASSERT_EQ(game.floor, 2);
    dir.Write("before.flr", SnapshotBytes(game));
    run.Suspend();
  }
};

// A disk that fills at the stairs: the second floor's snapshot and log are written, its
// save is not. The run plays on there and is suspended. Its continue (the disk has room
// again) comes back at the last point kept, the first floor, whose log ends with her leaving
// it: the second floor starts again as it started, with its start written whole this time.
class CFullDiskFloorStartTest : public CResumeRunTest {
 protected:
  void PlayAndSuspend() override {
    SGame played;
    Boot(played);
    SGameResource& game = *played.game;
    CRecordedRun run(game);
    ASSERT_EQ(run.Start(1, "Aki", QuietDungeon(), 777, 3), 0);
    SActionRecord step = TowardStairs(game);
    for (int i = 0; i < 400 && step.kind != 0 && step.kind != 9; ++i) {
      run.Play(step);
      step = TowardStairs(game);
    }
    ASSERT_EQ(step.kind, 9) << "she stands on the stairs";
    const size_t snapshot = dir.Read("temp/0001/000100.flr").size();
    const size_t body = dir.Read("save/0001Aki.main").size();
    ASSERT_GT(body, snapshot + 16) << "the save is the bigger file";
    {
      // Room for the snapshot and the log, not for the save.
      testsupport::CFileSizeLimit full((snapshot + body) / 2);
      run.Play(step);
    }
    ASSERT_EQ(game.floor, 2);
    EXPECT_TRUE(Shown(SJ("セーブデータの保存に失敗しました。") + "\nsave/0001Aki.main"));
    dir.Write("before.flr", SnapshotBytes(game));
    for (int i = 0; i < 3; ++i) run.Play({10, i, 0, 0, ""});
    run.Suspend();
  }
};

TEST_F(CFullDiskFloorStartTest, AFloorStartWhoseSaveFailedIsContinuedFromTheFloorBefore) {
  RecordAndSuspend();
  SGame later;
  Boot(later);
  CRecordedRun run(*later.game);
  ASSERT_EQ(run.Resume(1, "Aki"), CRecordedRun::EResume::kResumed);
  EXPECT_EQ(later.game->floor, 2);
  EXPECT_TRUE(SnapshotBytes(*later.game) == before) << "the second floor as it started";
  EXPECT_EQ(boxes->ShownCount(), 0u);
  // Its start is kept now: a suspend there continues to where she stands.
  run.Play({10, 0, 0, 0, ""});
  const std::string there = SnapshotBytes(*later.game);
  run.Suspend();
  SGame again;
  Boot(again);
  CRecordedRun continued(*again.game);
  ASSERT_EQ(continued.Resume(1, "Aki"), CRecordedRun::EResume::kResumed);
  EXPECT_TRUE(SnapshotBytes(*again.game) == there);
}

TEST_F(CCollapseResumeTest, AFloorEnteredThroughACollapseIsContinuedAsItWasPlayed) {
  RecordAndSuspend();
  SGame later;
  Boot(later);
  CRecordedRun run(*later.game);
  ASSERT_EQ(run.Resume(1, "Aki"), CRecordedRun::EResume::kResumed);
  EXPECT_EQ(later.game->floor, 2);
  EXPECT_EQ(SnapshotBytes(*later.game), before);
  const uint16_t goods = later.game->bag[0];
  EXPECT_NE(later.game->items->GetFlags(goods) & item_flag::kShopGoods, 0) << "still shop goods";
}

// A run of a built-in dungeon that reaches its first goal: the goal floor starts with the
// star of the heroine's scroll (she walks up and the star is counted), and her commands
// on the floor follow it. The run is suspended there after a few of them.
class CStarGoalTest : public CResumeRunTest {
 protected:
  static constexpr int kDungeon = 2;
  void PlayAndSuspend() override {
    SGame played;
    Boot(played);
    SGameResource& game = *played.game;
    CRecordedRun run(game);
    ASSERT_EQ(run.Start(1, "Aki", GetBuiltinDungeonTableName(kDungeon), 4242, 17), 0);
    ASSERT_FALSE(game.baseData.goalFloors.empty());
    // Down to the goal floor as the stairs take her.
    FinishFloor(game);
    game.floor = game.baseData.goalFloors.front();
    ASSERT_TRUE(run.Enter());
    ASSERT_EQ(game.goalEvent, runevents::kEventStar);
    const int startY = CharactersOf(game).GetPlayer().y;
    run.Play({10, 0, 0, 0, ""});
    EXPECT_LT(CharactersOf(game).GetPlayer().y, startY) << "the star's walk up came first";
    PlayOn(run, game);
    dir.Write("before.flr", SnapshotBytes(game));
    run.Suspend();
  }
  // A few commands that depend on where she stands: turns, steps and waits.
  static void PlayOn(CRecordedRun& run, SGameResource& game) {
    for (const int d : {2, 6, 0, 4}) {
      run.Play({3, d, 0, 0, ""});
      run.Play({6, OpenDirection(game), 0, 0, ""});
      run.Play({10, 0, 0, 0, ""});
    }
  }
  static int OpenDirection(SGameResource& game) {
    const int d = OpenestDirection(game);
    return d < 0 ? 0 : d;
  }
};

// The continue and the replay start from the goal floor's save and snapshot, which do not
// hold the player's records the star was chosen by: they play it as the run did, before
// the floor's logged commands, and end where the run stood. A second suspension on the
// floor continues to its state too (the floor's log was not doubled by the first continue),
// and the replay of the whole floor, made in a game that has no records of the dungeon,
// ends in the state the run was given up in.
TEST_F(CStarGoalTest, AFirstGoalIsContinuedAndReplayedAsItWasPlayed) {
  RecordAndSuspend();
  SGame later;
  Boot(later);
  CRecordedRun run(*later.game);
  ASSERT_EQ(run.Resume(1, "Aki"), CRecordedRun::EResume::kResumed);
  EXPECT_EQ(later.game->playMode, SGameResource::kPlayModeNormal);
  EXPECT_TRUE(SnapshotBytes(*later.game) == before) << "the first continue";
  EXPECT_EQ(boxes->ShownCount(), 0u);
  PlayOn(run, *later.game);
  const std::string second = SnapshotBytes(*later.game);
  run.Suspend();

  SGame again;
  Boot(again);
  CRecordedRun continued(*again.game);
  ASSERT_EQ(continued.Resume(1, "Aki"), CRecordedRun::EResume::kResumed);
  EXPECT_TRUE(SnapshotBytes(*again.game) == second) << "the second continue on the floor";
  EXPECT_EQ(boxes->ShownCount(), 0u);
  PlayOn(continued, *again.game);
  const std::string end = SnapshotBytes(*again.game);
  continued.GiveUp();
  ASSERT_FALSE(continued.package.empty());

  SGame watched;
  Boot(watched);
  ASSERT_TRUE(watched.game->dungeonRecords.empty());
  CReplayPlayback replay(*watched.game);
  ASSERT_EQ(replay.Open(continued.package), 0);
  const int goal = again.game->baseData.goalFloors.front();
  ASSERT_EQ(replay.Play(goal, 0), 0);
  EXPECT_EQ(watched.game->playMode, SGameResource::kPlayModeReplay) << "the replay went to its end";
  EXPECT_TRUE(SnapshotBytes(*watched.game) == end) << "the replay of the goal floor";
}

TEST_F(CResumeRunTest, AResumeInAFreshGameRebuildsTheSuspendedStateAndPlaysOn) {
  RecordAndSuspend();
  ASSERT_TRUE(GetGlobalConfig().ResumeStamps.at(1).Pending);
  SGame later;
  Boot(later);
  CRecordedRun run(*later.game);
  ASSERT_EQ(run.Resume(1, "Aki"), CRecordedRun::EResume::kResumed);
  EXPECT_EQ(later.game->playMode, SGameResource::kPlayModeNormal);
  EXPECT_EQ(SnapshotBytes(*later.game), before);
  EXPECT_FALSE(GetGlobalConfig().ResumeStamps.at(1).Pending);
  EXPECT_EQ(boxes->ShownCount(), 0u);
  // Normal play goes on from there and reaches the next floor.
  PlayToFloor(run, *later.game, 3);
  EXPECT_EQ(later.game->floor, 3);
}

// A lost display ends the program at once (the window system's library calls exit): no
// shutdown runs, so nothing suspends the run and no pending stamp is written. A run that was
// continued and then played a few turns is ended that way here (a process of its own that
// leaves without its destructors); the next continue re-executes the log as far as it was
// written after each turn and accepts the stamp the first continue left.
TEST_F(CResumeRunTest, AProgramEndedWithoutItsShutdownAfterAContinueIsContinuedAgain) {
  RecordAndSuspend();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SGame lost;
    Boot(lost);
    CRecordedRun run(*lost.game);
    if (run.Resume(1, "Aki") != CRecordedRun::EResume::kResumed) _exit(2);
    for (int i = 0; i < 3; ++i) {
      SActionRecord walk = TowardStairs(*lost.game);
      if (walk.kind != 6) break;
      run.Play(walk);
    }
    run.Play({10, 0, 0, 0, ""});
    if (lost.game->floor != 2) _exit(3);
    dir.Write("lost.flr", SnapshotBytes(*lost.game));
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the continuing process did not end by itself";
  ASSERT_EQ(WEXITSTATUS(status), 0) << "1 failed, 2 the first continue failed, 3 left the floor";
  const std::string lost = dir.Read("lost.flr");
  ASSERT_FALSE(lost.empty());
  ASSERT_NE(lost, before) << "the turns after the first continue changed the state";

  GetGlobalConfig() = SGlobalConfig();
  ASSERT_EQ(GetGlobalConfig().Load("save\\main.cfg"), 0);
  ASSERT_EQ(GetGlobalConfig().ResumeStamps.count(1), 1u);
  EXPECT_FALSE(GetGlobalConfig().ResumeStamps.at(1).Pending) << "no stamp was written on the way out";
  SGame later;
  Boot(later);
  CRecordedRun run(*later.game);
  ASSERT_EQ(run.Resume(1, "Aki"), CRecordedRun::EResume::kResumed);
  EXPECT_EQ(SnapshotBytes(*later.game), lost) << "the run is back as the lost program left it";
  EXPECT_EQ(boxes->ShownCount(), 0u);
}

// The author saves the dungeon again while a run of it is suspended (a bigger first HP,
// smaller floors with more items): the continue plays the log again against the tables the
// run started with, and the run comes back as it was suspended.
TEST_F(CResumeRunTest, ARunContinuedAfterItsDungeonWasEditedComesBackAsItWasSuspended) {
  RecordAndSuspend();
  const std::filesystem::path folder = dir.path() / "dungeon" / sjis::ToUtf8(QuietDungeon());
  const auto rewrite = [&](const char* file, const std::string& key, const std::string& row) {
    const std::string path = (folder / file).string();
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const size_t at = text.find("\n" + key + "\t");
    ASSERT_NE(at, std::string::npos) << file;
    const size_t end = text.find('\n', at + 1);
    text.replace(at + 1, end - at - 1, row);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  };
  rewrite("base.txt", SJ("初期ＨＰ"), SJ("初期ＨＰ") + "\t90");
  rewrite("floor.txt", SJ("マップの広さ"), SJ("マップの広さ") + "\t1\t\t40");
  rewrite("floor.txt", SJ("アイテム配置数"), SJ("アイテム配置数") + "\t1\t\t20,24");

  SGame later;
  Boot(later);
  CRecordedRun run(*later.game);
  ASSERT_EQ(run.Resume(1, "Aki"), CRecordedRun::EResume::kResumed);
  EXPECT_TRUE(SnapshotBytes(*later.game) == before) << "the continued run is not the suspended one";
  EXPECT_EQ(boxes->ShownCount(), 0u);
  // The run plays on with its own tables: the next floor is built from them too.
  PlayToFloor(run, *later.game, 3);
  EXPECT_EQ(later.game->floor, 3);
  EXPECT_NE(later.game->dungeonData.floor.GetSourceKey(), QuietDungeon());
}

TEST_F(CResumeRunTest, ATamperedLogGivesTheRunUp) {
  RecordAndSuspend();
  const std::filesystem::path log = dir.path() / "temp/0001/000200.act";
  ASSERT_GT(std::filesystem::file_size(log), 20u);
  FlipByte(log, 16);
  SGame later;
  Boot(later);
  CRecordedRun run(*later.game);
  EXPECT_EQ(run.Resume(1, "Aki"), CRecordedRun::EResume::kGivenUp);
  EXPECT_TRUE(run.IsOver());
  EXPECT_EQ(later.game->ranking->GetDeathCause(), 2);
  // The abandoned run is packed like any ended run.
  EXPECT_FALSE(run.package.empty());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "temp/0001"));
}

TEST_F(CResumeRunTest, ABodyThatIsNotThePairOfTheLogGivesTheRunUp) {
  RecordAndSuspend();
  // A whole, valid body of the same slot, but written at another floor start.
  dir.Write("save/0001Aki.main", firstFloorBody);
  SGame later;
  Boot(later);
  CRecordedRun run(*later.game);
  EXPECT_EQ(run.Resume(1, "Aki"), CRecordedRun::EResume::kGivenUp);
  EXPECT_TRUE(Shown(SJ("中断データのロードに失敗しました。")));
  EXPECT_EQ(later.game->ranking->GetDeathCause(), 2);
}

// A logged record that no program logs (the log is damaged, or another program wrote it)
// is no command to skip: the continue goes no further and, its pair of files being intact,
// the floor starts again from its beginning, wherever in the log the record lies.
TEST_F(CResumeRunTest, ARecordThatIsNoCommandStopsTheContinueAndTheFloorStartsAgain) {
  RecordAndSuspend();
  // Each case starts from the suspended run's files as they were written.
  const std::filesystem::path kept = dir.path() / "kept";
  std::filesystem::create_directories(kept);
  for (const char* sub : {"save", "temp", "store"})
    std::filesystem::copy(dir.path() / sub, kept / sub, std::filesystem::copy_options::recursive);
  const std::filesystem::path log = dir.path() / "temp/0001/000200.act";
  auto sumOf = [&log] {
    std::ifstream in(log, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uint32_t sum = 0;
    std::vector<uint32_t> words;
    EXPECT_EQ(CActionLog::ValidateLog(1, 2, 0, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                      sum, words),
              0);
    return sum;
  };
  struct SCase {
    uint32_t word;
    bool atEnd;
  };
  for (const SCase c : {SCase{0x00C8u, false}, SCase{0x1200u, false}, SCase{0x2Du, true}}) {
    SCOPED_TRACE(testing::Message() << "word " << c.word << (c.atEnd ? " at the end" : " inside"));
    for (const char* sub : {"save", "temp", "store"}) {
      std::filesystem::remove_all(dir.path() / sub);
      std::filesystem::copy(kept / sub, dir.path() / sub, std::filesystem::copy_options::recursive);
    }
    platform::SetUserStore(platform::MakeFileUserStore((dir.path() / "store").string()));
    GetGlobalConfig() = SGlobalConfig();
    ASSERT_EQ(GetGlobalConfig().Load("save\\main.cfg"), 0);
    // The stamp follows the log, so the pair still passes as the one written together.
    const uint32_t before = sumOf();
    InsertLoggedWord(log, c.word, c.atEnd);
    GetGlobalConfig().ResumeStamps.at(1).Stamp += static_cast<int32_t>(sumOf() - before);
    boxes->ClearShown();

    SGame later;
    Boot(later);
    CRecordedRun run(*later.game);
    EXPECT_EQ(run.Resume(1, "Aki"), CRecordedRun::EResume::kFloorRestarted);
    EXPECT_TRUE(Shown(SJ("中断データのロードに失敗しました。\nこのフロアの最初から再開します。")));
    // The floor's log starts anew: the next continue plays the floor from its start.
    SGame again;
    Boot(again);
    CRecordedRun rerun(*again.game);
    EXPECT_EQ(rerun.Resume(1, "Aki"), CRecordedRun::EResume::kResumed);
    EXPECT_EQ(again.game->floor, 2);
    EXPECT_EQ(again.game->floorTurns, 0);
  }
}

// A scroll read on a floor asks the next floor for a shop and a monster house. That floor's
// start writes its records before it is built: a continue and a replay, which build it
// again from those records, build it with the shop and the house too.
TEST_F(CResumeRunTest, AFloorAScrollAskedAShopForIsBuiltAgainWithItInAContinueAndAReplay) {
  InstallQuietDungeon();
  SGame played;
  Boot(played);
  SGameResource& game = *played.game;
  {
    CRecordedRun run(game);
    ASSERT_EQ(run.Start(1, "Aki", QuietDungeon(), 4242, 17), 0);
    for (int i = 0; i < 3000 && game.floor == 1 && !run.IsOver(); ++i) {
      const SActionRecord command = TowardStairs(game);
      ASSERT_NE(command.kind, 0) << "no way to the stairs";
      if (command.kind == 9) {
        // What the two scrolls leave for the next floor.
        game.floorOptionRequest = 0;
        game.houseRequest = 0;
      }
      run.Play(command);
    }
    ASSERT_EQ(game.floor, 2);
    EXPECT_EQ(game.floorOptionRequest, -1) << "the build used the request";
    bool shop = false;
    for (int y = 0; y < IMapControl::kHeight && !shop; ++y)
      for (int x = 0; x < IMapControl::kWidth && !shop; ++x) shop = MapOf(game).IsShopFloor(x, y);
    ASSERT_TRUE(shop) << "the floor has its shop";
    run.Play({10, 0, 0, 0, ""});
    run.Suspend();
  }
  const uint64_t suspended = LogicalStateHash(game);

  SGame later;
  Boot(later);
  CRecordedRun continued(*later.game);
  ASSERT_EQ(continued.Resume(1, "Aki"), CRecordedRun::EResume::kResumed);
  EXPECT_EQ(LogicalStateHash(*later.game), suspended);
  continued.GiveUp();
  ASSERT_FALSE(continued.package.empty());

  SGame replayed;
  Boot(replayed);
  CReplayPlayback replay(*replayed.game);
  ASSERT_EQ(replay.Open(continued.package), 0);
  ASSERT_EQ(replay.Play(2, 0), 0);
  EXPECT_EQ(LogicalStateHash(*replayed.game), suspended);
}

TEST_F(CResumeRunTest, ADamagedBodyIsRefusedBeforeAnythingIsPlayed) {
  RecordAndSuspend();
  FlipByte(dir.path() / "save/0001Aki.main", 40);
  SGame later;
  Boot(later);
  CRecordedRun run(*later.game);
  EXPECT_EQ(run.Resume(1, "Aki"), CRecordedRun::EResume::kBodyRefused);
  EXPECT_TRUE(Shown(SJ("セーブデータが読み込めませんでした。")));
  // The suspended floor's files are left as they were.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "temp/0001/000200.act"));
  EXPECT_TRUE(GetGlobalConfig().ResumeStamps.at(1).Pending);
}

}  // namespace

namespace {

// A dash is one command however many frames its steps take: a monster that appears at the
// end of its first step is shown before the next step, yet the command goes on to the
// dash's end, and the replay of a log that ends with it plays the whole dash too.
TEST_F(CRecordedRunTest, ADashGoesOnToItsEndWhenAMonsterAppearsBetweenItsSteps) {
  InstallSpawningDungeon();
  std::string after;
  int cells = 0, monsters = 0, moved = 0;
  bool dashOver = false;
  // 16 rests first: the floor's first monster appears at the end of the next turn.
  const std::string package = RecordPackage(SpawningDungeon(), 4242, 1, 16, &after,
                                            [&](CRecordedRun& run, SGameResource& game) {
    ASSERT_EQ(run.turns.engine.end.nextSpawnTurn, 16);
    ASSERT_EQ(CountMonsters(game), 0);
    const int direction = OpenestDirection(game, &cells);
    const SPlayer& heroine = CharactersOf(game).GetPlayer();
    const int x = heroine.x, y = heroine.y;
    run.Play({7, direction, 0, 0, ""});
    monsters = CountMonsters(game);
    moved = std::max(std::abs(heroine.x - x), std::abs(heroine.y - y));
    dashOver = run.turns.engine.turn.current.kind != 7;
  });
  ASSERT_FALSE(package.empty());
  ASSERT_GE(cells, 3) << "no room for a dash";
  EXPECT_EQ(monsters, 1) << "a monster appeared during the dash";
  EXPECT_TRUE(dashOver);
  EXPECT_GE(moved, 2) << "the dash stopped where the monster appeared";

  SGame g;
  Boot(g);
  CReplayPlayback replay(*g.game);
  ASSERT_EQ(replay.Open(package), 0);
  ASSERT_EQ(replay.Play(1, 0), 0);
  EXPECT_EQ(SnapshotBytes(*g.game), after);
}

TEST_F(CRecordedRunTest, AReplayWhoseHandDrawnFloorIsNowhereStopsThereInsteadOfBuildingAnother) {
  InstallQuietDungeon();
  // Neither the package nor the dungeon keeps the third floor's map.
  const std::string package = RecordPackage(QuietDungeon(), 4242, 3, 0, nullptr, [&](CRecordedRun&, SGameResource&) {
    std::filesystem::remove(dir.path() / "temp/0001/map3.txt");
  });
  ASSERT_FALSE(package.empty());
  std::filesystem::remove(dir.path() / "dungeon" / sjis::ToUtf8(QuietDungeon()) / "map3.txt");
  SGame g;
  Boot(g);
  CReplayPlayback replay(*g.game);
  ASSERT_EQ(replay.Open(package), 0);
  EXPECT_EQ(replay.Play(1, 0), CReplayPlayback::kMapMissingCode);
  EXPECT_EQ(g.game->floor, 3);
  ASSERT_EQ(replay.floors.size(), 2u) << "the floors before it were played";
  for (const SReplayFloorCheck& check : replay.floors) EXPECT_EQ(check.result, 0);
}

}  // namespace

namespace {

// A package carries every map its floors were drawn from: replayed where the dungeon is not
// (another machine, the dungeon deleted since), the hand-drawn floor is laid from the
// package's own copy and every floor matches.
TEST_F(CRecordedRunTest, AReplayLaysAHandDrawnFloorFromThePackageWhereTheDungeonIsGone) {
  InstallQuietDungeon();
  std::string ended;
  const std::string package = RecordPackage(QuietDungeon(), 4242, 4, 3, &ended);
  ASSERT_FALSE(package.empty());
  std::filesystem::remove_all(dir.path() / "dungeon" / sjis::ToUtf8(QuietDungeon()));
  SGame g;
  Boot(g);
  CReplayPlayback replay(*g.game);
  ASSERT_EQ(replay.Open(package), 0);
  EXPECT_EQ(replay.Play(1, 0), 0);
  ASSERT_EQ(replay.floors.size(), 4u) << "floors 1 to 4, the third drawn by hand";
  for (const SReplayFloorCheck& check : replay.floors)
    EXPECT_EQ(check.result, 0) << "floor " << check.floor << " " << check.field;
  EXPECT_EQ(g.game->floor, 4);
  EXPECT_TRUE(SnapshotBytes(*g.game) == ended) << "the replay ends where the run was given up";
}

}  // namespace

namespace {

// A run that starts with memos in the camp storage and names items on both of its floors,
// suspended on the second. "データから再生" loads the slot, rebuilds the floor from the
// slot's body and plays its log in replay mode: that body is the floor's start as it was
// in play, storage and memos included, so the replay ends where the run was suspended.
class CSlotReplayTest : public CResumeRunTest {
 protected:
  void PlayAndSuspend() override {
    SGame played;
    Boot(played);
    SGameResource& game = *played.game;
    CItemControl& items = ItemsOf(game);
    const uint16_t first = items.CreateItem(game, 9, false);
    const uint16_t second = items.CreateItem(game, 9, false);
    ASSERT_NE(first, kNoId);
    ASSERT_NE(second, kNoId);
    ASSERT_EQ(items.SetItemUserName(items.GetItem(first), "gone"), 0);
    ASSERT_EQ(items.SetItemUserName(items.GetItem(second), "camp"), 0);
    ASSERT_EQ(items.MoveToStorage(game, first), 0);
    ASSERT_EQ(items.MoveToStorage(game, second), 1);
    ASSERT_NE(items.MoveFromStorage(0), kNoId);
    CRecordedRun run(game);
    ASSERT_EQ(run.Start(1, "Aki", QuietDungeon(), 777, 3), 0);
    Name(run, game, 0, "one");
    PlayToFloor(run, game, 2);
    ASSERT_EQ(game.floor, 2);
    Name(run, game, 1, "two");
    for (int i = 0; i < 4; ++i) run.Play({10, i, 0, 0, ""});
    ASSERT_EQ(game.floor, 2);
    dir.Write("before.flr", SnapshotBytes(game));
    dir.Write("storage.txt", StorageMemos(game));
    run.Suspend();
  }
  // Named from the bag as the item menu does it: applied at once and logged.
  static void Name(CRecordedRun& run, SGameResource& game, int slot, const std::string& text) {
    const uint16_t item = game.bag[static_cast<size_t>(slot)];
    ASSERT_NE(item, kNoId);
    NameFromTheBag(run, game, item, text);
  }
  static std::string StorageMemos(SGameResource& game) {
    std::string out;
    for (const auto& [id, text] : ItemsOf(game).storageMemos) out += std::to_string(id) + "=" + text + ";";
    return out;
  }
};

TEST_F(CSlotReplayTest, AReplayFromTheSlotEndsWhereTheRunWasSuspendedAndLeavesTheSlotWhole) {
  RecordAndSuspend();
  const std::string memos = dir.Read("storage.txt");
  ASSERT_NE(memos.find("=camp;"), std::string::npos) << memos;
  const std::string body = dir.Read("save/0001Aki.main");
  SGame watched;
  Boot(watched);
  SGameResource& game = *watched.game;
  CRecordedRun run(game);
  game.saveSlot = 1;
  game.playerName = "Aki";
  // As the title and the dungeon scene do it: the slot is loaded, the floor rebuilt and its
  // log played in replay mode.
  ASSERT_EQ(game.records->StartResume(game), 0);
  game.playMode = SGameResource::kPlayModeResume;
  game.StartRun();
  ASSERT_EQ(EnterFloor(game).outcome, EFloorEntry::kEntered);
  run.turns.EnterFloor();
  game.playMode = SGameResource::kPlayModeReplay;
  EXPECT_EQ(CSlotReplayTest::StorageMemos(game), memos) << "the replay starts from the slot's storage";
  int played = 0;
  while (PlayNextLoggedCommand(game, run.turns)) ++played;
  EXPECT_GT(played, 0);
  EXPECT_EQ(game.floor, 2);
  EXPECT_TRUE(SnapshotBytes(game) == before) << "the replay ends where the run was suspended";
  EXPECT_EQ(CSlotReplayTest::StorageMemos(game), memos);
  // Nothing of the replay was written to the slot, and the continue that follows finds it whole.
  EXPECT_EQ(dir.Read("save/0001Aki.main"), body);
  SGame later;
  Boot(later);
  CRecordedRun continued(*later.game);
  ASSERT_EQ(continued.Resume(1, "Aki"), CRecordedRun::EResume::kResumed);
  EXPECT_TRUE(SnapshotBytes(*later.game) == before);
  EXPECT_EQ(CSlotReplayTest::StorageMemos(*later.game), memos);
}

}  // namespace
