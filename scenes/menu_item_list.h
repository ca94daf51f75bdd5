// The item list family of the menu scene: the list window of every state that lists items
// (the bag, the underfoot line, an opened pot, a box, the storage), its row decorations,
// page indicators, label line and support window; the keys of the list states (confirm,
// page turns, switching the opened pot, tidying, marking several rows, cancel); the marks,
// the price badges, the composition question and the description window.
//
// The scene owns one and sends it the frames of the family's states and MenuKinds through
// its tables. The lists' pages and cursors, the open pot, the marked rows, the badges'
// prices and the described item are shared with the other families, in the shared
// context the family is given (SMenuShared); the family keeps what only the lists use
// (the rows touched during one hold of the mark button, where the marks and badges sit,
// whether a list was tidied).
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "platform/plane.h"
#include "scenes/menu_states.h"
#include "shell/scene.h"
#include "tables/no_id.h"

struct SGameResource;
struct SItem;
class CSceneMenu;
struct SMenuShared;

class CMenuItemList {
 public:
  CMenuItemList(CSceneMenu& menu, SGameResource& game, SMenuShared& shared)
      : menu_(menu), game_(game), shared_(shared) {}

  // The states whose keys the family's handler takes (the town's lists hand it theirs).
  static constexpr std::array<int, 6> kListStates{
      kMenuStateBagList,          kMenuStatePotContents,           kMenuStateSecondItemChooser,
      kMenuStateSkillItemChooser, kMenuStateCompositionBaseChooser, kMenuStateCompositionMaterialChooser};

  // States whose list uses the box page and line instead of the bag's.
  static bool IsBoxListState(int state);
  static bool HasSupportWindow(int state);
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
  // Row decorations, added as sprites to the top window.
  void DrawItemMarks(const SItem& record, bool equipped, bool trigger, int x, int y);
  void DrawItemMarksAt(uint16_t index, int x, int y, bool fromStorage);
  void DrawItemGauge(const SItem& record, int x, int y);
  void DrawShopTag(const SItem& record, int x, int y);
  void DrawPageBoxes(int right, int y, int page, int extraPages);
  void DrawPageNumber(int right, int y, int page, int pages);
  // The 16 x 16 category icon of image 10; each variant moves the source a column left.
  void AddCategoryIcon(int category, int variant, int x, int y);

  // Set-ups of the family's MenuKinds.
  void OpenUnderfootMenu(int kind);
  void ReopenPotList(int kind);
  void OpenBagList(int kind);
  // Keys of every item list state.
  bool OnItemListState(uint32_t mask);
  // Marks and price badges drawn over the windows.
  void DrawItemListOverlay(OrlendGameBase::SceneSurface& surface);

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
  // The list shown again; `keepCursor` false shows it from the remembered line instead of
  // the window's cursor (a page turn starts at the top line).
  void RefreshItemList(bool keepCursor = true);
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
  // The description of the scene's described item (0xFFFF: the trap or spell circle
  // underfoot).
  void ShowItemDescription(bool drawNow);
  // The page and the line of the state's list (box, pot or bag).
  int& ListPage();
  int& ListLine();

  bool IsSortDone() const { return sortDone_; }

 private:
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
  void ComposeQuestion(uint16_t first, uint16_t second);
  bool TurnListPage(uint32_t mask);
  bool SwitchOpenPot(uint32_t mask);
  bool TidyList();
  bool MarkRow();
  void CancelItemList();
  void ConfirmItemList(int cursor);

  CSceneMenu& menu_;
  SGameResource& game_;
  SMenuShared& shared_;

  std::set<int> touchedRows_;           // rows toggled during this hold of the mark button
  std::set<int> drawnMarks_;            // marked rows still to be drawn
  int markOriginX_ = 32;
  int markOriginY_ = 30;
  int orderPricesX_ = 224;              // where the price badges sit
  int orderPricesY_ = 30;
  bool sortDone_ = false;               // the bag, a pot or a box was tidied in this scene
};
