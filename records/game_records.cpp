#include "records/game_records.h"

#include <cstdio>

#include "game/game_resource.h"
#include "platform/sjis.h"
#include "records/ranking_list.h"
#include "shell/archive.h"
#include "shell/check_value.h"
#include "shell/error_log.h"
#include "shell/file.h"
#include "tables/dungeon_data.h"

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
  const std::string body = GetSaveBodyPath(game);
  CSerialize archive;
  game.WriteSaveBody(archive, false);
  if (body.empty() || archive.SaveFile(body) != 0) {
    ShowErrorBox(SJ("セーブデータの保存に失敗しました。"));
    return 1;
  }
  CSerialize header;
  header.SetStoring(true);
  uint32_t version = static_cast<uint32_t>(game.saveVersion);
  header.Serialize(version);
  game.SerializeSaveHeader(header);
  AppendSaveCrc(header.GetBuffer());
  header.SaveFile(body.substr(0, body.size() - 5) + ".head");  // not reported
  return 0;
}

void CGameRecords::FinishFloorPlayData(SGameResource& game) {
  game.floorPlayData->AddInto(*game.runPlayData);
}

void CGameRecords::AddPendingReplay(const std::string& fileName, const std::string& title) {
  std::vector<std::string> lines;
  CFile file;
  if (file.Read(kPendingReplayList) == 0) {
    std::string line;
    while (file.ReadLine(line) == 0)
      if (!line.empty()) lines.push_back(line);
  }
  lines.push_back(fileName + "," + title);
  while (static_cast<int>(lines.size()) > kPendingReplayLimit) lines.erase(lines.begin());
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  WriteFileAtomic(kPendingReplayList, text.data(), text.size());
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
  archive.SaveFile(kEditRecordsPath);
}

int CGameRecords::InsertRanking(SGameResource&, const IRankingData& entry) {
  const auto* own = dynamic_cast<const SRankingData*>(&entry);
  if (own == nullptr) return -1;
  CRankingList list;
  return list.InsertEntry(*own);
}
