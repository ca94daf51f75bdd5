// Command dispatch: between turns the dungeon scene takes the oldest command record from
// the game state's command queue and hands it here. In normal play the record is logged
// first; then it changes a setting or a list at once, starts a turn, or is put to one of
// the dungeon scene's item and skill operations, which answers whether a turn starts.
// Records that only repeat a choice a menu already applied take effect in resume and
// replay only.
#pragma once

#include <string>

#include "game/action_record.h"
#include "turn/turn_state.h"

struct SGameResource;

// What dispatch asks of the dungeon scene and of the subsystems whose state the replayed
// menu choices change. Each item or skill operation takes the record and answers true
// when a turn starts.
class IDungeonOperations {
 public:
  virtual ~IDungeonOperations() = default;

  virtual bool Equip(const SActionRecord& record) = 0;
  virtual bool UseTest(const SActionRecord& record) = 0;
  virtual bool TakeOut(const SActionRecord& record) = 0;
  virtual bool PutDown(const SActionRecord& record) = 0;
  virtual bool PickUpUnderfoot(bool automatic) = 0;
  virtual bool ExchangeUnderfoot(const SActionRecord& record) = 0;
  virtual bool CallAllyTest(const SActionRecord& record) = 0;
  virtual bool CaptureSoulTest(const SActionRecord& record) = 0;
  virtual bool PossessTest(const SActionRecord& record) = 0;
  virtual bool ListOperation(const SActionRecord& record) = 0;
  // True when the talk was handled without a turn.
  virtual bool Talk(const SActionRecord& record) = 0;
  virtual bool UseSkill(SActionRecord& record) = 0;
  // A group of item commands opened by a kind-17 record: its kind-9 members, handled by
  // the first member's sub-command (3 use several or put into a pot, 5 take out, 7 put
  // down, 18 throw away). Items to put into a pot are left in `potItems`.
  virtual bool ItemGroup(int subCommand, const std::vector<SActionRecord>& members,
                         std::vector<uint16_t>& potItems) = 0;
  virtual bool ReleaseAlly(const SActionRecord& record) = 0;

  // Replayed menu choices.
  // b 0xFFFF the bag, else the pot b.
  virtual void SortBagOrPot(int b) = 0;
  virtual void SortBox(int box) = 0;
  virtual void SetKindUserName(int kind, const std::string& name) = 0;
  virtual void SetItemUserName(int item, const std::string& name) = 0;
  // 0 none, 1 on, 2 only one-on-one.
  virtual void SetAutoTurn(int setting) = 0;
  virtual void ApplyGrowthChoice(int choice) = 0;
  virtual void SetSoulTactic(int soul, int tactic) = 0;
  virtual void SetBasicAllyTactic(int tactic) = 0;
  // The heroine's cell and facing against a position record; true when they match.
  virtual bool CheckReplayPosition(const SActionRecord& record) = 0;
  // The state's check value against a state check record; true when they match.
  virtual bool CheckReplayState(const SActionRecord& record) = 0;
  // Resume only: the re-execution is given up after a check that does not match, and the
  // floor's suspend data decides (the floor restarts, or the run is given up).
  virtual void ReloadSuspend() = 0;
  // A logged record that is no command (a damaged log, or one that another program wrote)
  // met in a replay or a resume: the log is followed no further. A resume gives its
  // re-execution up as after a position that does not match, also at the log's last
  // record (the stamp then decides between the floor's start and giving the run up); a
  // replay stops with "データが正しく記録されていません。".
  virtual void RefuseLoggedRecord() = 0;
  // An item command first marks its item as seen, and the target item of an item that
  // needs one.
  virtual void MarkItemsSeen(const SActionRecord& record) = 0;
};

// Takes the front record of the command queue and executes it. True when a record was
// taken and handled (whether or not a turn started); false when the queue was empty, the
// record was of kind -1, or a refusal gives the scene another chance in this frame.
bool DispatchAction(SGameResource& game, STurnState& turn, IDungeonOperations& operations);
