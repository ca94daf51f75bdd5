// What tests read of the game state's real action log: the commands it holds (written to
// its file or waiting for the next flush) decoded back, its checkpoints, and a log file
// loaded for reading as a resume or a replay reads one back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/action_record.h"
#include "game/game_resource.h"
#include "records/action_log.h"
#include "shell/file.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

namespace detail {

// The log's words after its file header: those written, then those waiting.
inline std::vector<uint32_t> LogWords(const CActionLog& log) {
  std::vector<uint32_t> words;
  const std::vector<uint32_t>& image = log.GetImage();
  if (image.size() > 4) words.assign(image.begin() + 4, image.end());
  words.insert(words.end(), log.GetPendingWords().begin(), log.GetPendingWords().end());
  return words;
}

inline bool IsCheckpoint(uint32_t word) { return (word & 0xFF) == CActionLog::kCheckpointByte; }

}  // namespace detail

// The commands the log holds, in their order; checkpoints are left out.
inline std::vector<SActionRecord> LoggedActions(const CActionLog& log) {
  const std::vector<uint32_t> words = detail::LogWords(log);
  std::vector<SActionRecord> records;
  for (size_t index = 0; index < words.size();) {
    if (detail::IsCheckpoint(words[index])) {
      ++index;
      continue;
    }
    records.push_back(DecodeAction(words, index));
  }
  return records;
}

// The records as the log gives them back: each with the fields its kind's words carry,
// and none of a kind the log leaves out (kind 0, unknown kinds).
inline std::vector<SActionRecord> AsLogged(const std::vector<SActionRecord>& records) {
  std::vector<uint32_t> words;
  for (const SActionRecord& record : records) EncodeAction(record, words);
  std::vector<SActionRecord> logged;
  for (size_t index = 0; index < words.size();) logged.push_back(DecodeAction(words, index));
  return logged;
}

// The checkpoints the log holds, written and waiting.
inline int LoggedCheckpoints(const CActionLog& log) {
  const std::vector<uint32_t> words = detail::LogWords(log);
  int count = 0;
  for (size_t index = 0; index < words.size();) {
    if (detail::IsCheckpoint(words[index])) {
      ++count;
      ++index;
    } else {
      index += ActionWordCount(words[index]);
    }
  }
  return count;
}

// Writes the records as the floor's log file into `dir` and loads it into `log` for
// reading, as a replay loads a floor's log: the next PeekKind is the first record's kind.
// False when the log refused the file.
inline bool LoadForReading(CActionLog& log, const TempDir& dir, const std::vector<SActionRecord>& records,
                           int slot = 0, int floor = 1, int subFloor = 0) {
  std::vector<uint32_t> words = {CActionLog::kMagic, static_cast<uint32_t>(slot), static_cast<uint32_t>(floor),
                                 static_cast<uint32_t>(subFloor)};
  for (const SActionRecord& record : records) EncodeAction(record, words);
  std::string bytes;
  for (uint32_t word : words)
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(word >> shift));
  char name[32];
  std::snprintf(name, sizeof name, "%04d%02d.act", floor, subFloor);
  dir.Write(name, bytes);
  return log.LoadFloorLog(dir.path().string(), slot, floor, subFloor) == 0;
}

// The game state's floor log started in a game folder of its own (a fresh folder, the
// base folder while this lives), so that its flushes reach its file: a flushed command
// leaves the waiting words for the file's image.
class CStartedLog {
 public:
  explicit CStartedLog(SGameResource& game) {
    std::string log = CActionLog::GetLogPath(game.saveSlot, game.floor, game.subFloor, game.editDungeon != 0);
    std::replace(log.begin(), log.end(), '\\', '/');
    std::filesystem::create_directories((dir_.path() / log).parent_path());
    SetBaseFolder(dir_.path().string() + "/");
    started_ = !game.actionLog->StartFloorLog(game);
  }
  ~CStartedLog() { SetBaseFolder(""); }
  CStartedLog(const CStartedLog&) = delete;
  CStartedLog& operator=(const CStartedLog&) = delete;
  bool started() const { return started_; }

 private:
  TempDir dir_;
  bool started_ = false;
};

}  // namespace testsupport
