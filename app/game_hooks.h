// What the frame loop asks of the run's game state, its records and the system tables.
// The program runs on CGameHooks (game_hooks_impl.h) over the real game state; the frame
// loop only talks to this interface.
#pragma once

#include <cstdint>
#include <set>
#include <string>

struct SSpecialRule;

class IAppGameHooks {
 public:
  virtual ~IAppGameHooks() = default;
  // Set-up: a new game state, the edit-dungeon records, the advice text.
  virtual void InitGameState() = 0;
  // The system tables; non-zero closes the window before the first frame.
  virtual int LoadSystemData() = 0;
  // 0 normal play, else resume or replay.
  virtual int GetPlayMode() const = 0;
  // Shutdown in normal play: play time, the heroine's position, the action log flushed.
  virtual void RecordRunEnd() = 0;
  virtual void WriteEditRecords() = 0;
  // 0 when a run's resume stamp was stored (main.cfg and game.cfg are then saved).
  virtual int StoreResumeStamp() = 0;
  // The speed and drawing settings handed to the message and selection windows.
  virtual void ApplySpeedSettings() = 0;
  // Writes the play data (an empty name: the total); 0 on success.
  virtual int ExportPlayData(const std::string& fileName) = 0;
  // Window title decoration: the dungeon name (empty outside a run) and what follows it
  // (debug mark, play time).
  virtual std::string GetDungeonName() const = 0;
  virtual std::string GetTitleSuffix() const = 0;

  // The item window: the bag's contents (lines ending in "\n"; asking clears the
  // bag-changed mark), and whether the bag changed since the last call (the call clears
  // the mark).
  virtual std::string GetBagListText() = 0;
  virtual bool TakeItemWindowChanged() = 0;
  // The special-rules dialog: the rule record of the run in progress (null when none) and
  // the names of item kinds (empty when unknown).
  virtual const SSpecialRule* GetRunRule() const = 0;
  virtual std::string GetItemName(uint16_t kind) const = 0;
  // The dictionaries: inserts every monster kind the play totals count as defeated and
  // every item kind seen. Nothing without a game state.
  virtual void CollectDictionary(std::set<uint16_t>& monsters, std::set<uint16_t>& items) const = 0;
};
