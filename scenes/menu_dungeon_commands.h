// The command family of the menu scene: the dungeon's command menu and the windows it
// leads to (the others menu, the records menu, the skill command window, the stairs, giving
// up), the questions and two-line choices the turn engine asks, the retry menu and the
// replay's floor choice; the paged item descriptions and status views, the floor number
// entry and the floor's spell-circle list.
//
// The scene owns one and sends it the frames of the family's states through its tables
// (the openers of the family's MenuKinds, the state handlers, the confirm actions of its
// windows and the digit cursor's overlay, all public below). The common choice window
// and its back path and the information views are the scene's; the description's subject
// is in the shared context the family is given (SMenuShared); the family keeps the command flags, the floor number entry and the spell-circle lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/scene.h"

struct SGameResource;
class CSceneMenu;
struct SMenuShared;

class CMenuDungeonCommands {
 public:
  // The command menu's availability flags, in the order the command window takes them.
  struct SCommandFlags {
    bool items = false;
    int feetKind = -1;  // the map object under the heroine, -1 none
    bool circles = false;
    bool status = false;
    bool blocked = false;  // inside a pot or in the deepest sleep
    bool allies = false;
    bool skills = false;
    bool dictionary = false;
  };

  CMenuDungeonCommands(CSceneMenu& menu, SGameResource& game, SMenuShared& shared)
      : menu_(menu), game_(game), shared_(shared) {}

  // Set-ups of the family's MenuKinds.
  void OpenCommandMenu(int kind);
  void OpenQuestion(int kind);
  void OpenReplayFloorChoice(int kind);
  void OpenMessageHistory(int kind);
  void OpenRetryMenu(int kind);

  // Handlers of the family's states: true when they consumed the frame.
  bool OnCommandMenuState(uint32_t mask);
  bool OnPagedTextState(uint32_t mask);
  bool OnFloorNumberState(uint32_t mask);

  // What confirming a line of the family's windows does.
  void ConfirmOthersMenu(int cursor);
  void ConfirmStairs(int cursor);
  void ConfirmRecords(int cursor);
  void ConfirmGiveUp(int cursor);
  void ConfirmYesNo(int cursor);
  void ConfirmTwoLine(int cursor);
  void ConfirmAllyTalk(int cursor);
  void ConfirmSkillCommand(int cursor);
  void ConfirmRetry(int cursor);

  // The digit cursor of the floor number entry, drawn over the windows.
  void DrawDigitCursor(OrlendGameBase::SceneSurface& surface);
  // The floor's spell circles as lines of the list; false when there is none.
  bool BuildSpellCircleList();

  // Inspection.
  SCommandFlags GetCommandFlags() const { return commandFlags_; }
  int GetDigitPos() const { return digitPos_; }
  int GetFloorNumber() const { return floorNumber_; }
  const std::vector<std::string>& GetSpellCircleLines() const { return spellCircleLines_; }

 private:
  bool ReplayHasScore() const;
  int DeepestRecordedFloor() const;
  SCommandFlags ComputeCommandFlags();
  void OpenRecordsMenu();
  void OpenSkillCommandWindow();
  std::string BuildOthersMenuText();
  void OpenOthersMenu();
  // The stairs taken from the stairs menu: the item command of the underfoot stairs.
  void UseStairs();
  // Paged descriptions and number entry (menu_info_view.cpp).
  void ShowDescriptionPage();
  void CloseDescription();
  void ShowFloorNumber(bool topOnly);

  CSceneMenu& menu_;
  SGameResource& game_;
  SMenuShared& shared_;

  SCommandFlags commandFlags_;
  std::vector<std::string> spellCircleLines_;
  int digitPos_ = 0;
  int floorNumber_ = 0;
};
