// A recorded run's files: the floor snapshots and index written at each floor start, the
// replay package made of the run folder and opened again, the pending list, and the resume
// guard that refuses a body or log that is not the pair written together.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <array>
#include <csignal>
#include <cstring>

#include <filesystem>
#include <map>

#include "game/game_resource.h"
#include "platform/sjis.h"
#include "platform/user_store.h"
#include "records/action_log.h"
#include "records/floor_snapshot.h"
#include "records/game_records.h"
#include "records/game_service_factory.h"
#include "records/ranking_data.h"
#include "records/records_fixture.h"
#include "records/replay_package.h"
#include "records/resume_guard.h"
#include "records/state_hash.h"
#include "shell/archive.h"
#include "shell/check_value.h"
#include "shell/file.h"
#include "shell/pack_writer.h"
#include "shell/settings_file.h"
#include "shell/temp_files.h"
#include "tables/dungeon_tables.h"
#include "tables/stored_copy.h"
#include "support/fake_game_services.h"
#include "support/numbered_name.h"

namespace {

uint32_t Key(int floor, int sub) { return (static_cast<uint32_t>(floor) << 16) | sub; }

class CReplayRecordsTest : public recordstest::CGameFolderTest {
 protected:
  void SetUp() override {
    CGameFolderTest::SetUp();
    platform::SetUserStore(platform::MakeMemoryUserStore());
    keptConfig = GetGlobalConfig();
    GetGlobalConfig().ResumeStamps.clear();
    GetGlobalConfig().FilePath = "save\\main.cfg";
    dir.Write("dungeon/試しの洞窟/base.txt",
              sjis::FromUtf8("初期レベル\t2\r\n初期所持金\t300\r\n目標階数\t9\r\n"));
    game.saveTimeSource = [](std::array<int16_t, 6>& t) { t = {2026, 1, 2, 3, 4, 5}; };
    game.playerName = "Aki";
    game.saveSlot = 1;
    game.SetupRun(SJ("試しの洞窟"), 99, 7);
    game.StartRun();
  }
  void TearDown() override {
    GetGlobalConfig() = keptConfig;
    CGameFolderTest::TearDown();
  }

  // The floor start of normal play: snapshot, new log, slot save, stamp not pending.
  void StartFloor(int floor, int sub) {
    game.floor = floor;
    game.subFloor = sub;
    game.BeginFloor();
    ASSERT_EQ(game.records->RecordFloorStart(game), 0);
  }
  // A few commands as normal play logs them, with a checkpoint after the play-time mark.
  void PlayTurns(int seed) {
    for (int i = 0; i < 3; ++i) {
      SActionRecord walk;
      walk.kind = 3;
      walk.a = (seed + i) % 8;
      game.RecordAction(walk);
    }
    game.RecordPlayTime(true);
    SActionRecord item;
    item.kind = 9;
    item.a = 2;
    item.b = seed;
    item.c = 5;
    game.RecordAction(item);
    game.FlushActionLog();
  }
  std::string Snapshot(int floor, int sub) const {
    return dir.Read("temp/0001/" + FloorFileStem(floor, sub) + ".flr");
  }

  SGlobalConfig keptConfig;
  CGameServiceFactory factory;
  SGameResource game{factory};
};

TEST_F(CReplayRecordsTest, EachFloorStartLeavesASnapshotThatReadsBackByteForByte) {
  StartFloor(1, 0);
  PlayTurns(1);
  game.gold = 1234;
  StartFloor(2, 0);
  StartFloor(2, 1);

  // The index holds one word per floor start, in order.
  const std::vector<uint8_t> words = ReadBytes("temp/0001/floor");
  recordstest::CByteReader index(words);
  EXPECT_EQ(index.U32(), Key(1, 0));
  EXPECT_EQ(index.U32(), Key(2, 0));
  EXPECT_EQ(index.U32(), Key(2, 1));
  EXPECT_EQ(index.Left(), 0u);

  for (auto [floor, sub] : {std::pair{1, 0}, std::pair{2, 0}, std::pair{2, 1}}) {
    const std::string image = Snapshot(floor, sub);
    ASSERT_FALSE(image.empty());
    CGameServiceFactory otherFactory;
    SGameResource other(otherFactory);
    other.saveTimeSource = game.saveTimeSource;
    CSerialize load;
    load.GetBuffer().assign(image.begin(), image.end());
    ASSERT_EQ(other.ReadSaveBody(load, true), 0);
    EXPECT_EQ(other.floor, floor);
    EXPECT_EQ(other.subFloor, sub);
    CSerialize again;
    other.WriteSaveBody(again, true);
    EXPECT_EQ(std::string(again.GetBuffer().begin(), again.GetBuffer().end()), image)
        << "floor " << floor << "," << sub;
  }
  // A snapshot is smaller than the slot's body: no records, totals or rules.
  EXPECT_LT(Snapshot(1, 0).size(), dir.Read("save/0001Aki.main").size());
  // Every floor's log validates and starts empty after its snapshot.
  CActionLog log;
  EXPECT_EQ(log.LoadFloorLog("temp\\0001", 1, 1, 0), 0);
  EXPECT_EQ(log.GetReadWords().size(), 6u);  // three walks, the time mark, the item command (two)
  EXPECT_EQ(log.LoadFloorLog("temp\\0001", 1, 2, 1), 0);
  EXPECT_TRUE(log.GetReadWords().empty());
}

TEST_F(CReplayRecordsTest, APackagedRunOpensAgainAndReplaysEveryFloorFromItsSnapshot) {
  std::map<uint32_t, std::string> snapshots;
  std::map<uint32_t, std::vector<uint32_t>> logs;
  int seed = 0;
  for (auto [floor, sub] : {std::pair{1, 0}, std::pair{2, 0}, std::pair{2, 1}, std::pair{3, 0}}) {
    StartFloor(floor, sub);
    PlayTurns(++seed);
    game.gold += 100;
    snapshots[Key(floor, sub)] = Snapshot(floor, sub);
    CActionLog check;
    ASSERT_EQ(check.LoadFloorLog("temp\\0001", 1, floor, sub), 0);
    logs[Key(floor, sub)] = check.GetReadWords();
  }
  game.ranking->FillFromRun(game);

  std::string path;
  ASSERT_EQ(PackReplay(game, path, true), 0);
  EXPECT_EQ(path, "temp\\0001Aki0001.rpl");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "temp/0001"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "temp/0001.dat"));
  EXPECT_TRUE(ActionLogOf(game).IsClosed());
  const std::string package = dir.Read("temp/0001Aki0001.rpl");
  ASSERT_GE(package.size(), 12u);
  EXPECT_EQ(package.substr(0, 8), "packOrld");

  // Opened in a new game state, as a new process would, from a copy with capitals.
  std::filesystem::copy_file(dir.path() / "temp/0001Aki0001.rpl", dir.path() / "replay/Run.RPL");
  CGameServiceFactory otherFactory;
  SGameResource other(otherFactory);
  other.saveTimeSource = game.saveTimeSource;
  ASSERT_EQ(LoadReplay(other, "replay\\Run.RPL"), 0);
  EXPECT_EQ(other.replayFolder, "replay\\Run");
  EXPECT_EQ(other.recordedFloors, (std::set<uint32_t>{Key(1, 0), Key(2, 0), Key(2, 1), Key(3, 0)}));
  SRankingData& entry = *other.ranking;
  EXPECT_EQ(entry.SlotNumber, 1);
  EXPECT_EQ(entry.PlayerName, "Aki");
  EXPECT_EQ(entry.DungeonName, SJ("試しの洞窟"));
  EXPECT_EQ(other.dungeonData.base.initialLevel, 2);

  for (const auto& [key, image] : snapshots) {
    const int floor = static_cast<int>(key >> 16), sub = static_cast<int>(key & 0xFFFF);
    ASSERT_EQ(ReadFloorSnapshot(other, floor, sub), 0) << floor << "," << sub;
    CSerialize again;
    other.WriteSaveBody(again, true);
    EXPECT_EQ(std::string(again.GetBuffer().begin(), again.GetBuffer().end()), image);
    EXPECT_EQ(ActionLogOf(other).GetReadWords(), logs[key]);
  }
  // A jump straight to floor 3 gives the state the linear reading gave.
  ASSERT_EQ(ReadFloorSnapshot(other, 2, 0), 0);
  ASSERT_EQ(ReadFloorSnapshot(other, 3, 0), 0);
  CSerialize jumped;
  other.WriteSaveBody(jumped, true);
  EXPECT_EQ(std::string(jumped.GetBuffer().begin(), jumped.GetBuffer().end()), snapshots[Key(3, 0)]);
  EXPECT_EQ(ReadFloorSnapshot(other, 4, 0), 1);

  // The replay's floor entry: a jump to floor 3 and the floor-by-floor way agree on the
  // state and on the generator, and the simulator's comparison sees the recorded bytes.
  other.playMode = SGameResource::kPlayModeReplay;
  for (auto [floor, sub] : {std::pair{1, 0}, std::pair{2, 0}, std::pair{2, 1}, std::pair{3, 0}})
    ASSERT_EQ(EnterReplayFloor(other, floor, sub), 0);
  EXPECT_EQ(other.playMode, SGameResource::kPlayModeReplay);
  CGameServiceFactory jumpFactory;
  SGameResource jump(jumpFactory);
  jump.saveTimeSource = game.saveTimeSource;
  ASSERT_EQ(LoadReplay(jump, "replay\\Run.RPL"), 0);
  ASSERT_EQ(EnterReplayFloor(jump, 3, 0), 0);
  EXPECT_EQ(jump.rand.GetState(), other.rand.GetState());
  EXPECT_EQ(jump.rand.GetIndex(), other.rand.GetIndex());
  size_t differAt = 0;
  EXPECT_EQ(CompareFloorSnapshot(other, 3, 0, differAt), 0);
  EXPECT_EQ(CompareFloorSnapshot(jump, 3, 0, differAt), 0);
  EXPECT_EQ(CompareFloorSnapshot(jump, 2, 0, differAt), 2);
  // A replay takes its own time: another play time and save stamp are the same floor.
  const uint32_t playedTime = jump.playTimeTotal;
  const auto stampSource = jump.saveTimeSource;
  jump.playTimeTotal = playedTime + 123457;
  jump.saveTimeSource = [](std::array<int16_t, 6>& time) { time = {2031, 7, 9, 23, 58, 1}; };
  EXPECT_EQ(CompareFloorSnapshot(jump, 3, 0, differAt), 0);
  EXPECT_EQ(jump.playTimeTotal, playedTime + 123457) << "the comparison leaves the clock as it was";
  jump.gold += 1;
  EXPECT_EQ(CompareFloorSnapshot(jump, 3, 0, differAt), 2);
  jump.gold -= 1;
  jump.playTimeTotal = playedTime;
  jump.saveTimeSource = stampSource;
  jump.gold += 1;
  EXPECT_EQ(CompareFloorSnapshot(jump, 3, 0, differAt), 2);
  EXPECT_GT(differAt, 4u);
  EXPECT_EQ(CompareFloorSnapshot(jump, 9, 0, differAt), 1);
}

// In the scratch folder the log holds a turn's appends: the package still takes every
// floor's whole log, the last floor's held appends included.
TEST_F(CReplayRecordsTest, InTheScratchFolderThePackageTakesEveryFloorsWholeLog) {
  SetScratchFolder(dir.path().string());
  std::map<uint32_t, std::vector<uint32_t>> images;
  int seed = 0;
  for (auto [floor, sub] : {std::pair{1, 0}, std::pair{2, 0}, std::pair{3, 0}}) {
    StartFloor(floor, sub);
    PlayTurns(++seed);
    images[Key(floor, sub)] = ActionLogOf(game).GetImage();
  }
  // The last floor's file has its header alone so far.
  EXPECT_EQ(dir.Read("temp/0001/000300.act").size(), 16u);
  ASSERT_GT(images[Key(3, 0)].size(), 4u);
  game.ranking->FillFromRun(game);
  std::string path;
  ASSERT_EQ(PackReplay(game, path, true), 0);
  SetScratchFolder("");
  std::filesystem::copy_file(dir.path() / "temp/0001Aki0001.rpl", dir.path() / "replay/Run.rpl");
  for (const auto& [key, image] : images) {
    const int floor = static_cast<int>(key >> 16), sub = static_cast<int>(key & 0xFFFF);
    CFile file;
    ASSERT_EQ(file.Read("replay\\Run\\" + FloorFileStem(floor, sub) + ".act"), 0) << floor;
    std::vector<uint32_t> words(file.GetSize() / 4);
    std::memcpy(words.data(), file.GetMemory(), words.size() * 4);
    EXPECT_EQ(file.GetSize(), image.size() * 4) << floor;
    EXPECT_EQ(words, image) << floor;
  }
}

// The end packs the files it writes from the bytes it wrote and the table copies from
// memory: the package is the very pack of the run folder with every one of them on disk
// as files. What a restart after a kill needs stays in the folder.
TEST_F(CReplayRecordsTest, APackageMadeFromMemoryIsThePackOfTheFolderWithItsFilesOnDisk) {
  StartFloor(1, 0);
  PlayTurns(1);
  StartFloor(2, 0);
  PlayTurns(2);
  game.ranking->FillFromRun(game);
  std::string path;
  ASSERT_EQ(PackReplay(game, path, false), 0);
  const std::string package = dir.Read("temp/0001Aki0001.rpl");
  ASSERT_FALSE(package.empty());

  // The folder keeps the ranking entry, rules, play record and listing; no table copy.
  for (const char* kept : {"ranking", "rule.cfg", "result.ply", "list.txt"})
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "temp/0001" / kept)) << kept;
  SRankingData ended;
  EXPECT_TRUE(ReadRunEnd(game, 1, ended));
  EXPECT_EQ(ended.PlayerName, "Aki");
  int copies = 0;
  const std::string listing = dir.Read("temp/0001/list.txt");
  for (int index = 0; index < SDungeonTables::kCount; ++index) {
    const SDungeonData& table = game.dungeonData.Table(index);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "temp/0001" / table.GetFileName())) << index;
    if (table.GetSourceKey().empty()) continue;
    ++copies;
    EXPECT_NE(listing.find("\r\n" + table.GetFileName() + "\r\n"), std::string::npos) << index;
    // The table copies as files, the way they always were written, and the folder packed.
    ASSERT_EQ(table.SaveScrambled("temp\\0001"), 0);
  }
  EXPECT_GT(copies, 0);
  ASSERT_EQ(WritePackOrld("temp\\0001"), 0);
  EXPECT_EQ(dir.Read("temp/0001.dat"), package);
}

// A kill while the package was being made leaves the folder with empty files under the
// table copies' names and a listing of its own. The end made again after the restart packs
// the tables' own text and lists the folder as it stands then.
// The run's end check goes into the run folder's ranking entry (layout version 1: the entry,
// then the check as u64, then the CRC); a replay that has played all of the recording
// compares the state it ends in with it. An entry without one (version 0) is read as ever.
TEST_F(CReplayRecordsTest, TheRunsEndCheckIsKeptWithItsRankingEntryAndComparedAtTheReplaysEnd) {
  StartFloor(1, 0);
  PlayTurns(1);
  game.ranking->FillFromRun(game);
  game.ranking->Floor = game.floor;
  game.ranking->SubFloor = game.subFloor;
  ASSERT_EQ(WriteRunRankingEntry(game, 1), 0);
  uint64_t check = 0;
  EXPECT_FALSE(ReadRecordedEndCheck("temp\\0001", check)) << "no end was checked";
  const std::string before = dir.Read("temp/0001/ranking");
  const std::vector<uint8_t> unchecked(before.begin(), before.end());
  EXPECT_EQ(recordstest::CByteReader(unchecked).U32(), 0u);

  game.records->NoteRunEndState(game);
  const uint64_t atEnd = LogicalStateHash(game);
  game.gold += 100;  // what the end itself changes is no part of the check
  game.records->NoteRunEndState(game);
  ASSERT_EQ(WriteRunRankingEntry(game, 1), 0);
  const std::string written = dir.Read("temp/0001/ranking");
  const std::vector<uint8_t> bytes(written.begin(), written.end());
  ASSERT_GE(bytes.size(), 16u);
  EXPECT_EQ(recordstest::CByteReader(bytes).U32(), 1u);
  uint64_t stored = 0;
  for (int i = 0; i < 8; ++i) stored |= uint64_t{bytes[bytes.size() - 12 + static_cast<size_t>(i)]} << (8 * i);
  EXPECT_EQ(stored, atEnd);
  ASSERT_TRUE(ReadRecordedEndCheck("temp\\0001", check));
  EXPECT_EQ(check, atEnd);
  SRankingData ended;
  game.ranking->EndCause = 2;
  ASSERT_EQ(WriteRunRankingEntry(game, 1), 0);
  EXPECT_TRUE(ReadRunEnd(game, 1, ended)) << "the entry itself reads as before";

  // A replay standing at the recording's end compares the state it reached.
  game.replayFolder = "temp\\0001";
  game.gold -= 100;
  EXPECT_EQ(CheckRecordedEnd(game), 1);
  game.gold += 1;
  EXPECT_EQ(CheckRecordedEnd(game), 2);
  game.floor += 1;  // not the floor the run ended on: the recording goes on
  EXPECT_EQ(CheckRecordedEnd(game), 0);
}

TEST_F(CReplayRecordsTest, EmptyTableFilesLeftByAKilledEndAreNotPacked) {
  StartFloor(1, 0);
  PlayTurns(1);
  game.ranking->FillFromRun(game);
  for (int index = 0; index < SDungeonTables::kCount; ++index)
    dir.Write("temp/0001/" + game.dungeonData.Table(index).GetFileName(), "");
  dir.Write("temp/0001/list.txt", "stale");
  std::string path;
  ASSERT_EQ(PackReplay(game, path, false), 0);
  std::filesystem::copy_file(dir.path() / "temp/0001Aki0001.rpl", dir.path() / "replay/Run.rpl");
  int copies = 0;
  for (int index = 0; index < SDungeonTables::kCount; ++index) {
    const SDungeonData& table = game.dungeonData.Table(index);
    if (table.GetSourceKey().empty()) continue;
    ++copies;
    CFile member;
    ASSERT_EQ(member.Read("replay\\Run\\" + table.GetFileName()), 0) << index;
    EXPECT_TRUE(member.IsFromPack());
    const std::string stored = EncodeStoredCopy(table.GetStoredLines());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(member.GetMemory()), member.GetSize()), stored)
        << index;
  }
  EXPECT_GT(copies, 0);
  CFile listing;
  ASSERT_EQ(listing.Read("replay\\Run\\list.txt"), 0);
  const std::string listed(reinterpret_cast<const char*>(listing.GetMemory()), listing.GetSize());
  EXPECT_EQ(listed, dir.Read("temp/0001/list.txt"));
  EXPECT_EQ(listed.rfind(".\r\n..\r\n", 0), 0u);
  EXPECT_NE(listed.find("\r\nlist.txt\r\n"), std::string::npos) << "the leftover listing was there";
}

TEST_F(CReplayRecordsTest, ReplayPathsAreCheckedBeforeAnythingIsRead) {
  CGameServiceFactory otherFactory;
  SGameResource other(otherFactory);
  // ".rpl" must end the path; a name of the memory form is an ordinary missing file.
  for (const char* path : {"replay\\run", "replay\\a.rpl\\x", "replay\\a.rplx"})
    EXPECT_EQ(LoadReplay(other, path), 1) << path;
  for (const char* path : {"!1000,40.rpl", "replay\\missing.rpl", "replay\\MISSING.Rpl"}) {
    EXPECT_EQ(LoadReplay(other, path), 2) << path;
    EXPECT_TRUE(other.replayFolder.empty());
  }
  // A package whose member offsets leave the file, or whose coded data would expand
  // beyond what it can hold, is refused rather than read.
  StartFloor(1, 0);
  game.ranking->FillFromRun(game);
  std::string path;
  ASSERT_EQ(PackReplay(game, path, true), 0);
  std::string bytes = dir.Read("temp/0001Aki0001.rpl");
  const uint32_t count = static_cast<uint8_t>(bytes[8]);
  ASSERT_GT(count, 0u);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t record = 12 + 268 * i;
    bytes[record + 256 + 3] = '\x7F';  // offset far past the end
  }
  dir.Write("replay/bad.rpl", bytes);
  EXPECT_EQ(LoadReplay(other, "replay\\bad.rpl"), 2);
}

TEST_F(CReplayRecordsTest, ReplayFloorJumpsFollowTheFloorIndex) {
  SRankingData& entry = *game.ranking;
  entry.Floor = 3;
  game.recordedFloors = {Key(1, 0), Key(2, 0), Key(2, 1), Key(3, 0), Key(3, 1), Key(3, 2), Key(5, 0)};
  struct Case {
    int floor, sub;
    bool next;
    bool found;
    int toFloor, toSub;
  } cases[] = {
      {2, 0, true, true, 2, 1},  {2, 1, true, true, 3, 0},  {3, 2, true, false, -1, -1},
      {3, 1, false, true, 2, 1}, {3, 2, false, true, 3, 1}, {2, 0, false, true, 1, 0},
      {1, 0, false, false, -1, -1},
  };
  for (const Case& c : cases) {
    game.floor = c.floor;
    game.subFloor = c.sub;
    game.replayFloorA = game.replayFloorB = -1;
    const bool found = c.next ? SelectNextReplayFloor(game, true) : SelectPreviousReplayFloor(game, true);
    EXPECT_EQ(found, c.found) << c.floor << "," << c.sub << (c.next ? " next" : " previous");
    EXPECT_EQ(game.replayFloorA, c.toFloor);
    EXPECT_EQ(game.replayFloorB, c.toSub);
  }
  ASSERT_EQ(boxes->ShownCount(), 2u);
  EXPECT_EQ(boxes->Shown()[0].text, SJ("この先のリプレイはありません"));
  EXPECT_EQ(boxes->Shown()[1].text, SJ("この前のリプレイはありません"));

  EXPECT_FALSE(EndReplay(game));
  game.playMode = SGameResource::kPlayModeReplay;
  EXPECT_TRUE(EndReplay(game));
  EXPECT_EQ(game.playMode, SGameResource::kPlayModeNormal);
  EXPECT_EQ(game.endOfReplayRequest, 1);
}

// The test fakes' records end a replay as the game's own records do: in every play mode
// the answer, the run-end observer's calls and the state left behind are the same.
TEST_F(CReplayRecordsTest, TheFakeRecordsEndAReplayAsTheGameDoes) {
  const int32_t modes[] = {SGameResource::kPlayModeNormal, SGameResource::kPlayModeReplay,
                           SGameResource::kPlayModeResume};
  struct SOutcome {
    bool ended = false;
    int observed = 0;
    int32_t mode = -1;
    int request = -1;
    int32_t modeSeen = -1;
  };
  auto run = [this](IGameRecords& records, int32_t mode) {
    SOutcome out;
    game.playMode = mode;
    game.endOfReplayRequest = 0;
    game.runEndObserver = [&] {
      ++out.observed;
      out.modeSeen = game.playMode;
    };
    out.ended = records.EndReplay(game);
    out.mode = game.playMode;
    out.request = game.endOfReplayRequest;
    game.runEndObserver = nullptr;
    return out;
  };
  for (const int32_t mode : modes) {
    CGameRecords real;
    gamefake::FakeRecords fake;
    const SOutcome a = run(real, mode), b = run(fake, mode);
    EXPECT_EQ(a.ended, b.ended) << "mode " << mode;
    EXPECT_EQ(a.observed, b.observed) << "mode " << mode;
    EXPECT_EQ(a.modeSeen, b.modeSeen) << "mode " << mode;
    EXPECT_EQ(a.mode, b.mode) << "mode " << mode;
    EXPECT_EQ(a.request, b.request) << "mode " << mode;
    if (mode == SGameResource::kPlayModeReplay) {
      EXPECT_EQ(b.observed, 1) << "the replay's end is the run's end";
    }
  }
}

TEST_F(CReplayRecordsTest, PendingPackagesArePushedOutAndKept) {
  CGameRecords records;
  for (int i = 1; i <= 6; ++i) {
    dir.Write("temp/r" + std::to_string(i) + ".rpl", "p");
    ASSERT_EQ(records.AddPendingReplay(testsupport::NumberedName("r", i) + ".rpl",
                                       testsupport::NumberedName("t", i)),
              0);
  }
  // The sixth pushes out exactly the oldest, and its file goes with it.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "temp/r1.rpl"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "temp/r2.rpl"));

  EXPECT_EQ(KeepReplay("r4.rpl"), 0);
  EXPECT_EQ(dir.Read("replay/r4.rpl"), "p");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "temp/r4.rpl"));
  EXPECT_EQ(KeepReplay("r4.rpl"), 1);  // already moved
  EXPECT_EQ(KeepReplay("..\\r5.rpl"), 1);

  dir.Write("temp/list.txt", dir.Read("temp/list.txt") + "\r\nbare.rpl\r\n..\\x.rpl,t\r\n");
  std::vector<std::pair<std::string, std::string>> list;
  ReadPendingReplays(list);
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(list, (std::vector<P>{{"r2.rpl", "t2"}, {"r3.rpl", "t3"}, {"r5.rpl", "t5"},
                                  {"r6.rpl", "t6"}, {"bare.rpl", ""}}));
}

// A list that cannot be written (the disk is full) still names the package a sixth one
// would push out: that package stays, and the failure is reported.
TEST_F(CReplayRecordsTest, AListThatCannotBeWrittenKeepsThePackageItWouldPushOut) {
  CGameRecords records;
  for (int i = 1; i <= 5; ++i) {
    dir.Write("temp/r" + std::to_string(i) + ".rpl", "p");
    ASSERT_EQ(records.AddPendingReplay(std::string("r").append(std::to_string(i)).append(".rpl"), "t"), 0);
  }
  const std::string list = dir.Read("temp/list.txt");
  dir.Write("temp/r6.rpl", "p");
  int result = 0;
  {
    // Writes beyond a few bytes fail as on a full disk.
    struct rlimit kept {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &kept), 0);
    void (*keptSignal)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = kept;
    small.rlim_cur = 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    result = records.AddPendingReplay("r6.rpl", "t");
    setrlimit(RLIMIT_FSIZE, &kept);
    std::signal(SIGXFSZ, keptSignal);
  }
  EXPECT_NE(result, 0);
  EXPECT_EQ(dir.Read("temp/list.txt"), list);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "temp/r1.rpl")) << "the listed package was deleted";
  // Names that are not plain packages are refused, not listed.
  EXPECT_EQ(records.AddPendingReplay("..\\up.rpl", "t"), 1);
}

TEST_F(CReplayRecordsTest, APackageMadeAgainUnderAListedNameIsNeverPushedOut) {
  CGameRecords records;
  // The same slot, player and counter make the same name when the counter was not kept.
  for (int i = 1; i <= 7; ++i) {
    dir.Write("temp/same.rpl", "run " + std::to_string(i));
    ASSERT_EQ(records.AddPendingReplay("same.rpl", std::string("t").append(std::to_string(i))), 0);
    ASSERT_EQ(dir.Read("temp/same.rpl"), "run " + std::to_string(i)) << "addition " << i;
  }
  std::vector<std::pair<std::string, std::string>> list;
  ReadPendingReplays(list);
  EXPECT_EQ(list, (std::vector<std::pair<std::string, std::string>>{{"same.rpl", "t7"}}));
}

TEST_F(CReplayRecordsTest, ReplayFileNamesFollowTheSlotAndCounter) {
  game.replayCounter = 12;
  EXPECT_EQ(GetReplayFileName(game, false), "0001Aki0012.rpl");
  EXPECT_EQ(GetReplayFileName(game, true), "0001Aki0011.rpl");
  game.editDungeon = 1;
  game.editReplayCounter = 3;
  EXPECT_EQ(GetReplayFileName(game, false), "edit00010003.rpl");
  EXPECT_EQ(GetRunFolder(game, 1), "temp\\edit0001");
  game.editDungeon = 0;
  game.playerName = "..\\x";
  EXPECT_EQ(GetReplayFileName(game, false), "");
}

// A floor start on a full disk or a read-only folder tells the player at once, naming the
// file that could not be written and where a continue comes back; nothing after the
// failed step is written, so the slot keeps the last floor start that was written whole.
TEST_F(CReplayRecordsTest, AFloorStartThatCannotBeWrittenTellsThePlayerThere) {
  StartFloor(1, 0);
  PlayTurns(1);
  boxes->ClearShown();
  const std::string body = dir.Read("save/0001Aki.main");
  game.floor = 2;
  game.subFloor = 0;
  game.BeginFloor();
  int result = 0;
  {
    // Writes beyond a few bytes fail as on a full disk.
    struct rlimit kept {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &kept), 0);
    void (*keptSignal)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = kept;
    small.rlim_cur = 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    result = game.records->RecordFloorStart(game);
    setrlimit(RLIMIT_FSIZE, &kept);
    std::signal(SIGXFSZ, keptSignal);
  }
  EXPECT_NE(result, 0);
  const auto shown = boxes->Shown();
  ASSERT_EQ(shown.size(), 1u) << "one box, at this floor";
  EXPECT_NE(shown[0].text.find(SJ("中断データが保存できません")), std::string::npos);
  // The first write that fails is named: a file of the run's folder (the run's table
  // copies come first where this run has none yet, then the floor's snapshot).
  EXPECT_NE(shown[0].text.find("temp/0001/"), std::string::npos) << "the file is named: " << shown[0].text;
  EXPECT_NE(shown[0].text.find(SJ("最後に保存できたところから再開します")), std::string::npos);
  EXPECT_EQ(dir.Read("save/0001Aki.main"), body) << "the slot keeps floor 1's start";
}

TEST_F(CReplayRecordsTest, FloorStartsOutsideNormalPlayLeaveNoFiles) {
  for (int mode : {SGameResource::kPlayModeResume, SGameResource::kPlayModeReplay}) {
    game.playMode = mode;
    EXPECT_EQ(game.records->RecordFloorStart(game), 0);
  }
  game.playMode = SGameResource::kPlayModeNormal;
  game.saveSlot = -1;
  EXPECT_EQ(game.records->RecordFloorStart(game), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "temp/0001"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "temp/-001"));
}

// The index lists a floor only once its snapshot is there: a snapshot that cannot be
// written (here a folder stands in its place) leaves the floor out of the index, so a kill
// between the two writes never leaves a listed floor without its snapshot.
TEST_F(CReplayRecordsTest, TheIndexListsAFloorOnlyAfterItsSnapshotIsWritten) {
  StartFloor(1, 0);
  std::filesystem::create_directories(dir.path() / "temp/0001/000200.flr/blocked");
  game.floor = 2;
  game.subFloor = 0;
  EXPECT_EQ(WriteFloorSnapshot(game), 1);
  EXPECT_EQ(ReadBytes("temp/0001/floor").size(), 4u) << "floor 2 is not listed";
  std::filesystem::remove_all(dir.path() / "temp/0001/000200.flr");
  EXPECT_EQ(WriteFloorSnapshot(game), 0);
  const std::vector<uint8_t> words = ReadBytes("temp/0001/floor");
  recordstest::CByteReader index(words);
  EXPECT_EQ(index.U32(), Key(1, 0));
  EXPECT_EQ(index.U32(), Key(2, 0));
  EXPECT_EQ(index.Left(), 0u);
  EXPECT_FALSE(Snapshot(2, 0).empty());
}

TEST_F(CReplayRecordsTest, ANewRunStartsWithoutTheFloorsOfAnEarlierOne) {
  StartFloor(1, 0);
  StartFloor(2, 0);
  ASSERT_TRUE(std::filesystem::exists(dir.path() / "temp/0001/000200.flr"));
  game.SetupRun(SJ("試しの洞窟"), 5, 6);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "temp/0001"));
  StartFloor(1, 0);
  EXPECT_EQ(ReadBytes("temp/0001/floor").size(), 4u);
}

// An end cut short between packing the run folder and moving the pack to its replay name
// leaves "temp/0001.dat" behind. The next run of the slot writes its own table copies and
// continues with them: that pack never stands in for the run folder.
TEST_F(CReplayRecordsTest, APackLeftByAnEndCutShortNeverStandsInForTheNextRunsCopies) {
  // A dungeon with a header: its copy is the one that tells a whole set of copies.
  dir.Write("dungeon/試しの洞窟/header.txt", sjis::FromUtf8("難易度\t1\r\n"));
  game.SetupRun(SJ("試しの洞窟"), 99, 7);
  game.StartRun();
  StartFloor(1, 0);
  ASSERT_TRUE(std::filesystem::exists(dir.path() / "temp/0001" / game.dungeonData.header.GetFileName()));
  ASSERT_EQ(WritePackOrld("temp\\0001"), 0);
  ASSERT_TRUE(std::filesystem::exists(dir.path() / "temp/0001.dat"));
  // The author changes the dungeon before the next run.
  dir.Write("dungeon/試しの洞窟/base.txt",
            sjis::FromUtf8("初期レベル\t15\r\n初期所持金\t300\r\n目標階数\t9\r\n"));
  game.SetupRun(SJ("試しの洞窟"), 5, 6);
  game.StartRun();
  StartFloor(1, 0);
  const std::string header = game.dungeonData.header.GetFileName();
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "temp/0001" / header));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "temp/0001" / game.dungeonData.base.GetFileName()));
  // A continue reads the run's tables from its folder: the new run's, not the packed ones.
  game.runTablesFolder = RunTableCopyFolder(game);
  ASSERT_EQ(game.runTablesFolder, "temp\\0001");
  ASSERT_FALSE(game.dungeonData.base.Load(game, game.TableCopyFolder()));
  EXPECT_EQ(game.dungeonData.base.initialLevel, 15);
}

TEST_F(CReplayRecordsTest, TablesInAPackageIncludeNothingFromOutsideIt) {
  // A dungeon beside the package that an include line names.
  dir.Write("dungeon/outside/base.txt", sjis::FromUtf8("初期レベル\t7\r\n"));
  const std::string copy = EncodeStoredCopy(
      {"", sjis::FromUtf8("初期レベル\t2"), "include\toutside", "include\t..\\dungeon\\outside"});
  dir.Write("replay/pk/base.txt", copy);
  ASSERT_EQ(WritePack("replay\\pk", PackMagic::kPackOrld), 0);
  std::filesystem::remove_all(dir.path() / "replay/pk");
  std::filesystem::rename(dir.path() / "replay/pk.dat", dir.path() / "replay/pk.rpl");
  ASSERT_FALSE(game.dungeonData.base.Load(game, "replay\\pk"));
  EXPECT_EQ(game.dungeonData.base.initialLevel, 2);
}

// ------------------------------------------------------------------ resume guard

class CResumeGuardTest : public CReplayRecordsTest {
 protected:
  // Floor 2 started and played, then suspended: the log is flushed and the stamp pending.
  void SuspendOnFloor2() {
    StartFloor(1, 0);
    PlayTurns(1);
    StartFloor(2, 0);
    PlayTurns(2);
    ASSERT_EQ(StoreResumeStamp(game, true), 0);
  }
  // A new process: a fresh game state and main.cfg read from disk.
  std::unique_ptr<SGameResource> NewProcess() {
    GetGlobalConfig() = SGlobalConfig();
    EXPECT_EQ(GetGlobalConfig().Load("save\\main.cfg"), 0);
    auto other = std::make_unique<SGameResource>(otherFactory);
    other->saveTimeSource = game.saveTimeSource;
    other->saveSlot = 1;
    other->playerName = "Aki";
    return other;
  }
  // Feeds the whole log through, as the fast re-execution would.
  static void ReadThrough(SGameResource& g) {
    SActionRecord record;
    while (ActionLogOf(g).PeekKind() != 0) ActionLogOf(g).ReadAction(record);
  }
  CGameServiceFactory otherFactory;
};

TEST_F(CResumeGuardTest, AnHonestResumeRebuildsTheSuspendedStateAndClearsTheStamp) {
  SuspendOnFloor2();
  CSerialize before;
  game.WriteSaveBody(before, false);
  const SResumeStamp stamp = GetGlobalConfig().ResumeStamps.at(1);
  EXPECT_TRUE(stamp.Pending);

  auto other = NewProcess();
  ASSERT_EQ(StartResume(*other), 0);
  EXPECT_EQ(other->playMode, SGameResource::kPlayModeResume);
  EXPECT_EQ(other->floor, 2);
  ReadThrough(*other);
  EXPECT_EQ(CheckResumeStamp(*other), 0);
  EXPECT_EQ(other->playMode, SGameResource::kPlayModeNormal);
  EXPECT_EQ(other->pendingFadeFrames, 64);
  EXPECT_FALSE(GetGlobalConfig().ResumeStamps.at(1).Pending);
  EXPECT_EQ(GetGlobalConfig().ResumeStamps.at(1).Stamp, stamp.Stamp);
  CSerialize after;
  other->WriteSaveBody(after, false);
  EXPECT_EQ(after.GetBuffer(), before.GetBuffer());
  // Outside a resume the check does nothing.
  EXPECT_EQ(CheckResumeStamp(*other), 0);
}

TEST_F(CResumeGuardTest, AStampWrittenAtAFloorStartIsTheBodyCrcAlone) {
  StartFloor(1, 0);
  EXPECT_EQ(GetGlobalConfig().ResumeStamps.at(1),
            (SResumeStamp{false, static_cast<int32_t>(game.lastSaveCrc)}));
  // An edit slot n shares its key with built-in slot n + 0xFFFF.
  game.editDungeon = 1;
  EXPECT_EQ(ResumeStampKey(game), 1 + 0xFFFF);
  // A closed log stores nothing.
  ActionLogOf(game).Close();
  EXPECT_EQ(StoreResumeStamp(game, true), 1);
}

TEST_F(CResumeGuardTest, ATamperedBodyOrLogIsRefusedAndTheRunGivenUp) {
  SuspendOnFloor2();
  const std::string body = dir.Read("save/0001Aki.main");
  const std::string log = dir.Read("temp/0001/000200.act");

  // A damaged body does not load at all.
  std::string damaged = body;
  damaged[40] ^= 1;
  dir.Write("save/0001Aki.main", damaged);
  {
    auto other = NewProcess();
    EXPECT_EQ(StartResume(*other), 1);
    EXPECT_EQ(boxes->Shown().back().text, SJ("セーブデータが読み込めませんでした。"));
  }

  // A body changed and given a fresh check value loads, but is not the stamped pair.
  {
    CSerialize changed;
    auto other = NewProcess();
    dir.Write("save/0001Aki.main", body);
    ASSERT_EQ(CGameRecords::LoadSave(*other), 0);
    other->gold += 5000;
    other->WriteSaveBody(changed, false);
    WriteBytes("save/0001Aki.main", changed.GetBuffer());
  }
  {
    auto other = NewProcess();
    ASSERT_EQ(StartResume(*other), 0);
    ReadThrough(*other);
    EXPECT_EQ(CheckResumeStamp(*other), 2);
    EXPECT_TRUE(GetGlobalConfig().ResumeStamps.at(1).Pending);
  }

  // A log with a command appended after its last checkpoint still validates, but its
  // checksum is not the stamped one.
  dir.Write("save/0001Aki.main", body);
  dir.Write("temp/0001/000200.act", log + std::string("\x03\x02\x00\x00", 4));
  {
    auto other = NewProcess();
    ASSERT_EQ(StartResume(*other), 0);
    ReadThrough(*other);
    EXPECT_EQ(CheckResumeStamp(*other), 2);
  }
  // A log whose checkpoint does not match is refused when it is loaded; the ruled path
  // gives the run up.
  std::string broken = log;
  broken[16] ^= 0x10;
  dir.Write("temp/0001/000200.act", broken);
  {
    auto other = NewProcess();
    ASSERT_EQ(StartResume(*other), 2);
    EXPECT_FALSE(RecoverFailedResume(*other, false) == EResumeRecovery::kRestartFloor);
    EXPECT_EQ(other->deathCause, 2);
    EXPECT_EQ(other->goToCampRequest, 1);
    EXPECT_EQ(other->playMode, SGameResource::kPlayModeNormal);
    EXPECT_EQ(other->ranking->EndCause, 2);
    EXPECT_EQ(other->floor, 0);  // back at the base
  }
}

TEST_F(CResumeGuardTest, AMissingStampGivesUpWhileAMatchingOneRestartsTheFloor) {
  SuspendOnFloor2();
  // The stamp table lost (main.cfg from elsewhere): the resume is given up.
  GetGlobalConfig().ResumeStamps.clear();
  ASSERT_EQ(GetGlobalConfig().Save(), 0);
  {
    auto other = NewProcess();
    ASSERT_EQ(StartResume(*other), 0);
    EXPECT_EQ(RecoverFailedResume(*other, true), EResumeRecovery::kAbandonRun);
    EXPECT_EQ(boxes->Shown().back().text, SJ("中断データのロードに失敗しました。"));
    EXPECT_EQ(other->deathCause, 2);
  }
}

TEST_F(CResumeGuardTest, AFailedResumeWithAMatchingPairRestartsTheFloorFromItsSnapshot) {
  SuspendOnFloor2();
  auto other = NewProcess();
  ASSERT_EQ(StartResume(*other), 0);
  // For instance a position record that does not match: the pair is still the stamped one.
  EXPECT_EQ(RecoverFailedResume(*other, true), EResumeRecovery::kRestartFloor);
  EXPECT_EQ(boxes->Shown().back().text,
            SJ("中断データのロードに失敗しました。\nこのフロアの最初から再開します。"));
  EXPECT_EQ(other->deathCause, 0);
  // The floor's log is empty again and the stamp pending for it: the next resume replays
  // nothing and matches.
  auto again = NewProcess();
  ASSERT_EQ(StartResume(*again), 0);
  EXPECT_EQ(ActionLogOf(*again).PeekKind(), 0);
  EXPECT_EQ(CheckResumeStamp(*again), 0);
}

TEST_F(CResumeGuardTest, ASuspendedSaveIsPackedIntoAKeptReplayAndItsRunFolderStays) {
  SuspendOnFloor2();
  auto other = NewProcess();
  ASSERT_EQ(MakeReplayFromSave(*other), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "replay/0001Aki0001.rpl"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "temp/0001Aki0001.rpl"));
  // The run goes on: its folder keeps the floors but not the table copies.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "temp/0001/000200.act"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "temp/0001/base.txt"));

  auto viewer = NewProcess();
  ASSERT_EQ(LoadReplay(*viewer, "replay\\0001Aki0001.rpl"), 0);
  SRankingData& entry = *viewer->ranking;
  EXPECT_EQ(entry.Floor, 2);
  EXPECT_EQ(entry.EndCause, -1);
  EXPECT_EQ(entry.RunSeed, 99);
  EXPECT_EQ(viewer->dungeonData.base.initialLevel, 2);
  // A slot that cannot be loaded makes nothing.
  auto missing = NewProcess();
  missing->saveSlot = 7;
  EXPECT_EQ(MakeReplayFromSave(*missing), 1);
}

TEST(ResumeRecoveryTest, OnlyAMatchingPairWithItsLogRestartsTheFloor) {
  struct Case {
    int check;
    bool logLoaded;
    EResumeRecovery expected;
  } cases[] = {
      {0, true, EResumeRecovery::kRestartFloor}, {1, true, EResumeRecovery::kAbandonRun},
      {2, true, EResumeRecovery::kAbandonRun},   {0, false, EResumeRecovery::kAbandonRun},
      {2, false, EResumeRecovery::kAbandonRun},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseResumeRecovery(c.check, c.logLoaded), c.expected) << c.check << " " << c.logLoaded;
}

TEST(ReplaySuffixTest, AnyCaseOfRplEndsAPackagePath) {
  for (const char* yes : {"a.rpl", "a.RPL", "a.Rpl", "x\\y.rPl"}) EXPECT_TRUE(HasReplaySuffix(yes)) << yes;
  for (const char* no : {"", "rpl", "a.rpl ", "a.rpl\\b", "a.rp"}) EXPECT_FALSE(HasReplaySuffix(no)) << no;
}

}  // namespace
