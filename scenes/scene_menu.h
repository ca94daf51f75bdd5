// The menu scene (scene 5): every menu, shop, storage and title screen runs here, called
// on top of the title, camp or dungeon scene. The caller hands it a MenuKind through the
// scene factory's parameter; the construction turns the kind into a first menu state and
// opens that state's windows. From then on the scene is a state machine: each frame the
// handler of the current state (looked up in one table) gets the buttons; handlers push
// and pop states, open and close windows of the select window stack and leave their
// answers in the game state or the scene host. The scene returns to its caller at the
// first frame whose state is 0, 80 or outside 1..173.
//
// Built so far: the core, the yes/no question, the title menu with its save lists, new
// save data, renaming and deleting, and the kana text entry of names.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "scenes/text_entry.h"
#include "shell/blt_support.h"
#include "shell/scene.h"

struct SGameResource;
class ISceneHost;

class CSceneMenu : public OrlendGameBase::IScene, public OrlendGameBase::CBltSupport {
 public:
  // MenuKinds built here.
  static constexpr int kMenuTitle = -2;
  static constexpr int kMenuTitleYesNo = -4;

  // Menu buttons as the handlers read them.
  static constexpr uint32_t kConfirm = 0x1 | 0x8;
  static constexpr uint32_t kCancel = 0x2 | 0x4;
  static constexpr uint32_t kUp = 0x400, kLeft = 0x800, kDown = 0x1000, kRight = 0x2000;
  static constexpr uint32_t kDirections = kUp | kLeft | kDown | kRight;

  CSceneMenu(OrlendGameBase::CSceneControl* control, SGameResource& game, ISceneHost& host);
  void OnMove(uint32_t* inputMask) override;
  void OnDraw(OrlendGameBase::SceneSurface* surface) override;

  void PushState(int state);
  void PopState();
  // Runs the current state's handler; true when it consumed the frame.
  bool DispatchState(uint32_t mask);

  // Inspection.
  int GetState() const { return state_; }
  const std::deque<int>& GetStateStack() const { return stack_; }
  const std::map<int, std::string>& GetSaveSlots() const { return saveSlots_; }
  int GetBoxPage() const { return boxPage_; }
  int GetBoxLine() const { return boxLine_; }
  const CTextEntry& GetTextEntry() const { return entry_; }

 private:
  using Handler = bool (CSceneMenu::*)(uint32_t);
  static const std::map<int, Handler>& HandlerTable();

  // Handlers of the state families.
  bool OnChoiceState(uint32_t mask);
  bool OnInfoViewState(uint32_t mask);
  bool OnTextEntryState(uint32_t mask);
  bool OnTitleMenuState(uint32_t mask);

  // Core.
  void SetKeyRepeats();
  void UpdateKeyHelpPage();
  void RedrawWindows() { windowsDirty_ = true; }
  void CloseTopLevel();
  void CloseTopWindow();
  void PlaySE(int number);
  // The window row of the questions over the message window.
  int QuestionRow() const;

  // Text entry.
  void OpenTextEntry();
  void RedrawEntryGrid(bool closeFirst);
  void DrawEntryText(bool closeFirst);
  void FinishTextEntry(const std::string& text);
  void DrawEntryCursor(OrlendGameBase::SceneSurface& surface);

  // Title menu.
  void BuildTitleMenu();
  void BuildSaveSlotList(bool refresh);
  void ShowDifficultyMenu(bool refresh);
  void StartNameEntry();
  // 0 taken; 1 the list ends before the index; 2 the index is the entry count.
  int SelectSaveSlot(int index);
  void DeleteSaveFiles(const std::string& bodyPath);
  void DeleteRunFolder(int slot);
  int DeleteOrphanRunFolders();
  void ShowNotice(const std::string& text, int state);
  void LeaveList();
  bool TitleConfirm(int cursor);

  SGameResource& game_;
  ISceneHost& host_;
  int state_ = 0;
  std::deque<int> stack_;
  bool titleBackground_ = false;
  bool campBackground_ = false;
  // Guards of buttons 0, 1, 3, 2, 4 and of the four directions.
  std::array<bool, 6> guards_{};
  bool windowsDirty_ = true;

  CTextEntry entry_;

  std::map<int, std::string> saveSlots_;
  int boxPage_ = 0;
  int boxLine_ = 0;
  int chosenDifficulty_ = 1;
};
