// Menu family of the menu scene: item lists: their keys, marks, pages, price badges and descriptions.
//
// CMenuItemList (menu_item_list.h). This file holds the MenuKinds whose first state is an item list (the underfoot list, the
// reopened pot, the bag list), the list window itself and the texts of its lines;
// menu_item_list_keys.cpp holds the keys of every list state with the marks, tidying and
// price badges; item_description.cpp the description window.
#include <algorithm>

#include "floor/map_control.h"
#include "game/ability_control.h"
#include "game/game_resource.h"
#include "game/image_ids.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "game/trigger_kinds.h"
#include "items/item_control.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "platform/text_plane.h"
#include "game/markup_text.h"
#include "scenes/item_list_rules.h"
#include "scenes/scene_menu.h"
#include "tables/no_id.h"
#include "turn/menu_script.h"
#include "turn/pot_actions.h"

using namespace OrlendGameBase;

namespace {

// Entry value for a trap, warp or circle under the heroine, which has no item index of its own. It
// has to differ from kNoId, or the row would count as empty and the underfoot page would show
// nothing. Code that reads an entry tests for it before using the number as an index.
constexpr uint16_t kUnderfootThing = 0xFFFE;

bool OneOf(int state, std::initializer_list<int> states) {
  return std::find(states.begin(), states.end(), state) != states.end();
}

}  // namespace

// Static, so the setting is shared by the whole class and outlives a single scene object.
bool CSceneMenu::supportWindowShown_ = true;

// Fills three tables: one opener per MenuKind, one common handler for the states in kListStates,
// and one overlay appended behind those already there. Handlers are assigned by state number, so a
// state registered twice keeps the later one.
void CSceneMenu::AddItemListMenus(SMenuTables& t) {
  // The family's entries call it through the scene.
  constexpr auto lists = &CSceneMenu::itemList_;
  t.openers[kMenuKindUnderfoot] = FamilyEntry(lists, &CMenuItemList::OpenUnderfootMenu);
  t.openers[kMenuKindReopenPot] = FamilyEntry(lists, &CMenuItemList::ReopenPotList);
  t.openers[kMenuKindBag] = FamilyEntry(lists, &CMenuItemList::OpenBagList);
  // The lists of sales, boxes and the storage keeper (73, 82, 83, 85, 88, 89, 91, 96-98,
  // 123, 129) are the town family's states: its handler takes their confirm and hands
  // every other key to OnItemListState.
  for (int s : CMenuItemList::kListStates)
    t.handlers[s] = FamilyEntry(lists, &CMenuItemList::OnItemListState);
  t.overlays.push_back(FamilyEntry(lists, &CMenuItemList::DrawItemListOverlay));
}

// ------------------------------------------------------------------ MenuKinds

// MenuKind 2: the dungeon's prompt over an item on the heroine's cell.
void CMenuItemList::OpenUnderfootMenu(int /*kind*/) {
  // The state goes on first: the list code asks GetState() for its source, its cursor and its grey
  // rows.
  menu_.PushState(kMenuStateUnderfootList);
  ShowUnderfootList();
  UpdateBagPrices();
  MessageWindowOf(game_).HideNow();
  shared_.guards[5] = true;
}

// MenuKind 6: the bag list again on the pot that last took items, or nothing when that
// pot has left the bag.
void CMenuItemList::ReopenPotList(int kind) {
  const uint16_t pot = game_.lastUsedPot;
  // Cleared as soon as it is read, so a later opening does not come back to the same pot.
  game_.lastUsedPot = kNoId;
  // kNoId is not searched for, because empty bag slots hold that same value.
  const int at = pot == kNoId ? -1 : game_.items->FindInInventory(game_, pot);
  if (at < 0) {
    // Nothing to show: the scene returns at its first frame without an answer.
    townmenu::CloseUnanswered(game_, kind);
    return;
  }
  shared_.orderPage = at / 10;
  shared_.orderLine = at % 10;
  menu_.PushState(kMenuStateBagList);
  ShowItemList(kNoId, false, false);
  ClearMarks();
  shared_.priceMode = 0;
  UpdateBagPrices();
}

// MenuKind 103: the bag list straight from the dungeon's item key.
void CMenuItemList::OpenBagList(int /*kind*/) {
  // Page and line are not set here, so the list opens where the shared values last stood.
  menu_.PushState(kMenuStateBagList);
  ShowItemList(kNoId, false, false);
  ClearMarks();
  UpdateBagPrices();
}

// ------------------------------------------------------------------ which list

bool CMenuItemList::IsBoxListState(int state) {
  // These lists keep their place in boxPage and boxLine, the others in orderPage and orderLine. A
  // chooser opened over the bag list therefore leaves the place in that list untouched.
  return OneOf(state,
               {kMenuStateSecondItemChooser, kMenuStateSkillItemChooser, kMenuStateCompositionMaterialChooser,
                kMenuStateBoxPutList, kMenuStateBoxTakeList, kMenuStateWithdrawList, kMenuStateKeeperStorageSellList});
}

bool CMenuItemList::HasSupportWindow(int state) {
  return OneOf(state, {kMenuStateBagList, kMenuStatePartyList, kMenuStateDepositList, kMenuStateWithdrawList,
                       kMenuStateKeeperStorageSellCategories});
}

// Returns a reference into the shared context, so a caller that assigns to it moves the list. An
// open pot has no page of its own and leaves orderPage in use.
int& CMenuItemList::ListPage() { return IsBoxListState(menu_.GetState()) ? shared_.boxPage : shared_.orderPage; }

// The box states are tested before the open pot, so a chooser opened while a pot is open moves
// boxLine and not potLine.
int& CMenuItemList::ListLine() {
  if (IsBoxListState(menu_.GetState())) return shared_.boxLine;
  return shared_.openPot != kNoId ? shared_.potLine : shared_.orderLine;
}

// Collects up to ten entries for the current page. The state decides first (storage, then box);
// `pot` matters only in the other states, where kNoId means the bag or the cell underfoot. What an
// entry indexes depends on the source, so fromStorage has to travel with the list.
CMenuItemList::SListEntries CMenuItemList::GatherListEntries(uint16_t pot) const {
  SListEntries list;
  list.entries.fill(kNoId);
  const CItemControl& items = ItemsOf(game_);
  const int page = IsBoxListState(menu_.GetState()) ? shared_.boxPage : shared_.orderPage;
  if (menu_.GetState() == kMenuStateWithdrawList || menu_.GetState() == kMenuStateKeeperStorageSellList) {
    list.fromStorage = true;
    for (int i = 0; i < 10; ++i) {
      // Position in the whole storage list: page 2, row 3 gives 23.
      const int k = 10 * page + i;
      // A filled storageView replaces the full storage order; an empty one falls back to it. Past
      // the end of the view the row stays kNoId.
      if (!shared_.storageView.empty())
        list.entries[static_cast<size_t>(i)] = k < static_cast<int>(shared_.storageView.size()) ? shared_.storageView[static_cast<size_t>(k)] : kNoId;
      else
        list.entries[static_cast<size_t>(i)] = items.GetStorageOrderEntry(static_cast<uint16_t>(k));
    }
    list.rows = 10;
  } else if (menu_.GetState() == kMenuStateBoxTakeList) {
    const uint16_t subject = townmenu::TargetBox(const_cast<SGameResource&>(game_));
    // A number outside the boxes falls back to box 0.
    const int box = subject < CItemControl::kBoxes ? subject : 0;
    int n = 0;
    for (int slot = 0; slot < CItemControl::kBoxSlots; ++slot) {
      // Filled slots are packed to the front: with slots 0 and 3 filled, the rows are 0 and 1. A
      // row number is therefore not the slot number in the box.
      const uint16_t item = items.GetBoxItem(box, slot);
      if (item == kNoId) continue;
      list.entries[static_cast<size_t>(n++)] = item;
    }
    // At least one row, so that an empty box still has room for the line saying so.
    list.rows = std::max(n, 1);
  } else if (pot == kNoId) {
    // Pages 0 and 1 are bag slots 0-9 and 10-19, page 2 is the cell underfoot; a higher page is
    // read as page 0.
    const int p = page > 2 ? 0 : page;
    if (p == 2) {
      list.underfootText = DescribeUnderfoot();
      const uint16_t item = GetUnderfootItem();
      // GetUnderfootItem answers kNoId for a trap or circle too, so the kind is asked as well to
      // tell those from a bare cell.
      list.entries[0] = item != kNoId ? item : (GetUnderfootKind() != 0 ? kUnderfootThing : kNoId);
      list.rows = 1;
    } else {
      for (int i = 0; i < 10; ++i) list.entries[static_cast<size_t>(i)] = game_.bag[static_cast<size_t>(10 * p + i)];
      list.rows = 10;
    }
  } else {
    const SItem& record = items.Get(pot);
    list.potList = true;
    if (record.category == item_category::kPot) {
      list.potKind = record.kind;
      for (int i = 0; i < 10; ++i) list.entries[static_cast<size_t>(i)] = record.slots[static_cast<size_t>(i)];
      // The window is as tall as the pot's capacity, not its contents; a capacity of 0 still gets
      // one row.
      list.rows = std::max<int>(record.value, 1);
    } else {
      list.rows = 1;
    }
  }
  // Counting stops at the first kNoId, so entries must stand without gaps: item, item, none, item
  // counts as 2, and the last would not be listed.
  for (uint16_t e : list.entries) {
    if (e == kNoId) break;
    ++list.count;
  }
  return list;
}

const SItem& CMenuItemList::EntryRecord(const SListEntries& list, int row) const {
  const CItemControl& items = ItemsOf(game_);
  const uint16_t e = list.entries[static_cast<size_t>(row)];
  // A trap or circle has no record, so the one for kNoId stands in; callers that show its name or
  // icon take them from the cell instead.
  if (e == kUnderfootThing) return items.Get(kNoId);
  return list.fromStorage ? items.GetStorage(e) : items.Get(e);
}

// The rows a state greys (shown, not selectable).
bool CMenuItemList::IsRowGrey(const SListEntries& list, int row) const {
  const uint16_t e = list.entries[static_cast<size_t>(row)];
  // Tested before the record is fetched; a trap or circle is not greyed in any state.
  if (e == kUnderfootThing) return false;
  const SItem& r = EntryRecord(list, row);
  const CItemControl& items = ItemsOf(game_);
  switch (menu_.GetState()) {
    case kMenuStateSecondItemChooser: {
      // An item cannot be its own partner.
      if (e == shared_.chosenItem) return true;
      // An exchange takes any other item, so the category rule below holds just for using the
      // chosen item on another.
      if (shared_.exchangeMode || shared_.chosenItem == kNoId) return false;
      const int chosen = items.Get(shared_.chosenItem).category;
      const bool chosenHolds = chosen == item_category::kPot || chosen == item_category::kSoul;
      // A pot or soul cannot go with another pot or soul: with a pot chosen, soul rows are grey
      // and weapon rows stay open.
      return chosenHolds && (r.category == item_category::kPot || r.category == item_category::kSoul);
    }
    case kMenuStateSkillItemChooser: {
      const size_t k = static_cast<size_t>(menu_.Info().GetSkillLine() + 10 * menu_.Info().GetSkillPage());
      if (menu_.Info().GetSkillLine() < 0 || k >= menu_.Info().GetSkillEntries().size()) return true;
      // The lower 16 bits of the entry are the number the ability rule takes.
      return !CAbilityControl::CanSkillUseItem(static_cast<uint16_t>(menu_.Info().GetSkillEntries()[k] & 0xFFFF), r.category);
    }
    case kMenuStateCompositionBaseChooser:
    case kMenuStateCompositionMaterialChooser: {
      // Souls are barred both as base and as material; the rest of the case concerns the material
      // alone, once a base is set.
      if (r.category == item_category::kSoul) return true;
      if (menu_.GetState() != kMenuStateCompositionMaterialChooser || shared_.compositionBase < 0) return false;
      // compositionBase is a bag slot for 0-19 and the cell underfoot from 20 up. The base is
      // looked up again so that it can be greyed among the materials.
      const uint16_t base = shared_.compositionBase >= 20 ? GetUnderfootItem()
                                                   : game_.bag[static_cast<size_t>(std::min(shared_.compositionBase, 19))];
      return e == base;
    }
    case kMenuStateDepositList:
      // A soul that holds a monster with value 0 cannot be deposited; an empty one can.
      return r.category == item_category::kSoul && r.monsterKind != kNoId && r.GetValue() == 0;
    case kMenuStateRegisterEquipmentList: return r.Has(item_flag::kRegistered);
    case kMenuStateRegisterSoulPotList: {
      // Other categories are not grey by this rule; FormatItemRow gives them the grey colour in
      // this state.
      if (r.category != item_category::kSoul) return false;
      // Without a monster there is nothing to look up, so this must come before GetSoulData. With
      // one, the row stays open only for growth class 255.
      if (r.monsterKind == kNoId) return true;
      return items.GetSoulData(r.monsterKind).growthClass != 255;
    }
    case kMenuStateUnregisterList: return !r.Has(item_flag::kRegistered);
    default:
      return false;
  }
}

// ------------------------------------------------------------------ the list window

void CMenuItemList::AddCategoryIcon(int category, int variant, int x, int y) {
  // The sheet has one 16-pixel row per category from 128 down, with variants going left from 112.
  // Category 17, variant 1 is cut at left 96, top 400.
  const int left = 112 - 16 * variant;
  const int top = 128 + 16 * category;
  SelectWindowOf(game_).AddSprite(image::kIconSheet, x, y, {left, top, left + 16, top + 16});
}

// Builds the list window, its icons and page marks, the label line below and, where the state has
// one, the support window. The state and the shared page and line must be set beforehand. With
// `drawNow` the list and label are drawn as they are made, otherwise one redraw follows at the
// end. `labelOnly` leaves the list window standing and remakes just what depends on the cursor.
void CMenuItemList::ShowItemList(uint16_t pot, bool drawNow, bool labelOnly) {
  CSelectWindow& select = SelectWindowOf(game_);
  const CItemControl& items = ItemsOf(game_);
  // True for the choosers as well, since they list the bag although their place is kept in boxPage
  // and boxLine.
  const bool bagList = pot == kNoId && menu_.GetState() != kMenuStateBoxTakeList && menu_.GetState() != kMenuStateWithdrawList &&
                       menu_.GetState() != kMenuStateKeeperStorageSellList;
  if (bagList) {
    shared_.bagCount = 0;
    for (uint16_t b : game_.bag) shared_.bagCount += b != kNoId;
  }
  // References: the corrections to the cursor further down go straight into the shared context.
  int& page = ListPage();
  int& cursor = ListLine();
  const SListEntries list = GatherListEntries(pot);
  // The contents of this kind of pot must not be given away, so names, marks and label are held
  // back below.
  const bool unknownPot = list.potList && list.potKind == item_kind::kSurprisePot;
  const bool underfootPage = bagList && page == 2;

  // The lines.
  std::string text;
  const bool priced =
      OneOf(menu_.GetState(), {kMenuStateShopSellList, kMenuStateResidentSellList, kMenuStateSecondResidentSellList});
  for (int i = 0; i < list.count; ++i) {
    const uint16_t e = list.entries[static_cast<size_t>(i)];
    const bool grey = IsRowGrey(list, i);
    std::string line;
    // The underfoot row takes the text made from the cell, for an item as well as for a trap or
    // circle.
    if (e == kUnderfootThing || (underfootPage && i == 0)) {
      line = list.underfootText;
      if (grey) {
        // Any colour code in front is taken off first, so that "#y" plus a name becomes "#n" plus
        // the name and not two codes in a row.
        if (line.size() >= 2 && line[0] == '#') line = line.substr(2);
        line = "#n" + line;
      }
    } else if (unknownPot) {
      // The name is built from the pot's own monsterKind, so every row reads the same and the real
      // content does not show.
      line = CItemControl::FormatUnknownName(items.GetDefinitions(), items.Get(pot).monsterKind);
    } else {
      line = FormatItemRow(EntryRecord(list, i), priced, grey);
    }
    text += line + "\n";
  }
  if (list.count == 0) {
    // -1 marks a list without a selectable line; the label and support window below test for it.
    cursor = -1;
    text = (menu_.GetState() == kMenuStateBoxTakeList || list.potList) ? SJ("何も入っていない") : SJ("何も持っていない");
  }
  // The underfoot page has a single line, so the cursor goes to it whatever line the previous page
  // had. The -1 of an empty list is kept.
  if (cursor != -1 && (list.rows < cursor || (underfootPage && menu_.GetState() != kMenuStateWithdrawList &&
                                              menu_.GetState() != kMenuStateKeeperStorageSellList)))
    cursor = 0;

  // The choosers stand further right, which leaves the first 44 pixels free for the tag window
  // ShowItemChooser puts there.
  const int x =
      OneOf(menu_.GetState(), {kMenuStateSecondItemChooser, kMenuStateSkillItemChooser, kMenuStateCompositionMaterialChooser})
          ? 44
          : 16;
  // An open pot's list sits lower, under the window with the pot's name.
  const int y = list.potList ? 30 : 22;
  const int width = OneOf(menu_.GetState(), {kMenuStateShopSellList, kMenuStateKeeperBagSellList, kMenuStateKeeperStorageSellList,
                                   kMenuStateResidentOrderList, kMenuStateResidentSellList,
                                   kMenuStateSecondResidentOrderList, kMenuStateSecondResidentSellList})
                        ? 288
                        : 224;
  if (!labelOnly) {
    // The states named here get no new level for their list, like an opened pot, where the window
    // with the name above has already been created with that flag.
    const bool newLevel =
        bagList &&
        !OneOf(menu_.GetState(),
               {kMenuStateSecondItemChooser, kMenuStateSkillItemChooser, kMenuStateCompositionBaseChooser,
                kMenuStateCompositionMaterialChooser, kMenuStateShopSellList, kMenuStateBoxPutList,
                kMenuStateBoxTakeList, kMenuStateDepositList, kMenuStateWithdrawList, kMenuStateKeeperBagSellList,
                kMenuStateKeeperStorageSellList, kMenuStateRegisterEquipmentList, kMenuStateRegisterSoulPotList,
                kMenuStateUnregisterList, kMenuStateResidentSellList, kMenuStateSecondResidentSellList});
    select.CreateIconList(x, y, newLevel, text, width, list.rows, cursor);
    for (int i = 0; i < list.count; ++i) {
      const uint16_t e = list.entries[static_cast<size_t>(i)];
      // Icon rows are 18 pixels apart, starting 8 below the window's top: with y 22, row 2 is at
      // 66.
      const int rowY = y + 8 + 18 * i;
      if (e == kUnderfootThing) {
        AddCategoryIcon(GetUnderfootKind(), 0, x + 16, rowY);
        continue;
      }
      const SItem& r = EntryRecord(list, i);
      // The icon moves one column left per variant: plated, the ice kind, a cracked pot
      // (in the storage only plating counts).
      int variant = r.IsPlated() ? 1 : 0;
      // Variants add up: a plated pot that is also cracked has variant 2 and its icon starts at
      // column 80.
      if (!list.fromStorage) variant += (r.kind == item_kind::kIce) + (r.category == item_category::kPot && r.extraC != 0);
      AddCategoryIcon(r.category, variant, x + 16, rowY);
      // Marks and gauge would tell about the hidden item, and the tag and gauge are also placed by
      // the width of its real name.
      if (unknownPot) continue;
      DrawItemMarksAt(e, x + 16, rowY, list.fromStorage);
      DrawShopTag(r, x, rowY);
      DrawItemGauge(r, x, rowY);
    }
    if (menu_.GetState() == kMenuStateWithdrawList || menu_.GetState() == kMenuStateKeeperStorageSellList) {
      const int n = shared_.storageView.empty() ? items.GetStorageOrderCount() : static_cast<int>(shared_.storageView.size());
      // Pages count from 0 inside and from 1 on screen. The division rounds up: 20 items make 2
      // pages, 21 make 3.
      DrawPageNumber(x + width, y, page + 1, (n + 9) / 10);
    } else if (bagList) {
      // Counts the pages beyond the first: one for a bag of more than ten items, one for something
      // underfoot.
      int extra = shared_.bagCount > 10 ? 1 : 0;
      const int under = GetUnderfootKind();
      // The underfoot page is left out where the state does not take things from the floor, and
      // for a second item during an exchange or when a circle lies there.
      const bool underfootCounts =
          under != 0 &&
          !OneOf(menu_.GetState(), {kMenuStateShopSellList, kMenuStateDepositList, kMenuStateRegisterEquipmentList,
                          kMenuStateRegisterSoulPotList, kMenuStateUnregisterList}) &&
          !(menu_.GetState() == kMenuStateSecondItemChooser && (shared_.exchangeMode || under == item_category::kCircle));
      if (underfootCounts) ++extra;
      // With ten items or fewer the second bag page has no box, so the underfoot page, number 2
      // inside, is marked as box 1. With 15 items and something underfoot both extra boxes exist
      // and 2 stays 2.
      const int shown = (extra == 1 && page == 2) ? 1 : page;
      DrawPageBoxes(x + width, y, shown, extra);
    }
    if (drawNow) select.DrawTop(game_, nullptr);
    select.SetCursor(cursor);
    // Read back, so the shared cursor agrees with the line the window settled on.
    cursor = select.GetCursor();
  } else if (drawNow) {
    select.DrawTop(game_, nullptr);
  }

  // The label line under the list.
  std::string label = " ";
  if (cursor >= 0 && cursor < list.count) {
    const uint16_t e = list.entries[static_cast<size_t>(cursor)];
    // For a pot with hidden contents the label appears only once item ranks are identified; until
    // then it is a question mark.
    if (unknownPot) label = game_.baseData.itemRankIdentified ? items.FormatShopLabel(EntryRecord(list, cursor), game_) : SJ("？");
    else if (e != kUnderfootThing) label = items.FormatShopLabel(EntryRecord(list, cursor), game_);
  }
  select.CreateWindow(x, 208, false, label, width, -1, -1, true);
  if (drawNow) select.DrawTop(game_, nullptr);

  if (CSceneMenu::IsSupportWindowShown() && HasSupportWindow(menu_.GetState())) {
    // With no item under the cursor, or a trap or circle, kNoId is passed on. In the withdraw list
    // the number is a storage index.
    uint16_t under = cursor >= 0 && cursor < list.count ? list.entries[static_cast<size_t>(cursor)] : kNoId;
    if (under == kUnderfootThing) under = kNoId;
    menu_.ItemCommands().ShowItemSupportWindow(under, drawNow);
  }
  // One redraw for all windows made above, including the support window.
  if (!drawNow) menu_.RedrawWindows();
}

void CMenuItemList::ShowUnderfootList() {
  CSelectWindow& select = SelectWindowOf(game_);
  if (GetUnderfootKind() != 0) {
    // Page 2 is the underfoot page; it has to be chosen before the list is gathered.
    shared_.orderLine = 0;
    shared_.orderPage = 2;
    ShowItemList(kNoId, false, false);
    // ShowItemList writes the cursor back, so the place is set once more before the command window
    // is opened for the item at that place.
    shared_.orderLine = 0;
    shared_.orderPage = 2;
    menu_.ItemCommands().OpenItemCommandMenu();
    return;
  }
  // On a bare cell, or in camp, a single message window appears and no commands are offered.
  select.CreateWindow(32, 32, true, SJ("何も落ちていない"), -1, -1, -1, true);
  menu_.RedrawWindows();
}

// Puts a heading above a list and then shows the list. The heading is the caption if given, else
// the chosen item's name, else the trap underfoot; with none of these there is no heading. `start`
// sets the place only for states that use boxPage and boxLine; others keep orderPage and
// orderLine.
void CMenuItemList::ShowItemChooser(bool drawNow, const std::string& caption, int start) {
  CSelectWindow& select = SelectWindowOf(game_);
  const int top = menu_.GetState() == kMenuStateAbilityRemovalChoice ? 16 : 0;
  if (!caption.empty()) {
    select.CreateWindow(8, top, true, caption, 224, -1, -1, true);
  } else if (shared_.chosenItem != kNoId) {
    const SItem& r = ItemsOf(game_).Get(shared_.chosenItem);
    select.CreateWindow(8, top, true, itemlist::ItemColorCode(game_, r) + ItemsOf(game_).GetFullName(r, game_), 224, -1, -1,
                        true);
    // The indent makes room for the 16-pixel icon added in front of the name.
    select.SetTopWindowIndent(16);
    AddCategoryIcon(r.category, 0, 14, top + 7);
    DrawItemMarksAt(shared_.chosenItem, 14, top + 7, false);
  } else if (GetUnderfootKind() == item_category::kTrap) {
    select.CreateWindow(8, top, true, DescribeUnderfoot(), 224, -1, -1, true);
    select.SetTopWindowIndent(16);
    // The same cut as AddCategoryIcon makes for category 17 without a variant.
    select.AddSprite(image::kIconSheet, 14, top + 7, {112, 400, 128, 416});
  }
  if (drawNow) select.DrawTop(game_, nullptr);
  if (menu_.GetState() == kMenuStateSecondItemChooser || menu_.GetState() == kMenuStateCompositionMaterialChooser) {
    const std::string tag =
        menu_.GetState() == kMenuStateCompositionMaterialChooser ? SJ("素材") : (shared_.exchangeMode ? SJ("交換") : SJ("選択"));
    select.CreateWindow(0, 24, false, tag, 44, -1, -1, true);
    if (drawNow) select.DrawTop(game_, nullptr);
  }
  if (start == -1) {
    shared_.boxPage = 0;
    shared_.boxLine = 0;
  } else {
    shared_.boxPage = start / 10;
    shared_.boxLine = start % 10;
  }
  // The ability removal uses only the heading; its lines are abilities, not items, and come from
  // elsewhere.
  if (menu_.GetState() != kMenuStateAbilityRemovalChoice) ShowItemList(kNoId, drawNow, false);
  ClearMarks();
  UpdateBagPrices();
}

// shared_.openPot must be set before the call: the heading and contents are taken from it, and
// ListLine() switches to potLine because of it.
void CMenuItemList::ShowPotContents() {
  CSelectWindow& select = SelectWindowOf(game_);
  const SItem& pot = ItemsOf(game_).Get(shared_.openPot);
  select.CreateWindow(8, 0, true, itemlist::ItemColorCode(game_, pot) + ItemsOf(game_).GetFullName(pot, game_), 224, -1,
                      -1, true);
  select.SetTopWindowIndent(16);
  // One column to the left for a cracked pot, as the icon variants in the list do.
  const int left = pot.extraC != 0 ? 96 : 112;
  select.AddSprite(image::kIconSheet, 15, 7, {left, 288, left + 16, 304});
  ShowItemList(shared_.openPot, false, false);
  ClearMarks();
  UpdateBagPrices();
}

// ------------------------------------------------------------------ row decorations

void CMenuItemList::DrawItemMarks(const SItem& r, bool equipped, bool trigger, int x, int y) {
  CSelectWindow& select = SelectWindowOf(game_);
  const auto mark = [&](int sx, int sy, int dx, int dy) {
    // Each mark is an 8-pixel square laid over part of the 16-pixel item icon, offset by dx and
    // dy.
    select.AddSprite(image::kIconSheet, x + dx, y + dy, {sx, sy, sx + 8, sy + 8});
  };
  const bool equipment = r.category == item_category::kWeapon || r.category == item_category::kShield ||
                         r.category == item_category::kCharm;
  const bool hidden = r.Has(item_flag::kStateHidden);
  // Both marks use the same corner, so an equipped item that is also a set trigger shows just the
  // equipped one.
  if (equipped) mark(112, 128, 0, 0);
  else if (trigger) mark(96, 128, 0, 0);
  if (r.IsPlated()) mark(112, 136, 0, 8);
  // A curse on a weapon, shield or charm stays unmarked while its state is hidden; on other items
  // it is marked regardless.
  if (r.Has(item_flag::kCursed) && (!equipment || !hidden)) mark(120, 136, 8, 8);
  if (r.Has(item_flag::kRegistered)) mark(120, 128, 8, 0);
  // Shares the lower right corner with the curse mark and is added after it.
  if (r.Has(item_flag::kProtected)) mark(96, 136, 8, 8);
  // The reverse of the curse rule: equipment shows its seal even with a hidden state, other items
  // only when the state is known.
  if (r.IsSealed() && (equipment || !hidden)) mark(104, 136, 8, 4);
}

void CMenuItemList::DrawItemMarksAt(uint16_t index, int x, int y, bool fromStorage) {
  const CItemControl& items = ItemsOf(game_);
  if (fromStorage) {
    // A storage index counts in another table than the equipped weapon, shield and triggers, so
    // comparing them could mark an unrelated item.
    DrawItemMarks(items.GetStorage(index), false, false, x, y);
    return;
  }
  const SItem& r = items.Get(index);
  const bool equipped = index == game_.weapon || index == game_.shield || r.Has(item_flag::kEquipped);
  DrawItemMarks(r, equipped, game_.IsTriggerRegistered(trigger_kind::kBagItem, index), x, y);
}

namespace {

// The pixel width of a name in the list font, in screen units.
int NameWidth(const std::string& name) {
  // Measured at the size really drawn and divided back, so callers can add the result to window
  // coordinates in either screen size.
  const int s = CBltSupport::IsDoubleSize() ? 2 : 1;
  platform::FontSpec font;
  font.face = GetProportionalFace();
  font.height = 14 * s;
  return platform::MeasureText(name, font) / s;
}

}  // namespace

void CMenuItemList::DrawItemGauge(const SItem& r, int x, int y) {
  if (r.IsFree()) return;
  const bool equipment = r.category == item_category::kWeapon || r.category == item_category::kShield;
  // Only weapons and shields have an ability cost to show; other categories hand 0 to the rule.
  const int cost = equipment ? itemlist::ItemAbilityCost(game_, r) : 0;
  itemlist::SGauge gauge;
  // The rule decides whether this item has a gauge at all; slotCount is passed as a signed byte,
  // so it can arrive negative.
  if (!itemlist::ItemGaugeFor(r.category, r.flags, cost, static_cast<int8_t>(r.slotCount), r.GetStrengthenChance(), gauge))
    return;
  const int w = NameWidth(ItemsOf(game_).GetFullName(r, game_));
  // The digits follow the name: with x 16 and a name 60 wide they start at 110. The name measured
  // must be the one shown in the row.
  int gx = x + w + 34;
  CSelectWindow& select = SelectWindowOf(game_);
  for (const platform::Rect& g : itemlist::SmallNumberGlyphs(gauge.value, gauge.capacity, gauge.withCapacity, gauge.red)) {
    select.AddSprite(image::kSystemSheet, gx, y + 6, g);
    gx += itemlist::kSmallDigitW;
  }
}

void CMenuItemList::DrawShopTag(const SItem& r, int x, int y) {
  // A free record has no name to measure, so it is turned away before the width is taken.
  if (r.IsFree() || !r.Has(item_flag::kShopGoods)) return;
  const int w = NameWidth(ItemsOf(game_).GetFullName(r, game_));
  SelectWindowOf(game_).AddSprite(image::kIconSheet, x + w + 42, y, {208, 240, 224, 256});
}

void CMenuItemList::DrawPageBoxes(int right, int y, int page, int extraPages) {
  itemlist::SPageBoxes boxes;
  // Nothing is drawn when the rule declines; otherwise the strip comes first and the marker for
  // the current page over it.
  if (!itemlist::PageBoxesFor(right, page, extraPages, boxes)) return;
  CSelectWindow& select = SelectWindowOf(game_);
  select.AddSprite(image::kSystemSheet, boxes.stripX, y, boxes.strip);
  select.AddSprite(image::kSystemSheet, boxes.markerX, y, boxes.marker);
}

void CMenuItemList::DrawPageNumber(int right, int y, int page, int pages) {
  std::vector<platform::Rect> glyphs;
  int gx = 0;
  // The rule yields both the digits and where the first one starts, so the number can be placed
  // from the window's right edge.
  if (!itemlist::PageNumberFor(right, page, pages, glyphs, gx)) return;
  CSelectWindow& select = SelectWindowOf(game_);
  for (const platform::Rect& g : glyphs) {
    select.AddSprite(image::kSystemSheet, gx, y, g);
    gx += itemlist::kSmallDigitW;
  }
}

// ------------------------------------------------------------------ texts

int CMenuItemList::GetUnderfootKind() const {
  // In camp nothing counts as underfoot, and the test comes before the map is touched.
  if (shared_.campBackground) return 0;
  const ICharacter& heroine = game_.GetPlayer();
  const SMapCell& cell = game_.map->GetCell(heroine.GetX(), heroine.GetY());
  switch (cell.object) {
    // An item answers with its own category, while traps and warps share one; 0 means nothing is
    // there.
    case IMapControl::kObjectItem: return game_.items->GetCategory(cell.objectValue);
    case IMapControl::kObjectTrap:
    case IMapControl::kObjectWarp: return item_category::kTrap;
    case IMapControl::kObjectCircle: return item_category::kCircle;
    default: return 0;
  }
}

uint16_t CMenuItemList::GetUnderfootItem() const {
  // Answers kNoId for a trap, warp or circle too; callers that must tell those from a bare cell
  // ask GetUnderfootKind().
  if (shared_.campBackground) return kNoId;
  const ICharacter& heroine = game_.GetPlayer();
  const SMapCell& cell = game_.map->GetCell(heroine.GetX(), heroine.GetY());
  return cell.object == IMapControl::kObjectItem ? cell.objectValue : kNoId;
}

std::string CMenuItemList::FormatItemRow(const SItem& r, bool greyShopGoods, bool forceGrey) const {
  std::string code;
  // The grey code replaces the item's own colour. Besides the caller's wish and shop goods, the
  // registration states grey every category they cannot take, which IsRowGrey() does not report.
  if (forceGrey || (greyShopGoods && r.Has(item_flag::kShopGoods))) code = "#n";
  else if (menu_.GetState() == kMenuStateRegisterEquipmentList && r.category != item_category::kWeapon &&
           r.category != item_category::kShield)
    code = "#n";
  else if (menu_.GetState() == kMenuStateRegisterSoulPotList && r.category != item_category::kSoul)
    code = "#n";
  else if (menu_.GetState() == kMenuStateUnregisterList && r.category != item_category::kWeapon &&
           r.category != item_category::kShield && r.category != item_category::kSoul)
    code = "#n";
  else code = itemlist::ItemColorCode(game_, r);
  return code + ItemsOf(game_).GetFullName(r, game_);
}

std::string CMenuItemList::FormatItemRowAt(uint16_t index, bool greyShopGoods, bool forceGrey) const {
  return FormatItemRow(ItemsOf(game_).Get(index), greyShopGoods, forceGrey);
}

std::string CMenuItemList::DescribeUnderfoot() const {
  const CItemControl& items = ItemsOf(game_);
  const ICharacter& heroine = game_.GetPlayer();
  const SMapCell& cell = game_.map->GetCell(heroine.GetX(), heroine.GetY());
  switch (cell.object) {
    // objectValue is an item index here, but a kind number for traps and circles, so each case
    // needs its own lookup.
    case IMapControl::kObjectItem: return FormatItemRowAt(cell.objectValue, false, false);
    case IMapControl::kObjectTrap: return items.KindName(cell.objectValue);
    case IMapControl::kObjectWarp: return items.KindName(326);
    case IMapControl::kObjectCircle:
      // A circle not yet identified gets the "#y" colour code in front of its name.
      return (items.IsKindIdentified(cell.objectValue) ? std::string() : std::string("#y")) +
             items.GetSpellCircleName(cell.objectValue);
    default: return SJ("何も落ちていない");
  }
}

void CMenuItemList::OpenSellList(bool keep) {
  if (keep) {
    // The window on top is closed and page and line stay, so the list comes back at the same
    // place; otherwise it starts at the first bag slot.
    menu_.CloseTopWindow();
  } else {
    shared_.orderPage = 0;
    shared_.orderLine = 0;
  }
  // The -1 resets just boxPage and boxLine, which the bag sell lists do not use, so a kept place
  // survives.
  ShowItemChooser(
      false, menu_.GetState() == kMenuStateResidentSellList ? SJ("「どれを買い取ろうか？」") : SJ("「どれを売りたいんだ？」"),
      -1);
  // ShowItemChooser has already updated the prices under the former mode, so they are worked out
  // again after the change.
  shared_.priceMode = 2;
  UpdateBagPrices();
}
