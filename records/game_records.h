// The files a run writes through the game state: the save body and header of the player's
// slot, the edit-dungeon records, the ranking entry of a finished run, the list of pending
// replays, the floor's play record, and (forwarded to replay_package.h, floor_snapshot.h
// and resume_guard.h) the replay packages, floor snapshots and the resume guard.
#pragma once

#include <string>

#include "game/game_services.h"

class CGameRecords : public IGameRecords {
 public:
  static constexpr const char* kEditRecordsPath = "save\\edit.sav";
  static constexpr const char* kPendingReplayList = "temp\\list.txt";
  static constexpr int kPendingReplayLimit = 5;

  // Nothing is written while no save slot is chosen (-1). A failed body write shows
  // "セーブデータの保存に失敗しました。" and returns 1; then the header is not written.
  [[nodiscard]] int Save(SGameResource& game) override;
  void UpdateSaveFileNames(SGameResource& game) override;
  // Writes the run's entry into its run folder (the end a restart after a kill repeats),
  // then ranks it into its dungeon's ranking file, once a run; its place, -1 when not
  // entered.
  int InsertRanking(SGameResource& game, const SRankingData& entry) override;
  void FinishFloorPlayData(SGameResource& game) override;
  uint32_t GetItemCountKey(const SGameResource& game, uint16_t index) const override;
  // Packs the run folder into "temp\<replay file name>"; its path, empty when no package
  // was made. The run folder stays (without its table copies) until the end of the run has
  // saved the slot (SGameResource::EndRun deletes it then).
  std::string PackReplay(SGameResource& game) override;
  // Appends "file,title" to the list and keeps its last five lines; the packages of the
  // lines pushed out are deleted once the list is written. Only plain ".rpl" file names of
  // the work folder are kept, read or added. 0 listed; 1 not a plain package name; 2 the
  // list could not be written (it and every package stay as they were).
  [[nodiscard]] int AddPendingReplay(const std::string& fileName, const std::string& title) override;
  // Writes "save\edit.sav" when the records changed; a failure is not reported.
  void WriteEditRecords(SGameResource& game) override;
  // Reads "save\edit.sav" into the edit-dungeon records and the edit replay counter (read
  // once at start; without it the first write would keep only that session's records). A
  // missing, damaged or newer file leaves them as they were: 0 read; 1 cannot be read; 2
  // damaged; 3 newer.
  static int ReadEditRecords(SGameResource& game);

  void DeleteRunFolder(SGameResource& game) override;
  int RecordFloorStart(SGameResource& game) override;
  [[nodiscard]] int WriteFloorSnapshot(SGameResource& game) override;
  int ReadFloorSnapshot(SGameResource& game, int floor, int subFloor) override;
  int LoadReplay(SGameResource& game, const std::string& path) override;
  bool SelectReplayFloor(SGameResource& game, bool next, bool message) override;
  bool EndReplay(SGameResource& game) override;
  uint32_t StateCheckValue(SGameResource& game) override;
  void NoteRunEndState(SGameResource& game) override;
  [[nodiscard]] int StoreResumeStamp(SGameResource& game, bool pending) override;
  int CheckResumeStamp(SGameResource& game) override;
  void RestartFloorLog(SGameResource& game) override;
  int StartResume(SGameResource& game) override;
  bool ContinueAtRunStart(SGameResource& game) override;
  bool RecoverFailedResume(SGameResource& game, bool logLoaded) override;
  int MakeReplayFromSave(SGameResource& game) override;
  int KeepReplay(const std::string& fileName) override;
  std::vector<std::pair<std::string, std::string>> ReadPendingReplays() override;

  // "save\edit%04d.main" for an edit dungeon, else "save\%04d<player name>.main"; empty
  // when the player name is not one plain file-name part.
  static std::string GetSaveBodyPath(const SGameResource& game);
  // Sets the slot, name and edit flag, then reads the slot's ".head" file; when that is
  // missing or damaged, the same fields are read from the body and the header is written
  // again from it. 0 read; 1 neither can be read; 2 damaged; 255 a newer version (the
  // header is then not read).
  static int LoadSaveHeader(SGameResource& game, int slot, const std::string& name, bool edit);
  // Loads the slot's body into a reset run: 0; 1 it cannot be read; 2 refused.
  static int LoadSave(SGameResource& game);
  // Writes the body (in its snapshot form when asked: no storage, no dungeon records, play
  // totals or special rules) and then the header of the game state's slot: 0; 1 the body
  // could not be written (nothing is shown and the header is left as it was).
  [[nodiscard]] static int WriteSaveFiles(SGameResource& game, bool snapshot);
  const std::string& GetBodyPath() const { return bodyPath_; }

 private:
  static int ReadSaveHeaderFile(SGameResource& game, const std::string& head);
  std::string bodyPath_;
};
