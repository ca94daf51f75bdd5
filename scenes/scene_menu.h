// The menu scene (scene 5): every menu, shop, storage and title screen runs here, called
// on top of the title, camp or dungeon scene. The caller hands it a MenuKind through the
// scene factory's parameter (turn/menu_kinds.h names them); the construction turns the
// kind into a first menu state (scenes/menu_states.h names them) and opens that state's
// windows. From then on the scene is a state machine: each frame the
// handler of the current state (looked up in one table) gets the buttons; handlers push
// and pop states, open and close windows of the select window stack and leave their
// answers in the game state or the scene host. The scene returns to its caller at the
// first frame whose state is kMenuStateNone, kMenuStateEnd or beyond kMenuStateLast.
//
// The menu families live in their own files and add their MenuKinds, state handlers,
// choice-window actions and overlays to the scene's tables (SMenuTables) from there:
//   scene_menu.cpp        the core, the yes/no question of the title, notices
//   menu_title.h/.cpp     CMenuTitle: the title menu, save data lists, replays, edit slots
//   menu_dungeon_commands.h  CMenuDungeonCommands (menu_command.cpp, menu_info_view.cpp):
//                         the dungeon command menu, the others menu, paged texts and number
//                         entry; those files also hold the scene's common choice windows
//                         and information views
//   menu_item_list.h      CMenuItemList (menu_item_list.cpp, menu_item_list_keys.cpp,
//                         item_description.cpp): item lists, their keys, marks, pages,
//                         price badges, descriptions
//   menu_item_commands.h  CMenuItemCommands (menu_item_command.cpp, item_support.cpp):
//                         the item command window, the support window and comparisons
//   menu_town.h/.cpp      CMenuTown: sale questions and town lists, boxes, the storage
//                         keeper, orders
//   menu_info.h/.cpp      CMenuInfo: skills, abilities, triggers, level-up choices,
//                         catalogues, the party screens, the monster dictionary (the advice
//                         book is CMenuAdviceBook of menu_info_advice.h)
//   menu_camp.h/.cpp      CMenuCamp: the camp menu, dungeon choice and entry, settings,
//                         scrolled texts, suspending
//   menu_ranking.h/.cpp   CMenuRankings: the result, ranking and record screens
//
// The families in classes of their own (CMenuTitle, CMenuRankings, CMenuDungeonCommands,
// CMenuInfo, CMenuItemList, CMenuItemCommands, CMenuCamp, CMenuTown and the advice book)
// are owned by the scene and hold their own lists and cursors. They reach the scene
// through its public services (state stack, windows, sounds, the other families); what
// the families share (the lists' pages, cursors, marks and badges, the described item,
// the button guards) is one SMenuShared (menu_shared.h) that the scene owns and hands to
// each family.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/plane.h"
#include "scenes/menu_camp.h"
#include "scenes/menu_dungeon_commands.h"
#include "scenes/menu_info.h"
#include "scenes/menu_info_advice.h"
#include "scenes/menu_item_commands.h"
#include "scenes/menu_item_list.h"
#include "scenes/menu_ranking.h"
#include "scenes/menu_shared.h"
#include "scenes/menu_states.h"
#include "scenes/menu_title.h"
#include "scenes/menu_town.h"
#include "scenes/scene_ranking.h"
#include "scenes/text_entry.h"
#include "shell/blt_support.h"
#include "shell/input_buttons.h"
#include "shell/scene.h"
#include "tables/no_id.h"

struct SGameResource;
struct SDungeonHeaderData;
struct SItem;
struct SCharacter;
struct SMonster;
class ISceneHost;

class CSceneMenu : public OrlendGameBase::IScene, public OrlendGameBase::CBltSupport {
 public:
  // Menu buttons as the handlers read them.
  static constexpr uint32_t kConfirm = 0x1 | 0x8;
  static constexpr uint32_t kCancel = 0x2 | 0x4;
  static constexpr uint32_t kUp = button::kUp, kLeft = button::kLeft, kDown = button::kDown,
                            kRight = button::kRight;
  static constexpr uint32_t kDirections = kUp | kLeft | kDown | kRight;
  static constexpr uint32_t kMarkButton = 0x10, kSupportButton = 0x80;

  CSceneMenu(OrlendGameBase::CSceneControl* control, SGameResource& game, ISceneHost& host);
  void OnMove(uint32_t* inputMask) override;
  void OnDraw(OrlendGameBase::SceneSurface* surface) override;

  void PushState(int state);
  void PopState();
  // Runs the current state's handler; true when it consumed the frame.
  bool DispatchState(uint32_t mask);
  // The states in which the turn button turns the heroine in place (outside normal play
  // none).
  bool IsTurnInPlaceState(int state) const;
  // Reads a dropped training-password file and stores its password: true when added.
  bool ReadPasswordFile(const std::string& path);

  // Services of the scene to the menu families it owns.
  SGameResource& Game() { return game_; }
  ISceneHost& Host() { return host_; }
  void RedrawWindows() { windowsDirty_ = true; }
  void CloseTopLevel();
  void CloseTopWindow();
  void PlaySE(int number);
  // The title background under the windows instead of the dungeon or the camp.
  void UseTitleBackground() { titleBackground_ = true; }
  // The kana text entry of the state just pushed (names, memos, passwords).
  void OpenTextEntry();
  // The camp's dungeon list, chosen afresh (the edit dungeons' list in edit play).
  void OpenDungeonList() { camp_.OpenDungeonList(); }
  // The rankings from the title menu.
  void OpenRankings() { rankings_.OpenRankings(); }
  // The back path of a choice window (cancel, or a declining line).
  void ChoiceBack();
  // The menu answer of a town action or a title question (both answer channels).
  void SetMenuAnswer(bool yes, bool cancelled);
  // The window row of the questions over the message window.
  int QuestionRow() const;
  // The families the scene owns, for the families that call into one another (and the
  // tests that drive a family).
  CMenuInfo& Info() { return info_; }
  CMenuItemList& ItemList() { return itemList_; }
  CMenuItemCommands& ItemCommands() { return itemCommands_; }
  CMenuCamp& Camp() { return camp_; }
  CMenuDungeonCommands& DungeonCommands() { return dungeonCommands_; }
  CMenuRankings& Rankings() { return rankings_; }

  // Inspection.
  int GetState() const { return state_; }
  const std::deque<int>& GetStateStack() const { return stack_; }
  const std::map<int, std::string>& GetSaveSlots() const { return title_.GetSaveSlots(); }
  const std::vector<std::string>& GetFileList() const { return title_.GetFileList(); }
  int GetBoxPage() const { return shared_.boxPage; }
  int GetBoxLine() const { return shared_.boxLine; }
  int GetEditSlot() const { return title_.GetEditSlot(); }
  const CTextEntry& GetTextEntry() const { return entry_; }
  // The edit dungeons of the game folder's "dungeon" folder: the name of each entry up to
  // its first ".", neither empty nor a built-in dungeon's nor one that would lead out of
  // the folder, each once, in byte order. The camp's dungeon list offers them in edit play.
  static void ListEditDungeons(std::vector<std::string>& out) { CMenuCamp::ListEditDungeons(out); }

 private:
  // The table entries are members of the scene or calls into a family the scene owns.
  using Handler = std::function<bool(CSceneMenu&, uint32_t)>;
  // The set-up of a MenuKind: pushes its first state (or none) and opens its windows.
  using Opener = std::function<void(CSceneMenu&, int kind)>;
  // What confirming a line of a short choice window does (the cursor's line given).
  using ChoiceAction = std::function<void(CSceneMenu&, int cursor)>;
  // Drawn over the windows every frame; each overlay checks the state itself.
  using Overlay = std::function<void(CSceneMenu&, OrlendGameBase::SceneSurface&)>;
  struct SMenuTables {
    std::map<int, Opener> openers;        // MenuKind -> set-up
    std::map<int, Handler> handlers;      // MenuState -> handler
    std::map<int, ChoiceAction> choices;  // choice-window MenuState -> confirm action
    std::vector<Overlay> overlays;
  };
  static const SMenuTables& Tables();
  // A table entry (set-up, handler, confirm action or overlay) that hands its argument to
  // a member function of a family the scene owns, e.g.
  // FamilyEntry(&CSceneMenu::camp_, &CMenuCamp::OnCampMenuState).
  template <class Family, class Result, class Arg>
  static auto FamilyEntry(Family CSceneMenu::*family, Result (Family::*member)(Arg)) {
    return [family, member](CSceneMenu& menu, Arg arg) -> Result { return ((menu.*family).*member)(arg); };
  }
  // Each family adds its entries from its own file.
  static void AddCoreMenus(SMenuTables& tables);
  static void AddTitleMenus(SMenuTables& tables);
  static void AddCommandMenus(SMenuTables& tables);
  static void AddItemListMenus(SMenuTables& tables);
  static void AddItemCommandMenus(SMenuTables& tables);
  static void AddTownMenus(SMenuTables& tables);
  static void AddInfoMenus(SMenuTables& tables);
  static void AddCampMenus(SMenuTables& tables);
  static void AddRankingMenus(SMenuTables& tables);

  // Core set-ups.
  void OpenTitleYesNo(int kind);

  // Handlers of the state families.
  bool OnChoiceState(uint32_t mask);
  bool OnInfoViewState(uint32_t mask);
  bool OnTextEntryState(uint32_t mask);

  // Core.
  void SetKeyRepeats();
  void UpdateKeyHelpPage();
  // The turn button of the turn-in-place states: bit 2 or 5 by the tidy-key setting.
  int TurnButton() const;
  // The turn-in-place step of the dispatch: true when it consumed the frame.
  bool TurnInPlace(uint32_t mask);
  // Whether the floor under the menu moves in this state, and one frame of it.
  bool IsDungeonLive() const;
  void AdvanceDungeon();
  void RebuildStatusWindow();
  void DrawDungeonBackground(OrlendGameBase::SceneSurface& plane);
  bool CoversAMenuWindow(const platform::Rect& r) const;

  // Text entry.
  void RedrawEntryGrid(bool closeFirst);
  void DrawEntryText(bool closeFirst);
  void FinishTextEntry(const std::string& text);
  void FinishItemNaming(const std::string& text);
  void CompleteEntryText();
  // The name offered by the completion command, without what follows its last "の".
  std::string CompletionText() const;
  void DrawEntryCursor(OrlendGameBase::SceneSurface& surface);

  // ------------------------------------------------ command family (menu_dungeon_commands.h)
  // Its inspection under the names the callers know.
 public:
  using SCommandFlags = CMenuDungeonCommands::SCommandFlags;
  SCommandFlags GetCommandFlags() const { return dungeonCommands_.GetCommandFlags(); }
  int GetDigitPos() const { return dungeonCommands_.GetDigitPos(); }
  int GetFloorNumber() const { return dungeonCommands_.GetFloorNumber(); }
  int GetDescriptionPage() const { return shared_.descriptionPage; }
  const std::vector<std::string>& GetSpellCircleLines() const { return dungeonCommands_.GetSpellCircleLines(); }

  // ------------------------------------------------ item list family (menu_item_list.h)
  // Its entry points are the family's own, reached through ItemList(); here the inspection
  // of the lists the families share.
 public:
  int GetOrderPage() const { return shared_.orderPage; }
  int GetOrderLine() const { return shared_.orderLine; }
  uint16_t GetOpenPot() const { return shared_.openPot; }
  const std::vector<int>& GetMarkedRows() const { return shared_.markedRows; }
  const std::array<int, 10>& GetOrderPrices() const { return shared_.orderPrices; }
  static bool IsSupportWindowShown() { return supportWindowShown_; }
  static void ShowSupportWindowByDefault(bool on) { supportWindowShown_ = on; }
  void SetDescribedItem(uint16_t item, int page) {
    shared_.describedItem = item;
    shared_.descriptionPage = page;
  }
  int GetDescriptionPageCount() const { return shared_.descriptionPageCount; }

  // ------------------------------------------------ item command family (menu_item_commands.h)
  // Its entry points and inspection under the names the callers know.
 public:
  const std::vector<int>& GetCommandCodes() const { return itemCommands_.GetCommandCodes(); }
  uint16_t GetChosenItem() const { return shared_.chosenItem; }
  void OpenItemCommandMenu() { itemCommands_.OpenItemCommandMenu(); }
  void OpenBulkCommandMenu() { itemCommands_.OpenBulkCommandMenu(); }
  void ConfirmDiscard(bool absorb) { itemCommands_.ConfirmDiscard(absorb); }
  void ExecuteSecondItemChoice(int line) { itemCommands_.ExecuteSecondItemChoice(line); }
  void ConfirmScrollCancel() { itemCommands_.ConfirmScrollCancel(); }

  // ------------------------------------------------ town family (menu_town.h)
  // Its inspection under the names the callers know.
 public:
  uint32_t GetAmount() const { return town_.GetAmount(); }
  int GetAmountDigit() const { return shared_.boxLine; }
  const std::vector<int>& GetOrderCandidates() const { return town_.GetOrderCandidates(); }
  // The tests of the town menus reach the list confirms through this probe.
  friend class CTownMenuProbe;

  // ------------------------------------------------ information family (menu_info.h)
  // Its entry points and inspection under the names the callers know.
 public:
  void OpenSkillMenu(bool keep) { info_.OpenSkillMenu(keep); }
  void OpenLearnedSkills() { info_.OpenLearnedSkills(); }
  void OpenPartyList() { info_.OpenPartyList(); }
  void OpenCatalogueCategories(int state) { info_.OpenCatalogueCategories(state); }
  void OpenMonsterDictionary() { info_.OpenMonsterDictionary(); }
  void OpenAdviceBook() { adviceBook_.Open(); }
  const std::vector<int>& GetSkillEntries() const { return info_.GetSkillEntries(); }
  int GetSkillLine() const { return info_.GetSkillLine(); }
  int GetSkillPage() const { return info_.GetSkillPage(); }
  const std::vector<uint16_t>& GetMonsterEntries() const { return info_.GetMonsterEntries(); }
  const std::vector<std::pair<uint16_t, uint16_t>>& GetCatalogueEntries() const { return info_.GetCatalogueEntries(); }
  const std::vector<int>& GetAdviceEntries() const { return adviceBook_.GetEntries(); }
  int GetReadPage() const { return adviceBook_.GetReadPage(); }
  static int& MonsterSortOrder() { return CMenuInfo::MonsterSortOrder(); }
  static int& ItemListSortOrder() { return CMenuInfo::ItemListSortOrder(); }
  static int& HistorySortOrder() { return CMenuInfo::HistorySortOrder(); }
  static bool& TriggerDeleteMode() { return CMenuInfo::TriggerDeleteMode(); }
  static int& LastTriggerCursor() { return CMenuInfo::LastTriggerCursor(); }

  // ------------------------------------------------ camp family (menu_camp.h)
  // Its entry points and inspection under the names the callers know.
 public:
  const std::vector<std::string>& GetDungeonNames() const { return camp_.GetDungeonNames(); }
  int GetDungeonCursor() const { return camp_.GetDungeonCursor(); }
  int GetDungeonPage() const { return camp_.GetDungeonPage(); }
  int GetHistoryTop() const { return camp_.GetHistoryTop(); }
  void SuspendRun() { camp_.SuspendRun(); }

  // ------------------------------------------------ ranking family (menu_ranking.h)
 public:
  const CMenuRankings& GetRankings() const { return rankings_; }

 private:
  // ------------------------------------------------ the scene's own members

  SGameResource& game_;
  ISceneHost& host_;
  int state_ = kMenuStateNone;
  std::deque<int> stack_;
  bool titleBackground_ = false;
  bool windowsDirty_ = true;

  CTextEntry entry_;

  // Turn in place: the direction shown (-1 none), the one drawn last, the repeat countdown.
  int turnShown_ = -1;
  int turnDrawn_ = -1;
  int turnCountdown_ = 0;
  bool noStatusLine_ = false;
  static bool supportWindowShown_;      // process-wide: the support window beside lists

  // What the families share (lists, cursors, marks, the described item, guards); the
  // constructor resets it.
  SMenuShared shared_;

  // the families the scene owns
  CMenuRankings rankings_{*this, game_, host_, shared_};
  CMenuTitle title_{*this, game_, host_, shared_};
  CMenuAdviceBook adviceBook_{*this, game_};
  CMenuDungeonCommands dungeonCommands_{*this, game_, shared_};
  CMenuInfo info_{*this, game_, shared_};
  CMenuItemList itemList_{*this, game_, shared_};
  CMenuItemCommands itemCommands_{*this, game_, shared_};
  CMenuCamp camp_{*this, game_, shared_};
  CMenuTown town_{*this, game_, shared_};
};
