#include "records/resume_guard.h"

#include <optional>

#include "game/death_causes.h"
#include "game/game_resource.h"
#include "platform/sjis.h"
#include "records/action_log.h"
#include "records/game_records.h"
#include "records/replay_package.h"
#include "records/snapshot_fields.h"
#include "shell/archive.h"
#include "shell/check_value.h"
#include "shell/error_log.h"
#include "shell/file.h"
#include "shell/settings_file.h"

int32_t ResumeStampKey(const SGameResource& game) {
  return game.saveSlot + (game.editDungeon != 0 ? 0xFFFF : 0);
}

int32_t CurrentResumeStamp(const SGameResource& game) {
  const CActionLog& log = *game.actionLog;
  return static_cast<int32_t>(log.GetChecksum() + game.lastSaveCrc);
}

int StoreResumeStamp(SGameResource& game, bool pending) {
  const CActionLog& log = ActionLogOf(game);
  if (log.IsClosed()) return 1;
  // The stamp names the point the files hold, which a continue comes back to: the save on
  // disk (a save that failed leaves its CRC as it was) with its floor's log as far as it
  // reached its file. Without such a log the slot's stamp stays as it is.
  const std::optional<uint32_t> kept = log.GetKeptChecksum();
  if (!kept) return 1;
  SGlobalConfig& config = GetGlobalConfig();
  config.ResumeStamps[ResumeStampKey(game)] = SResumeStamp{pending, static_cast<int32_t>(*kept + game.lastSaveCrc)};
  if (config.Save() != 0) return 2;
  return log.IsWhollyKept() ? 0 : 3;
}

int CheckResumeStamp(SGameResource& game) {
  if (game.playMode != SGameResource::kPlayModeResume) return 0;
  // The message window leaves its fast mode with the play mode: from here on what is
  // posted is shown, also when an action (a fall, a collapse) ended the resume mid-log.
  game.playMode = SGameResource::kPlayModeNormal;
  game.messages.historyOnly = false;
  game.pendingFadeFrames = 64;
  const SGlobalConfig& config = GetGlobalConfig();
  const auto found = config.ResumeStamps.find(ResumeStampKey(game));
  if (found == config.ResumeStamps.end()) return 1;
  if (!found->second.Pending) return 0;
  if (found->second.Stamp != CurrentResumeStamp(game)) return 2;
  if (StoreResumeStamp(game, false) != 0) LogFailure("the resume stamp could not be stored");
  return 0;
}

void RestartFloorLog(SGameResource& game) {
  CActionLog& log = ActionLogOf(game);
  log.Close();
  log.StartFloorLog(game);
  if (StoreResumeStamp(game, true) != 0) LogFailure("the resume stamp could not be stored");
}

int StartResume(SGameResource& game) {
  if (CGameRecords::LoadSave(game) != 0) {
    ShowErrorBox(SJ("セーブデータが読み込めませんでした。"));
    return 1;
  }
  if (game.replayFolder.empty() && ContinueAtRunStart(game)) return 3;
  if (game.replayFolder.empty()) game.playMode = SGameResource::kPlayModeResume;
  // The log is played again against the tables the run started with, not the dungeon's
  // files as they stand now (an author may have saved them since).
  game.runTablesFolder = RunTableCopyFolder(game);
  if (ActionLogOf(game).LoadResumeLog(game.saveSlot, static_cast<int>(game.floor), game.subFloor,
                                      game.editDungeon != 0))
    return 2;
  return 0;
}

bool IsRunSetupSave(SGameResource& game) {
  if (game.saveSlot < 0 || game.dungeonName.empty() || game.IsStorageRun()) return false;
  // A run's set-up clears the slot's stamp to a blank one and its first floor start stores
  // a stamp of its own: only a blank stamp can mean the program stopped between the two.
  // (A save from before the blank stamp, or one a load reads back differently from its
  // snapshot for other reasons, is continued or given up as it always was.)
  const SGlobalConfig& config = GetGlobalConfig();
  const auto stamp = config.ResumeStamps.find(ResumeStampKey(game));
  if (stamp == config.ResumeStamps.end() || !(stamp->second == SResumeStamp{false, 0})) return false;
  const std::string folder = GetRunFolder(game, game.saveSlot);
  const std::string stem = folder + "\\" + FloorFileStem(game.floor, game.subFloor);
  // A later floor's body follows a floor start that was written whole: the index lists
  // the floors before it.
  const uint32_t own = (static_cast<uint32_t>(game.floor) << 16) | (static_cast<uint32_t>(game.subFloor) & 0xFFFFu);
  CFile index;
  if (index.Read(folder + "\\floor") == 0) {
    const uint8_t* p = index.GetMemory();
    for (uint32_t i = 0; i + 4 <= index.GetSize(); i += 4) {
      const uint32_t key = uint32_t{p[i]} | (uint32_t{p[i + 1]} << 8) | (uint32_t{p[i + 2]} << 16) |
                           (uint32_t{p[i + 3]} << 24);
      if (key != own) return false;
    }
  }
  CFile logFile;
  const bool hasLog = logFile.Read(stem + ".act") == 0;
  CFile snapshotFile;
  if (snapshotFile.Read(stem + ".flr") != 0) return !hasLog;
  std::vector<uint8_t> recorded(snapshotFile.GetMemory(), snapshotFile.GetMemory() + snapshotFile.GetSize());
  std::vector<uint8_t> checked = recorded;
  if (!VerifyAndStripCrc(checked)) return false;
  // The body and its floor's snapshot are the same state apart from what a body is stamped
  // with when written (its time, the play time).
  std::vector<CSerialize::SLabel> labels;
  const std::vector<uint8_t> now = LabelledSnapshotBody(game, labels);
  size_t differAt = 0;
  std::string field;
  return !CompareSnapshotBodies(now, labels, recorded.data(), recorded.size(), differAt, field);
}

bool ContinueAtRunStart(SGameResource& game) {
  if (!IsRunSetupSave(game)) return false;
  const std::string folder = GetRunFolder(game, game.saveSlot);
  const std::string stem = folder + "\\" + FloorFileStem(game.floor, game.subFloor);
  CFile files;
  for (const std::string& path : {stem + ".flr", stem + ".act", folder + "\\floor"}) files.DeleteFile(path);
  LogFailure("slot %d was stopped before its run's first floor start was written; the floor starts again",
             game.saveSlot);
  game.playMode = SGameResource::kPlayModeNormal;
  game.runTablesFolder = RunTableCopyFolder(game);
  game.StartRun();
  game.OpenSetUpRun();
  return true;
}

void ClearPendingResumeStamp(SGameResource& game) {
  if (game.saveSlot < 0) return;
  SGlobalConfig& config = GetGlobalConfig();
  const auto found = config.ResumeStamps.find(ResumeStampKey(game));
  // The blank stamp marks a run set up whose first floor start is not written yet.
  if (found != config.ResumeStamps.end() && found->second == SResumeStamp{false, 0}) return;
  const std::optional<SResumeStamp> previous =
      found != config.ResumeStamps.end() ? std::optional<SResumeStamp>(found->second) : std::nullopt;
  config.ResumeStamps[ResumeStampKey(game)] = SResumeStamp{false, 0};
  if (config.FilePath.empty() || config.Save() == 0) return;
  LogFailure("the resume stamp of slot %d could not be stored", game.saveSlot);
  // The stamps held stay those of the file, so the next run's set-up writes the blank one
  // again instead of finding it held already.
  if (previous) config.ResumeStamps[ResumeStampKey(game)] = *previous;
  else config.ResumeStamps.erase(ResumeStampKey(game));
  // Without the blank stamp on disk a program stopped before the run's first floor start
  // gives the run up instead of starting that floor again: the player is told now, as for
  // the save's other files.
  ShowErrorBox(SJ("セーブデータの保存に失敗しました。") + "\n" + ShownPath(config.FilePath));
}

int CarryResumeStamp(SGameResource& game, uint32_t previousBodyCrc) {
  if (game.saveSlot < 0 || previousBodyCrc == game.lastSaveCrc) return 0;
  SGlobalConfig& config = GetGlobalConfig();
  const auto found = config.ResumeStamps.find(ResumeStampKey(game));
  if (found == config.ResumeStamps.end() || found->second == SResumeStamp{false, 0}) return 0;
  // The stamp is the log's checksum plus the body's CRC: only the body's part changes, so
  // the log's part is never read or trusted here.
  const SResumeStamp kept = found->second;
  found->second.Stamp =
      static_cast<int32_t>(static_cast<uint32_t>(kept.Stamp) - previousBodyCrc + game.lastSaveCrc);
  if (config.Save() == 0) return 0;
  found->second = kept;
  LogFailure("the resume stamp of slot %d could not be carried to its renamed save", game.saveSlot);
  return 1;
}

EResumeRecovery ChooseResumeRecovery(int checkResult, bool logLoaded) {
  return logLoaded && checkResult == 0 ? EResumeRecovery::kRestartFloor
                                       : EResumeRecovery::kAbandonRun;
}

EResumeRecovery RecoverFailedResume(SGameResource& game, bool logLoaded) {
  CActionLog& log = ActionLogOf(game);
  SActionRecord dropped;
  while (log.PeekKind() != 0) log.ReadAction(dropped);
  const EResumeRecovery recovery = ChooseResumeRecovery(CheckResumeStamp(game), logLoaded);
  // Whatever the stamp said, the fast re-execution is over.
  game.playMode = SGameResource::kPlayModeNormal;
  if (recovery == EResumeRecovery::kRestartFloor) {
    ShowErrorBox(SJ("中断データのロードに失敗しました。\nこのフロアの最初から再開します。"));
    RestartFloorLog(game);
    return recovery;
  }
  ShowErrorBox(SJ("中断データのロードに失敗しました。"));
  game.SetDeathCause(death_cause::kGivenUp, 0);
  game.EndRun();
  game.RequestReturnToCamp();
  return recovery;
}
