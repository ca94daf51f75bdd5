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
//   menu_item_list.cpp    item lists, their keys, marks, pages, price badges, descriptions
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
// CMenuInfo, CMenuItemCommands, CMenuCamp, CMenuTown and the advice book) are owned by the
// scene and hold their own lists and cursors. The title, the rankings and the advice book
// reach the scene through its public services; the newer family classes are friends of
// the scene and reach its state stack, windows and the lists the families share directly.
// The item lists, whose lists, marks and pages every family shares, are still members of
// the scene, with a block of their own below.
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
#include "scenes/menu_ranking.h"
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
  // The list pages and lines the families share (see the members below).
  int& OrderPage() { return orderPage_; }
  int& OrderLine() { return orderLine_; }
  int& BoxPage() { return boxPage_; }
  int& BoxLine() { return boxLine_; }
  // The title background under the windows instead of the dungeon or the camp.
  void UseTitleBackground() { titleBackground_ = true; }
  // The kana text entry of the state just pushed (names, memos, passwords).
  void OpenTextEntry();
  // The camp's dungeon list, chosen afresh (the edit dungeons' list in edit play).
  void OpenDungeonList() { camp_.OpenDungeonList(); }
  // The rankings from the title menu.
  void OpenRankings() { rankings_.OpenRankings(); }

  // Inspection.
  int GetState() const { return state_; }
  const std::deque<int>& GetStateStack() const { return stack_; }
  const std::map<int, std::string>& GetSaveSlots() const { return title_.GetSaveSlots(); }
  const std::vector<std::string>& GetFileList() const { return title_.GetFileList(); }
  int GetBoxPage() const { return boxPage_; }
  int GetBoxLine() const { return boxLine_; }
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
  // The menu answer of a town action or a title question (both answer channels).
  void SetMenuAnswer(bool yes, bool cancelled);
  // Whether the floor under the menu moves in this state, and one frame of it.
  bool IsDungeonLive() const;
  void AdvanceDungeon();
  void RebuildStatusWindow();
  void DrawDungeonBackground(OrlendGameBase::SceneSurface& plane);
  bool CoversAMenuWindow(const platform::Rect& r) const;
  // The window row of the questions over the message window.
  int QuestionRow() const;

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
  int GetDescriptionPage() const { return descriptionPage_; }
  const std::vector<std::string>& GetSpellCircleLines() const { return dungeonCommands_.GetSpellCircleLines(); }

 private:
  // The back path of a choice window (cancel, or a declining line).
  void ChoiceBack();

  // ------------------------------------------------ item list family (menu_item_list.cpp)
 public:
  // States whose list uses the box page and line instead of the bag's.
  static bool IsBoxListState(int state);
  // The item list window: the list of the state (bag page, underfoot line, pot contents,
  // box, storage page), its row decorations, page indicator, label line and support
  // window. `pot` is the opened pot or 0xFFFF; `drawNow` draws each window at once
  // instead of redrawing the stack; `labelOnly` keeps the list and rebuilds the rest.
  void ShowItemList(uint16_t pot, bool drawNow, bool labelOnly);
  // The underfoot page with its command window, or the note that nothing lies there.
  void ShowUnderfootList();
  // The chooser of a second item, of a composition material or of the ability a scroll
  // removes: header, tag and list.
  void ShowItemChooser(bool drawNow, const std::string& caption, int start);
  // Header and contents of the opened pot.
  void ShowPotContents();
  static bool HasSupportWindow(int state);
  // Row decorations, added as sprites to the top window.
  void DrawItemMarks(const SItem& record, bool equipped, bool trigger, int x, int y);
  void DrawItemMarksAt(uint16_t index, int x, int y, bool fromStorage);
  void DrawItemGauge(const SItem& record, int x, int y);
  void DrawShopTag(const SItem& record, int x, int y);
  void DrawPageBoxes(int right, int y, int page, int extraPages);
  void DrawPageNumber(int right, int y, int page, int pages);

  // Keys of every item list state.
  bool OnItemListState(uint32_t mask);
  // Price badges beside the rows.
  void ResetPriceBadges();
  void UpdateBagPrices();
  void UpdateStoragePrices();
  void DrawPriceBadges(OrlendGameBase::SceneSurface& surface, bool dimmed);
  // Marks: 0 toggled, 2 refused (already toggled during this hold of the mark button).
  int ToggleMark(int row);
  void ClearMarks();
  void InvalidateMarks();
  void DrawMarks(OrlendGameBase::SceneSurface& surface);
  platform::Rect GetListRowRect(int row) const;
  void DrawMarkNumber(OrlendGameBase::SceneSurface& surface, int right, int y, int number, bool show);
  void RefreshItemList();
  void SetSupportWindow(bool flag);
  // Tidying once per menu scene: 0 done, 1 already tidied.
  int SortBagOrPot(uint16_t index);
  int SortBox(int box);
  // What lies under the heroine: its category, 17 a trap, 18 a spell circle, 0 nothing.
  int GetUnderfootKind() const;
  uint16_t GetUnderfootItem() const;
  // The line of an item: its colour code (or "#n" grey) and full name.
  std::string FormatItemRow(const SItem& record, bool greyShopGoods, bool forceGrey) const;
  std::string FormatItemRowAt(uint16_t index, bool greyShopGoods, bool forceGrey) const;
  std::string DescribeUnderfoot() const;
  // The bag list of a sale (kMenuStateShopSellList, kMenuStateResidentSellList).
  void OpenSellList(bool keep);
  // The description of `DescribedItem` (0xFFFF: the trap or spell circle underfoot).
  void ShowItemDescription(bool drawNow);

  // Inspection.
  int GetOrderPage() const { return orderPage_; }
  int GetOrderLine() const { return orderLine_; }
  int GetPotLine() const { return potLine_; }
  uint16_t GetOpenPot() const { return openPot_; }
  const std::vector<int>& GetMarkedRows() const { return markedRows_; }
  const std::array<int, 10>& GetOrderPrices() const { return orderPrices_; }
  bool IsSortDone() const { return sortDone_; }
  static bool IsSupportWindowShown() { return supportWindowShown_; }
  static void ShowSupportWindowByDefault(bool on) { supportWindowShown_ = on; }
  void SetDescribedItem(uint16_t item, int page) {
    describedItem_ = item;
    descriptionPage_ = page;
  }
  int GetDescriptionPageCount() const { return descriptionPageCount_; }

 private:
  void OpenUnderfootMenu(int kind);
  void ReopenPotList(int kind);
  void OpenBagList(int kind);
  // The entries of the state's list (at most ten; 0xFFFF ends, 0xFFFE the underfoot line
  // of a trap or spell circle) and how many rows the window has.
  struct SListEntries {
    std::array<uint16_t, 10> entries{};
    int count = 0;
    int rows = 10;
    bool fromStorage = false;
    bool potList = false;
    uint16_t potKind = kNoId;
    std::string underfootText;
  };
  SListEntries GatherListEntries(uint16_t pot) const;
  bool IsRowGrey(const SListEntries& list, int row) const;
  const SItem& EntryRecord(const SListEntries& list, int row) const;
  int& ListPage();
  int& ListLine();
  void ComposeQuestion(uint16_t first, uint16_t second);
  bool TurnListPage(uint32_t mask);
  bool SwitchOpenPot(uint32_t mask);
  bool TidyList();
  bool MarkRow();
  void CancelItemList();
  void ConfirmItemList(int cursor);
  // The 16 x 16 category icon of image 10; each variant moves the source a column left.
  void AddCategoryIcon(int category, int variant, int x, int y);
  void DrawItemListOverlay(OrlendGameBase::SceneSurface& surface);

  // ------------------------------------------------ item command family (menu_item_commands.h)
  // Its entry points and inspection under the names the callers know.
 public:
  const std::vector<int>& GetCommandCodes() const { return itemCommands_.GetCommandCodes(); }
  uint16_t GetChosenItem() const { return chosenItem_; }
  void OpenItemCommandMenu() { itemCommands_.OpenItemCommandMenu(); }
  void OpenBulkCommandMenu() { itemCommands_.OpenBulkCommandMenu(); }
  void ConfirmDiscard(bool absorb) { itemCommands_.ConfirmDiscard(absorb); }
  void ExecuteSecondItemChoice(int line) { itemCommands_.ExecuteSecondItemChoice(line); }
  void ConfirmScrollCancel() { itemCommands_.ConfirmScrollCancel(); }

  // ------------------------------------------------ town family (menu_town.h)
  // Its inspection under the names the callers know.
 public:
  uint32_t GetAmount() const { return town_.GetAmount(); }
  int GetAmountDigit() const { return boxLine_; }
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
  // ------------------------------------------------ members shared by the families

  SGameResource& game_;
  ISceneHost& host_;
  int state_ = kMenuStateNone;
  std::deque<int> stack_;
  bool titleBackground_ = false;
  bool campBackground_ = false;
  // Guards of buttons 0, 1, 3, 2, 4 and of the four directions.
  std::array<bool, 6> guards_{};
  bool windowsDirty_ = true;

  CTextEntry entry_;

  int boxPage_ = 0;
  int boxLine_ = 0;

  // Lists, pages and cursors the families share; the constructor resets them.
  int orderPage_ = 0;                 // bag page: 0, 1, or 2 for the underfoot page
  int orderLine_ = 0;
  uint16_t openPot_ = kNoId;         // the pot whose contents are listed
  int potLine_ = 0;
  int bagCount_ = 0;
  uint16_t chosenItem_ = kNoId;      // the item used on, exchanged with or composed with another
  bool exchangeMode_ = false;
  int compositionBase_ = -1;
  std::vector<uint16_t> storageView_;
  std::vector<int> markedRows_;
  int priceMode_ = 0;
  bool statusRefresh_ = false;

  // ------------------------------------------------ family members below (one block each)

  // The core's turning in place and live background; the paged descriptions' step and ability.
  // Turn in place: the direction shown (-1 none), the one drawn last, the repeat countdown.
  int turnShown_ = -1;
  int turnDrawn_ = -1;
  int turnCountdown_ = 0;
  bool liveBackground_ = false;
  bool noStatusLine_ = false;
  // The last page step of a paged description (-1 or +1), and the ability the ability
  // page of a description shows (0xFFFF none).
  int descriptionStep_ = 0;
  int describedAbility_ = kNoId;

  // item list family
  std::set<int> touchedRows_;           // rows toggled during this hold of the mark button
  std::set<int> drawnMarks_;            // marked rows still to be drawn
  int markOriginX_ = 32;
  int markOriginY_ = 30;
  std::array<int, 10> orderPrices_{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};  // -1 no badge
  std::array<int, 10> orderPriceColors_{};
  int orderPricesX_ = 224;
  int orderPricesY_ = 30;
  bool sortDone_ = false;               // the bag, a pot or a box was tidied in this scene
  static bool supportWindowShown_;      // process-wide: the support window beside lists
  // The description window's subject: an item index (0xFFFF the thing underfoot), its
  // page (0 basics, 1 one ability, 2 the ability list) and its extra page count.
  uint16_t describedItem_ = kNoId;
  uint16_t describedLink_ = kNoId;
  int descriptionPage_ = 0;
  int descriptionPageCount_ = 0;
  // The second material row of a composition (the first is compositionBase_).
  int compositionMaterial_ = -1;

  // The scroll a change works on and what a text entry names, set by the item commands
  // and read by the catalogues and the text entry.
  uint16_t changeItem_ = kNoId;      // the scroll a change works on
  int entryTarget_ = -1;              // the kind being named, or the item given a memo

  // the families the scene owns
  CMenuRankings rankings_{*this, game_, host_};
  CMenuTitle title_{*this, game_, host_};
  CMenuAdviceBook adviceBook_{*this, game_};
  CMenuDungeonCommands dungeonCommands_{*this, game_};
  CMenuInfo info_{*this, game_};
  CMenuItemCommands itemCommands_{*this, game_};
  CMenuCamp camp_{*this, game_};
  CMenuTown town_{*this, game_};
  // The family classes reach the scene's stacks, windows and shared lists directly.
  friend class CMenuDungeonCommands;
  friend class CMenuInfo;
  friend class CMenuItemCommands;
  friend class CMenuCamp;
  friend class CMenuTown;
};
