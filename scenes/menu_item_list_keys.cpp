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

constexpr uint32_t kMarkTint = 0x404040;

bool StateIn(int state, std::initializer_list<int> states) {
  return std::find(states.begin(), states.end(), state) != states.end();
}

uint32_t SortButton() { return GetGameConfig().itemMenuMode == 0 ? 0x4 : 0x20; }

}  // namespace

// ------------------------------------------------------------------ per frame

bool CSceneMenu::OnItemListState(uint32_t mask) {
  if (!(mask & kMarkButton)) touchedRows_.clear();
  CSelectWindow& select = SelectWindowOf(game_);
  const int cursor = select.GetCursor();
  int& line = ListLine();
  if (cursor != line) {
    // The cursor moved: the label line and the support window follow it.
    line = cursor;
    SetSupportWindow(supportWindowShown_);
    InvalidateMarks();
    return true;
  }

  if ((mask & kConfirm) && cursor >= 0 && select.IsCursorItemSelectable()) {
    PlaySE(se::kConfirm);
    ConfirmItemList(cursor);
    return true;
  }
  if ((mask & (kLeft | kRight)) &&
      (state_ == kMenuStateSecondItemChooser || state_ == kMenuStateCompositionMaterialChooser ||
       (state_ != kMenuStateBoxTakeList && openPot_ == kNoId))) {
    return TurnListPage(mask);
  }
  if ((mask & (kLeft | kRight)) && state_ == kMenuStatePotContents && openPot_ != kNoId) return SwitchOpenPot(mask);
  if ((mask & SortButton()) && game_.playMode != SGameResource::kPlayModeReplay) return TidyList();
  if ((mask & kMarkButton) && game_.playMode != SGameResource::kPlayModeReplay && cursor >= 0 &&
      select.IsCursorItemSelectable())
    return MarkRow();
  if ((mask & kSupportButton) && HasSupportWindow(state_)) {
    PlaySE(se::kConfirm);
    SetSupportWindow(!supportWindowShown_);
    InvalidateMarks();
    return true;
  }
  if (mask & kCancel) {
    CancelItemList();
    return true;
  }
  return false;
}

void CSceneMenu::ConfirmItemList(int cursor) {
  const CItemControl& items = ItemsOf(game_);
  switch (state_) {
    case kMenuStateCompositionBaseChooser: {
      const int row = markedRows_.size() == 1 ? markedRows_[0] : cursor + 10 * orderPage_;
      const auto itemAt = [&](int r) { return r >= 20 ? GetUnderfootItem() : game_.bag[static_cast<size_t>(std::clamp(r, 0, 19))]; };
      chosenItem_ = itemAt(row);
      compositionBase_ = row;
      if (markedRows_.size() < 2) {
        PushState(kMenuStateCompositionMaterialChooser);
        ShowItemChooser(false, std::string(), row);
        ClearMarks();
        return;
      }
      compositionBase_ = markedRows_[0];
      compositionMaterial_ = markedRows_[1];
      const uint16_t first = itemAt(markedRows_[0]), second = itemAt(markedRows_[1]);
      ClearMarks();
      ComposeQuestion(first, second);
      return;
    }
    case kMenuStateCompositionMaterialChooser: {
      compositionMaterial_ = cursor + 10 * boxPage_;
      const int r = compositionMaterial_;
      const uint16_t second = r >= 20 ? GetUnderfootItem() : game_.bag[static_cast<size_t>(std::clamp(r, 0, 19))];
      const int b = compositionBase_;
      // Composing from an item's own command names the item itself (it may lie in a pot).
      const uint16_t first = changeItem_ != kNoId ? changeItem_
                             : b >= 20              ? GetUnderfootItem()
                                                    : game_.bag[static_cast<size_t>(std::clamp(b, 0, 19))];
      ComposeQuestion(first, second);
      return;
    }
    case kMenuStateSkillItemChooser: {
      const size_t k = static_cast<size_t>(info_.GetSkillLine() + 10 * info_.GetSkillPage());
      const int skill = info_.GetSkillLine() >= 0 && k < info_.GetSkillEntries().size()
                            ? (info_.GetSkillEntries()[k] & 0xFFFF)
                            : kNoId;
      game_.commandQueue.push_back({command_kind::kSpecialSkill, 0, skill, cursor + 10 * boxPage_, ""});
      PushState(kMenuStateNone);
      return;
    }
    default:
      break;
  }
  (void)items;
  if (state_ == kMenuStateSecondItemChooser) {
    itemCommands_.ExecuteSecondItemChoice(cursor);
    return;
  }
  if (state_ == kMenuStateBagList || state_ == kMenuStatePotContents) {
    (openPot_ != kNoId ? potLine_ : orderLine_) = cursor;
    PushState(kMenuStateItemCommand);
    if (markedRows_.empty()) itemCommands_.OpenItemCommandMenu();
    else itemCommands_.OpenBulkCommandMenu();
  }
}

// The question before a composition of two items (the two composition choosers).
void CSceneMenu::ComposeQuestion(uint16_t first, uint16_t second) {
  CSelectWindow& select = SelectWindowOf(game_);
  if (first == kNoId || second == kNoId) {
    PushState(kMenuStateCompositionNotice);
    select.CreateWindow(48, 48, true, SJ("これらは合成できません"), -1, -1, -1, true);
    RedrawWindows();
    return;
  }
  const CItemControl& items = ItemsOf(game_);
  int price = items.GetCompositionMpCost(game_, first, second);
  const SItem& material = items.Get(second);
  std::string text = FormatItemRowAt(first, false, false) + "\n" + itemlist::ItemColorCode(game_, material) + "  " +
                     items.GetFullName(material, game_) + "\n \n";
  const int power = game_.GetMagicPower();
  if (game_.playerCharacter != 0) {
    text += SJ("このアイテムを");
    price = 0;
  } else {
    if (power < price) text += SJ("魔力が足りません。\n");
    text += SJ("この合成を行うためには\n魔力が") + ToFullWidthNumber(price) + SJ("必要です。\n");
  }
  if (power < price) {
    PushState(kMenuStateCompositionNotice);
    select.CreateWindow(48, 48, true, text, -1, -1, -1, true);
    RedrawWindows();
    return;
  }
  text += SJ("合成しますか？");
  bool potNote = false;
  if (material.category == item_category::kPot) {
    text += material.kind == item_kind::kMergingPot ? SJ("\n(素材の保存の壺の中身は床に落ちます)")
                                                    : SJ("\n#r(素材の壺の中身は消えてしまいます)");
    potNote = true;
  }
  PushState(kMenuStateCompositionQuestion);
  select.CreateWindow(48, potNote ? 30 : 48, true, text, -1, -1, -1, true);
  select.CreateYesNo(48, 164, false, 0);
  RedrawWindows();
}

bool CSceneMenu::TurnListPage(uint32_t mask) {
  const int step = (mask & kLeft) ? -1 : 1;
  const bool boxPage =
      StateIn(state_, {kMenuStateSecondItemChooser, kMenuStateSkillItemChooser, kMenuStateCompositionMaterialChooser,
                       kMenuStateBoxPutList, kMenuStateWithdrawList, kMenuStateKeeperStorageSellList});
  int& page = boxPage ? boxPage_ : orderPage_;
  int next = page;
  if (state_ == kMenuStateWithdrawList || state_ == kMenuStateKeeperStorageSellList) {
    const CItemControl& items = ItemsOf(game_);
    const int n = storageView_.empty() ? items.GetStorageOrderCount() : static_cast<int>(storageView_.size());
    next = itemlist::StepCyclicPage(page, step, std::max((n + 9) / 10, 1));
  } else {
    const int under = GetUnderfootKind();
    const bool underfoot =
        under != 0 &&
        !StateIn(state_, {kMenuStateShopSellList, kMenuStateDepositList, kMenuStateRegisterEquipmentList,
                          kMenuStateRegisterSoulPotList}) &&
        !(state_ == kMenuStateSecondItemChooser && (under == item_category::kCircle || exchangeMode_));
    next = itemlist::StepBagPage(page, step, bagCount_ > 10, underfoot);
  }
  if (next == page) return false;
  page = next;
  (boxPage ? boxLine_ : orderLine_) = 0;
  PlaySE(se::kCursorMoved);
  RefreshItemList();
  if (state_ == kMenuStateWithdrawList || state_ == kMenuStateKeeperStorageSellList)
    UpdateStoragePrices();
  else UpdateBagPrices();
  InvalidateMarks();
  return true;
}

// Left or right over an opened pot: the next pot of the bag opens in its place.
bool CSceneMenu::SwitchOpenPot(uint32_t mask) {
  const int step = (mask & kLeft) ? -1 : 1;
  const int from = game_.items->FindInInventory(game_, openPot_);
  if (from < 0) return false;
  int slot = from;
  for (int i = 0; i < SGameResource::kBagSize; ++i) {
    slot = (slot + step + SGameResource::kBagSize) % SGameResource::kBagSize;
    if (slot == from) return false;
    const uint16_t item = game_.bag[static_cast<size_t>(slot)];
    if (item != kNoId && game_.items->GetCategory(item) == item_category::kPot) break;
  }
  if (slot == from) return false;
  PlaySE(se::kCursorMoved);
  CSelectWindow& select = SelectWindowOf(game_);
  select.CloseTopLevel(false, nullptr);
  select.CloseTopWindow(false, nullptr);
  const int page = slot / 10;
  orderLine_ = slot % 10;
  if (page != orderPage_) {
    orderPage_ = page;
    openPot_ = kNoId;
    select.CloseTopLevel(false, nullptr);
    ShowItemList(kNoId, false, false);
  }
  // The command window of the new pot, as if it had been chosen in the bag list.
  const uint16_t pot = game_.bag[static_cast<size_t>(slot)];
  openPot_ = kNoId;
  itemCommands_.OpenItemCommandMenu();
  openPot_ = pot;
  potLine_ = 0;
  ShowPotContents();
  RedrawWindows();
  sortDone_ = false;
  return true;
}

// The sort button: the bag, an opened keeping pot, a box or the storage page is put in
// order once per menu scene; afterwards the button only sounds.
bool CSceneMenu::TidyList() {
  CItemControl& items = ItemsOf(game_);
  if (state_ == kMenuStateWithdrawList) {
    PlaySE(se::kListTidied);
    items.SortStorage(game_, storageView_.empty() ? nullptr : &storageView_);
  } else if (state_ == kMenuStateBoxTakeList) {
    PlaySE(se::kListTidied);
    if (SortBox(townmenu::TargetBox(game_)) == 1) return true;
  } else if (state_ == kMenuStatePotContents && openPot_ != kNoId &&
             items.Get(openPot_).kind == item_kind::kMergingPot) {
    PlaySE(se::kListTidied);
    if (SortBagOrPot(openPot_) == 1) return true;
    RefreshItemList();
    ClearMarks();
    return true;
  } else if (state_ == kMenuStateBagList && SelectWindowOf(game_).GetCursor() >= 0 && orderPage_ != 2) {
    PlaySE(se::kListTidied);
    if (SortBagOrPot(kNoId) == 1) return true;
    bagCount_ = 0;
    for (uint16_t b : game_.bag) bagCount_ += b != kNoId;
    if (orderPage_ == 1 && bagCount_ <= 10) orderPage_ = 0;
    RefreshItemList();
    ClearMarks();
    return true;
  } else {
    return false;
  }
  RefreshItemList();
  UpdateStoragePrices();
  ClearMarks();
  return true;
}

bool CSceneMenu::MarkRow() {
  bool allowed = true;
  switch (state_) {
    case kMenuStateBagList: allowed = game_.IsStorageRun() || game_.dungeonName.empty(); break;
    case kMenuStateSecondItemChooser:
      allowed = chosenItem_ != kNoId && game_.items->GetCategory(chosenItem_) == item_category::kPot;
      break;
    case kMenuStateSkillItemChooser:
    case kMenuStateCompositionMaterialChooser:
    case kMenuStateRegisterEquipmentList: allowed = false; break;
    case kMenuStatePotContents:
      allowed = openPot_ != kNoId && ItemsOf(game_).Get(openPot_).kind == item_kind::kMergingPot;
      break;
    default: break;
  }
  if (!allowed) return false;
  const int cursor = SelectWindowOf(game_).GetCursor();
  if (state_ == kMenuStateCompositionBaseChooser && markedRows_.size() >= 2) {
    const int row = cursor + 10 * orderPage_;
    if (std::find(markedRows_.begin(), markedRows_.end(), row) == markedRows_.end()) return false;
  }
  if (ToggleMark(cursor) == 2) return false;
  PlaySE(se::kEntryMarked);
  return true;
}

void CSceneMenu::CancelItemList() {
  PlaySE(se::kCancel);
  const int cursor = SelectWindowOf(game_).GetCursor();
  switch (state_) {
    case kMenuStatePotContents: {
      openPot_ = kNoId;
      CloseTopLevel();
      // The bag's command window again, its cursor where it was.
      CSelectWindow& select = SelectWindowOf(game_);
      const int commandCursor = select.Windows().empty() ? 0 : select.Windows().back().cursor;
      CloseTopWindow();
      itemCommands_.OpenItemCommandMenu();
      if (!select.Windows().empty() && commandCursor >= 0) select.SetLastWindowCursor(commandCursor);
      PopState();
      break;
    }
    case kMenuStateSecondItemChooser:
      CloseTopLevel();
      PopState();
      if (openPot_ != kNoId) {
        CloseTopWindow();
        PopState();
      }
      break;
    case kMenuStateSkillItemChooser:
    case kMenuStateCompositionBaseChooser:
    case kMenuStateCompositionMaterialChooser:
      CloseTopLevel();
      PopState();
      break;
    case kMenuStateShopSellList: PushState(kMenuStateNone); break;
    case kMenuStateBoxPutList:
    case kMenuStateBoxTakeList: PushState(kMenuStateNone); return;
    case kMenuStateDepositList:
    case kMenuStateWithdrawList:
    case kMenuStateKeeperBagSellList:
    case kMenuStateKeeperStorageSellList:
    case kMenuStateRegisterEquipmentList:
    case kMenuStateRegisterSoulPotList:
    case kMenuStateUnregisterList:
    case kMenuStateResidentSellList:
    case kMenuStateSecondResidentSellList:
      PopState();
      CloseTopLevel();
      break;
    default:
      CloseTopLevel();
      PopState();
      orderLine_ = cursor;
      break;
  }
  RedrawWindows();
  ResetPriceBadges();
  UpdateBagPrices();
  ClearMarks();
  boxPage_ = 0xFFFF;
  boxLine_ = 0xFFFF;
}

// ------------------------------------------------------------------ marks

platform::Rect CSceneMenu::GetListRowRect(int row) const {
  if (state_ == kMenuStatePartyList) return {40, 18 * row + 28, 208, 18 * row + 44};
  int base = orderPage_ * 10, perPage = 10;
  if (StateIn(state_, {kMenuStateSecondItemChooser, kMenuStateSkillItemChooser, kMenuStateBoxPutList,
                       kMenuStateWithdrawList, kMenuStateKeeperStorageSellList}))
    base = boxPage_ * 10;
  else if (state_ == kMenuStateSkillList || state_ == kMenuStateAbilityList)
    base = info_.GetSkillPage() * 10;
  else if (state_ == kMenuStateTriggerWindow)
    base = 0;
  else if (state_ == kMenuStateDungeonList) {
    base = camp_.GetDungeonPage() * 5;
    perPage = 5;
  }
  if (openPot_ != kNoId &&
      !StateIn(state_, {kMenuStateSecondItemChooser, kMenuStateSkillItemChooser, kMenuStateBoxPutList,
                        kMenuStateWithdrawList, kMenuStateKeeperStorageSellList, kMenuStateSkillList,
                        kMenuStateAbilityList, kMenuStateTriggerWindow, kMenuStateDungeonList}))
    base = 0;
  if (row < base || row >= base + perPage) return {0, 0, 0, 0};
  const int x = markOriginX_ + (state_ == kMenuStateSecondItemChooser ? 28 : 0);
  const int y = markOriginY_ + 18 * (row - base) - 1 + (openPot_ != kNoId ? 8 : 0);
  const int width = state_ == kMenuStateDungeonList                                      ? 200
                    : (state_ == kMenuStateSkillList || state_ == kMenuStateAbilityList) ? 152
                                                                                         : 168;
  return {x, y, x + width, y + 16};
}

int CSceneMenu::ToggleMark(int row) {
  int absolute = row + 10 * orderPage_;
  if (state_ == kMenuStatePotContents && openPot_ != kNoId)
    absolute = row;
  else if (StateIn(state_, {kMenuStateSecondItemChooser, kMenuStateSkillItemChooser, kMenuStateBoxPutList,
                            kMenuStateBoxTakeList, kMenuStateWithdrawList, kMenuStateKeeperStorageSellList}))
    absolute = row + 10 * boxPage_;
  else if (state_ == kMenuStatePartyList || state_ == kMenuStateTriggerWindow)
    absolute = row;
  else if (state_ == kMenuStateSkillList || state_ == kMenuStateAbilityList)
    absolute = row + 10 * info_.GetSkillPage();
  else if (state_ == kMenuStateDungeonList)
    absolute = row + 5 * camp_.GetDungeonPage();
  if (touchedRows_.count(absolute)) return 2;
  touchedRows_.insert(absolute);
  InvalidateMarks();
  const auto it = std::find(markedRows_.begin(), markedRows_.end(), absolute);
  if (it == markedRows_.end()) {
    markedRows_.push_back(absolute);
    drawnMarks_.insert(absolute);
  } else {
    markedRows_.erase(it);
    drawnMarks_.erase(absolute);
    RedrawWindows();
  }
  return 0;
}

void CSceneMenu::ClearMarks() {
  markedRows_.clear();
  touchedRows_.clear();
  InvalidateMarks();
  markOriginX_ = (state_ == kMenuStateSkillList || state_ == kMenuStateAbilityList) ? 48
                 : state_ == kMenuStateTriggerWindow                                ? 56
                 : state_ == kMenuStatePartyList                                    ? 40
                                                                                    : 32;
  markOriginY_ = state_ == kMenuStateDungeonList ? 32 : 30;
}

void CSceneMenu::InvalidateMarks() {
  drawnMarks_ = std::set<int>(markedRows_.begin(), markedRows_.end());
  RedrawWindows();
}

void CSceneMenu::DrawMarkNumber(SceneSurface& surface, int right, int y, int number, bool show) {
  if (number < 0 || !show) return;
  std::vector<platform::Rect> glyphs = itemlist::SmallNumberGlyphs(number, 0, false, false);
  int x = right - 5 - itemlist::kSmallDigitW * static_cast<int>(glyphs.size());
  for (const platform::Rect& g : glyphs) {
    BltByIndex(surface, image::kSystemSheet, x, y, &g);
    x += itemlist::kSmallDigitW;
  }
}

// The marked rows brighten and carry their order number. The whole screen is drawn anew
// every frame, so every marked row is drawn every frame.
void CSceneMenu::DrawMarks(SceneSurface& surface) {
  const int s = IsDoubleSize() ? 2 : 1;
  platform::CPlane tint;
  for (size_t i = 0; i < markedRows_.size(); ++i) {
    const platform::Rect r = GetListRowRect(markedRows_[i]);
    if (r.Width() <= 0 || r.Height() <= 0) continue;
    DrawMarkNumber(surface, r.right, r.bottom - 9, static_cast<int>(i) + 1, true);
    if (tint.Width() != r.Width() * s || tint.Height() != r.Height() * s) {
      tint = platform::CPlane(r.Width() * s, r.Height() * s, kMarkTint);
    }
    platform::Blt(surface, tint, platform::BltOp::kAdd, r.left * s, r.top * s);
  }
  drawnMarks_.clear();
}

// ------------------------------------------------------------------ price badges

void CSceneMenu::ResetPriceBadges() {
  orderPrices_.fill(-1);
  orderPriceColors_.fill(0);
  orderPricesX_ = 224;
  orderPricesY_ = 30;
}

void CSceneMenu::UpdateBagPrices() {
  ResetPriceBadges();
  const CItemControl& items = ItemsOf(game_);
  std::array<uint16_t, 10> shown;
  shown.fill(kNoId);
  if (StateIn(state_, {kMenuStateBagList, kMenuStateItemCommand, kMenuStateSecondItemChooser, kMenuStateUnderfootList,
                       kMenuStateShopSellList, kMenuStateDepositList, kMenuStateKeeperBagSellList,
                       kMenuStateResidentSellList, kMenuStateSecondResidentSellList})) {
    const int p = state_ == kMenuStateSecondItemChooser ? boxPage_ : orderPage_;
    if (p == 0 || p == 1) {
      for (int i = 0; i < 10; ++i) shown[static_cast<size_t>(i)] = game_.bag[static_cast<size_t>(10 * p + i)];
    } else if (p == 2) {
      const int under = GetUnderfootKind();
      if (under >= 1 && under <= 16) shown[0] = GetUnderfootItem();
    }
  } else if (state_ == kMenuStatePotContents && openPot_ != kNoId) {
    const SItem& pot = items.Get(openPot_);
    if (pot.kind != item_kind::kWaterPot)
      for (int i = 0; i < 10; ++i) shown[static_cast<size_t>(i)] = pot.slots[static_cast<size_t>(i)];
    orderPricesY_ += 8;
  }
  if (state_ == kMenuStateSecondItemChooser) orderPricesX_ += 32;
  if (StateIn(state_, {kMenuStateShopSellList, kMenuStateKeeperBagSellList, kMenuStateKeeperStorageSellList,
                       kMenuStateResidentOrderList, kMenuStateResidentSellList, kMenuStateSecondResidentOrderList,
                       kMenuStateSecondResidentSellList}))
    orderPricesX_ += 64;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == kNoId) continue;
    const SItem& r = items.Get(shown[i]);
    if (r.IsFree() || r.category > 15) continue;
    if (r.Has(item_flag::kShopGoods)) {
      orderPriceColors_[i] = 2;
      orderPrices_[i] = items.GetPrice(game_, r, true, false);
    } else if (priceMode_ != 0 && items.IsRankKnown(r)) {
      orderPriceColors_[i] = priceMode_ - 1;
      orderPrices_[i] = items.GetPrice(game_, r, priceMode_ == 1, false);
    }
  }
  RedrawWindows();
  InvalidateMarks();
}

void CSceneMenu::UpdateStoragePrices() {
  ResetPriceBadges();
  const CItemControl& items = ItemsOf(game_);
  if (state_ == kMenuStateKeeperStorageSellList) orderPricesX_ += 64;
  for (int i = 0; i < 10; ++i) {
    const int k = 10 * boxPage_ + i;
    uint16_t e = kNoId;
    if (!storageView_.empty()) e = k < static_cast<int>(storageView_.size()) ? storageView_[static_cast<size_t>(k)] : kNoId;
    else e = items.GetStorageOrderEntry(static_cast<uint16_t>(k));
    if (e == kNoId || e >= CItemControl::kStorageSize) continue;
    const SItem& r = items.GetStorage(e);
    if (r.IsFree() || r.category > 15) continue;
    const size_t at = static_cast<size_t>(i);
    if (r.Has(item_flag::kShopGoods)) {
      orderPriceColors_[at] = 2;
      orderPrices_[at] = items.GetPrice(game_, r, true, true);
    } else if (priceMode_ != 0 && items.IsRankKnown(r)) {
      orderPriceColors_[at] = priceMode_ - 1;
      orderPrices_[at] = items.GetPrice(game_, r, priceMode_ == 1, true);
    }
  }
  RedrawWindows();
  InvalidateMarks();
}

void CSceneMenu::DrawPriceBadges(SceneSurface& surface, bool dimmed) {
  const int right =
      orderPricesX_ - ((state_ == kMenuStateSecondItemChooser || state_ == kMenuStateShopSellList) ? 2 : 0);
  for (size_t i = 0; i < orderPrices_.size(); ++i) {
    if (orderPrices_[i] < 0) continue;
    const int y = orderPricesY_ + 18 * static_cast<int>(i) - 1;
    for (const itemlist::SPriceGlyph& g : itemlist::PriceGlyphs(orderPrices_[i], orderPriceColors_[i], right)) {
      if (dimmed) BlendBltByIndex(surface, image::kSystemSheet, g.x, y, 127, &g.source);
      else BltByIndex(surface, image::kSystemSheet, g.x, y, &g.source);
    }
  }
}

void CSceneMenu::DrawItemListOverlay(SceneSurface& surface) {
  if (StateIn(state_, {kMenuStateBagList,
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
      (state_ == kMenuStateItemCommand && markedRows_.empty()))
    DrawMarks(surface);
  if (StateIn(state_, {kMenuStateShopSellList, kMenuStateKeeperBagSellList, kMenuStateKeeperStorageSellList,
                       kMenuStateResidentOrderList, kMenuStateResidentSellList, kMenuStateSecondResidentOrderList,
                       kMenuStateSecondResidentSellList}))
    DrawPriceBadges(surface, false);
}

// ------------------------------------------------------------------ refresh and tidying

void CSceneMenu::RefreshItemList() {
  CSelectWindow& select = SelectWindowOf(game_);
  const int cursor = select.GetCursor();
  if (IsBoxListState(state_)) boxLine_ = cursor;
  else if (state_ != kMenuStatePotContents)
    orderLine_ = cursor;
  const int windows = 2 + (supportWindowShown_ && HasSupportWindow(state_) ? 1 : 0);
  for (int i = 0; i < windows; ++i) select.CloseTopWindow(false, nullptr);
  const uint16_t pot =
      (state_ == kMenuStateSecondItemChooser || state_ == kMenuStateCompositionMaterialChooser) ? kNoId : openPot_;
  const int page = (state_ == kMenuStateSecondItemChooser || state_ == kMenuStateSkillItemChooser ||
                    state_ == kMenuStateCompositionMaterialChooser)
                       ? boxPage_
                       : orderPage_;
  const bool keep = StateIn(state_, {kMenuStateBoxPutList, kMenuStateBoxTakeList, kMenuStateWithdrawList,
                                     kMenuStateKeeperStorageSellList}) ||
                    page != 2;
  ShowItemList(pot, keep, false);
  RedrawWindows();
}

void CSceneMenu::SetSupportWindow(bool flag) {
  CSelectWindow& select = SelectWindowOf(game_);
  select.CloseTopWindow(false, nullptr);
  if (supportWindowShown_ && HasSupportWindow(state_)) select.CloseTopWindow(false, nullptr);
  const bool unchanged = flag == supportWindowShown_;
  supportWindowShown_ = flag;
  const uint16_t pot =
      (state_ == kMenuStateSecondItemChooser || state_ == kMenuStateCompositionMaterialChooser) ? kNoId : openPot_;
  ShowItemList(pot, unchanged, true);
  RedrawWindows();
}

int CSceneMenu::SortBagOrPot(uint16_t index) {
  if (sortDone_) return 1;
  sortDone_ = true;
  CItemControl& items = ItemsOf(game_);
  if (index == kNoId) items.SortBag(game_);
  else items.SortPot(game_, items.GetItem(index));
  game_.commandQueue.push_back({command_kind::kSortBagOrPot, 0, index, 0, ""});
  return 0;
}

int CSceneMenu::SortBox(int box) {
  if (sortDone_) return 1;
  sortDone_ = true;
  ItemsOf(game_).SortBox(game_, box);
  game_.commandQueue.push_back({command_kind::kSortBox, 0, box, 0, ""});
  return 0;
}
