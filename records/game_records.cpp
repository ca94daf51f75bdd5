#include "records/game_records.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>

#include "characters/character_control.h"
#include "game/game_resource.h"
#include "game/play_counters.h"
#include "items/item_control.h"
#include "platform/sjis.h"
#include "records/display_options.h"
#include "records/action_log.h"
#include "records/data_folder.h"
#include "records/floor_snapshot.h"
#include "records/play_data.h"
#include "records/replay_package.h"
#include "records/resume_guard.h"
#include "records/ranking_list.h"
#include "records/state_hash.h"
#include "shell/settings_file.h"
#include "shell/archive.h"
#include "shell/check_value.h"
#include "shell/error_log.h"
#include "shell/file.h"
#include "tables/dungeon_data.h"

namespace {

// A line of the pending list names a package of the work folder: one plain file name
// ending in ".rpl", then a comma and its title. Anything else is dropped.
bool IsPendingReplayLine(const std::string& line) {
  const size_t comma = line.find(',');
  const std::string file = line.substr(0, comma);
  return comma != std::string::npos && file.size() > 4 &&
         file.compare(file.size() - 4, 4, ".rpl") == 0 && SDungeonData::IsSafeDungeonName(file);
}

// The version word and the header fields a save file (its header or its body) begins with,
// under the file's check value: 0 read, 2 damaged, 255 written by a newer version.
int ReadVersionAndHeader(SGameResource& game, CSerialize& archive) {
  if (!VerifyAndStripCrc(archive.GetBuffer())) return 2;
  archive.SetStoring(false);
  uint32_t version = 0;
  archive.Serialize(version);
  if (archive.IsFailed()) return 2;
  game.saveVersion = version;
  if (version > SGameResource::kSaveVersion) return 255;
  game.SerializeSaveHeader(archive);
  return archive.IsFailed() ? 2 : 0;
}

}  // namespace

std::string CGameRecords::GetSaveBodyPath(const SGameResource& game) {
  char path[64];
  if (game.editDungeon != 0) {
    std::snprintf(path, sizeof path, "save\\edit%04d.main", game.saveSlot);
    return path;
  }
  // The player's name is part of the file name: it must stay one plain name.
  if (!game.playerName.empty() && !SDungeonData::IsSafeDungeonName(game.playerName)) return {};
  std::snprintf(path, sizeof path, "save\\%04d", game.saveSlot);
  return path + game.playerName + ".main";
}

void CGameRecords::UpdateSaveFileNames(SGameResource& game) { bodyPath_ = GetSaveBodyPath(game); }

int CGameRecords::Save(SGameResource& game) {
  if (game.saveSlot < 0) return 0;
  if (WriteSaveFiles(game, false) != 0) {
    const std::string shown = ShownPath(GetSaveBodyPath(game));
    ShowErrorBox(SJ("セーブデータの保存に失敗しました。") + (shown.empty() ? "" : "\n" + shown));
    return 1;
  }
  return 0;
}

int CGameRecords::WriteSaveFiles(SGameResource& game, bool snapshot) {
  const std::string body = GetSaveBodyPath(game);
  CSerialize archive;
  game.WriteSaveBody(archive, snapshot);
  if (body.empty() || archive.SaveFile(body) != 0) return 1;
  CSerialize header;
  header.SetStoring(true);
  uint32_t version = static_cast<uint32_t>(game.saveVersion);
  header.Serialize(version);
  game.SerializeSaveHeader(header);
  AppendSaveCrc(header.GetBuffer());
  // The body is written: a header that could not be written is rebuilt by the next save,
  // and the title reads the slot from its body meanwhile.
  if (header.SaveFile(body.substr(0, body.size() - 5) + ".head") != 0)
    LogFailure("the save header of %s could not be written", body.c_str());
  return 0;
}

void CGameRecords::FinishFloorPlayData(SGameResource& game) {
  SPlayData& floor = *game.floorPlayData;
  SPlayData& run = *game.runPlayData;
  auto capped = [](int64_t v) {
    return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, IPlayData::kCountMax));
  };
  floor.Counters[IPlayData::kTurnCount] = capped(game.floorTurns / 6);
  const uint32_t now = game.Now();
  floor.Counters[IPlayData::kPlaySeconds] =
      capped((now + game.floorAccumulated - game.floorStart) / 1000u);

  const ICharacter& heroine = game.GetPlayer();
  auto raiseIfNotNegative = [&](int counter, int64_t value) {
    if (value >= 0) floor.RaiseCounter(counter, static_cast<uint32_t>(std::min<int64_t>(value, UINT32_MAX)));
  };
  raiseIfNotNegative(IPlayData::kBestLevel, heroine.GetLevel());
  raiseIfNotNegative(IPlayData::kBestHp, heroine.GetStoredMaxHP());
  raiseIfNotNegative(IPlayData::kBestStrength, heroine.GetMaxAttack());
  raiseIfNotNegative(IPlayData::kBestProtection, heroine.GetMaxDefence());
  raiseIfNotNegative(IPlayData::kBestFullness, static_cast<int64_t>(heroine.GetMaxFullness()));
  floor.RaiseCounter(IPlayData::kBestExperience, heroine.GetExp());
  floor.RaiseCounter(IPlayData::kBestGold, static_cast<uint32_t>(game.gold));

  // The floor record goes into the run folder, which only a dungeon run of a chosen slot
  // keeps: the storage run writes no snapshot, log or package, so its folder is not there
  // (or is a suspended run's, whose record of its first floor must stay).
  if (GetGlobalConfig().playRecordPerFloor && game.saveSlot >= 0 && !game.IsStorageRun()) {
    char path[64];
    std::snprintf(path, sizeof path,
                  game.editDungeon != 0 ? "temp\\edit%04d\\%04d%02d.ply" : "temp\\%04d\\%04d%02d.ply",
                  game.saveSlot, game.floor, game.subFloor);
    if (floor.WriteFile(path, true) != 0) LogFailure("the floor record %s could not be written", path);
  }
  for (int map : {IPlayData::kInitialMonsters, IPlayData::kSpawnedMonsters, IPlayData::kInitialItems,
                  IPlayData::kShopItems, IPlayData::kDroppedItems, IPlayData::kInitialTraps,
                  IPlayData::kSpawnedTraps})
    floor.Maps[map].clear();
  if (!game.baseData.debugMode) run.Add(floor);
  floor.Clear();
  run.Counters[IPlayData::kPlaySeconds] =
      capped((static_cast<int64_t>(now) + game.playTimeTotal + game.floorAccumulated - game.floorStart) / 1000);
}

int CGameRecords::AddPendingReplay(const std::string& fileName, const std::string& title) {
  std::vector<std::string> lines;
  CFile file;
  if (file.Read(kPendingReplayList) == 0) {
    std::string line;
    while (file.ReadLine(line) == 0)
      if (IsPendingReplayLine(line)) lines.push_back(line);
  }
  const std::string added = fileName + "," + title;
  if (!IsPendingReplayLine(added)) return 1;
  // A package made under a name already listed has replaced that file: its old line goes,
  // so pushing out the oldest line never deletes the package just made.
  std::erase_if(lines, [&](const std::string& line) { return line.substr(0, line.find(',')) == fileName; });
  lines.push_back(added);
  std::vector<std::string> pushedOut;
  while (static_cast<int>(lines.size()) > kPendingReplayLimit) {
    pushedOut.push_back(lines.front().substr(0, lines.front().find(',')));
    lines.erase(lines.begin());
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  // A list that could not be written still names the packages it held: they stay.
  if (WriteFileAtomic(kPendingReplayList, text.data(), text.size()) != 0) return 2;
  // A package pushed out of the list goes with its line.
  for (const std::string& name : pushedOut) CFile().DeleteFile("temp\\" + name);
  return 0;
}

int CGameRecords::ReadEditRecords(SGameResource& game) {
  CSerialize archive;
  if (archive.LoadFile(kEditRecordsPath) != 0) return 1;
  if (!VerifyAndStripCrc(archive.GetBuffer())) return 2;
  archive.SetStoring(false);
  uint32_t version = 0;
  int32_t counter = 1;
  uint32_t count = 0;
  archive.Serialize(version);
  if (archive.IsFailed() || version > 100) return 3;
  archive.Serialize(counter);
  archive.Serialize(count);
  std::map<std::string, SGameResource::SRecord> records;
  // Each entry holds at least its name's length word, so a count beyond the bytes left
  // is damage, not a reason to loop.
  for (uint32_t i = 0; i < count && !archive.IsFailed(); ++i) {
    std::string name;
    archive.Serialize(name);
    SGameResource::SRecord record;
    record.Serialize(archive);
    record.SerializeExtension(archive, static_cast<int>(version));
    if (archive.IsFailed()) break;
    records[name] = std::move(record);
  }
  if (archive.IsFailed()) return 2;
  game.editReplayCounter = counter;
  game.editRecords = std::move(records);
  return 0;
}

void CGameRecords::WriteEditRecords(SGameResource& game) {
  if (game.editRecordsDirty == 0) return;
  game.editRecordsDirty = 0;
  CSerialize archive;
  archive.SetStoring(true);
  uint32_t version = 100;
  archive.Serialize(version);
  archive.Serialize(game.editReplayCounter);
  uint32_t count = static_cast<uint32_t>(game.editRecords.size());
  archive.Serialize(count);
  for (auto& [name, record] : game.editRecords) {
    std::string key = name;
    archive.Serialize(key);
    record.Serialize(archive);
    record.SerializeExtension(archive, 100);
  }
  AppendSaveCrc(archive.GetBuffer());
  if (archive.SaveFile(kEditRecordsPath) != 0) LogFailure("the edit-dungeon records could not be written");
}

int CGameRecords::InsertRanking(SGameResource& game, const SRankingData& entry) {
  // The run folder hears of the end first: from here on a kill leaves a run that the
  // restart resumes and ends again the same way (CheckResumeStamp), and the ranking file
  // takes the entry of a run once (CRankingList::InsertEntry).
  if (&entry == game.ranking.get() && WriteRunRankingEntry(game, RunFolderSlot(game)) != 0)
    LogFailure("the run folder's ranking entry could not be written");
  CRankingList list;
  return list.InsertEntry(entry);
}

uint32_t CGameRecords::GetItemCountKey(const SGameResource& game, uint16_t index) const {
  const SItem& item = ItemsOf(game).Get(index);
  return CountItemKey(item.kind, item.monsterKind);
}

int CGameRecords::LoadSaveHeader(SGameResource& game, int slot, const std::string& name, bool edit) {
  game.saveSlot = slot;
  game.playerName = name;
  game.editDungeon = edit ? 1 : 0;
  const std::string body = GetSaveBodyPath(game);
  if (body.empty()) return 1;
  const std::string head = body.substr(0, body.size() - 5) + ".head";
  const int fromHead = ReadSaveHeaderFile(game, head);
  if (fromHead == 0 || fromHead == 255) return fromHead;
  // The header is only a copy of the body's first fields for the list: a missing or
  // damaged one must not lock the player out of an intact body. The slot is read from the
  // body and its header written again.
  game.saveSlot = slot;
  game.playerName = name;
  game.editDungeon = edit ? 1 : 0;
  CSerialize archive;
  if (archive.LoadFile(body) != 0) return fromHead;
  if (const int read = ReadVersionAndHeader(game, archive); read != 0) return read;
  const std::vector<uint8_t>& bytes = archive.GetBuffer();
  // The header file is the body's version word and header fields under a check value of
  // their own, so the body's leading bytes are that header as it was last written.
  std::vector<uint8_t> rebuilt(bytes.begin(), bytes.begin() + archive.ReadPosition());
  AppendSaveCrc(rebuilt);
  if (WriteFileAtomic(head, rebuilt.data(), rebuilt.size()) != 0)
    LogFailure("the save header %s could not be read nor rebuilt from %s", head.c_str(), body.c_str());
  else
    LogFailure("the save header %s could not be read; it was rebuilt from %s", head.c_str(), body.c_str());
  return 0;
}

int CGameRecords::ReadSaveHeaderFile(SGameResource& game, const std::string& head) {
  CSerialize archive;
  if (archive.LoadFile(head) != 0) return 1;
  // A header that breaks off is not listed; the title reloads every slot it shows.
  return ReadVersionAndHeader(game, archive);
}

int CGameRecords::LoadSave(SGameResource& game) {
  game.ResetRun();
  game.characters->Clear();
  game.items->Reset();
  const std::string body = GetSaveBodyPath(game);
  CSerialize archive;
  if (body.empty() || archive.LoadFile(body) != 0) return 1;
  if (game.ReadSaveBody(archive, false) != 0) return 2;
  // A run in progress goes on with the tables it started with (its copies), not the
  // dungeon's files as they stand now (an author may have saved them since).
  game.runTablesFolder = RunTableCopyFolder(game);
  game.rand.SetSeed(game.runSeed);
  game.items->ShuffleUnknownNames(game.rand);
  ApplyDisplayOptions(game);
  return 0;
}

std::string CGameRecords::PackReplay(SGameResource& game) {
  // The run folder stays until the end of the run has saved the slot (EndRun deletes it).
  std::string path;
  return ::PackReplay(game, path, false) == 0 ? path : std::string();
}

void CGameRecords::DeleteRunFolder(SGameResource& game) {
  // The appends the log holds reach its file before the file goes, as they would have.
  ActionLogOf(game).WriteHeldAppends();
  if (game.saveSlot < 0) return;
  // First the stamp: from here on the slot's body is saved by a run that is not suspended.
  ::ClearPendingResumeStamp(game);
  DeleteFolderFiles(GetRunFolder(game, game.saveSlot), false);
}

int CGameRecords::RecordFloorStart(SGameResource& game) {
  if (game.saveSlot < 0 || game.playMode != SGameResource::kPlayModeNormal || game.IsStorageRun())
    return 0;
  // The floor's map goes into the run folder before the index lists the floor, so a
  // package never lists a floor whose map it lacks.
  CopyFixedMapToRunFolder(game);
  // The run's tables as it started with them, before anything a continue would read them
  // for (the first floor start of a run; the set stays whole from then on).
  std::string failedCopy;
  if (WriteRunTableCopies(game, failedCopy) != 0) {
    ShowErrorBox(FloorStartNotSavedText(failedCopy));
    return 1;
  }
  // Every step that fails tells the player itself, at this floor and naming its file; the
  // steps after it are not taken, so the slot keeps the last start that was written whole.
  if (::WriteFloorSnapshot(game) != 0) return 1;
  // Each log begins empty right after the snapshot it continues.
  if (ActionLogOf(game).StartFloorLog(game)) return 1;
  if (game.Save() != 0) return 1;
  if (::StoreResumeStamp(game, false) != 0) {
    ShowErrorBox(FloorStartNotSavedText(GetGlobalConfig().FilePath));
    return 1;
  }
  return 0;
}

int CGameRecords::WriteFloorSnapshot(SGameResource& game) { return ::WriteFloorSnapshot(game); }

int CGameRecords::ReadFloorSnapshot(SGameResource& game, int floor, int subFloor) {
  return ::ReadFloorSnapshot(game, floor, subFloor);
}

int CGameRecords::LoadReplay(SGameResource& game, const std::string& path) {
  return ::LoadReplay(game, path);
}

bool CGameRecords::SelectReplayFloor(SGameResource& game, bool next, bool message) {
  return next ? SelectNextReplayFloor(game, message) : SelectPreviousReplayFloor(game, message);
}

bool CGameRecords::EndReplay(SGameResource& game) { return ::EndReplay(game); }

uint32_t CGameRecords::StateCheckValue(SGameResource& game) {
  return static_cast<uint32_t>(FloorStateHash(game));
}

void CGameRecords::NoteRunEndState(SGameResource& game) {
  if (game.runEndCheckTaken || game.playMode != SGameResource::kPlayModeNormal) return;
  game.runEndCheck = LogicalStateHash(game);
  game.runEndCheckTaken = true;
}

int CGameRecords::StoreResumeStamp(SGameResource& game, bool pending) {
  return ::StoreResumeStamp(game, pending);
}

int CGameRecords::CheckResumeStamp(SGameResource& game) {
  const bool resuming = game.playMode == SGameResource::kPlayModeResume;
  const int checked = ::CheckResumeStamp(game);
  // A run whose end had begun when the program was killed: its log, flushed before the
  // end, has now brought the run back to where it ended, and it ends again the same way
  // (the end's files take it once).
  if (!resuming || checked != 0 || ActionLogOf(game).PeekKind() != 0 || game.dungeonName.empty())
    return checked;
  ICharacter& heroine = game.GetPlayer();
  SRankingData ended;
  if (ReadRunEnd(game, game.saveSlot, ended)) {
    game.deathCause = ended.EndCause;
    game.killerType = static_cast<uint16_t>(ended.CauseValue);
    game.deathDetail = static_cast<uint16_t>(ended.CauseLevel);
    // A run that was given up or lost ends with the heroine down; one that reached its
    // goal (cause 0) ends as it stands.
    if (ended.EndCause != 0 && heroine.GetHP() > 0) heroine.AddHP(-heroine.GetHP(), game);
    game.EndRun();
  } else if (heroine.GetHP() <= 0) {
    // Killed after her fall and before the end wrote a file: the log, flushed first thing
    // at the end, brought her down again, and the end the re-execution passed over (a
    // resume ends no run) happens now.
    game.EndRun();
  }
  return checked;
}

void CGameRecords::RestartFloorLog(SGameResource& game) { ::RestartFloorLog(game); }

int CGameRecords::StartResume(SGameResource& game) { return ::StartResume(game); }

bool CGameRecords::ContinueAtRunStart(SGameResource& game) { return ::ContinueAtRunStart(game); }

bool CGameRecords::RecoverFailedResume(SGameResource& game, bool logLoaded) {
  return ::RecoverFailedResume(game, logLoaded) == EResumeRecovery::kRestartFloor;
}

int CGameRecords::MakeReplayFromSave(SGameResource& game) { return ::MakeReplayFromSave(game); }

int CGameRecords::KeepReplay(const std::string& fileName) { return ::KeepReplay(fileName); }

std::vector<std::pair<std::string, std::string>> CGameRecords::ReadPendingReplays() {
  std::vector<std::pair<std::string, std::string>> list;
  ::ReadPendingReplays(list);
  return list;
}
