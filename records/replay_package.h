// Replay packages: at the end of a run its run folder (floor snapshots, action logs, the
// floor index, play records) is completed with the ranking entry, the run's rules, the
// run's play record and a stored copy of the dungeon tables, and packed into one
// "packOrld" pack file "temp\<replay file name>". The last five wait in the pending list
// "temp\list.txt"; keeping one moves it into "replay". A package opens again as a folder
// (the file access finds its members), see floor_snapshot.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct SGameResource;
struct SRankingData;

// "temp\%04d" of the slot, or "temp\edit%04d" while the run is in an edit dungeon.
std::string GetRunFolder(const SGameResource& game, int slot);
// "%04d%02d" of floor and sub-floor: the stem of a floor's ".flr", ".act" and ".ply".
std::string FloorFileStem(int floor, int subFloor);
// "%04d<player>%04d.rpl" (built-in dungeon) or "edit%04d%04d.rpl" (edit dungeon) of the
// slot and the replay counter, less one for the previous package. Empty when the player
// name is not one plain file-name part.
std::string GetReplayFileName(const SGameResource& game, bool previous);
// True when the path ends in ".rpl" in any case of letters.
bool HasReplaySuffix(std::string_view path);

// The slot whose run folder a package is made of: the ranking entry's for a built-in
// dungeon, the game's own for an edit dungeon.
int RunFolderSlot(const SGameResource& game);
// The run's ranking entry as the run folder keeps it ("<run folder>\ranking": u32 0, the
// entry, the save CRC). Written first thing when a run ends, so that a restart after a
// kill knows how the run ended and ends it again the same way; the package carries it.
// 0 written; 1 no run folder (nothing written) or the write failed.
[[nodiscard]] int WriteRunRankingEntry(SGameResource& game, int slot);
// Reads it back: true with the entry of a run that has ended (an entry of a package made
// from a suspended save has the end cause -1: false).
bool ReadRunEnd(const SGameResource& game, int slot, SRankingData& entry);
// The entry's layout version that carries the run's end check (SGameResource::runEndCheck)
// after the entry; version 0, from before, holds the entry alone.
constexpr uint32_t kRunEndEntryVersion = 1;
// The end check of the run whose folder (a run folder, or an open package's) holds the
// entry: true with it; false for an entry without one (version 0, a package of a suspended
// save) or one that cannot be read.
bool ReadRecordedEndCheck(const std::string& folder, uint64_t& check);

// A run's copies of its nine tables, written into its run folder when the run starts, so
// that a continue (in any process) and a package made from the save read the tables the
// run started with, whatever has been saved over the dungeon's files since. The header's
// copy is written last: the set is whole once it is there, and a set that is whole is not
// written again. 0 written or already whole; 1 a copy could not be written (`failedPath`
// names it; the copies written are left for the next floor start to complete).
[[nodiscard]] int WriteRunTableCopies(SGameResource& game, std::string& failedPath);
// The run folder when it holds the whole set of copies, else empty (a run started before
// its copies were kept reads the dungeon's own files).
std::string RunTableCopyFolder(const SGameResource& game);

// Makes the package of the run folder: -1 the run folder does not exist (nothing done);
// 0 made, `outPath` = "temp\<file name>"; 1 the pack writer failed; 2 the package could
// not be moved to its name. With `deleteFolder` the run folder goes afterwards, else only
// the table copies are taken out of it. The action log is closed (except for -1).
int PackReplay(SGameResource& game, std::string& outPath, bool deleteFolder);

// The pending list as (file name, description) pairs, oldest first; empty lines are left
// out and a line without a comma has an empty description.
void ReadPendingReplays(std::vector<std::pair<std::string, std::string>>& list);
// Rewrites the pending list without the lines naming the file (and without empty lines).
void RemovePendingReplay(const std::string& fileName);
// Moves "temp\<name>" to "replay\<name>" (replacing a file there) and takes it off the
// pending list: 0, or 1 when the name is not a plain ".rpl" name or the move failed.
int KeepReplay(const std::string& fileName);

// Fills the ranking entry of a package made from a save (slot, replay number, player,
// floor, seeds; end cause -1) and loads the nine tables of the run's dungeon from the
// run's copies (from the dungeon's own files when the run has none).
void PrepareReplayEntry(SGameResource& game);
// The title menu's package of a suspended save: loads the slot, prepares the entry, packs
// the run folder (which stays, without its table copies) and keeps the package in
// "replay". 0 kept; 1 the save cannot be loaded; 2 no package was made; 3 it could not be
// kept.
int MakeReplayFromSave(SGameResource& game);
