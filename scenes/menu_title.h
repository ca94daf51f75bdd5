// The title family of the menu scene (kMenuKindTitle): the title menu, and from it
// continuing, renaming, copying and deleting save data, new save data with a difficulty
// and a name, the replays (of save data, of replay files, of dropped files, of packages
// still pending), the rankings, the edit dungeons made with Tessark, and ending the
// application. Entries that lead to scenes the game does not have are shown greyed and
// cannot be chosen.
//
// The scene owns one and sends it the frames of the title's states (kMenuStateTitleMenu to
// kMenuStateEditSaveList); the text entry of names comes back to it for the save data.
// What the family needs of the scene (pushing states, windows, sounds, the shared list
// page and line, the text entry, the camp's dungeon list) it asks through the scene's
// public services.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SGameResource;
class ISceneHost;
class CSceneMenu;
struct SMenuShared;

class CMenuTitle {
 public:
  CMenuTitle(CSceneMenu& menu, SGameResource& game, ISceneHost& host, SMenuShared& shared)
      : menu_(menu), game_(game), host_(host), shared_(shared) {}

  // The top of the "ファイル名を入力してください" prompt before a new save's name is
  // typed: it ends where the kana table (from y 64) begins.
  static constexpr int kNamePromptY = 34;

  // The title menu over the title background.
  void Open();
  // The handler of the title's states: true when it consumed the frame.
  bool OnState(uint32_t mask);

  // For the text entry that names save data.
  // 0 taken; 1 the list ends before the index; 2 the index is the entry count.
  int SelectSaveSlot(int index);
  void DeleteSaveFiles(const std::string& bodyPath);
  void AdvanceNextSlotNumber();
  int ChosenDifficulty() const { return chosenDifficulty_; }

  // Inspection.
  const std::map<int, std::string>& GetSaveSlots() const { return saveSlots_; }
  int GetEditSlot() const { return editSlot_; }
  // The replay files of the replay menu, or the pending replays.
  const std::vector<std::string>& GetFileList() const { return fileList_; }

 private:
  void BuildTitleMenu();
  void BuildSaveSlotList(bool refresh);
  void ShowDifficultyMenu(bool refresh);
  void StartNameEntry();
  void DeleteRunFolder(int slot);
  int DeleteOrphanRunFolders();
  void ShowNotice(const std::string& text, int state);
  void LeaveList();
  // The confirm button on a title state, one step for each state that does more than
  // take the line: true, the frame is consumed.
  bool TitleConfirm(int cursor);
  void ConfirmTitleMenu(int cursor);
  void ConfirmLoadList(int cursor);
  void ConfirmContinueOrGiveUp(int cursor);
  void ConfirmGiveUpRun(int cursor);
  void ConfirmDeleteList(int cursor);
  void ConfirmDeleteQuestion(int cursor);
  void ConfirmReplayMenu(int cursor);
  void ConfirmReplaySaveList(int cursor);
  void ConfirmReplayFileList(int cursor);
  void ConfirmPendingReplayList(int cursor);
  void ConfirmEditSlotList(int cursor);
  void CopySaveData();
  void ShowReplayMenu();
  void BuildReplayFileList(bool refresh);
  void BuildPendingReplayList();
  void MakeReplayFromSave();
  // Files dropped on the window while the replay menu is open.
  bool TakeDroppedReplay();
  // Edit dungeons: the five edit slots, one of which a run of an edit dungeon plays in.
  // The slot list when a slot holds a run to resume, else an empty text.
  std::string BuildEditSlotList();
  // 0 the slot holds a run to resume (its header is then loaded); 1 no run log (the game
  // state is reset); 2 the header does not load; 3 the header names no dungeon.
  int CheckEditSlot(int slot);
  void OpenEditDungeons();
  // Copies the chosen save data into the chosen edit slot and opens the edit dungeons.
  void CopyIntoEditSlot();

  CSceneMenu& menu_;
  SGameResource& game_;
  ISceneHost& host_;
  SMenuShared& shared_;
  std::map<int, std::string> saveSlots_;  // slot number -> player name
  int chosenDifficulty_ = 1;              // of the new save data
  int editSlot_ = 0;                      // the edit slot the edit dungeons play in
  std::vector<std::string> fileList_;
  std::vector<std::string> fileLabels_;
};
