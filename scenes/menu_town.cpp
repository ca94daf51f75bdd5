// Menu family of the menu scene: sale questions and the lists of town actions, boxes, the
// storage keeper and orders. This file holds the MenuKinds of the shopkeeper, the boxes
// and the sales, the sale question and how chosen items are queued; the keeper is in
// menu_town_keeper.cpp, the camp counters and orders in menu_town_orders.cpp.
//
// Town actions read the answers through the fields of turn/menu_script.h: the answer
// flag, the cancel flag and the item records left in the command queue.
#include <algorithm>

#include "game/action_record.h"
#include "game/command_kinds.h"
#include "game/game_resource.h"
#include "game/message_texts.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "game/sound_ids.h"
#include "items/item.h"
#include "items/item_control.h"
#include "platform/sjis.h"
#include "scenes/scene_menu.h"
#include "tables/no_id.h"
#include "turn/menu_script.h"
#include "turn/town_talk.h"

namespace {

// Left margin of a choice window's lines: the cursor sprite stands in the first 8 pixels
// after the window's border.
constexpr int kChoiceIndent = 8;

// The name of a box kind as its menus show it.
std::string BoxKindName(int box) {
  switch (box) {
    case 0: return SJ("保存の箱");
    case 1: return SJ("変化の箱");
    case 2: return SJ("強化の箱");
    default: return SJ("不明な箱");
  }
}

bool IsBagSaleState(int state) {
  return state == kMenuStateShopSellList || state == kMenuStateKeeperBagSellList ||
         state == kMenuStateResidentSellList || state == kMenuStateSecondResidentSellList;
}

// The question state of a sale list and the wording after its price.
int SaleQuestionState(int listState) {
  switch (listState) {
    case kMenuStateShopSellList: return kMenuStateShopSaleQuestion;
    case kMenuStateKeeperBagSellList: return kMenuStateKeeperBagSaleQuestion;
    case kMenuStateKeeperStorageSellList: return kMenuStateKeeperStorageSaleQuestion;
    case kMenuStateResidentSellList: return kMenuStateResidentSaleQuestion;
    default: return kMenuStateSecondResidentSaleQuestion;
  }
}

const std::string& SaleWording(int listState) {
  switch (listState) {
    case kMenuStateShopSellList: return SJ("Ｇになりますが\nよろしいですか？");
    case kMenuStateKeeperBagSellList:
    case kMenuStateKeeperStorageSellList: return SJ("Ｇになるけど\n売ってもいいの？");
    case kMenuStateResidentSellList: return SJ("Ｇになるけど\nいいかい？");
    default: return SJ("Ｇになるが\nいいのか？");
  }
}

}  // namespace

void CSceneMenu::AddTownMenus(SMenuTables& t) {
  // The family's entries call it through the scene.
  constexpr auto town = &CSceneMenu::town_;
  t.openers[kMenuKindSale] = FamilyEntry(town, &CMenuTown::OpenSaleChooser);
  for (int kind : {kMenuKindBox, kMenuKindShop, kMenuKindShopPayment})
    t.openers[kind] = FamilyEntry(town, &CMenuTown::OpenTownChoice);
  for (int kind : {kMenuKindBoxPut, kMenuKindBoxTake}) t.openers[kind] = FamilyEntry(town, &CMenuTown::OpenBoxList);
  t.openers[kMenuKindJoin] = FamilyEntry(town, &CMenuTown::OpenRecruitQuestion);
  t.openers[kMenuKindComposition] = FamilyEntry(town, &CMenuTown::OpenCompositionChooser);
  for (int kind : {kMenuKindAllyWithPot, kMenuKindCompanionCompose, kMenuKindCompanionCheck, kMenuKindTalk,
                   kMenuKindAllyHolding, kMenuKindAllyHoldingWithPot})
    t.openers[kind] = FamilyEntry(town, &CMenuTown::OpenAllyTalk);
  t.openers[kMenuKindKeeper] = FamilyEntry(town, &CMenuTown::OpenKeeperMenu);
  for (int s : {kMenuStateShopSellList, kMenuStateBoxPutList, kMenuStateBoxTakeList, kMenuStateDepositList,
                kMenuStateWithdrawList, kMenuStateKeeperBagSellList, kMenuStateKeeperStorageSellList,
                kMenuStateRegisterEquipmentList, kMenuStateRegisterSoulPotList, kMenuStateUnregisterList,
                kMenuStateResidentSellList, kMenuStateSecondResidentSellList})
    t.handlers[s] = FamilyEntry(town, &CMenuTown::OnTownListState);
  for (int kind :
       {kMenuKindResidentShop, kMenuKindSecondResidentShop, kMenuKindResidentTalk, kMenuKindSecondResidentTalk})
    t.openers[kind] = FamilyEntry(town, &CMenuTown::OpenResidentMenu);

  t.handlers[kMenuStateKeeperMenu] = FamilyEntry(town, &CMenuTown::OnKeeperMenuState);
  t.handlers[kMenuStateDepositPotQuestion] = FamilyEntry(town, &CMenuTown::OnDepositState);
  for (int s : {kMenuStateWithdrawCategories, kMenuStateKeeperStorageSellCategories})
    t.handlers[s] = FamilyEntry(town, &CMenuTown::OnStorageCategoryState);
  for (int s : {kMenuStateDepositGold, kMenuStateWithdrawGold})
    t.handlers[s] = FamilyEntry(town, &CMenuTown::OnSavingsAmountState);
  for (int s :
       {kMenuStateResidentMenu, kMenuStateResidentOrderQuestion, kMenuStateResidentTalkTopics,
        kMenuStateSecondResidentMenu, kMenuStateSecondResidentOrderQuestion, kMenuStateSecondResidentTalkTopics})
    t.handlers[s] = FamilyEntry(town, &CMenuTown::OnOrderMenuState);
  for (int s : {kMenuStateResidentOrderList, kMenuStateSecondResidentOrderList})
    t.handlers[s] = FamilyEntry(town, &CMenuTown::OnOrderListState);

  // The sale questions are short choice windows of the common choice handler.
  for (int s : {kMenuStateShopSaleQuestion, kMenuStateResidentSaleQuestion, kMenuStateSecondResidentSaleQuestion})
    t.choices[s] = FamilyEntry(town, &CMenuTown::ConfirmBagSale);
  t.choices[kMenuStateKeeperBagSaleQuestion] = FamilyEntry(town, &CMenuTown::ConfirmKeeperBagSale);
  t.choices[kMenuStateKeeperStorageSaleQuestion] = FamilyEntry(town, &CMenuTown::ConfirmKeeperStorageSale);
}

// ------------------------------------------------------------------ set-ups

void CMenuTown::OpenSaleChooser(int /*kind*/) {
  menu_.PushState(kMenuStateShopSellList);
  menu_.ItemList().ShowItemChooser(false, SJ("「どれを売っていただけますか？」"), -1);
  shared_.priceMode = 2;
  menu_.ItemList().UpdateBagPrices();
}

void CMenuTown::OpenTownChoice(int kind) {
  const char* text = kind == kMenuKindBox    ? "アイテムを入れる\n中身を取り出す"
                     : kind == kMenuKindShop ? "用は無い\nアイテムを売りたい"
                                             : "支払いをする\nアイテムを売りたい";
  CSelectWindow& select = SelectWindowOf(game_);
  select.CreateWindow(16, menu_.QuestionRow(), true, SJ(text), -1, -1, 0, true);
  // The lines stand right of the cursor, which would otherwise cover their first character.
  select.SetTopWindowIndent(kChoiceIndent);
  menu_.PlaySE(se::kQuestion);
  if (kind != kMenuKindBox) shared_.guards[5] = true;
  menu_.PushState(kMenuStateTwoLineChoice);
}

// A monster that offers to join: the question must be answered (cancel does nothing).
void CMenuTown::OpenRecruitQuestion(int /*kind*/) {
  CSelectWindow& select = SelectWindowOf(game_);
  select.CreateWindow(16, menu_.QuestionRow(), true, SJ("仲間にする\nしない"), -1, -1, 0, true);
  select.SetTopWindowIndent(kChoiceIndent);
  shared_.guards[5] = true;
  shared_.liveBackground = true;
  menu_.PushState(kMenuStateRecruitQuestion);
}

// Talking to an ally: a tactic change, leaving it be, and what this ally allows besides
// (back into its pot, composing, its abilities, taking back what it holds). A "#n " line
// keeps the grid's shape without offering anything.
void CMenuTown::OpenAllyTalk(int kind) {
  const char* text = nullptr;
  int width = 160, rows = 2;
  switch (kind) {
    case kMenuKindAllyWithPot: text = "作戦変更\nそのまま\n壺に戻す\n#n "; break;
    case kMenuKindCompanionCompose: text = "作戦変更\nそのまま\n合成する\n#n "; break;
    case kMenuKindCompanionCheck: text = "作戦変更\nそのまま\n能力確認\n#n "; break;
    case kMenuKindAllyHolding:
      text = "作戦変更\nそのまま\n#n \n持ち物を回収";
      width = 192;
      break;
    case kMenuKindAllyHoldingWithPot:
      text = "作戦変更\nそのまま\n壺に戻す\n持ち物を回収";
      width = 192;
      break;
    default: text = "作戦変更\nそのまま\n"; width = -1; rows = -1; break;
  }
  CSelectWindow& select = SelectWindowOf(game_);
  if (rows == 2) {
    // Two columns of two: the grid of the two-column list, its lines right of the cursor.
    select.CreateTwoColumnList(16, menu_.QuestionRow(), true, SJ(text), width, rows, 0);
  } else {
    select.CreateWindow(16, menu_.QuestionRow(), true, SJ(text), width, rows, 0, true);
    select.SetTopWindowIndent(kChoiceIndent);
  }
  shared_.guards[5] = true;
  shared_.liveBackground = true;
  menu_.PushState(kMenuStateAllyTalk);
}

// An ally that composes for the heroine: she chooses the first material from her bag, as
// she does for her own composition.
void CMenuTown::OpenCompositionChooser(int /*kind*/) {
  shared_.changeItem = kNoId;
  menu_.PushState(kMenuStateCompositionBaseChooser);
  menu_.ItemList().ShowItemChooser(false, SJ("合成元のアイテムを選択して下さい"), -1);
}

void CMenuTown::OpenBoxList(int kind) {
  const int box = townmenu::TargetBox(game_) < CItemControl::kBoxes ? townmenu::TargetBox(game_) : 0;
  menu_.PushState(kind == kMenuKindBoxPut ? kMenuStateBoxPutList : kMenuStateBoxTakeList);
  menu_.ItemList().ShowItemChooser(false, BoxKindName(box) + (kind == kMenuKindBoxPut ? SJ("：入れる") : SJ("：取り出す")), -1);
}

// ------------------------------------------------------------------ answers

void CMenuTown::ConfirmBagSale(int cursor) {
  if (cursor != 0) {
    menu_.ChoiceBack();
    return;
  }
  SellBagItems();
  menu_.PushState(kMenuStateNone);
}

void CMenuTown::ConfirmKeeperBagSale(int cursor) {
  if (cursor != 0) {
    menu_.ChoiceBack();
    return;
  }
  SellBagItems();
  game_.messages.AddWrappedText(SJ("zav「確かに、売っておくわ」"), -1);
  menu_.PushState(kMenuStateNone);
}

void CMenuTown::ConfirmKeeperStorageSale(int cursor) {
  if (cursor != 0) {
    menu_.ChoiceBack();
    return;
  }
  SellStorageItems();
  game_.messages.AddWrappedText(SJ("zav「確かに、売っておくわ」"), -1);
  menu_.PushState(kMenuStateNone);
}

// ------------------------------------------------------------------ the lists

bool CMenuTown::OnTownListState(uint32_t mask) {
  CSelectWindow& select = SelectWindowOf(game_);
  const int cursor = select.GetCursor();
  // A moved cursor is the list's to follow first.
  if (!(mask & CSceneMenu::kConfirm) || cursor < 0 || cursor != menu_.ItemList().ListLine()) return menu_.ItemList().OnItemListState(mask);
  // Confirm acts on a line that can be chosen only, with or without marked rows: a grey
  // line (shop goods in a sale) answers nothing.
  const bool selectable = select.IsCursorItemSelectable();
  if (!selectable) return false;
  menu_.PlaySE(se::kConfirm);
  switch (menu_.GetState()) {
    case kMenuStateKeeperStorageSellList:
      shared_.boxLine = cursor;
      ConfirmSalePrice(cursor, selectable);
      break;
    case kMenuStateShopSellList:
    case kMenuStateKeeperBagSellList:
    case kMenuStateResidentSellList:
    case kMenuStateSecondResidentSellList:
      shared_.orderLine = cursor;
      ConfirmSalePrice(cursor, selectable);
      break;
    case kMenuStateDepositList: {
      std::vector<int> rows = MarkedOrCursorRows(cursor + 10 * shared_.orderPage);
      std::sort(rows.begin(), rows.end());
      depositQueue_.clear();
      for (int row : rows)
        if (row >= 0 && row < SGameResource::kBagSize && game_.bag[static_cast<size_t>(row)] != kNoId)
          depositQueue_.push_back(game_.bag[static_cast<size_t>(row)]);
      DepositQueued();
      break;
    }
    case kMenuStateWithdrawList:
      shared_.boxLine = cursor;
      WithdrawMarked();
      break;
    case kMenuStateRegisterEquipmentList:
    case kMenuStateRegisterSoulPotList:
      shared_.orderLine = cursor;
      RegisterMarked();
      break;
    case kMenuStateUnregisterList:
      shared_.orderLine = cursor;
      UnregisterMarked();
      break;
    default:  // 82, 83
      shared_.boxLine = cursor;
      QueueChosenItems();
      menu_.PushState(kMenuStateNone);
      break;
  }
  return true;
}

// ------------------------------------------------------------------ the sale question

std::vector<uint16_t> CMenuTown::ChosenSaleItems(int line) const {
  const bool storage = menu_.GetState() == kMenuStateKeeperStorageSellList;
  const CItemControl& items = ItemsOf(game_);
  const auto bagItem = [this](int row) -> uint16_t {
    return row >= 0 && row < SGameResource::kBagSize ? game_.bag[static_cast<size_t>(row)] : kNoId;
  };
  std::vector<uint16_t> chosen;
  if (!shared_.markedRows.empty()) {
    for (int row : shared_.markedRows) {
      const uint16_t item = storage ? StorageEntryAt(row) : bagItem(row);
      if (item == kNoId) continue;
      if (!storage && items.Get(item).Has(item_flag::kShopGoods)) continue;
      chosen.push_back(item);
    }
    return chosen;
  }
  const int position = line + 10 * (IsBagSaleState(menu_.GetState()) ? shared_.orderPage : shared_.boxPage);
  const uint16_t item = storage ? StorageEntryAt(position) : bagItem(position);
  if (item != kNoId) chosen.push_back(item);
  return chosen;
}

void CMenuTown::ConfirmSalePrice(int line, bool selectable) {
  if (shared_.markedRows.empty() && !selectable) return;
  const bool storage = menu_.GetState() == kMenuStateKeeperStorageSellList;
  CItemControl& items = ItemsOf(game_);
  const std::vector<uint16_t> chosen = ChosenSaleItems(line);
  std::string first;
  if (!shared_.markedRows.empty()) {
    first = ToFullWidthNumber(static_cast<int64_t>(chosen.size())) + SJ("個のアイテムで");
  } else {
    if (chosen.empty()) return;
    first = menu_.ItemList().FormatItemRow(storage ? items.GetStorageItem(chosen[0]) : items.GetItem(chosen[0]), false, false);
  }
  int64_t sum = 0;
  for (uint16_t item : chosen)
    sum += storage ? items.GetStoragePrice(game_, item) : items.GetPrice(game_, item, false);
  const std::string text = first + "\n" + ToFullWidthNumber(sum) + SaleWording(menu_.GetState());
  menu_.PushState(SaleQuestionState(menu_.GetState()));
  CSelectWindow& select = SelectWindowOf(game_);
  select.CreateWindow(32, 78, true, text, -1, -1, -1, true);
  select.CreateYesNo(32, 144, false, 0);
  menu_.RedrawWindows();
}

// ------------------------------------------------------------------ queueing the choice

void CMenuTown::QueueListedItem(uint16_t item) { game_.commandQueue.push_back({command_kind::kListedItem, item, item, 0, ""}); }

void CMenuTown::SellBagItems() {
  const CItemControl& items = ItemsOf(game_);
  const auto sellable = [&](int row) -> uint16_t {
    if (row < 0 || row >= SGameResource::kBagSize) return kNoId;
    const uint16_t item = game_.bag[static_cast<size_t>(row)];
    return item != kNoId && !items.Get(item).Has(item_flag::kShopGoods) ? item : kNoId;
  };
  if (!shared_.markedRows.empty()) {
    game_.commandQueue.push_back({command_kind::kItemList, 0, 0, 0, ""});
    for (int row : shared_.markedRows)
      if (const uint16_t item = sellable(row); item != kNoId) QueueListedItem(item);
    game_.commandQueue.push_back({command_kind::kListEnd, 0, 0, 0, ""});
  } else if (const uint16_t item = sellable(shared_.orderLine + 10 * shared_.orderPage); item != kNoId) {
    QueueListedItem(item);
  }
  // In the dungeon the shopkeeper's action sells when the menu has returned; in the camp
  // the sale happens now.
  if (menu_.GetState() != kMenuStateShopSaleQuestion) game_.SellItemsToShop(false);
}

void CMenuTown::SellStorageItems() {
  if (!shared_.markedRows.empty()) {
    game_.commandQueue.push_back({command_kind::kItemList, 0, 0, 0, ""});
    for (int row : shared_.markedRows)
      if (const uint16_t entry = StorageEntryAt(row); entry != kNoId) QueueListedItem(entry);
    game_.commandQueue.push_back({command_kind::kListEnd, 0, 0, 0, ""});
  } else if (const uint16_t entry = StorageEntryAt(shared_.boxLine + 10 * shared_.boxPage); entry != kNoId) {
    QueueListedItem(entry);
  }
  game_.SellStorageItems();
}

void CMenuTown::QueueChosenItems() {
  const int box = townmenu::TargetBox(game_) < CItemControl::kBoxes ? townmenu::TargetBox(game_) : 0;
  const CItemControl& items = ItemsOf(game_);
  const auto itemAt = [&](int row) -> uint16_t {
    if (menu_.GetState() == kMenuStateBoxTakeList)
      return row >= 0 && row < CItemControl::kBoxSlots ? items.GetBoxItem(box, row) : kNoId;
    if (row == SGameResource::kBagSize) return menu_.ItemList().GetUnderfootItem();
    return row >= 0 && row < SGameResource::kBagSize ? game_.bag[static_cast<size_t>(row)] : kNoId;
  };
  if (!shared_.markedRows.empty()) {
    game_.commandQueue.push_back({command_kind::kItemList, 0, 0, 0, ""});
    for (int row : shared_.markedRows)
      if (const uint16_t item = itemAt(row); item != kNoId) QueueListedItem(item);
    game_.commandQueue.push_back({command_kind::kListEnd, 0, 0, 0, ""});
  } else if (const uint16_t item = itemAt(shared_.boxLine + 10 * shared_.boxPage); item != kNoId) {
    QueueListedItem(item);
  }
}
