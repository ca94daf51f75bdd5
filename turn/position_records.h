// Position records: now and then, at a suspend and at shutdown, normal play writes the
// heroine's cell and facing into the floor's action log. A replay or a resume that
// executes such a record compares it with where its heroine stands, so a run that went
// off course is noticed where it happened instead of at the end of the floor.
#pragma once

#include "game/action_record.h"

struct SGameResource;

// Normal play only, with a save slot, outside the storage run, where the heroine waits for
// a command (a re-execution of the log stands there too, between the same two commands):
// logs a kind-44 record (b = y * 256 + x, c = the facing) and a kind-45 state check (c =
// the check value of the whole state), and remembers the floor's turn count in `lastTurn`.
void RecordPlayerPosition(SGameResource& game, int& lastTurn);
// The program closes (its window, a signal) with a run under way: the play time and where
// the heroine stands go into the floor's log, which is flushed, so that the next start can
// continue the run (the caller stores the pending resume stamp). The close may fall inside
// a command, which the continue finishes: no state check is logged, and a continue whose
// log ends with this position passes over a cell that differs.
void RecordRunAtClose(SGameResource& game);
// The dungeon scene's periodic record: every 100 turns of the floor.
constexpr int kPositionRecordTurns = 100;

// True when the record names the heroine's cell and facing. A mismatch in a replay shows
// "データが正しく記録されていません。" (the replay goes on).
bool CheckReplayPosition(SGameResource& game, const SActionRecord& record);
// The same for a state check record: true when its value is that of the state now.
bool CheckReplayState(SGameResource& game, const SActionRecord& record);
