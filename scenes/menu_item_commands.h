// The item command family of the menu scene: the command window of an item of a list (or
// of the marked rows), the underfoot command window, the questions before discarding or
// absorbing, the second item chosen for an exchange or a use on another item, the stairs
// menu, the windows beside the lists (abilities, pot contents, the ally a soul stands for,
// the equipment comparison) and the ability-removal scroll with its questions.
//
// The scene owns one and sends it the frames of the family's states through its tables
// (the openers of the family's MenuKinds and the confirm actions of its windows, public
// below). The item lists are the item list family's; their marks, the open pot and the chosen
// item are in the shared context the family is given (SMenuShared); the family keeps the command window's own codes and slots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SGameResource;
struct SItemCommandFacts;
class CSceneMenu;
struct SMenuShared;

class CMenuItemCommands {
 public:
  CMenuItemCommands(CSceneMenu& menu, SGameResource& game, SMenuShared& shared)
      : menu_(menu), game_(game), shared_(shared) {}

  // The codes of the shown command window's lines (-1 a red or grey line).
  const std::vector<int>& GetCommandCodes() const { return commandCodes_; }
  // The item command window for the item at the list position, or the window of the
  // marked rows; the line under the cursor carried out (kMenuStateItemCommand and
  // kMenuStateUnderfootList).
  void OpenItemCommandMenu();
  void OpenBulkCommandMenu();
  void ExecuteItemCommand(int cursor);
  // Questions before discarding or absorbing and what "はい" does (kMenuStateDiscardQuestion
  // and kMenuStateAbsorbQuestion).
  void ConfirmDiscard(bool absorb);
  void ExecuteDiscard(bool absorb);
  // The second item chosen in kMenuStateSecondItemChooser.
  void ExecuteSecondItemChoice(int line);
  // The stairs menu (kMenuStateStairsMenu): the top level closes first; no stairs ends the menu.
  void OpenStairsMenu(bool fromCommandMenu);
  // Rebuilds the command window (and its question) after the windows were re-rendered.
  void ReopenItemCommandMenu();
  // Command records of kind 9: the item at the position (0-19 bag, 20 underfoot, else the
  // content slot of `pot`) with the code; the use of an item on the one at the position.
  void QueueItemCommand(int code, int position, uint16_t pot);
  void QueueUseOnItem(uint16_t usedItem, int position);
  // The window beside the lists: abilities, pot contents or the ally a soul stands for.
  void ShowItemSupportWindow(uint16_t item, bool drawNow);
  // Takes the support window beside the bag list out from under the command window (its
  // area cleared); true when there was one.
  bool HideSupportUnderCommands();
  // Puts it back beside the list (for the item now under the list's cursor) when it was
  // taken out.
  void RestoreSupportUnderCommands(uint16_t item);
  // Attack (or defence) of the equipped weapon (or shield) above that of the item.
  void ShowEquipmentComparison(uint16_t item);
  // The ability-removal scroll: its list (kMenuStateAbilityRemovalChoice) and its two
  // questions (kMenuStateAbilityRemovalQuestion, kMenuStateScrollCancelQuestion).
  void ShowAbilityChoice();
  void ConfirmAbilityRemoval();
  void ConfirmScrollCancel();

  // Set-ups of the family's MenuKinds.
  void OpenAbilityRemoval(int kind);
  void OpenStairsMenuKind(int kind);
  // What confirming a line of the family's windows does.
  void ConfirmItemCommand(int cursor);
  void ConfirmDiscardLine(int cursor);
  void ConfirmAbsorbLine(int cursor);
  void ConfirmAbilityLine(int cursor);
  void ConfirmRemovalLine(int cursor);
  void ConfirmScrollCancelLine(int cursor);

 private:
  // What the command window's rule needs to know of the item at the list position.
  SItemCommandFacts GatherItemCommandFacts(int position, uint16_t item) const;
  int CommandPosition() const;
  uint16_t ItemAtPosition(int position, uint16_t pot) const;
  bool InCamp() const;
  bool supportSteppedAside_ = false;
  // Closes the command window (and the windows opened above it) back to where it stood.
  void CloseCommandWindows();
  void QueueGroup(int code);

  CSceneMenu& menu_;
  SGameResource& game_;
  SMenuShared& shared_;

  std::vector<int> commandCodes_;
  // Windows on the stack before the command window (and its comparison) opened.
  size_t commandWindowBase_ = 0;
  std::vector<int> abilityLineSlots_;  // the ability slot of each line of the removal list
};
