// The keys of every item list state of the menu scene: the cursor's label line, confirm,
// page turns, switching the opened pot, tidying, marking several rows, the support window
// and cancel; with the marks, the price badges and the composition question they lead to.
#include <algorithm>

#include "game/game_resource.h"
#include "game/command_kinds.h"
#include "game/image_ids.h"
#include "game/message_texts.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "game/sound_ids.h"
#include "items/item_control.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "scenes/item_list_rules.h"
#include "scenes/scene_menu.h"
#include "shell/game_config.h"
#include "shell/graphic_config.h"
#include "shell/settings_file.h"
#include "tables/no_id.h"
#include "turn/menu_script.h"
#include "turn/pot_actions.h"

using namespace OrlendGameBase;

namespace {

// DrawMarks adds this colour to the pixels of a marked row, so each of the three channels rises by
// 64 and the text below stays readable.
constexpr uint32_t kMarkTint = 0x404040;

// Linear search over a short list written at the call, so each per-state rule below names its
// states where the rule applies.
bool StateIn(int state, std::initializer_list<int> states) {
  return std::find(states.begin(), states.end(), state) != states.end();
}

// The bit is looked up in the configuration at every key check, not kept, because the item menu
// mode decides which button tidies.
uint32_t SortButton() { return GetGameConfig().itemMenuMode == 0 ? 0x4 : 0x20; }

}  // namespace

// ------------------------------------------------------------------ per frame

bool CMenuItemList::OnItemListState(uint32_t mask) {
  // ToggleMark refuses a row found in touchedRows_. Emptying the set only when the button is up
  // lets a held button mark each row the cursor passes once, instead of flipping the same row on
  // every call.
  if (!(mask & CSceneMenu::kMarkButton)) touchedRows_.clear();
  CSelectWindow& select = SelectWindowOf(game_);
  const int cursor = select.GetCursor();
  // A reference into the shared context, so the assignment below also updates the line that the
  // other menu families see.
  int& line = ListLine();
  // A moved cursor takes the whole call: it returns before any key is looked at, so no key acts on
  // a row whose label line is not yet rebuilt.
  if (cursor != line) {
    // The cursor moved: the label line and the support window follow it.
    line = cursor;
    // Passing the current setting back changes no setting; the call is used for its side effect of
    // rebuilding the label line and the support window for the new row.
    SetSupportWindow(CSceneMenu::IsSupportWindowShown());
    InvalidateMarks();
    return true;
  }

  // A cursor of -1 means that no row is chosen, and a row that cannot be selected swallows
  // nothing: the mask goes on to the tests below.
  if ((mask & CSceneMenu::kConfirm) && cursor >= 0 && select.IsCursorItemSelectable()) {
    menu_.PlaySE(se::kConfirm);
    ConfirmItemList(cursor);
    return true;
  }
  // The two choosers page through the bag even while a pot is open. Elsewhere an open pot rules
  // out paging, since the same keys then switch pots, and the box take list does not page here at
  // all.
  if ((mask & (CSceneMenu::kLeft | CSceneMenu::kRight)) &&
      (menu_.GetState() == kMenuStateSecondItemChooser || menu_.GetState() == kMenuStateCompositionMaterialChooser ||
       (menu_.GetState() != kMenuStateBoxTakeList && shared_.openPot == kNoId))) {
    return TurnListPage(mask);
  }
  if ((mask & (CSceneMenu::kLeft | CSceneMenu::kRight)) && menu_.GetState() == kMenuStatePotContents && shared_.openPot != kNoId) return SwitchOpenPot(mask);
  // During a replay the sort and mark buttons are passed over, so neither can change the item
  // order or queue a command. The tests below still see the same mask.
  if ((mask & SortButton()) && game_.playMode != SGameResource::kPlayModeReplay) return TidyList();
  if ((mask & CSceneMenu::kMarkButton) && game_.playMode != SGameResource::kPlayModeReplay && cursor >= 0 &&
      select.IsCursorItemSelectable())
    return MarkRow();
  if ((mask & CSceneMenu::kSupportButton) && HasSupportWindow(menu_.GetState())) {
    menu_.PlaySE(se::kConfirm);
    // The window is toggled through its shared default, so the choice also holds for the other
    // lists that have a support window.
    SetSupportWindow(!CSceneMenu::IsSupportWindowShown());
    InvalidateMarks();
    return true;
  }
  if (mask & CSceneMenu::kCancel) {
    CancelItemList();
    return true;
  }
  return false;
}

// Queues or opens what a confirmed row leads to. Rows are absolute: 0 to 19 are bag slots and 20
// upwards is the underfoot line, so cursor 3 on page 1 is row 13 and cursor 0 on page 2 is row 20.
void CMenuItemList::ConfirmItemList(int cursor) {
  const CItemControl& items = ItemsOf(game_);
  switch (menu_.GetState()) {
    case kMenuStateCompositionBaseChooser: {
      // A single marked row wins over the cursor, so the base may be marked on one page and
      // confirmed while the cursor stands on another.
      const int row = shared_.markedRows.size() == 1 ? shared_.markedRows[0] : cursor + 10 * shared_.orderPage;
      // The clamp keeps the bag index in range; rows from 20 never reach the bag because they are
      // answered by the underfoot item.
      const auto itemAt = [&](int r) { return r >= 20 ? GetUnderfootItem() : game_.bag[static_cast<size_t>(std::clamp(r, 0, 19))]; };
      shared_.chosenItem = itemAt(row);
      shared_.compositionBase = row;
      // With fewer than two marks only the base is settled, and the material is asked for in a
      // second chooser. The state is pushed before ClearMarks, which derives the origin of the
      // marks from it.
      if (shared_.markedRows.size() < 2) {
        menu_.PushState(kMenuStateCompositionMaterialChooser);
        ShowItemChooser(false, std::string(), row);
        ClearMarks();
        return;
      }
      // Marks keep the order in which they were set: the first marked row is the base and the
      // second the material.
      shared_.compositionBase = shared_.markedRows[0];
      shared_.compositionMaterial = shared_.markedRows[1];
      // Both items are fetched before ClearMarks empties the list their rows come from.
      const uint16_t first = itemAt(shared_.markedRows[0]), second = itemAt(shared_.markedRows[1]);
      ClearMarks();
      ComposeQuestion(first, second);
      return;
    }
    case kMenuStateCompositionMaterialChooser: {
      // This chooser pages with boxPage, so the page of the base's list in orderPage stays as it
      // was.
      shared_.compositionMaterial = cursor + 10 * shared_.boxPage;
      const int r = shared_.compositionMaterial;
      const uint16_t second = r >= 20 ? GetUnderfootItem() : game_.bag[static_cast<size_t>(std::clamp(r, 0, 19))];
      const int b = shared_.compositionBase;
      // Composing from an item's own command names the item itself (it may lie in a pot).
      const uint16_t first = shared_.changeItem != kNoId ? shared_.changeItem
                             : b >= 20              ? GetUnderfootItem()
                                                    : game_.bag[static_cast<size_t>(std::clamp(b, 0, 19))];
      ComposeQuestion(first, second);
      return;
    }
    case kMenuStateSkillItemChooser: {
      const size_t k = static_cast<size_t>(menu_.Info().GetSkillLine() + 10 * menu_.Info().GetSkillPage());
      const int skill = menu_.Info().GetSkillLine() >= 0 && k < menu_.Info().GetSkillEntries().size()
                            ? (menu_.Info().GetSkillEntries()[k] & kNoId)
                            : kNoId;
      // Nothing is carried out here: the skill and the absolute row of the chosen item travel in
      // the queued command, and the menu goes to the empty state.
      game_.commandQueue.push_back({command_kind::kSpecialSkill, 0, skill, cursor + 10 * shared_.boxPage, ""});
      menu_.PushState(kMenuStateNone);
      return;
    }
    default:
      break;
  }
  (void)items;
  if (menu_.GetState() == kMenuStateSecondItemChooser) {
    menu_.ItemCommands().ExecuteSecondItemChoice(cursor);
    return;
  }
  // An open pot and the bag remember their lines separately, so returning from the pot finds the
  // bag's line unchanged.
  if (menu_.GetState() == kMenuStateBagList || menu_.GetState() == kMenuStatePotContents) {
    (shared_.openPot != kNoId ? shared_.potLine : shared_.orderLine) = cursor;
    // The marks decide between the two command menus: without any the command concerns the
    // cursor's item, otherwise the marked rows together.
    menu_.PushState(kMenuStateItemCommand);
    if (shared_.markedRows.empty()) menu_.ItemCommands().OpenItemCommandMenu();
    else menu_.ItemCommands().OpenBulkCommandMenu();
  }
}

// The question before a composition of two items (the two composition choosers).
void CMenuItemList::ComposeQuestion(uint16_t first, uint16_t second) {
  CSelectWindow& select = SelectWindowOf(game_);
  // An empty slot or a missing underfoot item ends in a plain notice without a yes or no choice.
  if (first == kNoId || second == kNoId) {
    menu_.PushState(kMenuStateCompositionNotice);
    select.CreateWindow(48, 48, true, SJ("これらは合成できません"), -1, -1, -1, true);
    menu_.RedrawWindows();
    return;
  }
  const CItemControl& items = ItemsOf(game_);
  int price = items.GetCompositionMpCost(game_, first, second);
  const SItem& material = items.Get(second);
  std::string text = FormatItemRowAt(first, false, false) + "\n" + itemlist::ItemColorCode(game_, material) + "  " +
                     items.GetFullName(material, game_) + "\n \n";
  const int power = game_.GetMagicPower();
  // Only player character 0 pays. For the others the price becomes 0, so the comparison with the
  // magic power below no longer holds them back and the text names no cost.
  if (game_.playerCharacter != 0) {
    text += SJ("このアイテムを");
    price = 0;
  } else {
    // The shortage line comes before the cost, so the notice also tells how much is needed. With
    // power 30 and price 50 both lines appear and the question is never asked.
    if (power < price) text += SJ("魔力が足りません。\n");
    text += SJ("この合成を行うためには\n魔力が") + ToFullWidthNumber(price) + SJ("必要です。\n");
  }
  if (power < price) {
    menu_.PushState(kMenuStateCompositionNotice);
    select.CreateWindow(48, 48, true, text, -1, -1, -1, true);
    menu_.RedrawWindows();
    return;
  }
  text += SJ("合成しますか？");
  bool potNote = false;
  // A pot used as material adds a warning about its contents: those of a merging pot fall to the
  // floor, those of other pots are lost. The extra line makes the window start at 30 instead of
  // 48, leaving room above the choice at 164.
  if (material.category == item_category::kPot) {
    text += material.kind == item_kind::kMergingPot ? SJ("\n(素材の保存の壺の中身は床に落ちます)")
                                                    : SJ("\n#r(素材の壺の中身は消えてしまいます)");
    potNote = true;
  }
  menu_.PushState(kMenuStateCompositionQuestion);
  select.CreateWindow(48, potNote ? 30 : 48, true, text, -1, -1, -1, true);
  select.CreateYesNo(48, 164, false, 0);
  menu_.RedrawWindows();
}

// Returns false without a sound when the page cannot move, which leaves the key unused.
bool CMenuItemList::TurnListPage(uint32_t mask) {
  const int step = (mask & CSceneMenu::kLeft) ? -1 : 1;
  // These states keep their page and line in the box pair; the others use the order pair. Both
  // references below must follow the same choice.
  const bool boxPage =
      StateIn(menu_.GetState(), {kMenuStateSecondItemChooser, kMenuStateSkillItemChooser, kMenuStateCompositionMaterialChooser,
                       kMenuStateBoxPutList, kMenuStateWithdrawList, kMenuStateKeeperStorageSellList});
  int& page = boxPage ? shared_.boxPage : shared_.orderPage;
  int next = page;
  // Storage pages are rounded up: 23 entries give (23 + 9) / 10 = 3 pages, and an empty storage
  // still has one. A filtered view replaces the full storage order only when it has entries.
  if (menu_.GetState() == kMenuStateWithdrawList || menu_.GetState() == kMenuStateKeeperStorageSellList) {
    const CItemControl& items = ItemsOf(game_);
    const int n = shared_.storageView.empty() ? items.GetStorageOrderCount() : static_cast<int>(shared_.storageView.size());
    next = itemlist::StepCyclicPage(page, step, std::max((n + 9) / 10, 1));
  } else {
    // The underfoot line is a page of its own, offered only if something lies there and the list
    // can use it. The second-item chooser leaves it out for a spell circle and in exchange mode.
    const int under = GetUnderfootKind();
    const bool underfoot =
        under != 0 &&
        !StateIn(menu_.GetState(), {kMenuStateShopSellList, kMenuStateDepositList, kMenuStateRegisterEquipmentList,
                          kMenuStateRegisterSoulPotList}) &&
        !(menu_.GetState() == kMenuStateSecondItemChooser && (under == item_category::kCircle || shared_.exchangeMode));
    next = itemlist::StepBagPage(page, step, shared_.bagCount > 10, underfoot);
  }
  // The page is compared before it is stored, so a list with a single page is neither rebuilt nor
  // given a cursor sound.
  if (next == page) return false;
  page = next;
  (boxPage ? shared_.boxLine : shared_.orderLine) = 0;
  menu_.PlaySE(se::kCursorMoved);
  // The argument false matters: with true the old window's cursor would be written over the line
  // just set to 0.
  RefreshItemList(false);
  if (menu_.GetState() == kMenuStateWithdrawList || menu_.GetState() == kMenuStateKeeperStorageSellList)
    UpdateStoragePrices();
  else UpdateBagPrices();
  InvalidateMarks();
  return true;
}

// Left or right over an opened pot: the next pot of the bag opens in its place.
bool CMenuItemList::SwitchOpenPot(uint32_t mask) {
  const int step = (mask & CSceneMenu::kLeft) ? -1 : 1;
  // A pot that is not in the bag, such as one lying underfoot, has no neighbours to switch to.
  const int from = game_.items->FindInInventory(game_, shared_.openPot);
  if (from < 0) return false;
  int slot = from;
  // Adding the bag size before the modulo makes the walk wrap: left from slot 0 is the last slot.
  // Coming back to the starting slot means there is no other pot, and nothing changes.
  for (int i = 0; i < SGameResource::kBagSize; ++i) {
    slot = (slot + step + SGameResource::kBagSize) % SGameResource::kBagSize;
    if (slot == from) return false;
    const uint16_t item = game_.bag[static_cast<size_t>(slot)];
    if (item != kNoId && game_.items->GetCategory(item) == item_category::kPot) break;
  }
  if (slot == from) return false;
  menu_.PlaySE(se::kCursorMoved);
  CSelectWindow& select = SelectWindowOf(game_);
  // The contents level goes first and then the command window beneath it, the same order in which
  // CancelItemList leaves a pot.
  select.CloseTopLevel(false, nullptr);
  select.CloseTopWindow(false, nullptr);
  const int page = slot / 10;
  shared_.orderLine = slot % 10;
  // If the new pot is on the other page, the bag list underneath shows the wrong ten rows and has
  // to be replaced before the pot's windows are stacked on it.
  if (page != shared_.orderPage) {
    shared_.orderPage = page;
    shared_.openPot = kNoId;
    select.CloseTopLevel(false, nullptr);
    ShowItemList(kNoId, false, false);
  }
  // The command window of the new pot, as if it had been chosen in the bag list.
  const uint16_t pot = game_.bag[static_cast<size_t>(slot)];
  // No pot may count as open while the command menu is built, or the line would be taken for one
  // inside the old pot. The new pot is entered before its contents are shown.
  shared_.openPot = kNoId;
  menu_.ItemCommands().OpenItemCommandMenu();
  shared_.openPot = pot;
  shared_.potLine = 0;
  ShowPotContents();
  menu_.RedrawWindows();
  // The limit of one tidying starts again with each switch, so the pot now open can be sorted even
  // if the previous one was.
  sortDone_ = false;
  return true;
}

// The sort button: the bag, an opened keeping pot, a box or the storage page is put in
// order once per menu scene; afterwards the button only sounds.
bool CMenuItemList::TidyList() {
  CItemControl& items = ItemsOf(game_);
  // This branch does not consult sortDone_, so the storage can be sorted again with every press. A
  // filtered view is handed over so that it is sorted along with it.
  if (menu_.GetState() == kMenuStateWithdrawList) {
    menu_.PlaySE(se::kListTidied);
    items.SortStorage(game_, shared_.storageView.empty() ? nullptr : &shared_.storageView);
  } else if (menu_.GetState() == kMenuStateBoxTakeList) {
    menu_.PlaySE(se::kListTidied);
    // A result of 1 means already tidied: the sound has been played and the key counts as used,
    // but the list is left alone.
    if (SortBox(townmenu::TargetBox(game_)) == 1) return true;
  } else if (menu_.GetState() == kMenuStatePotContents && shared_.openPot != kNoId &&
             items.Get(shared_.openPot).kind == item_kind::kMergingPot) {
    menu_.PlaySE(se::kListTidied);
    if (SortBagOrPot(shared_.openPot) == 1) return true;
    RefreshItemList();
    ClearMarks();
    return true;
  } else if (menu_.GetState() == kMenuStateBagList && SelectWindowOf(game_).GetCursor() >= 0 && shared_.orderPage != 2) {
    // The underfoot page has nothing to sort and is kept out by the test for page 2, as is a list
    // without a cursor.
    menu_.PlaySE(se::kListTidied);
    if (SortBagOrPot(kNoId) == 1) return true;
    // The entries are counted again after the sort. With ten or fewer the second page no longer
    // exists, so a list standing on it moves back to the first before it is shown.
    shared_.bagCount = 0;
    for (uint16_t b : game_.bag) shared_.bagCount += b != kNoId;
    if (shared_.orderPage == 1 && shared_.bagCount <= 10) shared_.orderPage = 0;
    RefreshItemList();
    ClearMarks();
    return true;
  } else {
    return false;
  }
  RefreshItemList();
  UpdateStoragePrices();
  // Marks are row numbers, not items. After a sort they would point at other items, so they are
  // dropped.
  ClearMarks();
  return true;
}

// Returns false without a sound when the state allows no marks or the row was already toggled
// during this hold.
bool CMenuItemList::MarkRow() {
  bool allowed = true;
  switch (menu_.GetState()) {
    // In the bag several rows can be marked only during a storage run or while no dungeon is set.
    case kMenuStateBagList: allowed = game_.IsStorageRun() || game_.dungeonName.empty(); break;
    case kMenuStateSecondItemChooser:
      // The second-item chooser takes several rows only when the item chosen first is a pot.
      allowed = shared_.chosenItem != kNoId && game_.items->GetCategory(shared_.chosenItem) == item_category::kPot;
      break;
    case kMenuStateSkillItemChooser:
    case kMenuStateCompositionMaterialChooser:
    case kMenuStateRegisterEquipmentList: allowed = false; break;
    case kMenuStatePotContents:
      allowed = shared_.openPot != kNoId && ItemsOf(game_).Get(shared_.openPot).kind == item_kind::kMergingPot;
      break;
    default: break;
  }
  if (!allowed) return false;
  const int cursor = SelectWindowOf(game_).GetCursor();
  // A composition takes two items at most. With two marks set only a row already marked gets
  // through, so it can be unmarked but no third one added.
  if (menu_.GetState() == kMenuStateCompositionBaseChooser && shared_.markedRows.size() >= 2) {
    const int row = cursor + 10 * shared_.orderPage;
    if (std::find(shared_.markedRows.begin(), shared_.markedRows.end(), row) == shared_.markedRows.end()) return false;
  }
  if (ToggleMark(cursor) == 2) return false;
  menu_.PlaySE(se::kEntryMarked);
  return true;
}

// Each state undoes its own windows and states in the switch; the lines after it then rebuild
// prices and marks for the list that is left.
void CMenuItemList::CancelItemList() {
  menu_.PlaySE(se::kCancel);
  // Read before anything is closed, since afterwards another window's cursor would be on top.
  const int cursor = SelectWindowOf(game_).GetCursor();
  switch (menu_.GetState()) {
    case kMenuStatePotContents: {
      // Kept in a local because openPot is cleared at once, while the support window under the
      // commands still has to be restored for this pot.
      const uint16_t pot = shared_.openPot;
      shared_.openPot = kNoId;
      menu_.CloseTopLevel();
      // The bag's command window again, its cursor where it was.
      CSelectWindow& select = SelectWindowOf(game_);
      // With the contents level gone the command window is on top. Its cursor must be taken now,
      // before that window is closed and built anew.
      const int commandCursor = select.Windows().empty() ? 0 : select.Windows().back().cursor;
      menu_.CloseTopWindow();
      menu_.ItemCommands().RestoreSupportUnderCommands(pot);
      menu_.ItemCommands().OpenItemCommandMenu();
      if (!select.Windows().empty() && commandCursor >= 0) select.SetLastWindowCursor(commandCursor);
      menu_.PopState();
      break;
    }
    case kMenuStateSecondItemChooser:
      menu_.CloseTopLevel();
      menu_.PopState();
      // A chooser opened from inside a pot has one more window and state below it, and both go in
      // the same step.
      if (shared_.openPot != kNoId) {
        menu_.CloseTopWindow();
        menu_.PopState();
      }
      break;
    case kMenuStateSkillItemChooser:
    case kMenuStateCompositionBaseChooser:
    case kMenuStateCompositionMaterialChooser:
      menu_.CloseTopLevel();
      menu_.PopState();
      break;
    case kMenuStateShopSellList: menu_.PushState(kMenuStateNone); break;
    case kMenuStateBoxPutList:
    // The box lists return here and skip the shared ending, so their page, marks and prices stay
    // as they are.
    case kMenuStateBoxTakeList: menu_.PushState(kMenuStateNone); return;
    case kMenuStateDepositList:
    case kMenuStateWithdrawList:
    case kMenuStateKeeperBagSellList:
    case kMenuStateKeeperStorageSellList:
    case kMenuStateRegisterEquipmentList:
    case kMenuStateRegisterSoulPotList:
    case kMenuStateUnregisterList:
    case kMenuStateResidentSellList:
    case kMenuStateSecondResidentSellList:
      menu_.PopState();
      menu_.CloseTopLevel();
      break;
    default:
      menu_.CloseTopLevel();
      menu_.PopState();
      shared_.orderLine = cursor;
      break;
  }
  // The state has already changed at this point, so the badge positions and the origin of the
  // marks are worked out for the list being returned to.
  menu_.RedrawWindows();
  ResetPriceBadges();
  UpdateBagPrices();
  ClearMarks();
  // The box page and line are left outside every list. A chooser that uses them has to set both
  // before a row is computed as line + 10 * boxPage.
  shared_.boxPage = 0xFFFF;
  shared_.boxLine = 0xFFFF;
}

// ------------------------------------------------------------------ marks

platform::Rect CMenuItemList::GetListRowRect(int row) const {
  // The party list has its own layout without pages: row 0 covers y 28 to 44 and row 2 covers 64
  // to 80.
  if (menu_.GetState() == kMenuStatePartyList) return {40, 18 * row + 28, 208, 18 * row + 44};
  int base = shared_.orderPage * 10, perPage = 10;
  if (StateIn(menu_.GetState(), {kMenuStateSecondItemChooser, kMenuStateSkillItemChooser, kMenuStateBoxPutList,
                       kMenuStateWithdrawList, kMenuStateKeeperStorageSellList}))
    base = shared_.boxPage * 10;
  else if (menu_.GetState() == kMenuStateSkillList || menu_.GetState() == kMenuStateAbilityList)
    base = menu_.Info().GetSkillPage() * 10;
  else if (menu_.GetState() == kMenuStateTriggerWindow)
    base = 0;
  else if (menu_.GetState() == kMenuStateDungeonList) {
    base = menu_.Camp().GetDungeonPage() * 5;
    perPage = 5;
  }
  // The contents of an open pot fit on one page, so its rows count from 0 whatever page the bag
  // behind it shows.
  if (shared_.openPot != kNoId &&
      !StateIn(menu_.GetState(), {kMenuStateSecondItemChooser, kMenuStateSkillItemChooser, kMenuStateBoxPutList,
                        kMenuStateWithdrawList, kMenuStateKeeperStorageSellList, kMenuStateSkillList,
                        kMenuStateAbilityList, kMenuStateTriggerWindow, kMenuStateDungeonList}))
    base = 0;
  // A row on another page gets an empty rectangle, which DrawMarks takes as the sign to skip it.
  if (row < base || row >= base + perPage) return {0, 0, 0, 0};
  const int x = markOriginX_ + (menu_.GetState() == kMenuStateSecondItemChooser ? 28 : 0);
  // With origin 30, row 13 on page 1 is the fourth line: 30 + 54 - 1 = 83. An open pot moves its
  // rows 8 lower, as UpdateBagPrices does with the badges.
  const int y = markOriginY_ + 18 * (row - base) - 1 + (shared_.openPot != kNoId ? 8 : 0);
  const int width = menu_.GetState() == kMenuStateDungeonList                                      ? 200
                    : (menu_.GetState() == kMenuStateSkillList || menu_.GetState() == kMenuStateAbilityList) ? 152
                                                                                         : 168;
  return {x, y, x + width, y + 16};
}

int CMenuItemList::ToggleMark(int row) {
  int absolute = row + 10 * shared_.orderPage;
  if (menu_.GetState() == kMenuStatePotContents && shared_.openPot != kNoId)
    absolute = row;
  else if (StateIn(menu_.GetState(), {kMenuStateSecondItemChooser, kMenuStateSkillItemChooser, kMenuStateBoxPutList,
                            kMenuStateBoxTakeList, kMenuStateWithdrawList, kMenuStateKeeperStorageSellList}))
    absolute = row + 10 * shared_.boxPage;
  else if (menu_.GetState() == kMenuStatePartyList || menu_.GetState() == kMenuStateTriggerWindow)
    absolute = row;
  else if (menu_.GetState() == kMenuStateSkillList || menu_.GetState() == kMenuStateAbilityList)
    absolute = row + 10 * menu_.Info().GetSkillPage();
  else if (menu_.GetState() == kMenuStateDungeonList)
    absolute = row + 5 * menu_.Camp().GetDungeonPage();
  // Refused until the button is released or the marks are cleared, because the same hold has
  // already toggled this row.
  if (touchedRows_.count(absolute)) return 2;
  touchedRows_.insert(absolute);
  InvalidateMarks();
  const auto it = std::find(shared_.markedRows.begin(), shared_.markedRows.end(), absolute);
  // New marks go to the end, and their position is the number drawn on the row. Removing one
  // closes the gap: of the rows 4, 7 and 9, unmarking 7 turns 9 from third into second.
  if (it == shared_.markedRows.end()) {
    shared_.markedRows.push_back(absolute);
    drawnMarks_.insert(absolute);
  } else {
    shared_.markedRows.erase(it);
    drawnMarks_.erase(absolute);
    menu_.RedrawWindows();
  }
  return 0;
}

void CMenuItemList::ClearMarks() {
  shared_.markedRows.clear();
  // Forgetting the touched rows too lets a button that is still held mark the same row again after
  // the clearing.
  touchedRows_.clear();
  InvalidateMarks();
  // The origin follows the current state, so callers that change the state do so before they clear
  // the marks.
  markOriginX_ = (menu_.GetState() == kMenuStateSkillList || menu_.GetState() == kMenuStateAbilityList) ? 48
                 : menu_.GetState() == kMenuStateTriggerWindow                                ? 56
                 : menu_.GetState() == kMenuStatePartyList                                    ? 40
                                                                                    : 32;
  markOriginY_ = menu_.GetState() == kMenuStateDungeonList ? 32 : 30;
}

void CMenuItemList::InvalidateMarks() {
  // The set has no marking order, so the order numbers are taken from markedRows instead.
  drawnMarks_ = std::set<int>(shared_.markedRows.begin(), shared_.markedRows.end());
  menu_.RedrawWindows();
}

void CMenuItemList::DrawMarkNumber(SceneSurface& surface, int right, int y, int number, bool show) {
  if (number < 0 || !show) return;
  std::vector<platform::Rect> glyphs = itemlist::SmallNumberGlyphs(number, 0, false, false);
  // The width of all digits is subtracted first, so the number ends 5 pixels left of the row's
  // right edge however many digits it has.
  int x = right - 5 - itemlist::kSmallDigitW * static_cast<int>(glyphs.size());
  for (const platform::Rect& g : glyphs) {
    menu_.BltByIndex(surface, image::kSystemSheet, x, y, &g);
    x += itemlist::kSmallDigitW;
  }
}

// The marked rows brighten and carry their order number. The whole screen is drawn anew
// every frame, so every marked row is drawn every frame.
void CMenuItemList::DrawMarks(SceneSurface& surface) {
  // Row rectangles are in unscaled coordinates. The tint and its target position are doubled here,
  // while DrawMarkNumber is given the plain values.
  const int s = CBltSupport::IsDoubleSize() ? 2 : 1;
  platform::CPlane tint;
  for (size_t i = 0; i < shared_.markedRows.size(); ++i) {
    const platform::Rect r = GetListRowRect(shared_.markedRows[i]);
    if (r.Width() <= 0 || r.Height() <= 0) continue;
    // The number counts all marks, including those on other pages, so a page may show just 2 and
    // 5.
    DrawMarkNumber(surface, r.right, r.bottom - 9, static_cast<int>(i) + 1, true);
    // The tint plane is reused from row to row and rebuilt only when the size differs.
    if (tint.Width() != r.Width() * s || tint.Height() != r.Height() * s) {
      tint = platform::CPlane(r.Width() * s, r.Height() * s, kMarkTint);
    }
    // Added after the number is drawn, so digits within the row brighten with it.
    platform::Blt(surface, tint, platform::BltOp::kAdd, r.left * s, r.top * s);
  }
  drawnMarks_.clear();
}

// ------------------------------------------------------------------ price badges

void CMenuItemList::ResetPriceBadges() {
  // A price of -1 means no badge, while 0 would be drawn. The position also returns to its base
  // here, because the update methods add offsets to it that would otherwise pile up.
  shared_.orderPrices.fill(-1);
  shared_.orderPriceColors.fill(0);
  orderPricesX_ = 224;
  orderPricesY_ = 30;
}

void CMenuItemList::UpdateBagPrices() {
  ResetPriceBadges();
  const CItemControl& items = ItemsOf(game_);
  // One entry for each of the ten visible rows; those left at kNoId get no badge.
  std::array<uint16_t, 10> shown;
  shown.fill(kNoId);
  if (StateIn(menu_.GetState(), {kMenuStateBagList, kMenuStateItemCommand, kMenuStateSecondItemChooser, kMenuStateUnderfootList,
                       kMenuStateShopSellList, kMenuStateDepositList, kMenuStateKeeperBagSellList,
                       kMenuStateResidentSellList, kMenuStateSecondResidentSellList})) {
    const int p = menu_.GetState() == kMenuStateSecondItemChooser ? shared_.boxPage : shared_.orderPage;
    // Only pages 0 and 1 index the bag, so other values, such as the 0xFFFF that a cancelled list
    // leaves in boxPage, never reach it.
    if (p == 0 || p == 1) {
      for (int i = 0; i < 10; ++i) shown[static_cast<size_t>(i)] = game_.bag[static_cast<size_t>(10 * p + i)];
    } else if (p == 2) {
      const int under = GetUnderfootKind();
      // Kinds 1 to 16 are items; a trap (17) or a spell circle (18) has no price.
      if (under >= 1 && under <= 16) shown[0] = GetUnderfootItem();
    }
  } else if (menu_.GetState() == kMenuStatePotContents && shared_.openPot != kNoId) {
    const SItem& pot = items.Get(shared_.openPot);
    // The slots of a water pot are not read as items, so it shows no badges.
    if (pot.kind != item_kind::kWaterPot)
      for (int i = 0; i < 10; ++i) shown[static_cast<size_t>(i)] = pot.slots[static_cast<size_t>(i)];
    orderPricesY_ += 8;
  }
  // The badges follow their wider or shifted lists: 224 becomes 256 in the second-item chooser and
  // 288 in the sale and order lists.
  if (menu_.GetState() == kMenuStateSecondItemChooser) orderPricesX_ += 32;
  if (StateIn(menu_.GetState(), {kMenuStateShopSellList, kMenuStateKeeperBagSellList, kMenuStateKeeperStorageSellList,
                       kMenuStateResidentOrderList, kMenuStateResidentSellList, kMenuStateSecondResidentOrderList,
                       kMenuStateSecondResidentSellList}))
    orderPricesX_ += 64;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == kNoId) continue;
    const SItem& r = items.Get(shown[i]);
    if (r.IsFree() || r.category > 15) continue;
    // Shop goods come first and ignore the price mode: they get colour 2 and the price that mode 1
    // would show.
    if (r.Has(item_flag::kShopGoods)) {
      shared_.orderPriceColors[i] = 2;
      shared_.orderPrices[i] = items.GetPrice(game_, r, true, false);
    } else if (shared_.priceMode != 0 && items.IsRankKnown(r)) {
      // Mode 1 gives colour 0 and mode 2 gives colour 1. Mode 0 shows nothing, and neither does an
      // item whose rank is not yet known.
      shared_.orderPriceColors[i] = shared_.priceMode - 1;
      shared_.orderPrices[i] = items.GetPrice(game_, r, shared_.priceMode == 1, false);
    }
  }
  menu_.RedrawWindows();
  InvalidateMarks();
}

void CMenuItemList::UpdateStoragePrices() {
  ResetPriceBadges();
  const CItemControl& items = ItemsOf(game_);
  if (menu_.GetState() == kMenuStateKeeperStorageSellList) orderPricesX_ += 64;
  for (int i = 0; i < 10; ++i) {
    const int k = 10 * shared_.boxPage + i;
    uint16_t e = kNoId;
    if (!shared_.storageView.empty()) e = k < static_cast<int>(shared_.storageView.size()) ? shared_.storageView[static_cast<size_t>(k)] : kNoId;
    else e = items.GetStorageOrderEntry(static_cast<uint16_t>(k));
    // Checked against the storage size before the record is fetched, so an entry out of range just
    // leaves its row without a badge.
    if (e == kNoId || e >= CItemControl::kStorageSize) continue;
    const SItem& r = items.GetStorage(e);
    if (r.IsFree() || r.category > 15) continue;
    const size_t at = static_cast<size_t>(i);
    if (r.Has(item_flag::kShopGoods)) {
      shared_.orderPriceColors[at] = 2;
      shared_.orderPrices[at] = items.GetPrice(game_, r, true, true);
    } else if (shared_.priceMode != 0 && items.IsRankKnown(r)) {
      shared_.orderPriceColors[at] = shared_.priceMode - 1;
      shared_.orderPrices[at] = items.GetPrice(game_, r, shared_.priceMode == 1, true);
    }
  }
  menu_.RedrawWindows();
  InvalidateMarks();
}

void CMenuItemList::DrawPriceBadges(SceneSurface& surface, bool dimmed) {
  const int right =
      orderPricesX_ - ((menu_.GetState() == kMenuStateSecondItemChooser || menu_.GetState() == kMenuStateShopSellList) ? 2 : 0);
  // The badges belong to the list window: every window stacked over it (the command window
  // of a line, the support window beside the bag) hides what of them lies under it.
  std::vector<platform::Rect> covers;
  const auto& windows = SelectWindowOf(game_).Windows();
  // The search runs from the top of the stack to find the uppermost icon list. The base of that
  // reverse iterator is the window just above it, so the loop gathers only what covers the list.
  const auto list = std::find_if(windows.rbegin(), windows.rend(),
                                 [](const SWindowRecord& w) { return w.type == kWindowIconList; });
  if (list != windows.rend())
    for (auto over = list.base(); over != windows.end(); ++over) covers.push_back(over->ScreenRect());
  for (size_t i = 0; i < shared_.orderPrices.size(); ++i) {
    if (shared_.orderPrices[i] < 0) continue;
    // The same step of 18 and offset of -1 as in GetListRowRect keep a badge level with its row.
    const int y = orderPricesY_ + 18 * static_cast<int>(i) - 1;
    auto glyphs = itemlist::PriceGlyphs(shared_.orderPrices[i], shared_.orderPriceColors[i], right);
    // Glyphs are hidden one window after another, so a price can be partly covered by several
    // windows.
    for (const platform::Rect& cover : covers) itemlist::HidePriceGlyphsUnder(glyphs, y, cover);
    for (const itemlist::SPriceGlyph& g : glyphs) {
      if (dimmed) menu_.BlendBltByIndex(surface, image::kSystemSheet, g.x, y, 127, &g.source);
      else menu_.BltByIndex(surface, image::kSystemSheet, g.x, y, &g.source);
    }
  }
}

void CMenuItemList::DrawItemListOverlay(SceneSurface& surface) {
  // Marks are painted before the badges, so the tint of a marked row does not brighten its price.
  if (StateIn(menu_.GetState(), {kMenuStateBagList,
                       kMenuStatePotContents,
                       kMenuStateSecondItemChooser,
                       kMenuStateUnderfootList,
                       kMenuStatePartyList,
                       kMenuStateSkillList,
                       kMenuStateAbilityList,
                       kMenuStateSkillItemChooser,
                       kMenuStateCompositionBaseChooser,
                       kMenuStateShopSellList,
                       kMenuStateTriggerWindow,
                       kMenuStateBoxPutList,
                       kMenuStateBoxTakeList,
                       kMenuStateDepositList,
                       kMenuStateWithdrawList,
                       kMenuStateKeeperBagSellList,
                       kMenuStateKeeperStorageSellList,
                       kMenuStateRegisterSoulPotList,
                       kMenuStateDungeonList,
                       kMenuStateResidentOrderList,
                       kMenuStateResidentSellList,
                       kMenuStateSecondResidentOrderList,
                       kMenuStateSecondResidentSellList}) ||
      (menu_.GetState() == kMenuStateItemCommand && shared_.markedRows.empty()))
    DrawMarks(surface);
  if (StateIn(menu_.GetState(), {kMenuStateShopSellList, kMenuStateKeeperBagSellList, kMenuStateKeeperStorageSellList,
                       kMenuStateResidentOrderList, kMenuStateResidentSellList, kMenuStateSecondResidentOrderList,
                       kMenuStateSecondResidentSellList}))
    DrawPriceBadges(surface, false);
  // Shop goods carry their buying price in every bag list, whatever the price mode: the
  // bag, an opened pot, the second-item chooser and the underfoot line, and dimmed under
  // the command window of a bag line.
  else if (StateIn(menu_.GetState(), {kMenuStateBagList, kMenuStatePotContents, kMenuStateSecondItemChooser,
                                      kMenuStateUnderfootList}))
    DrawPriceBadges(surface, false);
  else if (menu_.GetState() == kMenuStateItemCommand && shared_.openPot == kNoId)
    DrawPriceBadges(surface, true);
}

// ------------------------------------------------------------------ refresh and tidying

void CMenuItemList::RefreshItemList(bool keepCursor) {
  CSelectWindow& select = SelectWindowOf(game_);
  // Taken before the list window is closed below, as the cursor belongs to that window.
  const int cursor = select.GetCursor();
  if (!keepCursor) {
  } else if (IsBoxListState(menu_.GetState())) {
    shared_.boxLine = cursor;
  } else if (menu_.GetState() != kMenuStatePotContents) {
    shared_.orderLine = cursor;
  }
  // The list and its label line, plus the support window if it is shown. This count must match
  // what ShowItemList stacked, or a window of another level would be closed or an old one left
  // behind.
  const int windows = 2 + (CSceneMenu::IsSupportWindowShown() && HasSupportWindow(menu_.GetState()) ? 1 : 0);
  for (int i = 0; i < windows; ++i) select.CloseTopWindow(false, nullptr);
  // Both choosers list the bag even when a pot is open behind them, so they pass no pot.
  const uint16_t pot =
      (menu_.GetState() == kMenuStateSecondItemChooser || menu_.GetState() == kMenuStateCompositionMaterialChooser) ? kNoId : shared_.openPot;
  const int page = (menu_.GetState() == kMenuStateSecondItemChooser || menu_.GetState() == kMenuStateSkillItemChooser ||
                    menu_.GetState() == kMenuStateCompositionMaterialChooser)
                       ? shared_.boxPage
                       : shared_.orderPage;
  // The underfoot page of a bag list is the one case that redraws the stack instead of drawing
  // each window at once.
  const bool keep = StateIn(menu_.GetState(), {kMenuStateBoxPutList, kMenuStateBoxTakeList, kMenuStateWithdrawList,
                                     kMenuStateKeeperStorageSellList}) ||
                    page != 2;
  ShowItemList(pot, keep, false);
  menu_.RedrawWindows();
}

void CMenuItemList::SetSupportWindow(bool flag) {
  CSelectWindow& select = SelectWindowOf(game_);
  select.CloseTopWindow(false, nullptr);
  // The old setting tells whether a second window is there to close, so this test has to come
  // before the setting is changed.
  if (CSceneMenu::IsSupportWindowShown() && HasSupportWindow(menu_.GetState())) select.CloseTopWindow(false, nullptr);
  // If only the row changed, the windows are drawn at once; if the support window appears or goes,
  // the stack is redrawn.
  const bool unchanged = flag == CSceneMenu::IsSupportWindowShown();
  CSceneMenu::ShowSupportWindowByDefault(flag);
  const uint16_t pot =
      (menu_.GetState() == kMenuStateSecondItemChooser || menu_.GetState() == kMenuStateCompositionMaterialChooser) ? kNoId : shared_.openPot;
  ShowItemList(pot, unchanged, true);
  menu_.RedrawWindows();
}

int CMenuItemList::SortBagOrPot(uint16_t index) {
  // One flag covers the bag, the pots and the boxes, so sorting one of them uses up the turn for
  // the others until a pot switch resets it.
  if (sortDone_) return 1;
  sortDone_ = true;
  CItemControl& items = ItemsOf(game_);
  if (index == kNoId) items.SortBag(game_);
  else items.SortPot(game_, items.GetItem(index));
  // The items are already in order at this point; the queued command carries the pot, or kNoId for
  // the bag.
  game_.commandQueue.push_back({command_kind::kSortBagOrPot, 0, index, 0, ""});
  return 0;
}

int CMenuItemList::SortBox(int box) {
  if (sortDone_) return 1;
  sortDone_ = true;
  ItemsOf(game_).SortBox(game_, box);
  // As with the bag, the box is sorted at once and the command with its number is queued
  // afterwards.
  game_.commandQueue.push_back({command_kind::kSortBox, 0, box, 0, ""});
  return 0;
}
