// Menu family of the menu scene: sale questions and the lists of town actions, boxes, the
// storage keeper and orders. This file holds the MenuKinds of the shopkeeper, the boxes
// and the sales, the sale question and how chosen items are queued; the keeper is in
// menu_town_keeper.cpp, the camp counters and orders in menu_town_orders.cpp.
//
// Town actions read the answers through the fields of turn/menu_script.h: the answer
// flag, the cancel flag and the item records left in the command queue.
#include <algorithm>

#include "game/action_record.h"
#include "game/game_resource.h"
#include "game/message_texts.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "game/sound_ids.h"
#include "items/item.h"
#include "items/item_control.h"
#include "platform/sjis.h"
#include "scenes/menu_ids.h"
#include "scenes/scene_menu.h"
#include "turn/menu_script.h"

namespace {

constexpr int kListOpen = 17;
constexpr int kListedItem = 15;
constexpr int kListClose = 1;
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

bool IsBagSaleState(int state) { return state == 73 || state == 89 || state == 123 || state == 129; }

// The question state of a sale list and the wording after its price.
int SaleQuestionState(int listState) {
  switch (listState) {
    case 73: return 74;
    case 89: return 93;
    case 91: return 92;
    case 123: return 124;
    default: return 130;
  }
}

const std::string& SaleWording(int listState) {
  switch (listState) {
    case 73: return SJ("Ｇになりますが\nよろしいですか？");
    case 89:
    case 91: return SJ("Ｇになるけど\n売ってもいいの？");
    case 123: return SJ("Ｇになるけど\nいいかい？");
    default: return SJ("Ｇになるが\nいいのか？");
  }
}

}  // namespace

void CSceneMenu::AddTownMenus(SMenuTables& t) {
  t.openers[4] = &CSceneMenu::OpenSaleChooser;
  for (int kind : {200, 205, 206}) t.openers[kind] = &CSceneMenu::OpenTownChoice;
  for (int kind : {201, 202}) t.openers[kind] = &CSceneMenu::OpenBoxList;
  t.openers[105] = &CSceneMenu::OpenRecruitQuestion;
  t.openers[108] = &CSceneMenu::OpenCompositionChooser;
  for (int kind : {107, 110, 111, 112, 114, 115}) t.openers[kind] = &CSceneMenu::OpenAllyTalk;
  t.openers[9] = &CSceneMenu::OpenKeeperMenu;
  for (int s : {73, 82, 83, 85, 88, 89, 91, 96, 97, 98, 123, 129}) t.handlers[s] = &CSceneMenu::OnTownListState;
  for (int kind : {10, 11, 12, 13}) t.openers[kind] = &CSceneMenu::OpenResidentMenu;

  t.handlers[84] = &CSceneMenu::OnKeeperMenuState;
  t.handlers[86] = &CSceneMenu::OnDepositState;
  for (int s : {87, 90}) t.handlers[s] = &CSceneMenu::OnStorageCategoryState;
  for (int s : {94, 95}) t.handlers[s] = &CSceneMenu::OnSavingsAmountState;
  for (int s : {120, 122, 125, 126, 128, 131}) t.handlers[s] = &CSceneMenu::OnOrderMenuState;
  for (int s : {121, 127}) t.handlers[s] = &CSceneMenu::OnOrderListState;

  // The sale questions are short choice windows of the common choice handler.
  for (int s : {74, 124, 130}) t.choices[s] = &CSceneMenu::ConfirmBagSale;
  t.choices[93] = &CSceneMenu::ConfirmKeeperBagSale;
  t.choices[92] = &CSceneMenu::ConfirmKeeperStorageSale;
}

// ------------------------------------------------------------------ set-ups

void CSceneMenu::OpenSaleChooser(int /*kind*/) {
  PushState(73);
  ShowItemChooser(false, SJ("「どれを売っていただけますか？」"), -1);
  priceMode_ = 2;
  UpdateBagPrices();
}

void CSceneMenu::OpenTownChoice(int kind) {
  const char* text = kind == 200   ? "アイテムを入れる\n中身を取り出す"
                     : kind == 205 ? "用は無い\nアイテムを売りたい"
                                   : "支払いをする\nアイテムを売りたい";
  CSelectWindow& select = SelectWindowOf(game_);
  select.CreateWindow(16, QuestionRow(), true, SJ(text), -1, -1, 0, true);
  // The lines stand right of the cursor, which would otherwise cover their first character.
  select.SetTopWindowIndent(kChoiceIndent);
  PlaySE(se::kQuestion);
  if (kind != 200) guards_[5] = true;
  PushState(70);
}

// A monster that offers to join: the question must be answered (cancel does nothing).
void CSceneMenu::OpenRecruitQuestion(int /*kind*/) {
  CSelectWindow& select = SelectWindowOf(game_);
  select.CreateWindow(16, QuestionRow(), true, SJ("仲間にする\nしない"), -1, -1, 0, true);
  select.SetTopWindowIndent(kChoiceIndent);
  guards_[5] = true;
  liveBackground_ = true;
  PushState(71);
}

// Talking to an ally: a tactic change, leaving it be, and what this ally allows besides
// (back into its pot, composing, its abilities, taking back what it holds). A "#n " line
// keeps the grid's shape without offering anything.
void CSceneMenu::OpenAllyTalk(int kind) {
  const char* text = nullptr;
  int width = 160, rows = 2;
  switch (kind) {
    case 107: text = "作戦変更\nそのまま\n壺に戻す\n#n "; break;
    case 110: text = "作戦変更\nそのまま\n合成する\n#n "; break;
    case 111: text = "作戦変更\nそのまま\n能力確認\n#n "; break;
    case 114: text = "作戦変更\nそのまま\n#n \n持ち物を回収"; width = 192; break;
    case 115: text = "作戦変更\nそのまま\n壺に戻す\n持ち物を回収"; width = 192; break;
    default: text = "作戦変更\nそのまま\n"; width = -1; rows = -1; break;
  }
  CSelectWindow& select = SelectWindowOf(game_);
  if (rows == 2) {
    // Two columns of two: the grid of the two-column list, its lines right of the cursor.
    select.CreateTwoColumnList(16, QuestionRow(), true, SJ(text), width, rows, 0);
  } else {
    select.CreateWindow(16, QuestionRow(), true, SJ(text), width, rows, 0, true);
    select.SetTopWindowIndent(kChoiceIndent);
  }
  guards_[5] = true;
  liveBackground_ = true;
  PushState(72);
}

// An ally that composes for the heroine: she chooses the first material from her bag, as
// she does for her own composition.
void CSceneMenu::OpenCompositionChooser(int /*kind*/) {
  changeItem_ = 0xFFFF;
  PushState(46);
  ShowItemChooser(false, SJ("合成元のアイテムを選択して下さい"), -1);
}

void CSceneMenu::OpenBoxList(int kind) {
  const int box = townmenu::TargetBox(game_) < CItemControl::kBoxes ? townmenu::TargetBox(game_) : 0;
  PushState(kind == 201 ? 82 : 83);
  ShowItemChooser(false, BoxKindName(box) + (kind == 201 ? SJ("：入れる") : SJ("：取り出す")), -1);
}

// ------------------------------------------------------------------ answers

void CSceneMenu::ConfirmBagSale(int cursor) {
  if (cursor != 0) {
    ChoiceBack();
    return;
  }
  SellBagItems();
  PushState(0);
}

void CSceneMenu::ConfirmKeeperBagSale(int cursor) {
  if (cursor != 0) {
    ChoiceBack();
    return;
  }
  SellBagItems();
  game_.messages->AddWrappedText(SJ("zav「確かに、売っておくわ」"), -1);
  PushState(0);
}

void CSceneMenu::ConfirmKeeperStorageSale(int cursor) {
  if (cursor != 0) {
    ChoiceBack();
    return;
  }
  SellStorageItems();
  game_.messages->AddWrappedText(SJ("zav「確かに、売っておくわ」"), -1);
  PushState(0);
}

// ------------------------------------------------------------------ the lists

bool CSceneMenu::OnTownListState(uint32_t mask) {
  CSelectWindow& select = SelectWindowOf(game_);
  const int cursor = select.GetCursor();
  // A moved cursor is the list's to follow first.
  if (!(mask & kConfirm) || cursor < 0 || cursor != ListLine()) return OnItemListState(mask);
  const bool selectable = select.IsCursorItemSelectable();
  const bool sale = IsBagSaleState(state_) || state_ == 91;
  // A sale with marked rows may be confirmed on any line.
  if (!selectable && !(sale && !markedRows_.empty())) return false;
  PlaySE(se::kConfirm);
  switch (state_) {
    case 91: boxLine_ = cursor; ConfirmSalePrice(cursor, selectable); break;
    case 73: case 89: case 123: case 129: orderLine_ = cursor; ConfirmSalePrice(cursor, selectable); break;
    case 85: {
      std::vector<int> rows = MarkedOrCursorRows(cursor + 10 * orderPage_);
      std::sort(rows.begin(), rows.end());
      depositQueue_.clear();
      for (int row : rows)
        if (row >= 0 && row < SGameResource::kBagSize && game_.bag[static_cast<size_t>(row)] != kNoItem)
          depositQueue_.push_back(game_.bag[static_cast<size_t>(row)]);
      DepositQueued();
      break;
    }
    case 88: boxLine_ = cursor; WithdrawMarked(); break;
    case 96: case 97: orderLine_ = cursor; RegisterMarked(); break;
    case 98: orderLine_ = cursor; UnregisterMarked(); break;
    default:  // 82, 83
      boxLine_ = cursor;
      QueueChosenItems();
      PushState(0);
      break;
  }
  return true;
}

// ------------------------------------------------------------------ the sale question

std::vector<uint16_t> CSceneMenu::ChosenSaleItems(int line) const {
  const bool storage = state_ == 91;
  const CItemControl& items = ItemsOf(game_);
  const auto bagItem = [this](int row) -> uint16_t {
    return row >= 0 && row < SGameResource::kBagSize ? game_.bag[static_cast<size_t>(row)] : kNoItem;
  };
  std::vector<uint16_t> chosen;
  if (!markedRows_.empty()) {
    for (int row : markedRows_) {
      const uint16_t item = storage ? StorageEntryAt(row) : bagItem(row);
      if (item == kNoItem) continue;
      if (!storage && items.Get(item).Has(item_flag::kShopGoods)) continue;
      chosen.push_back(item);
    }
    return chosen;
  }
  const int position = line + 10 * (IsBagSaleState(state_) ? orderPage_ : boxPage_);
  const uint16_t item = storage ? StorageEntryAt(position) : bagItem(position);
  if (item != kNoItem) chosen.push_back(item);
  return chosen;
}

void CSceneMenu::ConfirmSalePrice(int line, bool selectable) {
  if (markedRows_.empty() && !selectable) return;
  const bool storage = state_ == 91;
  CItemControl& items = ItemsOf(game_);
  const std::vector<uint16_t> chosen = ChosenSaleItems(line);
  std::string first;
  if (!markedRows_.empty()) {
    first = ToFullWidthNumber(static_cast<int64_t>(chosen.size())) + SJ("個のアイテムで");
  } else {
    if (chosen.empty()) return;
    first = FormatItemRow(storage ? items.GetStorageItem(chosen[0]) : items.GetItem(chosen[0]), false, false);
  }
  int64_t sum = 0;
  for (uint16_t item : chosen)
    sum += storage ? items.GetStoragePrice(game_, item) : items.GetPrice(game_, item, false);
  const std::string text = first + "\n" + ToFullWidthNumber(sum) + SaleWording(state_);
  PushState(SaleQuestionState(state_));
  CSelectWindow& select = SelectWindowOf(game_);
  select.CreateWindow(32, 78, true, text, -1, -1, -1, true);
  select.CreateYesNo(32, 144, false, 0);
  RedrawWindows();
}

// ------------------------------------------------------------------ queueing the choice

void CSceneMenu::QueueListedItem(uint16_t item) {
  game_.commandQueue.push_back({kListedItem, item, item, 0, ""});
}

void CSceneMenu::SellBagItems() {
  const CItemControl& items = ItemsOf(game_);
  const auto sellable = [&](int row) -> uint16_t {
    if (row < 0 || row >= SGameResource::kBagSize) return kNoItem;
    const uint16_t item = game_.bag[static_cast<size_t>(row)];
    return item != kNoItem && !items.Get(item).Has(item_flag::kShopGoods) ? item : kNoItem;
  };
  if (!markedRows_.empty()) {
    game_.commandQueue.push_back({kListOpen, 0, 0, 0, ""});
    for (int row : markedRows_)
      if (const uint16_t item = sellable(row); item != kNoItem) QueueListedItem(item);
    game_.commandQueue.push_back({kListClose, 0, 0, 0, ""});
  } else if (const uint16_t item = sellable(orderLine_ + 10 * orderPage_); item != kNoItem) {
    QueueListedItem(item);
  }
  // In the dungeon the shopkeeper's action sells when the menu has returned; in the camp
  // the sale happens now.
  if (state_ != 74) game_.SellItemsToShop(false);
}

void CSceneMenu::SellStorageItems() {
  if (!markedRows_.empty()) {
    game_.commandQueue.push_back({kListOpen, 0, 0, 0, ""});
    for (int row : markedRows_)
      if (const uint16_t entry = StorageEntryAt(row); entry != kNoItem) QueueListedItem(entry);
    game_.commandQueue.push_back({kListClose, 0, 0, 0, ""});
  } else if (const uint16_t entry = StorageEntryAt(boxLine_ + 10 * boxPage_); entry != kNoItem) {
    QueueListedItem(entry);
  }
  game_.SellStorageItems();
}

void CSceneMenu::QueueChosenItems() {
  const int box = townmenu::TargetBox(game_) < CItemControl::kBoxes ? townmenu::TargetBox(game_) : 0;
  const CItemControl& items = ItemsOf(game_);
  const auto itemAt = [&](int row) -> uint16_t {
    if (state_ == 83) return row >= 0 && row < CItemControl::kBoxSlots ? items.GetBoxItem(box, row) : kNoItem;
    if (row == SGameResource::kBagSize) return GetUnderfootItem();
    return row >= 0 && row < SGameResource::kBagSize ? game_.bag[static_cast<size_t>(row)] : kNoItem;
  };
  if (!markedRows_.empty()) {
    game_.commandQueue.push_back({kListOpen, 0, 0, 0, ""});
    for (int row : markedRows_)
      if (const uint16_t item = itemAt(row); item != kNoItem) QueueListedItem(item);
    game_.commandQueue.push_back({kListClose, 0, 0, 0, ""});
  } else if (const uint16_t item = itemAt(boxLine_ + 10 * boxPage_); item != kNoItem) {
    QueueListedItem(item);
  }
}
