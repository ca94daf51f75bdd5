#include "records/resume_guard.h"

#include "game/death_causes.h"
#include "game/game_resource.h"
#include "platform/sjis.h"
#include "records/action_log.h"
#include "records/game_records.h"
#include "records/replay_package.h"
#include "shell/error_log.h"
#include "shell/settings_file.h"

int32_t ResumeStampKey(const SGameResource& game) {
  return game.saveSlot + (game.editDungeon != 0 ? 0xFFFF : 0);
}

int32_t CurrentResumeStamp(const SGameResource& game) {
  const auto& log = dynamic_cast<const CActionLog&>(*game.actionLog);
  return static_cast<int32_t>(log.GetChecksum() + game.lastSaveCrc);
}

int StoreResumeStamp(SGameResource& game, bool pending) {
  if (ActionLogOf(game).IsClosed()) return 1;
  SGlobalConfig& config = GetGlobalConfig();
  config.ResumeStamps[ResumeStampKey(game)] = SResumeStamp{pending, CurrentResumeStamp(game)};
  return config.Save() == 0 ? 0 : 2;
}

int CheckResumeStamp(SGameResource& game) {
  if (game.playMode != SGameResource::kPlayModeResume) return 0;
  // The message window leaves its fast mode with the play mode: from here on what is
  // posted is shown, also when an action (a fall, a collapse) ended the resume mid-log.
  game.playMode = SGameResource::kPlayModeNormal;
  game.messages->historyOnly = false;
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
  if (game.replayFolder.empty()) game.playMode = SGameResource::kPlayModeResume;
  // The log is played again against the tables the run started with, not the dungeon's
  // files as they stand now (an author may have saved them since).
  game.runTablesFolder = RunTableCopyFolder(game);
  if (ActionLogOf(game).LoadResumeLog(game.saveSlot, static_cast<int>(game.floor), game.subFloor,
                                      game.editDungeon != 0))
    return 2;
  return 0;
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
