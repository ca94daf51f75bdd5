// The menu scene (scene 5): every menu, shop, storage and title screen runs here, called
// on top of the title, camp or dungeon scene. The caller hands it a MenuKind through the
// scene factory's parameter; the construction turns the kind into a first menu state and
// opens that state's windows. From then on the scene is a state machine: each frame the
// handler of the current state (looked up in one table) gets the buttons; handlers push
// and pop states, open and close windows of the select window stack and leave their
// answers in the game state or the scene host. The scene returns to its caller at the
// first frame whose state is 0, 80 or outside 1..173.
//
// The menu families live in their own files and add their MenuKinds, state handlers,
// choice-window actions and overlays to the scene's tables (SMenuTables) from there:
//   scene_menu.cpp        the core, the yes/no question of the title, notices
//   menu_title.cpp        the title menu, save data lists, names (with menu_text_entry.cpp)
//   menu_command.cpp      the dungeon command menu, the others menu, the common choice
//                         windows, information views, paged texts and number entry
//   menu_item_list.cpp    item lists, their keys, marks, pages, price badges, descriptions
//   menu_item_command.cpp the item command window, the support window and comparisons
//   menu_town.cpp         sale questions and town lists, boxes, the storage keeper, orders
//   menu_info.cpp         skills, abilities, triggers, level-up choices, catalogues, the
//                         party screens, the monster dictionary, the advice book
//   menu_camp.cpp         the camp menu, dungeon choice and entry, settings, suspending
//   menu_ranking.cpp      the result, ranking and record screens
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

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
  // The set-up of a MenuKind: pushes its first state (or none) and opens its windows.
  using Opener = void (CSceneMenu::*)(int kind);
  // What confirming a line of a short choice window does (the cursor's line given).
  using ChoiceAction = void (CSceneMenu::*)(int cursor);
  // Drawn over the windows every frame; each overlay checks the state itself.
  using Overlay = void (CSceneMenu::*)(OrlendGameBase::SceneSurface&);
  struct SMenuTables {
    std::map<int, Opener> openers;        // MenuKind -> set-up
    std::map<int, Handler> handlers;      // MenuState -> handler
    std::map<int, ChoiceAction> choices;  // choice-window MenuState -> confirm action
    std::vector<Overlay> overlays;
  };
  static const SMenuTables& Tables();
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
  void OpenTitleMenu(int kind);
  void OpenTitleYesNo(int kind);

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

  // ------------------------------------------------ command menu family (menu_command.cpp)

  // ------------------------------------------------ item list family (menu_item_list.cpp)

  // ------------------------------------------------ item command family (menu_item_command.cpp)

  // ------------------------------------------------ town family (menu_town.cpp)

  // ------------------------------------------------ information family (menu_info.cpp)
 public:
  // Entry points the other families open these menus by (each pushes its first state).
  void OpenSkillMenu(bool keep);          // the special-skill menu of the player character
  void OpenLearnedSkills();               // the learned skills of the records menu (56)
  void OpenPartyList();                   // the party list (15)
  void OpenCatalogueCategories(int state);  // 24 dictionary, 26 this run, 28 history
  void OpenMonsterDictionary();           // 33
  void OpenAdviceBook();                  // 54
  // Inspection.
  const std::vector<int>& GetSkillEntries() const { return skillEntries_; }
  int GetSkillLine() const { return skillLine_; }
  int GetSkillPage() const { return skillPage_; }
  const std::vector<uint16_t>& GetMonsterEntries() const { return monsterEntries_; }
  const std::vector<std::pair<uint16_t, uint16_t>>& GetCatalogueEntries() const { return catalogueEntries_; }
  const std::vector<int>& GetAdviceEntries() const { return adviceEntries_; }
  int GetReadPage() const { return readPage_; }
  static int& MonsterSortOrder();
  static int& ItemListSortOrder();
  static int& HistorySortOrder();
  static bool& TriggerDeleteMode();
  static int& LastTriggerCursor();

 private:
  // Set-ups of the MenuKinds.
  void OpenGrowthChoices(int kind);
  void OpenTriggerWindow(int kind);
  void OpenAbilityListOnly(int kind);
  void OpenAllAllyTactics(int kind);
  void OpenFacingAllyTactic(int kind);
  // Skills, abilities, triggers and the level-up bonus (menu_info_skills.cpp).
  void ShowSkillList(bool redraw, bool keep);
  void ResetOrCloseSkillList(bool redraw, bool keep);
  void ShowAbilityList(bool redraw, bool keep);
  void ShowTriggerWindow(bool redraw, bool keep);
  void ShowSkillDetail();
  void ShowGrowthChoices();
  static void ListLearnedSkills(const SGameResource& game, std::vector<int>& list);
  std::string DescribeTriggerEntry(uint32_t entry) const;
  std::string SkillDetailText(int state);
  bool OnSkillState(uint32_t mask);
  bool OnTriggerWindowState(uint32_t mask);
  bool OnGrowthChoiceState(uint32_t mask);
  void ConfirmForgetAbility(int cursor);
  int CurrentLearnedAbility() const;
  // Catalogues and the composition history (menu_info_catalogue.cpp).
  bool OnCatalogCategoryState(uint32_t mask);
  bool OnCatalogListState(uint32_t mask);
  void BuildCatalogueList(int slot, bool pageTurn, bool descriptionOnly);
  void BuildCompositionList(int slot, bool pageTurn, bool descriptionOnly);
  void ShowCatalogueEntry();
  // The list of `per` lines a page over the catalogue entries and its category icons.
  void ShowCatalogueLines(int per, bool historyNames);
  std::string CatalogueLine(uint16_t kind, uint16_t monster, bool historyNames) const;
  void ConfirmItemListSort(int cursor);
  void ConfirmHistorySort(int cursor);
  // Party and ally screens (menu_info_party.cpp).
  bool OnPartyState(uint32_t mask);
  void BuildPartyList(bool refresh);
  void ShowMemberMenu(int slot);
  void ShowTacticList(int tactic, bool refresh);
  void ShowAllyStatusText();
  void SetAllyTactic(int slot, int tactic);
  void SetHeartTactic(uint16_t item, int tactic);
  int PartyMemberCount() const;
  int PartySlotAtLine(int line) const;
  void ConfirmReleaseAlly(int cursor);
  // Monster dictionary (menu_info_dictionary.cpp).
  bool OnMonsterSortState(uint32_t mask);
  bool OnMonsterDictionaryState(uint32_t mask);
  void BuildMonsterList(bool pageTurn, bool descriptionOnly);
  void ShowMonsterEntry();
  void ConfirmMonsterSort(int cursor);
  // Advice book (menu_info_advice.cpp).
  bool OnAdviceState(uint32_t mask);
  void BuildAdviceList(bool pageTurn);
  void ShowAdvicePage(bool refresh);

  // ------------------------------------------------ camp family (menu_camp.cpp)

  // ------------------------------------------------ ranking family (menu_ranking.cpp)

  // ------------------------------------------------ members shared by the families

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

  // Lists, pages and cursors the families share; the constructor resets them.
  int orderPage_ = 0;                 // bag page: 0, 1, or 2 for the underfoot page
  int orderLine_ = 0;
  uint16_t openPot_ = 0xFFFF;         // the pot whose contents are listed
  int potLine_ = 0;
  int bagCount_ = 0;
  uint16_t chosenItem_ = 0xFFFF;      // the item used on, exchanged with or composed with another
  bool exchangeMode_ = false;
  int compositionBase_ = -1;
  std::vector<uint16_t> storageView_;
  std::vector<int> markedRows_;
  int priceMode_ = 0;
  int skillLine_ = 0;
  int skillPage_ = 0;
  std::vector<int> skillEntries_;
  int historyTop_ = 0;
  int digitPos_ = 0;
  int floorNumber_ = 0;
  bool statusRefresh_ = false;

  // ------------------------------------------------ family members below (one block each)

  // command menu family

  // item list family

  // item command family

  // town family

  // information family
  bool abilityListOnly_ = false;
  std::vector<int> growthChoices_;
  int shownSlot_ = -1;
  int tacticChoice_ = 12;
  std::vector<std::pair<uint16_t, uint16_t>> catalogueEntries_;
  int catalogueCategory_ = 0;
  int catalogueSlot_ = 0;
  int cataloguePage_ = 0;
  int catalogueLine_ = 0;
  uint16_t describedItem_ = 0xFFFF;
  uint16_t describedLink_ = 0xFFFF;
  std::vector<uint16_t> monsterEntries_;
  int listPage_ = 0;
  int listLine_ = 0;
  std::vector<int> adviceEntries_;
  int advicePage_ = 0;
  int adviceLine_ = 0;
  int readPage_ = 0;
  int readPages_ = 0;

  // camp family

  // ranking family
};
