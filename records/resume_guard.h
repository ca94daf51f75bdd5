// The resume guard. A suspended run is resumed by loading the slot's body (written at the
// start of the floor) and re-executing the floor's action log at full speed; that rebuilds
// the state the player left only when body and log are the pair written together. Per
// slot a stamp of the pair, the log's running checksum plus the body's save CRC, is kept
// in "save\main.cfg" (mirrored in the per-user store). At the end of a resume the stamp is
// compared with the pair that was used; a stale, foreign or missing pair gives the run up.
#pragma once

#include <cstdint>

struct SGameResource;

// The stamp table's key of the slot: the slot, plus 0xFFFF in an edit dungeon.
int32_t ResumeStampKey(const SGameResource& game);
// The stamp of the pair in use: the log's checksum plus the last body's save CRC.
int32_t CurrentResumeStamp(const SGameResource& game);

// Replaces the slot's stamp with {pending, the stamp of the point the files hold} (the save
// on disk and its floor's log as far as it reached its file, CActionLog::GetKeptChecksum)
// and saves "main.cfg": 0 stored, and that point is where the run stands; 3 stored, but
// the point is an earlier one (this floor's start is not saved, or words of the log are
// not in its file); 1 nothing stored (the log is closed, or no log of the save's floor is
// in its file); 2 "main.cfg" could not be written.
[[nodiscard]] int StoreResumeStamp(SGameResource& game, bool pending);
// Outside a resume: 0, nothing changed. Else the resume ends first (normal play, the
// message window out of its fast mode, auto-turn restored, a 64-frame fade-in pending),
// then: 1 the slot has no stamp; 0 the stamp is not pending; 2 the pair differs from the
// stamp (the stamp stays pending); 0 after storing the stamp as not pending.
int CheckResumeStamp(SGameResource& game);
// Closes the log, starts the floor's log anew (empty) and stores a pending stamp, so the
// slot resumes at the floor's start.
void RestartFloorLog(SGameResource& game);

// Starts a resume of the loaded slot's suspended floor: loads the body and the floor's
// log and sets the resume play mode. 0 started; 1 the body cannot be read or is refused
// ("セーブデータが読み込めませんでした。"); 2 the log is missing or refused (its own box
// was shown; the play mode is left normal); 3 the body is its run's set-up save whose
// first floor start was not written whole, and the run is ready to enter that floor in
// normal play (ContinueAtRunStart).
int StartResume(SGameResource& game);

// True when the loaded slot's body is its run's set-up save (written before the run's first
// floor start) and that start was not written whole: the program was stopped after the
// set-up save and before the floor start's own save. The run folder then lists no floor
// but the body's, and either holds neither its snapshot nor its log, or holds an intact
// snapshot that is not the body's state. A floor-start body always has its snapshot (the
// snapshot is written first); a damaged snapshot is no trace of a stop and is left to the
// resume as before.
bool IsRunSetupSave(SGameResource& game);
// For such a body: the remains of the unfinished floor start (snapshot, log, floor index)
// go, and the run is made ready to enter its first floor in normal play exactly as the new
// run was (its tables: the run's copies when they were written whole, else the dungeon's
// files it read). True then; false, nothing changed, for any other body.
bool ContinueAtRunStart(SGameResource& game);
// After the slot's body was written again outside a run (its player renamed at the title):
// the slot's stamp moves from the body it was stored with, whose save CRC was
// `previousBodyCrc`, to the body just written (`LastSaveCrc` now), by the difference of the
// two. A pair that matched before matches after, and one that did not (a body changed behind
// the game's back, a foreign log) still does not. The blank stamp of a run whose first floor
// start is not written stays as it is. 0 carried or nothing to carry; 1 "main.cfg" could not
// be written (the stamp held in memory is the old one again).
[[nodiscard]] int CarryResumeStamp(SGameResource& game, uint32_t previousBodyCrc);
// Before a new run's set-up save: the slot's stamp is stored as not pending (the slot holds
// no suspended run from here on), so a floor start cut short between its save and its
// stamp continues from that save instead of meeting an older run's stamp. A stamp that
// cannot be stored is told ("セーブデータの保存に失敗しました。" and the settings file).
void ClearPendingResumeStamp(SGameResource& game);

// What the dungeon scene does after a resume went wrong.
enum class EResumeRecovery {
  kRestartFloor,  // the pair matched: the floor restarts from its snapshot, back to the title
  kAbandonRun,    // no stamp, a foreign pair or no log: the run is given up
};
// `checkResult` is CheckResumeStamp's answer; `logLoaded` whether the floor's log could be
// loaded at all. A position mismatch with a matching pair also restarts the floor.
EResumeRecovery ChooseResumeRecovery(int checkResult, bool logLoaded);

// Recovers from a failed resume: the rest of the log is dropped, the stamp decides. With a
// matching pair "中断データのロードに失敗しました。\nこのフロアの最初から再開します。",
// the floor's log restarts and kRestartFloor is returned (the caller goes to the title).
// Otherwise "中断データのロードに失敗しました。" and the run is given up as an abandonment
// (end cause 2) and ended once; the camp is requested and kAbandonRun returned.
EResumeRecovery RecoverFailedResume(SGameResource& game, bool logLoaded);
