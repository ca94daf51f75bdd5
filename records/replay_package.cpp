#include "records/replay_package.h"

#include <cstdio>
#include <filesystem>

#include "game/game_resource.h"
#include "platform/sjis.h"
#include "records/action_log.h"
#include "records/data_folder.h"
#include "records/game_records.h"
#include "records/play_data.h"
#include "records/ranking_data.h"
#include "shell/archive.h"
#include "shell/check_value.h"
#include "shell/error_log.h"
#include "shell/file.h"
#include "shell/pack_writer.h"
#include "shell/settings_file.h"
#include "shell/temp_files.h"
#include "tables/dungeon_data.h"
#include "tables/stored_copy.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPendingList = "temp\\list.txt";
constexpr size_t kPendingLimit = 5;

// A pending line names a package of the work folder by one plain file name.
bool IsPlainReplayName(const std::string& name) {
  return HasReplaySuffix(name) && name.size() > 4 && SDungeonData::IsSafeDungeonName(name);
}

std::string NameOfLine(const std::string& line) { return line.substr(0, line.find(',')); }

std::vector<std::string> ReadPendingLines() {
  std::vector<std::string> lines;
  CFile file;
  if (file.Read(kPendingList) != 0) return lines;
  std::string line;
  while (file.ReadLine(line) == 0)
    if (!line.empty() && IsPlainReplayName(NameOfLine(line))) lines.push_back(line);
  return lines;
}

void WritePendingLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  if (WriteFileAtomic(kPendingList, text.data(), text.size()) != 0) LogFailure("the pending replay list could not be written");
}

// Moves a file, replacing the target; across file systems the bytes are copied (and
// flushed) before the source goes. 0 moved.
int MoveReplacing(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::rename(ToNativePath(from), ToNativePath(to), ec);
  if (!ec) return 0;
  CFile source;
  std::vector<uint8_t> bytes;
  if (source.ReadInto(from, bytes) != 0 || source.IsFromPack()) return 1;
  if (WriteFileAtomic(to, bytes.data(), bytes.size()) != 0) return 1;
  CFile().DeleteFile(from);
  return 0;
}

}  // namespace

std::string GetRunFolder(const SGameResource& game, int slot) {
  char text[32];
  std::snprintf(text, sizeof text, game.editDungeon != 0 ? "temp\\edit%04d" : "temp\\%04d", slot);
  return text;
}

std::string FloorFileStem(int floor, int subFloor) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d", floor, subFloor);
  return text;
}

std::string GetReplayFileName(const SGameResource& game, bool previous) {
  char text[64];
  if (game.editDungeon != 0) {
    std::snprintf(text, sizeof text, "edit%04d%04d.rpl", game.saveSlot,
                  game.editReplayCounter - (previous ? 1 : 0));
    return text;
  }
  if (!game.playerName.empty() && !SDungeonData::IsSafeDungeonName(game.playerName)) return {};
  std::snprintf(text, sizeof text, "%04d", game.saveSlot);
  std::string name = text + game.playerName;
  std::snprintf(text, sizeof text, "%04d.rpl", game.replayCounter - (previous ? 1 : 0));
  return name + text;
}

bool HasReplaySuffix(std::string_view path) {
  return path.size() >= 4 && LowerAscii(path.substr(path.size() - 4)) == ".rpl";
}

int RunFolderSlot(const SGameResource& game) {
  // The ranking entry names the slot of a built-in run; an edit run's entry carries 0
  // there, so its own slot is taken.
  int slot = game.saveSlot;
  if (game.editDungeon == 0 && game.ranking->SlotNumber >= 0) slot = game.ranking->SlotNumber;
  return slot;
}

namespace {

// The bytes of "<run folder>\\ranking" for the entry: version 0 is the entry alone;
// version 1, written once the run's end check was taken, adds that check value (u64)
// after it. Both end with the save CRC.
std::vector<uint8_t> RunRankingEntryBytes(SGameResource& game) {
  CSerialize ranking;
  ranking.SetStoring(true);
  uint32_t version = game.runEndCheckTaken ? kRunEndEntryVersion : 0;
  ranking.Serialize(version);
  ranking.Serialize(static_cast<IArchive&>(*game.ranking));
  if (game.runEndCheckTaken) {
    uint64_t check = game.runEndCheck;
    ranking.Serialize(check);
  }
  AppendSaveCrc(ranking.GetBuffer());
  return std::move(ranking.GetBuffer());
}

}  // namespace

int WriteRunRankingEntry(SGameResource& game, int slot) {
  const std::string folder = GetRunFolder(game, slot);
  std::error_code ec;
  if (!fs::is_directory(ToNativePath(folder), ec)) return 1;
  return CFile().WriteBytes(folder + "\\ranking", RunRankingEntryBytes(game)) == 0 ? 0 : 1;
}

bool ReadRunEnd(const SGameResource& game, int slot, SRankingData& entry) {
  CSerialize ranking;
  if (ranking.LoadFile(GetRunFolder(game, slot) + "\\ranking") != 0) return false;
  if (!VerifyAndStripCrc(ranking.GetBuffer())) return false;
  ranking.SetStoring(false);
  uint32_t version = 0;
  ranking.Serialize(version);
  SRankingData read;
  read.Serialize(ranking);
  if (ranking.IsFailed() || version > kRunEndEntryVersion || read.EndCause < 0) return false;
  entry = std::move(read);
  return true;
}

bool ReadRecordedEndCheck(const std::string& folder, uint64_t& check) {
  CSerialize ranking;
  if (ranking.LoadFile(folder + "\\ranking") != 0) return false;
  if (!VerifyAndStripCrc(ranking.GetBuffer())) return false;
  ranking.SetStoring(false);
  uint32_t version = 0;
  ranking.Serialize(version);
  if (version != kRunEndEntryVersion) return false;
  SRankingData read;
  read.Serialize(ranking);
  uint64_t value = 0;
  ranking.Serialize(value);
  if (ranking.IsFailed()) return false;
  check = value;
  return true;
}

namespace {

std::string TableCopyPath(const std::string& folder, const SDungeonData& table) {
  return folder + "\\" + table.GetFileName();
}

// The run folder is always a folder of plain files: a pack under its name (what an end cut
// short left on its way to the replay package) never stands in for the copies, or a new
// run in the slot would take an earlier run's tables for its own.
bool IsWholeCopySet(const std::string& folder, const SGameResource& game) {
  CFile header;
  return header.ReadPlain(TableCopyPath(folder, game.dungeonData.header)) == 0 && header.GetSize() > 0;
}

}  // namespace

int WriteRunTableCopies(SGameResource& game, std::string& failedPath) {
  const std::string folder = GetRunFolder(game, game.saveSlot);
  if (IsWholeCopySet(folder, game)) return 0;
  if (EnsureFolder(folder) != 0) {
    failedPath = folder;
    return 1;
  }
  for (int index : {SDungeonTables::kBase, SDungeonTables::kFloor, SDungeonTables::kItem,
                    SDungeonTables::kMonster, SDungeonTables::kMonsterHouse,
                    SDungeonTables::kItemConfig, SDungeonTables::kAbilityConfig,
                    SDungeonTables::kMonsterConfig, SDungeonTables::kHeader}) {
    SDungeonData& table = game.dungeonData.Table(index);
    // A table the dungeon lacks has no copy; its load fails from the copies as it does from
    // the dungeon's files.
    if (!table.HoldText(game)) continue;
    const std::string bytes = EncodeStoredCopy(table.GetStoredLines());
    const std::string path = TableCopyPath(folder, table);
    if (WriteFileAtomic(path, bytes.data(), bytes.size()) != 0) {
      failedPath = path;
      return 1;
    }
  }
  return 0;
}

std::string RunTableCopyFolder(const SGameResource& game) {
  if (game.saveSlot < 0 || game.dungeonName.empty()) return std::string();
  const std::string folder = GetRunFolder(game, game.saveSlot);
  return IsWholeCopySet(folder, game) ? folder : std::string();
}

int PackReplay(SGameResource& game, std::string& outPath, bool deleteFolder) {
  // The floor's log goes into the package whole: the appends it holds are written first.
  ActionLogOf(game).WriteHeldAppends();
  const int slot = RunFolderSlot(game);
  const std::string folder = GetRunFolder(game, slot);
  std::error_code ec;
  if (!fs::is_directory(ToNativePath(folder), ec)) return -1;

  // The files below do not stop the packaging when one cannot be written; the package then
  // lacks that file, as the log says. Each goes into the package from the bytes written
  // here rather than read back from the folder; what stays in the folder after the
  // packaging (the ranking entry, which a restart after a kill reads, the rules, the play
  // record and the listing) is written there as before.
  std::vector<SPackMemberBytes> held;
  auto writeHeld = [&](const char* name, std::vector<uint8_t> bytes) {
    if (CFile().WriteBytes(folder + "\\" + name, bytes) != 0) return 1;
    held.push_back({name, std::move(bytes)});
    return 0;
  };
  if (writeHeld("ranking", RunRankingEntryBytes(game)) != 0)
    LogFailure("the run's ranking entry could not be written");
  if (writeHeld("rule.cfg", game.specialRule.FileBytes()) != 0) LogFailure("the run's special rules could not be written");
  if (writeHeld("result.ply", game.runPlayData->FileBytes(false)) != 0)
    LogFailure("the run's play record could not be written");
  // The table copies are packed from memory (the run's tables as it read them, which are
  // the copies it wrote when it started). A run folder holding the whole set keeps it: a
  // suspended run packed from its save goes on reading them, and a kill during the end
  // leaves them for the run brought back. Otherwise the folder only gets an empty file
  // under each name, put in place as the copies always were and in their order, so that
  // the listing below names and orders the folder's files as it always did; those go once
  // the package is made.
  const bool keepCopies = IsWholeCopySet(folder, game);
  for (int index = 0; index < SDungeonTables::kCount; ++index) {
    const SDungeonData& table = game.dungeonData.Table(index);
    if (table.GetSourceKey().empty()) continue;
    const std::string name = table.GetFileName();
    if (!keepCopies && ReplaceWithEmptyFile(ToNativePath(folder + "\\" + name)) != 0) {
      LogFailure("dungeon table %d could not be copied", index);
      continue;
    }
    const std::string bytes = EncodeStoredCopy(table.GetStoredLines());
    held.push_back({name, std::vector<uint8_t>(bytes.begin(), bytes.end())});
  }

  // One listing serves the listing file and the packing.
  std::vector<SFolderEntry> entries;
  ListFolder(ToNativePath(folder), entries);
  std::string listing = ".\r\n..\r\n";
  for (const SFolderEntry& e : entries) listing += sjis::FromUtf8(e.name) + "\r\n";
  if (writeHeld("list.txt", std::vector<uint8_t>(listing.begin(), listing.end())) != 0)
    LogFailure("the run folder's listing could not be written");

  int result = 0;
  if (WritePack(folder, PackMagic::kPackOrld, entries, held) != 0) {
    result = 1;
  } else {
    const std::string target = std::string(GetTempFolder()) + "\\" + GetReplayFileName(game, false);
    if (GetReplayFileName(game, false).empty() || MoveReplacing(folder + ".dat", target) != 0) {
      result = 2;
    } else {
      outPath = target;
    }
  }

  if (deleteFolder) {
    DeleteFolderFiles(folder, false);
  } else if (!keepCopies) {
    for (int index = 0; index < SDungeonTables::kCount; ++index)
      game.dungeonData.Table(index).DeleteFile(folder);
  }
  game.actionLog->Reset();
  return result;
}

void ReadPendingReplays(std::vector<std::pair<std::string, std::string>>& list) {
  list.clear();
  for (const std::string& line : ReadPendingLines()) {
    const size_t comma = line.find(',');
    list.emplace_back(line.substr(0, comma),
                      comma == std::string::npos ? std::string() : line.substr(comma + 1));
  }
}

void RemovePendingReplay(const std::string& fileName) {
  std::vector<std::string> lines;
  for (const std::string& line : ReadPendingLines())
    if (NameOfLine(line) != fileName) lines.push_back(line);
  WritePendingLines(lines);
}

int KeepReplay(const std::string& fileName) {
  if (!IsPlainReplayName(fileName)) return 1;
  EnsureFolder("replay");
  if (MoveReplacing(std::string(GetTempFolder()) + "\\" + fileName, "replay\\" + fileName) != 0)
    return 1;
  RemovePendingReplay(fileName);
  return 0;
}

void PrepareReplayEntry(SGameResource& game) {
  SRankingData& entry = *game.ranking;
  entry.SlotNumber = game.saveSlot;
  entry.ReplayNumber = game.replayCounter;
  entry.PlayerName = game.playerName;
  entry.Floor = static_cast<int16_t>(game.floor);
  entry.SubFloor = static_cast<int16_t>(game.subFloor);
  entry.SecondSeed = static_cast<int16_t>(game.secondSeed);
  entry.RunSeed = static_cast<int32_t>(game.runSeed);
  entry.EndCause = -1;
  game.runTablesFolder = RunTableCopyFolder(game);
  for (int index = 0; index < SDungeonTables::kCount; ++index)
    game.dungeonData.Table(index).Load(game, game.TableCopyFolder());
}

int MakeReplayFromSave(SGameResource& game) {
  if (CGameRecords::LoadSave(game) != 0) return 1;
  PrepareReplayEntry(game);
  std::string path;
  if (PackReplay(game, path, false) != 0) return 2;
  return KeepReplay(GetReplayFileName(game, false)) == 0 ? 0 : 3;
}
