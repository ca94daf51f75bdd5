/*
 * Turns stored play records into text files, for one run or for the totals. ExportPlayData looks
 * at the slot, the dungeon and the path to refuse the request or to pick ExportRun or
 * ExportTotals. Both build a bounded name, open it through OpenOutput, let each SPlayData print
 * itself with WriteText, close the file and then show a notice. ExportRun reads its records back
 * from disk, while ExportTotals prints those the game state already holds.
 */
#include "records/play_data_export.h"

#include <cstdio>
#include <cstdlib>

#include "characters/monster_definition.h"
#include "game/game_resource.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "records/play_data.h"
#include "shell/file.h"
#include "tables/dungeon_data.h"

namespace {

void Notice(const std::string& text) {
  platform::ShowMessageBox(text, SJ("プレイデータ出力"), platform::MessageBoxButtons::kOk,
                           platform::MessageBoxIcon::kInformation);
}

// A run of digits after an optional "-"; -1 when it starts with no digit.
int LeadingNumber(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return -1;
  int value = 0;
  // Stopping once the value reaches 100000000 keeps the result at 999999999 or less, which fits an
  // int. "-05x" gives -5.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000000; ++i)
    value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

// The search restarts at the front after each erase, so a match formed by an erase goes too.
// `part` must not be empty, or the loop would never end.
std::string RemoveAll(std::string text, const std::string& part) {
  for (size_t at; (at = text.find(part)) != std::string::npos;) text.erase(at, part.size());
  return text;
}

// Opens a file of the game's folder for the export: a temporary file renamed over the
// target on Close.
FILE* OpenOutput(CFile& file, const std::string& name) {
  // The name contains the player's name, so it is checked before it becomes a path. The stream
  // belongs to `file`, which must outlive its use.
  if (!SDungeonData::IsSafeDungeonName(name)) return nullptr;
  return file.Open(name, "w") == 0 ? file.GetStream() : nullptr;
}

int ExportRun(SGameResource& game, const std::string& path, const SPlayExportOptions& options) {
  const bool edit = game.editDungeon != 0;
  const int counter = edit ? game.editReplayCounter : game.replayCounter;
  char buffer[64];
  // Slot 3, player "A" and counter 12 give "03A0012.txt", or "r03A0012.txt" when a replay folder
  // is set.
  std::snprintf(buffer, sizeof buffer, game.replayFolder.empty() ? "%02d" : "r%02d", game.saveSlot);
  char number[16];
  std::snprintf(number, sizeof number, "%04d.txt", counter);
  const std::string name = BoundedFileName(buffer + game.playerName + number);
  CFile out;
  FILE* file = OpenOutput(out, name);
  if (file == nullptr) return 1;

  WriteFormatted(file, SJ("%02d %s %d回目\n").c_str(), game.saveSlot, game.playerName.c_str(), counter);
  WriteFormatted(file, SJ("ダンジョン名:%s").c_str(), game.dungeonName.c_str());
  if (edit) WriteFormatted(file, "%s", SJ(" (エディットダンジョン)").c_str());
  WriteFormatted(file, "\n");
  if (options.playerChoiceEnabled)
    WriteFormatted(file, SJ("プレイヤー:%s\n").c_str(), GetCompanionName(game.playerCharacter).c_str());
  if (!game.party.empty()) {
    std::string line = SJ("仲間:");
    bool first = true;
    for (uint8_t code : game.party) {
      if (!first) line += " , ";
      line += GetCompanionName(code);
      first = false;
    }
    WriteFormatted(file, "%s\n", line.c_str());
  }
  WriteFormatted(file, "\n");

  const std::string folder = RemoveAll(path, ".rpl");
  CFile list;
  if (list.Read(folder + "\\list.txt") == 0) {
    // Floor records are held back so that they follow the result records, whatever order the list
    // has.
    std::vector<std::string> floors;
    std::string line;
    while (list.ReadLine(line) == 0) {
      if (line.find(".ply") == std::string::npos) continue;
      // Lines name files inside the package only.
      if (!SDungeonData::IsSafeDungeonName(line)) continue;
      if (line.compare(0, 6, "result") == 0) {
        WriteSeparator(file);
        SPlayData record;
        if (record.ReadFile(folder + "\\" + line) == 0 && record.WriteText(file, false, game) != 0) return 1;
      } else {
        floors.push_back(line);
      }
    }
    for (const std::string& entry : floors) {
      SPlayData record;
      // Reading comes before the separator, so an unreadable floor record leaves nothing in the
      // output.
      if (record.ReadFile(folder + "\\" + entry) != 0) continue;
      WriteSeparator(file);
      // The first four characters are the floor and the next two the sub-floor: "000502.ply" gives
      // 5 and 2. For "0005.ply" the second part is ".p", which gives -1 and prints no sub-floor.
      const int floor = LeadingNumber(entry.substr(0, 4));
      const int sub = entry.size() > 4 ? LeadingNumber(entry.substr(4, 2)) : -1;
      WriteFormatted(file, SJ("★%d階").c_str(), floor);
      if (sub > 0) WriteFormatted(file, SJ("(B%d階)").c_str(), sub);
      if (record.WriteText(file, true, game) != 0) return 1;
      WriteFormatted(file, "\n");
    }
  }
  out.Close();
  Notice(name + SJ("に出力しました。"));
  return 0;
}

int ExportTotals(SGameResource& game, const SPlayExportOptions& options) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", game.saveSlot);
  const std::string name = BoundedFileName(buffer + game.playerName + ".txt");
  CFile out;
  FILE* file = OpenOutput(out, name);
  if (file == nullptr) return 1;
  SPlayData grand;
  // The clamp keeps the index within 0 to 3, so code 0 is printed even when the option is
  // negative.
  const int last = std::min(std::max(options.unlockedCompanions, 0), 3);
  for (int code = 0; code <= last; ++code) {
    WriteSeparator(file);
    if (options.playerChoiceEnabled)
      WriteFormatted(file, SJ("★%s\n\n").c_str(), GetCompanionName(code).c_str());
    const SPlayData& total = *game.characterPlayData[code];
    if (total.WriteText(file, false, game) != 0) return 1;
    WriteFormatted(file, "\n");
    if (options.playerChoiceEnabled) grand.Add(total);
  }
  if (options.playerChoiceEnabled) {
    WriteSeparator(file);
    WriteFormatted(file, "%s", SJ("★総合記録\n\n").c_str());
    if (grand.WriteText(file, false, game) != 0) return 1;
  }
  out.Close();
  Notice(name + SJ("に出力しました。"));
  return 0;
}

}  // namespace

std::string BoundedFileName(const std::string& name) {
  // A Shift JIS character can take two bytes, so a plain cut at byte 63 could leave half of one.
  return name.substr(0, sjis::ClampToCharBoundary(name, 63));
}

int ExportPlayData(SGameResource& game, const std::string& path, const SPlayExportOptions& options) {
  if (game.saveSlot == -1) {
    Notice(SJ("ゲームプレイ中かリプレイ再生中のみ出力できます"));
    return 0;
  }
  // There is no current run to print here, so a request with a path is refused, while the totals
  // can still be written.
  if (game.dungeonName.empty() || game.IsStorageRun()) {
    if (!path.empty()) {
      Notice(SJ("現在のプレイデータはありません"));
      return 0;
    }
    return ExportTotals(game, options);
  }
  return path.empty() ? ExportTotals(game, options) : ExportRun(game, path, options);
}
