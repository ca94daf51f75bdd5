// The rankings family of the menu scene: the result screen at the end of a run (with the
// question whether to keep its replay), the rankings opened from the title menu (the
// ranking files, the entries of one file, an entry's record, protecting and deleting an
// entry) and the score of a replay being played back.
//
// The scene owns one and sends it the frames of the rankings' states (kMenuStateRankingFiles
// to kMenuStateDeleteEntryQuestion, kMenuStateRunResult, kMenuStateReplayScore); what the
// family needs of the scene (pushing states, windows, sounds, the shared list cursors) it
// asks through the scene's public services.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scenes/scene_ranking.h"

struct SGameResource;
class ISceneHost;
class CSceneMenu;
struct SMenuShared;

class CMenuRankings {
 public:
  CMenuRankings(CSceneMenu& menu, SGameResource& game, ISceneHost& host, SMenuShared& shared)
      : menu_(menu), game_(game), host_(host), shared_(shared) {}

  // The run's result screen (kMenuKindResult): the run's own entry and its rank.
  void OpenResultScreen();
  // The rankings from the title menu: the file list, scanned anew.
  void OpenRankings();
  // The score of the replay being played back, as its result screen showed it.
  void OpenReplayScore();
  // The handler of the rankings' states: true when it consumed the frame.
  bool OnState(uint32_t mask);
  // The answer to "keep this run's replay?" (the cursor's line: 0 yes).
  void ConfirmKeepReplay(int cursor);

  // Inspection.
  int GetRecordPage() const { return recordPage_; }
  int GetRecordPageCount() const { return static_cast<int>(recordPages_.size()) + 1; }

 private:
  // -1 rescans the folder and shows page 0; another value shows the current page again.
  void BuildFileList(int page);
  // A file name reads that file (page and line 0); an empty one shows the open file again.
  void BuildEntryList(const std::string& fileName);
  // -1 builds the pages of the shown entry and shows page 0.
  void BuildRecordView(int page);
  void EndResultScreen();
  bool TurnRecordPage(uint32_t mask, bool upDown);
  // Confirm on a list (with its sound), or cancel (with its sound).
  bool ListConfirmed(uint32_t mask);
  bool Cancelled(uint32_t mask);
  // Closes the top level and returns to the state below.
  void Back();
  // One handler for each of the states OnState takes: true when it consumed the frame.
  bool OnFileList(uint32_t mask);
  bool OnEntryList(uint32_t mask);
  bool OnRecordView(uint32_t mask);  // an entry's record, or the score of a replay
  bool OnRunResult(uint32_t mask);
  bool OnProtectEntryQuestion(uint32_t mask);
  bool OnDeleteEntryQuestion(uint32_t mask);

  CSceneMenu& menu_;
  SGameResource& game_;
  ISceneHost& host_;
  SMenuShared& shared_;
  std::vector<std::string> files_;  // the ranking files, one per dungeon
  std::vector<std::string> recordPages_;
  int recordPage_ = 0;
  SRankingView shownEntry_;
  int shownPosition_ = -1;  // the shown entry's rank, -1 none
};
