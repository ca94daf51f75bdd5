// Floor snapshots and the opening of a replay. Every floor started in normal play leaves
// in the run folder a snapshot of the whole game state "%04d%02d.flr" (a save body written
// with the snapshot flag: no dungeon records, play totals, special rules or storage), the
// floor's action log "%04d%02d.act" and one word (floor << 16) | sub in the floor index
// "floor". A replay is such a folder packed into a package and opened again as a folder:
// each floor starts from its snapshot and is fed its logged commands.
#pragma once

#include <cstddef>
#include <string>

struct SGameResource;

// Creates the run folder when needed, writes the snapshot and then appends the floor's
// word to the index, so the index never lists a floor whose snapshot is not there: 0
// written; 1 the run folder cannot be made, or the snapshot not written (nothing listed;
// FloorStartNotSavedText is shown, naming the folder or the snapshot; a failed index write
// only shows "中断データが書き込めません" and goes on).
[[nodiscard]] int WriteFloorSnapshot(SGameResource& game);
// "中断データが保存できません", the file that could not be written (as the platform writes
// paths) and where a continue will come back.
std::string FloorStartNotSavedText(const std::string& path);
// A path as the platform writes it, for the player to read.
std::string ShownPath(const std::string& path);
// A floor drawn by hand that normal play reads from the dungeon's folder is copied into
// the run folder under its own file name, so the run's package carries it. 0 copied or
// nothing to copy; 1 the map could not be read or written.
int CopyFixedMapToRunFolder(SGameResource& game);
// Reads "<replay folder>\%04d%02d.flr" and then that floor's log: 0; 1 the snapshot
// cannot be read; 60 it is refused; 70 the floor's log is missing or refused.
int ReadFloorSnapshot(SGameResource& game, int floor, int subFloor);
// Opens a replay package (a path ending in ".rpl", any case): 0 opened; 1 not a ".rpl"
// path; 2 the first floor's snapshot (or its log) cannot be read; 3 no ranking entry. On
// failure no replay stays open. The caller sets the replay play mode.
int LoadReplay(SGameResource& game, const std::string& path);

// The next or previous recorded floor of the open replay into the replay target; false
// (after "この先のリプレイはありません" / "この前のリプレイはありません" when asked) when
// there is none, the target then unchanged.
bool SelectNextReplayFloor(SGameResource& game, bool message);
bool SelectPreviousReplayFloor(SGameResource& game, bool message);

// Ends a replay in progress: the run-end observer is told (the state the replay ends in),
// the end of the recording is checked (CheckRecordedEnd; one that differs shows
// "データが正しく記録されていません。"), then "リプレイを終了します。", normal play, the stop
// request raised; true. False and nothing changed outside a replay.
bool EndReplay(SGameResource& game);
// True when the open replay has played all of its recording: its log used up on the floor
// the package's ranking entry says the run reached.
bool ReachedRecordedEnd(SGameResource& game);
// The state now against the end check of the open replay's run (replay_package.h): 0 not
// checked (the recording goes on, or the package holds no end check: a package of a
// suspended save, or one written before the end was checked), 1 the same, 2 it differs.
int CheckRecordedEnd(SGameResource& game);

// The replay's floor entry as far as the records go: the run state is reset, the floor's
// snapshot and log are read (ReadFloorSnapshot's codes), the generator is reseeded from the
// run seed and the unknown-item names are shuffled with it; the replay play mode stays.
int EnterReplayFloor(SGameResource& game, int floor, int subFloor);
// Compares the current state, written as a snapshot, with the open replay's snapshot of
// the floor, passing over what a replay cannot reproduce (the play time and the save
// time, see snapshot_fields.h): 0 the same; 1 the snapshot cannot be read; 2 they differ,
// `differAt` then the first differing byte (the shorter length when one is a prefix of
// the other) and `field`, when given, the name of the field it belongs to. The state is
// not changed (the last save CRC is kept).
int CompareFloorSnapshot(SGameResource& game, int floor, int subFloor, size_t& differAt,
                         std::string* field = nullptr);
