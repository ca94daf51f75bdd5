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

// 1 when the action log is closed (nothing stored); else replaces the slot's stamp with
// {pending, the current stamp}, saves "main.cfg" and returns 0 (2 when "main.cfg" could
// not be written).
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
// was shown; the play mode is left normal).
int StartResume(SGameResource& game);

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
