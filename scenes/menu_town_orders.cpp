// The camp counters (the two residents and the storage keeper's order entry): the service
// menu, the talk topics and the order list, where an item is paid for now and delivered
// into the storage at the start of the next run.
#include <algorithm>

#include "game/game_resource.h"
#include "game/message_texts.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "game/sound_ids.h"
#include "items/item.h"
#include "items/item_control.h"
#include "platform/sjis.h"
#include "scenes/scene_menu.h"
#include "scenes/town_menu_rules.h"
#include "turn/menu_script.h"

namespace {

// Runs the counters' menus and turns a catalogue row into a paid order. orderCandidates_ holds row
// numbers that index both baseShop and flag.stock, so those two must keep the same order.
// BuildOrderList fills the candidates and the prices of the visible page, OnOrderListState asks
// about the line under the cursor, and PlaceOrder uses the same page, line and price. The two
// residents have parallel states, and the current state decides which of the pair is pushed next.
std::vector<townrules::SOrderRow> OrderRows(const SGameResource& game) {
  std::vector<townrules::SOrderRow> rows;
  for (const SGameResource::SBaseShopEntry& entry : game.baseShop)
    rows.push_back({static_cast<uint16_t>(entry.kind), entry.count, entry.cost, entry.stockAtNewGame});
  return rows;
}

// The points are stored signed but meant as unsigned, so the cast restores the upper half of the
// range: a stored -25536 is read as 40000.
std::vector<uint16_t> OrderPoints(const SGameResource& game) {
  std::vector<uint16_t> points;
  for (int16_t value : game.flag.stock) points.push_back(static_cast<uint16_t>(value));
  return points;
}

// The price of one order of the catalogue row and whether its kind is a pot.
int RowPrice(const SGameResource& game, const townrules::SOrderRow& row, bool& pot) {
  // ItemsOf is called with a non-const game, hence the cast; the definition is only read here.
  const SItemDef& def = ItemsOf(const_cast<SGameResource&>(game)).GetItemDef(row.kind);
  pot = def.category == item_category::kPot;
  return townrules::OrderPrice(CItemControl::GetBuyPrice(def.category, def.rank), row.count, pot);
}

}  // namespace

// The talk kinds open the topics on top of the service menu, so cancelling the topics leads back
// to it. The menu state must be pushed first, because ShowTalkTopics picks its list from the
// current state.
void CMenuTown::OpenResidentMenu(int kind) {
  game_.messages.StartNewPage();
  game_.messages.HideNow();
  shared_.campBackground = true;
  menu_.PushState(kind == kMenuKindResidentShop || kind == kMenuKindResidentTalk ? kMenuStateResidentMenu
                                                                                 : kMenuStateSecondResidentMenu);
  BuildResidentMenu();
  if (kind == kMenuKindResidentTalk || kind == kMenuKindSecondResidentTalk) ShowTalkTopics();
}

void CMenuTown::BuildResidentMenu() {
  CSelectWindow& select = SelectWindowOf(game_);
  // The line order matches cases 0 to 3 in OnOrderMenuState.
  select.CreateWindow(16, 24, true, SJ("買い物をする\n持ち物を売る\n話を聞く\nこの場を去る\n"), -1, -1, 0, true);
  select.SetTopWindowIndent(8);
  menu_.RedrawWindows();
}

void CMenuTown::ShowTalkTopics() {
  std::string text;
  if (menu_.GetState() == kMenuStateResidentMenu) {
    menu_.PushState(kMenuStateResidentTalkTopics);
    text = SJ("ダンジョンの歩き方？\n倒されたらどうなる？\n満腹度？\n斜め移動？\nターン？\nアイテムの使い道？\n状態異常？\n"
              "ダンジョンの地形？\nマップの見方？\nモンスター？\nダンジョンのお店？\n");
  } else if (menu_.GetState() == kMenuStateSecondResidentMenu) {
    menu_.PushState(kMenuStateSecondResidentTalkTopics);
    text = SJ("アイテムの特別な使い道？\n正体不明のアイテム？\nアイテムの状態？\n罠？\nモンスターハウス？\n"
              "倒されにくくなるには？\n合成？\n泥棒？\n宝箱？\n倉庫の活用法？\n");
  }
  CSelectWindow& select = SelectWindowOf(game_);
  select.CreateWindow(32, 16, true, text, -1, -1, 0, true);
  select.SetTopWindowIndent(8);
  menu_.RedrawWindows();
}

// A fresh opening gathers the candidates and goes back to the first line; a page turn keeps both
// the candidates and the caption. Since orders change the points, the candidates are right only as
// of the last fresh opening.
void CMenuTown::BuildOrderList(bool pageTurn) {
  CSelectWindow& select = SelectWindowOf(game_);
  menu_.ItemList().UpdateBagPrices();
  if (pageTurn) {
    select.CloseTopWindow(false, nullptr);
  } else {
    select.CreateWindow(8, 0, true, SJ("発注したいアイテムを選択します"), 224, -1, -1, true);
    orderCandidates_ = townrules::ListOrderCandidates(OrderRows(game_), OrderPoints(game_));
    shared_.orderPage = 0;
    shared_.orderLine = 0;
  }
  const std::vector<townrules::SOrderRow> rows = OrderRows(game_);
  CItemControl& items = ItemsOf(game_);
  std::string text;
  std::vector<int> categories;
  // Page 2 of 25 candidates starts at entry 20 and shows five lines.
  const int first = 10 * shared_.orderPage;
  for (int e = first; e < first + 10 && e < static_cast<int>(orderCandidates_.size()); ++e) {
    const townrules::SOrderRow& row = rows[static_cast<size_t>(orderCandidates_[static_cast<size_t>(e)])];
    bool pot = false;
    const int price = RowPrice(game_, row, pot);
    if (game_.gold < price) text += "#n";
    text += items.GetItemDef(row.kind).name;
    if (pot) text += SJ("[５]");
    text += "\n";
    // Prices are stored by line on the page, not by candidate, so a page turn overwrites them.
    // Readers must index them with orderLine alone.
    shared_.orderPrices[static_cast<size_t>(e - first)] = price;
    shared_.orderPriceColors[static_cast<size_t>(e - first)] = 2;  // drawn as shop goods
    categories.push_back(items.GetItemDef(row.kind).category);
  }
  if (categories.empty()) text = SJ("#n候補がありません");
  select.CreateIconList(24, 24, false, text, 288, 10, shared_.orderLine);
  for (size_t line = 0; line < categories.size(); ++line) {
    const int category = categories[line];
    select.AddSprite(10, 40, 32 + 18 * static_cast<int>(line),
                     {112, 128 + 16 * category, 128, 144 + 16 * category});
  }
  menu_.RedrawWindows();
}

bool CMenuTown::OnOrderMenuState(uint32_t mask) {
  CSelectWindow& select = SelectWindowOf(game_);
  // The order question shares this handler with the menus and must be dealt with first, as its
  // cursor means yes or no and not a menu line.
  if (menu_.GetState() == kMenuStateResidentOrderQuestion ||
      menu_.GetState() == kMenuStateSecondResidentOrderQuestion) {
    const int cursor = select.GetCursor();
    if ((mask & CSceneMenu::kConfirm) && cursor == 0) {
      menu_.PlaySE(se::kConfirm);
      PlaceOrder();
      return true;
    }
    if (((mask & CSceneMenu::kConfirm) && cursor == 1) || (mask & CSceneMenu::kCancel)) {
      BackOutOfLevel((mask & CSceneMenu::kConfirm) ? 2 : 3);
      return true;
    }
    return false;
  }
  if (mask & CSceneMenu::kCancel) {
    menu_.PlaySE(se::kCancel);
    menu_.CloseTopWindow();
    menu_.PopState();
    return true;
  }
  if (!(mask & CSceneMenu::kConfirm)) return false;
  const int cursor = select.GetCursor();
  if (cursor < 0 || !select.IsCursorItemSelectable()) return false;
  menu_.PlaySE(se::kConfirm);
  if (menu_.GetState() == kMenuStateResidentTalkTopics || menu_.GetState() == kMenuStateSecondResidentTalkTopics) {
    menu_.PushState(kMenuStateNone);
    return true;
  }
  switch (cursor) {
    case 0:
      menu_.PushState(menu_.GetState() == kMenuStateResidentMenu ? kMenuStateResidentOrderList
                                                                 : kMenuStateSecondResidentOrderList);
      shared_.orderPage = shared_.orderLine = 0;
      BuildOrderList(false);
      break;
    case 1:
      menu_.PushState(menu_.GetState() == kMenuStateResidentMenu ? kMenuStateResidentSellList
                                                                 : kMenuStateSecondResidentSellList);
      shared_.orderPage = shared_.orderLine = 0;
      menu_.ItemList().OpenSellList(false);
      break;
    case 2: ShowTalkTopics(); break;
    default: menu_.PushState(kMenuStateNone); break;
  }
  return true;
}

bool CMenuTown::OnOrderListState(uint32_t mask) {
  CSelectWindow& select = SelectWindowOf(game_);
  const int count = static_cast<int>(orderCandidates_.size());
  if (mask & CSceneMenu::kConfirm) {
    const int cursor = select.GetCursor();
    if (cursor < 0 || !select.IsCursorItemSelectable()) return false;
    menu_.PlaySE(se::kConfirm);
    // The cursor is saved because the price lookup here and PlaceOrder later both work from
    // orderLine, once the question window has taken over the cursor.
    shared_.orderLine = cursor;
    const int e = 10 * shared_.orderPage + shared_.orderLine;
    // Stops the placeholder line of an empty list, which has no candidate behind it.
    if (shared_.orderLine >= count || e >= count) return true;
    const SGameResource::SBaseShopEntry& row = game_.baseShop.at(static_cast<size_t>(orderCandidates_[static_cast<size_t>(e)]));
    const SItemDef& def = ItemsOf(game_).GetItemDef(row.kind);
    std::string text = def.name;
    if (def.category == item_category::kPot) text += "[5]";
    text += "\n" + ToFullWidthNumber(shared_.orderPrices[static_cast<size_t>(shared_.orderLine)]) +
            SJ("Ｇになります。\n発注しますか？");
    select.CreateWindow(32, 78, true, text, -1, -1, -1, true);
    select.CreateYesNo(32, 136, false, 0);
    menu_.PushState(menu_.GetState() == kMenuStateResidentOrderList ? kMenuStateResidentOrderQuestion
                                                                    : kMenuStateSecondResidentOrderQuestion);
    menu_.RedrawWindows();
    return true;
  }
  if ((mask & (CSceneMenu::kLeft | CSceneMenu::kRight)) && count > 10) {
    // Rounds up, so 25 candidates make 3 pages. Adding pages - 1 turns back without a negative
    // value: Left on page 0 gives (0 + 2) % 3 = 2.
    const int pages = (count + 9) / 10;
    shared_.orderLine = std::max(select.GetCursor(), 0);
    shared_.orderPage =
        (mask & CSceneMenu::kLeft) ? (shared_.orderPage + pages - 1) % pages : (shared_.orderPage + 1) % pages;
    menu_.PlaySE(se::kCursorMoved);
    BuildOrderList(true);
    return true;
  }
  if (mask & CSceneMenu::kCancel) {
    BackOutOfLevel(se::kCancel);
    return true;
  }
  return false;
}

// "はい" to the order question: paid now, delivered into the storage at the next run.
void CMenuTown::PlaceOrder() {
  // The page cannot turn while the question is open, so page and line still point at the item that
  // was asked about. The range checks come before any change, so a bad row costs neither gold nor
  // points.
  const int e = 10 * shared_.orderPage + shared_.orderLine;
  if (shared_.orderLine < 0 || e < 0 || e >= static_cast<int>(orderCandidates_.size())) return;
  const size_t row = static_cast<size_t>(orderCandidates_[static_cast<size_t>(e)]);
  if (row >= game_.baseShop.size() || row >= game_.flag.stock.size()) return;
  const SGameResource::SBaseShopEntry& entry = game_.baseShop[row];
  int16_t& points = game_.flag.stock[row];
  if (!townrules::CanTakeOrder(static_cast<uint16_t>(points), entry.cost)) {
    // Too few points for the cost: refused, nothing is paid and the points stay.
    BackOutOfLevel(se::kCancel);
    return;
  }
  // Charges the price shown in the question instead of working it out again.
  game_.AddGold(-shared_.orderPrices[static_cast<size_t>(shared_.orderLine)]);
  game_.flag.delivery.push_back(static_cast<int16_t>(entry.kind));
  // points refers to the saved stock, so this writes the new value back: 12 points less a cost of
  // 5 leaves 7 for the next candidate list.
  points = static_cast<int16_t>(static_cast<uint16_t>(points) - entry.cost);
  game_.messages.AddWrappedText(SJ("zav「じゃあ、次に冒険から戻ってくるまでには確保しておくわね」"), -1);
  menu_.PushState(kMenuStateNone);
}
