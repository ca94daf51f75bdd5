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
//   menu_command.cpp      the dungeon command menu, the others menu, the common choice
//                         windows, information views, paged texts and number entry
//   menu_item_list.cpp    item lists, their keys, marks, pages, price badges, descriptions
//   menu_item_command.cpp the item command window, the support window and comparisons
//   menu_town.cpp         sale questions and town lists, boxes, the storage keeper, orders
//   menu_info.cpp         skills, abilities, triggers, level-up choices, catalogues, the
//                         party screens, the monster dictionary, the advice book
//   menu_camp.cpp         the camp menu, dungeon choice and entry, settings, suspending
//   menu_ranking.h/.cpp   CMenuRankings: the result, ranking and record screens
//
// The families in classes of their own (CMenuTitle, CMenuRankings, and the advice book
// CMenuAdviceBook of menu_info_advice.h) are owned by the scene, hold their own lists and
// reach the scene through its public services; the others are still members of the
// scene, each with a block of its own below.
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
#include "scenes/menu_info_advice.h"
#include "scenes/menu_ranking.h"
#include "scenes/menu_states.h"
#include "scenes/menu_title.h"
#include "scenes/scene_ranking.h"
#include "scenes/text_entry.h"
#include "shell/blt_support.h"
#include "shell/input_buttons.h"
#include "shell/scene.h"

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
  void OpenDungeonList();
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
  static void ListEditDungeons(std::vector<std::string>& out);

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

  // ------------------------------------------------ command menu family (menu_command.cpp)
 public:
  // The command menu's availability flags, in the order the command window takes them.
  struct SCommandFlags {
    bool items = false;
    int feetKind = -1;     // the map object under the heroine, -1 none
    bool circles = false;
    bool status = false;
    bool blocked = false;  // inside a pot or in the deepest sleep
    bool allies = false;
    bool skills = false;
    bool dictionary = false;
  };
  SCommandFlags GetCommandFlags() const { return commandFlags_; }
  int GetDigitPos() const { return digitPos_; }
  int GetFloorNumber() const { return floorNumber_; }
  int GetDescriptionPage() const { return descriptionPage_; }
  const std::vector<std::string>& GetSpellCircleLines() const { return spellCircleLines_; }

 private:
  bool ReplayHasScore() const;
  int DeepestRecordedFloor() const;
  void OpenCommandMenu(int kind);
  void OpenQuestion(int kind);
  void OpenReplayFloorChoice(int kind);
  void OpenMessageHistory(int kind);
  void OpenRetryMenu(int kind);
  SCommandFlags ComputeCommandFlags();
  bool OnCommandMenuState(uint32_t mask);
  // The back path of a choice window (cancel, or a declining line).
  void ChoiceBack();
  void OpenRecordsMenu();
  void OpenSkillCommandWindow();
  std::string BuildOthersMenuText();
  void OpenOthersMenu();
  void ConfirmOthersMenu(int cursor);
  void ConfirmStairs(int cursor);
  // The stairs taken from the stairs menu: the item command of the underfoot stairs.
  void UseStairs();
  void ConfirmRecords(int cursor);
  void ConfirmGiveUp(int cursor);
  void ConfirmYesNo(int cursor);
  void ConfirmTwoLine(int cursor);
  void ConfirmAllyTalk(int cursor);
  void ConfirmSkillCommand(int cursor);
  void ConfirmRetry(int cursor);
  // Information views, paged descriptions and number entry (menu_info_view.cpp).
  bool OnPagedTextState(uint32_t mask);
  bool TurnSkillDetail(uint32_t mask);
  void ShowDescriptionPage();
  void CloseDescription();
  bool OnFloorNumberState(uint32_t mask);
  void ShowFloorNumber(bool topOnly);
  void DrawDigitCursor(OrlendGameBase::SceneSurface& surface);
  bool BuildSpellCircleList();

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
    uint16_t potKind = 0xFFFF;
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

  // ------------------------------------------------ item command family (menu_item_command.cpp)
 public:
  // The codes of the shown command window's lines (-1 a red or grey line).
  const std::vector<int>& GetCommandCodes() const { return commandCodes_; }
  uint16_t GetChosenItem() const { return chosenItem_; }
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
  // Attack (or defence) of the equipped weapon (or shield) above that of the item.
  void ShowEquipmentComparison(uint16_t item);
  // The ability-removal scroll: its list (kMenuStateAbilityRemovalChoice) and its two
  // questions (kMenuStateAbilityRemovalQuestion, kMenuStateScrollCancelQuestion).
  void ShowAbilityChoice();
  void ConfirmAbilityRemoval();
  void ConfirmScrollCancel();

 private:
  // What the command window's rule needs to know of the item at the list position.
  struct SItemCommandFacts GatherItemCommandFacts(int position, uint16_t item) const;
  int CommandPosition() const;
  uint16_t ItemAtPosition(int position, uint16_t pot) const;
  bool InCamp() const { return campBackground_; }
  // Closes the command window (and the windows opened above it) back to where it stood.
  void CloseCommandWindows();
  void OpenAbilityRemoval(int kind);
  void OpenStairsMenuKind(int kind);
  void ConfirmItemCommand(int cursor);
  void ConfirmDiscardLine(int cursor);
  void ConfirmAbsorbLine(int cursor);
  void ConfirmAbilityLine(int cursor);
  void ConfirmRemovalLine(int cursor);
  void ConfirmScrollCancelLine(int cursor);
  void QueueGroup(int code);

  // ------------------------------------------------ town family (menu_town.cpp)
 public:
  // Inspection of the town menus.
  uint32_t GetAmount() const { return amount_; }
  int GetAmountDigit() const { return boxLine_; }
  const std::vector<int>& GetOrderCandidates() const { return orderCandidates_; }
  // The tests of the town menus reach the list confirms through this probe.
  friend class CTownMenuProbe;

 private:
  // Set-ups of the MenuKinds.
  void OpenSaleChooser(int kind);
  void OpenTownChoice(int kind);
  void OpenRecruitQuestion(int kind);
  void OpenAllyTalk(int kind);
  void OpenCompositionChooser(int kind);
  void OpenBoxList(int kind);
  void OpenKeeperMenu(int kind);
  void OpenResidentMenu(int kind);
  // Sales and box choices (menu_town.cpp).
  // The item lists of the town states: confirm leads to the sale question, the box
  // choice or the keeper's service; every other key is the item list's.
  bool OnTownListState(uint32_t mask);
  void ConfirmSalePrice(int line, bool selectable);
  void SellBagItems();
  void SellStorageItems();
  void QueueChosenItems();
  void QueueListedItem(uint16_t item);
  void ConfirmBagSale(int cursor);
  void ConfirmKeeperBagSale(int cursor);
  void ConfirmKeeperStorageSale(int cursor);
  // The chosen items of a sale question, in marking order (shop goods left out unless
  // the list holds storage items).
  std::vector<uint16_t> ChosenSaleItems(int line) const;
  uint16_t StorageEntryAt(int position) const;
  int StorageListCount() const;
  // Item orders (menu_town_orders.cpp).
  void BuildResidentMenu();
  void ShowTalkTopics();
  void BuildOrderList(bool pageTurn);
  bool OnOrderMenuState(uint32_t mask);
  bool OnOrderListState(uint32_t mask);
  void PlaceOrder();
  // The storage keeper (menu_town_keeper.cpp).
  void ShowKeeperMenu();
  bool OnKeeperMenuState(uint32_t mask);
  bool OnDepositState(uint32_t mask);
  bool OnSavingsAmountState(uint32_t mask);
  void ShowAmountWindow(bool deposit, bool redrawOnly);
  void AskPotContents(uint16_t pot);
  void DepositQueued();
  void WithdrawMarked();
  void RegisterMarked();
  void UnregisterMarked();
  void ShowBagListCaption(bool pageTurn);
  void ShowStorageListCaption(bool pageTurn);
  void ShowRegisterListCaption(bool pageTurn);
  void ShowStorageCategories();
  bool OnStorageCategoryState(uint32_t mask);
  // The sound, then the top level closes and the state below comes back.
  void BackOutOfLevel(int sound);
  // One of the keeper's lines, then the menu ends.
  void KeeperReply(const std::string& text, bool keyWait = true);
  // The rows marked, or the cursor row alone when nothing is marked.
  std::vector<int> MarkedOrCursorRows(int cursorRow) const;

  // ------------------------------------------------ information family (menu_info.cpp)
 public:
  // Entry points the other families open these menus by (each pushes its first state).
  void OpenSkillMenu(bool keep);          // the special-skill menu of the player character
  void OpenLearnedSkills();               // the learned skills of the records menu
  void OpenPartyList();                   // the party list
  // The dictionary's, this run's or the composition history's categories.
  void OpenCatalogueCategories(int state);
  void OpenMonsterDictionary();
  void OpenAdviceBook() { adviceBook_.Open(); }
  // Inspection.
  const std::vector<int>& GetSkillEntries() const { return skillEntries_; }
  int GetSkillLine() const { return skillLine_; }
  int GetSkillPage() const { return skillPage_; }
  const std::vector<uint16_t>& GetMonsterEntries() const { return monsterEntries_; }
  const std::vector<std::pair<uint16_t, uint16_t>>& GetCatalogueEntries() const { return catalogueEntries_; }
  const std::vector<int>& GetAdviceEntries() const { return adviceBook_.GetEntries(); }
  int GetReadPage() const { return adviceBook_.GetReadPage(); }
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
  void OpenSkillItemChooser(int kind);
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
  // The steps of OnSkillState: confirm on each skill state, then the sort, page and mark
  // buttons on the lists. `entryCount` counts the shown list's entries.
  void ConfirmSkillListLine(int cursor, int entryCount);
  void ConfirmSkillActions(int cursor);
  void ConfirmAbilityListLine();
  void ConfirmAbilityActions(int cursor);
  void SwapMarkedSkill(int cursor, int entryCount);
  void TurnSkillPage(uint32_t mask, int entryCount);
  void ToggleSkillTrigger(int cursor, int entryCount);
  bool OnTriggerWindowState(uint32_t mask);
  bool OnGrowthChoiceState(uint32_t mask);
  void ConfirmForgetAbility(int cursor);
  void ConfirmComposition(int cursor);
  int CurrentLearnedAbility() const;
  // Catalogues and the composition history (menu_info_catalogue.cpp).
  bool OnCatalogCategoryState(uint32_t mask);
  bool OnCatalogListState(uint32_t mask);
  void BuildCatalogueList(int slot, bool pageTurn, bool descriptionOnly);
  void BuildCompositionList(int slot, bool pageTurn, bool descriptionOnly);
  void BuildCatalogueLevel(int slot, bool pageTurn, bool descriptionOnly, bool history);
  void ShowCatalogueEntry();
  // The list of `per` lines a page over the catalogue entries and its category icons.
  void ShowCatalogueLines(int per, bool historyNames);
  std::string CatalogueLine(uint16_t kind, uint16_t monster, bool historyNames) const;
  void ConfirmItemListSort(int cursor);
  void ConfirmHistorySort(int cursor);
  // The rewrite question for the kind (kMenuStateRewriteQuestion, or the notice of
  // kMenuStateCompositionNotice), its answer.
  void AskRewrite(uint16_t kind);
  void ConfirmRewrite(int cursor);
  // Party and ally screens (menu_info_party.cpp).
  bool OnPartyState(uint32_t mask);
  // The steps of OnPartyState: the party list (reordering, confirming a line), the member
  // menu of one ally, and the tactic lists with the tactic chosen on them.
  bool OnPartyListState(uint32_t mask);
  void SwapMarkedPartyMember(int cursor);
  void ConfirmPartyLine(int cursor, int members);
  bool OnPartyMemberMenuState(uint32_t mask);
  bool OnTacticListState(uint32_t mask);
  void ApplyTacticChoice();
  void BuildPartyList(bool refresh);
  void ShowMemberMenu(int slot);
  // The character panel (kMenuStateCharacterPanel) of an ally's slot, or of the heroine for -1.
  void ShowCharacterPanel(int slot);
  void ShowTacticList(int tactic, bool refresh);
  // The status view (kMenuStateStatusView, and the soul status views of the catalogues) of the
  // character StatusSubject names; `refresh` keeps its page.
  void ShowAllyStatus(bool refresh);
  SCharacter* StatusSubject(SMonster& scratch, bool& catalogue);
  // The character a soul or heart item stands for: the ally out of it, or one made up
  // in `scratch`; null when it holds no monster.
  SCharacter* CharacterOfItem(const SItem& item, SMonster& scratch);
  std::string CharacterName(const SCharacter& c) const;
  // The short status beside the item lists (the party member in the party list).
  std::string HeartAllyText(uint16_t item);
  // Ability labels: one glyph on its tile, dull when the ability does nothing now; with
  // icons its category icon, weight and skill mark beside it.
  void AddAbilityLabel(uint16_t id, int table, int state, int x, int y, bool vertical, bool icons);
  // Across: the own ability and the ten slots (empty ones shown); down: the filled slots,
  // one a row. Answers how many were placed.
  int AddItemAbilityRow(const SItem& item, int x, int y, bool vertical);
  void AddCharacterAbilityRow(const SCharacter& c, int x, int y, bool withInnate, bool vertical);
  // The detail of the described slot (which first settles on a used slot).
  std::string GetCharacterSlotLine(const SCharacter& c);
  std::string GetItemSlotLine(const SItem& item);
  int SettleDescribedSlot(const std::vector<bool>& used);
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

  // ------------------------------------------------ camp family (menu_camp.cpp)
 public:
  const std::vector<std::string>& GetDungeonNames() const { return dungeonNames_; }
  int GetDungeonCursor() const { return dungeonCursor_; }
  int GetDungeonPage() const { return dungeonPage_; }
  int GetHistoryTop() const { return historyTop_; }
  // Suspends the run from the dungeon's menu: the pending commands and a play-time mark
  // go to the action log, the log is flushed, the resume stamp is stored and the dungeon
  // scene is asked to stop and go to the title.
  void SuspendRun();

 private:
  void OpenCampMenu(int kind);
  void OpenCampYesNo(int kind);
  void BuildCampMenu(int cursor);
  bool OnCampMenuState(uint32_t mask);
  void BuildDungeonList(bool descriptionOnly);
  void LoadDungeonHeaders();
  bool OnDungeonSelectState(uint32_t mask);
  void ShowDungeonEntryMenu();
  bool OnDungeonEntryState(uint32_t mask);
  bool OnDungeonInfoState(uint32_t mask);
  // The chosen entry (cursor + five a page) and its header (null beyond the lists).
  int ChosenEntry() const;
  const SDungeonHeaderData* ChosenHeader() const;
  std::string DescribeEntryRules(const SDungeonHeaderData& header, bool detailed) const;
  void ShowDungeonDescription(int page);
  void ShowChallengeRecords();
  void ShowPlayerSelection();
  void ShowPartySelection(int line);
  void AskDungeonEntry(bool training);
  void ShowEntryNotice(const std::string& text);
  void ConfirmSaveQuestion(int cursor);
  void ConfirmDifficulty(int cursor);
  void BuildScrollText(bool refresh);
  std::vector<std::string> ScrollTextLines();
  bool OnScrollTextState(uint32_t mask);
  void ShowAutoTurnSetting();
  bool OnAutoTurnSettingState(uint32_t mask);
  void ShowTriggerModeSetting();
  bool OnTriggerModeSettingState(uint32_t mask);
  int SettingChosen(uint32_t mask);
  void QueueSetting(int kind, int value);
  bool OnCancelOnlyState(uint32_t mask);
  bool OnNoActionState(uint32_t mask);
  bool OnPasswordListState(uint32_t mask);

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
  SCommandFlags commandFlags_;
  std::vector<std::string> spellCircleLines_;
  // Turn in place: the direction shown (-1 none), the one drawn last, the repeat countdown.
  int turnShown_ = -1;
  int turnDrawn_ = -1;
  int turnCountdown_ = 0;
  bool liveBackground_ = false;
  bool noStatusLine_ = false;
  // The last page step of a paged description (-1 or +1), and the ability the ability
  // page of a description shows (0xFFFF none).
  int descriptionStep_ = 0;
  int describedAbility_ = 0xFFFF;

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
  uint16_t describedItem_ = 0xFFFF;
  uint16_t describedLink_ = 0xFFFF;
  int descriptionPage_ = 0;
  int descriptionPageCount_ = 0;
  // The second material row of a composition (the first is compositionBase_).
  int compositionMaterial_ = -1;

  // item command family
  std::vector<int> commandCodes_;
  // Windows on the stack before the command window (and its comparison) opened.
  size_t commandWindowBase_ = 0;
  uint16_t changeItem_ = 0xFFFF;      // the scroll a change works on
  int entryTarget_ = -1;              // the kind being named, or the item given a memo
  std::vector<int> abilityLineSlots_; // the ability slot of each line of the removal list

  // town family
  std::deque<uint16_t> depositQueue_;   // pool indices waiting to be stored
  uint32_t amount_ = 0;                 // gold to move
  std::vector<int> orderCandidates_;    // catalogue rows offered, in catalogue order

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
  std::vector<uint16_t> monsterEntries_;
  int listPage_ = 0;
  int listLine_ = 0;

  // camp family
  std::vector<std::string> dungeonNames_;
  std::vector<std::shared_ptr<SDungeonHeaderData>> dungeonHeaders_;
  int dungeonCursor_ = -1;
  int dungeonPage_ = 0;
  int recordPlayer_ = 4;
  int passwordTop_ = 0;

  // the families the scene owns
  CMenuRankings rankings_{*this, game_, host_};
  CMenuTitle title_{*this, game_, host_};
  CMenuAdviceBook adviceBook_{*this, game_};
};
