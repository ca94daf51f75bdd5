/*
 * Writes one whole-state file per floor during play and later opens a folder of such files as a
 * replay. Writing stores the state, then appends the floor's packed number to an index; LoadReplay
 * starts from floor 1, sub-floor 0, and reads that index into game.recordedFloors, which the two
 * Select functions search to set replayFloorA and replayFloorB. The functions share their state
 * through SGameResource: replayFolder has to be set before a floor is read, entered or compared.
 * The rest detect the end of the recording, check the final state and leave replay mode.
 */
#include "records/floor_snapshot.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "game/game_resource.h"
#include "platform/sjis.h"
#include "records/action_log.h"
#include "records/data_folder.h"
#include "records/display_options.h"
#include "records/ranking_data.h"
#include "records/replay_package.h"
#include "records/snapshot_fields.h"
#include "records/state_hash.h"
#include "shell/app_services.h"
#include "shell/archive.h"
#include "shell/check_value.h"
#include "shell/error_log.h"
#include "shell/file.h"
#include "shell/settings_file.h"
#include "turn/floor_entry.h"

namespace {

// Floor 3, sub-floor 2 gives 0x00030002. The mask keeps a large sub-floor from spilling into the
// floor half.
uint32_t FloorKey(int floor, int subFloor) {
  return (static_cast<uint32_t>(floor) << 16) | (static_cast<uint32_t>(subFloor) & 0xFFFFu);
}

// The floor index as a set of keys; a trailing part of a word is ignored.
std::set<uint32_t> ReadFloorIndex(const std::string& folder) {
  // An index that cannot be read gives an empty set, and a floor appended twice counts once.
  std::set<uint32_t> keys;
  CFile file;
  if (file.Read(folder + "\\floor") != 0) return keys;
  const uint8_t* p = file.GetMemory();
  // A file of 10 bytes yields two keys; its last 2 bytes are passed over.
  for (uint32_t i = 0; i + 4 <= file.GetSize(); i += 4)
    keys.insert(uint32_t{p[i]} | (uint32_t{p[i + 1]} << 8) | (uint32_t{p[i + 2]} << 16) |
                (uint32_t{p[i + 3]} << 24));
  return keys;
}

int RankingFloor(const SGameResource& game) { return game.ranking->Floor; }

}  // namespace

std::string ShownPath(const std::string& path) {
  std::string shown = path;
  // A separator is a "\\" of its own; a trail byte 0x5C of a name stays.
  for (size_t i = 0; i < shown.size(); i += sjis::IsLeadByte(static_cast<unsigned char>(shown[i])) ? 2 : 1)
    if (shown[i] == '\\') shown[i] = '/';
  return shown;
}

std::string FloorStartNotSavedText(const std::string& path) {
  return SJ("中断データが保存できません") + "\n" + ShownPath(path) + "\n" +
         SJ("中断すると、最後に保存できたところから再開します。");
}

int WriteFloorSnapshot(SGameResource& game) {
  const std::string folder = GetRunFolder(game, game.saveSlot);
  if (EnsureFolder(folder) != 0) {
    ShowErrorBox(FloorStartNotSavedText(folder));
    return 1;
  }
  // The snapshot first, then its entry in the index: a kill between the two leaves an
  // index that lists only floors whose snapshots are there.
  CSerialize body;
  game.WriteSaveBody(body, true);
  const std::string snapshot = folder + "\\" + FloorFileStem(game.floor, game.subFloor) + ".flr";
  // A full disk or a read-only folder: the player hears of it now, at the floor whose start
  // could not be kept, not at the end of the run.
  if (body.SaveFile(snapshot) != 0) {
    ShowErrorBox(FloorStartNotSavedText(snapshot));
    return 1;
  }
  CFile index;
  if (index.Open(folder + "\\floor", "ab+") != 0) {
    ShowErrorBox(SJ("中断データが書き込めません"));
  } else {
    const uint32_t key = FloorKey(game.floor, game.subFloor);
    // Lowest byte first, as ReadFloorIndex puts it together again: 0x00030002 is stored as 02 00
    // 03 00, whatever the machine's byte order.
    const uint8_t word[4] = {static_cast<uint8_t>(key), static_cast<uint8_t>(key >> 8),
                             static_cast<uint8_t>(key >> 16), static_cast<uint8_t>(key >> 24)};
    // The stream buffers its output, so a full disk may only show when it is closed; both results
    // are tested.
    if (std::fwrite(word, 1, 4, index.GetStream()) != 4 || index.Close() != 0)
      ShowErrorBox(SJ("中断データが書き込めません"));
  }
  return 0;
}

int CopyFixedMapToRunFolder(SGameResource& game) {
  const std::string& path = game.dungeonData.floor.fixedMap;
  if (path.empty()) return 0;
  const std::string name = PathFileName(path);
  CFile map;
  // The map is read before the run folder is made, so an unreadable map creates no folder.
  if (name.empty() || map.Read(path) != 0) return 1;
  const std::string folder = GetRunFolder(game, game.saveSlot);
  if (EnsureFolder(folder) != 0) return 1;
  return WriteFileAtomic(folder + "\\" + name, map.GetMemory(), map.GetSize()) == 0 ? 0 : 1;
}

int ReadFloorSnapshot(SGameResource& game, int floor, int subFloor) {
  CSerialize body;
  if (body.LoadFile(game.replayFolder + "\\" + FloorFileStem(floor, subFloor) + ".flr") != 0)
    return 1;
  if (game.ReadSaveBody(body, true) != 0) return 60;
  // The log is chosen by the floor numbers the game holds once the body is read, not by the
  // arguments, so this has to follow ReadSaveBody.
  if (ActionLogOf(game).LoadFloorLog(game.replayFolder, game.saveSlot, static_cast<int>(game.floor),
                                     static_cast<int>(game.subFloor)) != 0)
    return 70;
  return 0;
}

int LoadReplay(SGameResource& game, const std::string& path) {
  if (!HasReplaySuffix(path)) return 1;
  // Drops the four characters of the suffix: "replay\run.rpl" is read from the folder
  // "replay\run".
  game.replayFolder = path.substr(0, path.size() - 4);
  if (ReadFloorSnapshot(game, 1, 0) != 0) {
    game.replayFolder.clear();
    return 2;
  }
  game.items->ShapeStorageForReplay();
  CSerialize ranking;
  if (ranking.LoadFile(game.replayFolder + "\\ranking") != 0) {
    game.replayFolder.clear();
    return 3;
  }
  // The check value is not tested here: a package keeps playing with a damaged entry.
  std::vector<uint8_t>& bytes = ranking.GetBuffer();
  // The last four bytes are the check value, not part of the entry, and are cut off before
  // parsing.
  if (bytes.size() >= 4) bytes.resize(bytes.size() - 4);
  ranking.SetStoring(false);
  uint32_t version = 0;
  ranking.Serialize(version);
  SRankingData loaded;
  ranking.Serialize(static_cast<IArchive&>(loaded));
  SRankingData& entry = *game.ranking;
  // The entry is read into a local first, so one that breaks off leaves the game's ranking data as
  // it was instead of half filled.
  if (!ranking.IsFailed()) entry = loaded;
  entry.DungeonName = game.dungeonName;

  game.recordedFloors = ReadFloorIndex(game.replayFolder);
  game.specialRule.Load(GetRuleConfigPath(game.replayFolder));
  for (int index : {SDungeonTables::kItemConfig, SDungeonTables::kAbilityConfig,
                    SDungeonTables::kMonsterConfig, SDungeonTables::kHeader, SDungeonTables::kBase,
                    SDungeonTables::kFloor})
    game.dungeonData.Table(index).Load(game, game.replayFolder);

  // The shuffle draws from this generator, so the seed has to be set first for the unknown names
  // to come out as in the recorded run.
  game.rand.SetSeed(game.runSeed);
  game.items->InitIdentification(game);
  game.items->ShuffleUnknownNames(game.rand);
  ApplyDisplayOptions(game);

  // Play time is counted as now plus floorAccumulated minus floorStart, so these make it start
  // from zero at the opening of the replay.
  game.floorStart = game.Now();
  game.lastPlayTimeRecord = game.floorStart;
  game.floorAccumulated = 0;
  if (IAppServices* app = GetAppServices()) app->SetPlayDataExport(path, true);
  return 0;
}

bool SelectNextReplayFloor(SGameResource& game, bool message) {
  const int floor = static_cast<int>(game.floor);
  const int sub = static_cast<int>(game.subFloor);
  if (game.recordedFloors.count(FloorKey(floor, sub + 1)) != 0) {
    game.replayFloorA = floor;
    game.replayFloorB = sub + 1;
    return true;
  }
  // With no further sub-floor recorded, the search goes on to the start of later floors and skips
  // gaps: from floor 3 with only 5 recorded it picks 5, sub-floor 0. It stops at the floor the
  // ranking entry gives.
  for (int i = floor + 1; i <= RankingFloor(game); ++i) {
    if (game.recordedFloors.count(FloorKey(i, 0)) != 0) {
      game.replayFloorA = i;
      game.replayFloorB = 0;
      return true;
    }
  }
  if (message) ShowErrorBox(SJ("この先のリプレイはありません"));
  return false;
}

bool SelectPreviousReplayFloor(SGameResource& game, bool message) {
  const int floor = static_cast<int>(game.floor);
  const int sub = static_cast<int>(game.subFloor);
  if (sub > 1) {
    game.replayFloorA = floor;
    game.replayFloorB = sub - 1;
    return true;
  }
  for (int n = floor - 1; n >= 1; --n) {
    if (game.recordedFloors.count(FloorKey(n, 0)) == 0) continue;
    // Finds the last sub-floor of an unbroken row: with 0, 1 and 2 recorded, s stops at 3 and the
    // target is 2. The bound matters because FloorKey keeps 16 bits: 0x10000 would look up
    // sub-floor 0 again, which is recorded, and the loop would not end.
    int s = 1;
    while (s <= 0xFFFF && game.recordedFloors.count(FloorKey(n, s)) != 0) ++s;
    game.replayFloorA = n;
    game.replayFloorB = s - 1;
    return true;
  }
  if (message) ShowErrorBox(SJ("この前のリプレイはありません"));
  return false;
}

bool ReachedRecordedEnd(SGameResource& game) {
  // Commands still queued or logged mean the recording goes on; a missing log counts as used up.
  if (!game.commandQueue.empty() || (game.actionLog && game.actionLog->PeekKind() != 0)) return false;
  const int reached = RankingFloor(game);
  return reached > 0 && game.floor == reached && game.subFloor == game.ranking->SubFloor;
}

int CheckRecordedEnd(SGameResource& game) {
  uint64_t recorded = 0;
  // The order matters: the state is hashed only once the end is reached and a recorded value was
  // read, since a state in mid-recording would differ.
  if (!ReachedRecordedEnd(game) || !ReadRecordedEndCheck(game.replayFolder, recorded)) return 0;
  return LogicalStateHash(game) == recorded ? 1 : 2;
}

bool EndReplay(SGameResource& game) {
  if (game.playMode != SGameResource::kPlayModeReplay) return false;
  // The observer runs before the mode changes and the closing message is added, so it sees the
  // state the replay ended in.
  if (game.runEndObserver) game.runEndObserver();
  // The end of the recording is checked as a floor's start is: the state the replay ends
  // in against the one the run ended in.
  if (CheckRecordedEnd(game) == 2) ShowErrorBox(SJ("データが正しく記録されていません。"));
  game.messages.AddMessage(SJ("リプレイを終了します。"), -1, 1, true);
  game.playMode = SGameResource::kPlayModeNormal;
  game.endOfReplayRequest = 1;
  return true;
}

int EnterReplayFloor(SGameResource& game, int floor, int subFloor) {
  // The mode is carried across ResetRun by hand, so that entering a floor does not depend on what
  // the reset does to it.
  const int32_t mode = game.playMode;
  game.ResetRun();
  game.playMode = mode;
  const int result = ReadFloorSnapshot(game, floor, subFloor);
  if (result != 0) return result;
  // The snapshot holds no storage, so it is shaped again after each read, and then the generator
  // is seeded before the shuffle, in the same order as in LoadReplay.
  game.items->ShapeStorageForReplay();
  game.rand.SetSeed(game.runSeed);
  game.items->ShuffleUnknownNames(game.rand);
  return 0;
}

int CompareFloorSnapshot(SGameResource& game, int floor, int subFloor, size_t& differAt,
                         std::string* field) {
  CFile recorded;
  if (recorded.Read(game.replayFolder + "\\" + FloorFileStem(floor, subFloor) + ".flr") != 0)
    return 1;
  std::vector<CSerialize::SLabel> labels;
  // The labels tie byte positions to field names, which lets the comparison pass over fields and
  // name the one that differs.
  const std::vector<uint8_t> bytes = LabelledSnapshotBody(game, labels);
  std::string differs;
  if (CompareSnapshotBodies(bytes, labels, recorded.GetMemory(), recorded.GetSize(), differAt, differs))
    return 0;
  if (field != nullptr) *field = differs;
  return 2;
}
