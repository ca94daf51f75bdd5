// The storage keeper's service menu: depositing and withdrawing items, selling to her,
// ordering, the savings and the registration of equipment and soul pots. Every service
// ends with one of her lines and closes the menu; her town action opens it again until
// the player leaves it.
#include <algorithm>

#include "game/game_resource.h"
#include "game/message_texts.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "game/sound_ids.h"
#include "items/item.h"
#include "items/item_control.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "scenes/scene_menu.h"
#include "scenes/town_menu_rules.h"
#include "tables/no_id.h"
#include "turn/menu_script.h"
#include "turn/pot_actions.h"

namespace {

// Drives the keeper's counter as a stack of menu states whose windows lie over one another. A
// confirmed service line pushes the state of its list, amount field or category chooser before
// anything is drawn, because the list captions are chosen from the current state. Chosen rows come
// from the shared marks or, with none, from the cursor position, kept as a page and a line of ten.
// Deposits run through depositQueue_, which a question about a pot interrupts and then resumes. A
// finished or refused service pushes kMenuStateNone, while cancelling pops back one state.
int PackedBagCount(const SGameResource& game) {
  int n = 0;
  while (n < SGameResource::kBagSize && game.bag[static_cast<size_t>(n)] != kNoId) ++n;
  return n;
}

// The limit is cut to the number of slots the pot really has, so a larger one cannot read past the
// end. With limit 5 and slots holding item, empty, item the result is 2: gaps are skipped here,
// while PackedBagCount stops at the first empty entry.
int UsedContentSlots(const SItem& pot, int limit) {
  int used = 0;
  for (int s = 0; s < std::min<int>(limit, static_cast<int>(pot.slots.size())); ++s)
    used += pot.slots[static_cast<size_t>(s)] != kNoId ? 1 : 0;
  return used;
}

}  // namespace

// ------------------------------------------------------------------ the service menu

void CMenuTown::OpenKeeperMenu(int /*kind*/) {
  game_.messages.StartNewPage();
  game_.messages.HideNow();
  menu_.PushState(kMenuStateKeeperMenu);
  ShowKeeperMenu();
}

// The handler switches on the cursor index, so these lines must stay in the order of its cases 0
// to 9. Because the soul pot line is last, leaving it out when switches[2] is off keeps the
// numbers of the other nine.
void CMenuTown::ShowKeeperMenu() {
  std::string text = SJ("持ち物を預ける\nアイテムを引き出す\n持ち物からアイテムを売る\n倉庫からアイテムを売る\n"
                        "アイテムを注文する\nお金を預ける\nお金を引き出す\n装備品を登録する\n登録を解除する\n");
  if (game_.flag.switches[2]) text += SJ("魂の壺を登録する\n");
  CSelectWindow& select = SelectWindowOf(game_);
  select.CreateWindow(16, 16, true, text, -1, -1, 0, true);
  select.SetTopWindowIndent(8);
  menu_.RedrawWindows();
}

// Pushes kMenuStateNone over the current state instead of popping it, so callers must do their
// remaining work first and return right after.
void CMenuTown::KeeperReply(const std::string& text, bool keyWait) {
  game_.messages.AddWrappedText(text, keyWait ? -1 : 1);
  menu_.PushState(kMenuStateNone);
}

bool CMenuTown::OnKeeperMenuState(uint32_t mask) {
  if (mask & CSceneMenu::kCancel) {
    menu_.PlaySE(se::kCancel);
    menu_.PopState();
    // Her sign that the player left: the talk ends instead of asking again.
    townmenu::Answer(game_) = 1;
    return true;
  }
  if (!(mask & CSceneMenu::kConfirm)) return false;
  CSelectWindow& select = SelectWindowOf(game_);
  const int cursor = select.GetCursor();
  if (cursor < 0 || !select.IsCursorItemSelectable()) return false;
  menu_.PlaySE(se::kConfirm);
  CItemControl& items = ItemsOf(game_);
  // Registration rows are counted from the order pair and storage rows from the box pair, so both
  // go back to the first row. Ordering skips this because BuildOrderList(false) clears the order
  // pair itself.
  const auto resetLists = [this] {
    shared_.orderPage = shared_.orderLine = 0;
    shared_.boxPage = shared_.boxLine = 0;
  };
  switch (cursor) {
    case 0:
      resetLists();
      // One free slot is enough to get into the list, so DepositQueued still has to test every
      // single move.
      if (items.FindFreeStorageSlot() == kNoId) {
        KeeperReply(SJ("zav「倉庫がいっぱいで、これ以上入らないわ。少しは整理してください」"));
        break;
      }
      menu_.PushState(kMenuStateDepositList);
      shared_.priceMode = 0;
      ShowBagListCaption(false);
      menu_.ItemList().UpdateBagPrices();
      break;
    case 1:
      resetLists();
      if (PackedBagCount(game_) >= SGameResource::kBagSize) {
        KeeperReply(SJ("zav「あ……持ち物がいっぱいで、持ちきれないみたい」"));
        break;
      }
      menu_.PushState(kMenuStateWithdrawCategories);
      ShowStorageCategories();
      break;
    case 2:
      resetLists();
      menu_.PushState(kMenuStateKeeperBagSellList);
      shared_.priceMode = 2;
      ShowBagListCaption(false);
      menu_.ItemList().UpdateBagPrices();
      break;
    case 3:
      resetLists();
      shared_.priceMode = 2;
      menu_.PushState(kMenuStateKeeperStorageSellCategories);
      ShowStorageCategories();
      break;
    case 4:
      // Borrows the second resident's order list, so OnOrderListState and PlaceOrder serve this
      // counter too. Cancelling there comes back here, since the service menu is the state
      // beneath.
      menu_.PushState(kMenuStateSecondResidentOrderList);
      BuildOrderList(false);
      break;
    case 5:
      if (game_.gold <= 0) {
        KeeperReply(SJ("zav「って、お金持ってないじゃない」"));
      } else if (static_cast<uint32_t>(std::max(game_.balance, 0)) >= townrules::kGoldLimit) {
        KeeperReply(SJ("zav「流石にこれ以上は貯めておけないわ……」"));
      } else {
        // The amount handler reads boxLine as the digit to change. A 3 left over from a list would
        // make the first Up add 1000.
        shared_.boxLine = 0;
        // The arguments are the wanted amount, the gold of the paying side and the gold of the
        // receiving side. The whole purse is asked for first; a withdrawal starts from the whole
        // balance and swaps the two sides.
        amount_ = townrules::ClampGoldTransfer(static_cast<uint32_t>(game_.gold), static_cast<uint32_t>(game_.gold),
                                               static_cast<uint32_t>(std::max(game_.balance, 0)));
        menu_.PushState(kMenuStateDepositGold);
        ShowAmountWindow(true, false);
      }
      break;
    case 6:
      if (game_.balance <= 0) {
        KeeperReply(SJ("zav「今は１ゴールドも預かってないわよ」"));
      } else if (static_cast<uint32_t>(std::max(game_.gold, 0)) >= townrules::kGoldLimit) {
        KeeperReply(SJ("zav「そんなにお金は持ちきれないでしょ？」"), false);
      } else {
        shared_.boxLine = 0;
        amount_ = townrules::ClampGoldTransfer(static_cast<uint32_t>(game_.balance),
                                               static_cast<uint32_t>(game_.balance),
                                               static_cast<uint32_t>(std::max(game_.gold, 0)));
        menu_.PushState(kMenuStateWithdrawGold);
        ShowAmountWindow(false, false);
      }
      break;
    case 7:
    case 8:
    case 9:
      resetLists();
      menu_.PushState(cursor == 7   ? kMenuStateRegisterEquipmentList
                      : cursor == 8 ? kMenuStateUnregisterList
                                    : kMenuStateRegisterSoulPotList);
      ShowRegisterListCaption(false);
      break;
    default: break;
  }
  return true;
}

// ------------------------------------------------------------------ lists

void CMenuTown::ShowBagListCaption(bool pageTurn) {
  CSelectWindow& select = SelectWindowOf(game_);
  // A page turn removes just the old list window and keeps the caption and the marks, so rows
  // marked on another page still count. A fresh opening clears the marks, which would otherwise
  // carry over from the list shown before.
  if (pageTurn) {
    select.CloseTopWindow(false, nullptr);
  } else {
    select.CreateWindow(
        8, 0, true,
        menu_.GetState() == kMenuStateKeeperBagSellList ? SJ("「どれを売ろうか？」") : SJ("「どれを預かろうか？」"),
        224, -1, -1, true);
    menu_.ItemList().ClearMarks();
  }
  menu_.ItemList().ShowItemList(kNoId, false, false);
  menu_.RedrawWindows();
}

// Rows here are positions in storageView or in the whole storage order, so the view must be filled
// before the call. Marks have to go on a fresh opening because row 4 of one category is a
// different item from row 4 of another.
void CMenuTown::ShowStorageListCaption(bool pageTurn) {
  CSelectWindow& select = SelectWindowOf(game_);
  if (pageTurn) {
    select.CloseTopWindow(false, nullptr);
  } else {
    select.CreateWindow(8, 0, true,
                        menu_.GetState() == kMenuStateKeeperStorageSellList ? SJ("「どれを売ればいいの？」")
                                                                            : SJ("「どれを引き出すの？」"),
                        224, -1, -1, true);
    menu_.ItemList().ClearMarks();
  }
  menu_.ItemList().ShowItemList(kNoId, false, false);
  menu_.ItemList().UpdateStoragePrices();
  menu_.RedrawWindows();
}

void CMenuTown::ShowRegisterListCaption(bool pageTurn) {
  CSelectWindow& select = SelectWindowOf(game_);
  if (pageTurn) {
    select.CloseTopWindow(false, nullptr);
  } else {
    select.CreateWindow(
        8, 0, true,
        menu_.GetState() == kMenuStateUnregisterList ? SJ("「どの登録を解除する？」") : SJ("「どれを登録する？」"), 224,
        -1, -1, true);
    menu_.ItemList().ClearMarks();
  }
  menu_.ItemList().ShowItemList(kNoId, false, false);
  menu_.RedrawWindows();
}

void CMenuTown::ShowStorageCategories() {
  std::array<bool, 20> tabs{};
  ItemsOf(game_).MarkStorageTabs(tabs);
  // Tab 0 stands for the whole storage, so when it is off nothing is stored at all and a reply
  // replaces the chooser.
  if (!tabs[0]) {
    KeeperReply(SJ("zav「あれ？　アイテムはひとつも預かってないけど……」"));
    return;
  }
  // Packs the first 15 tabs into a bit mask, bit i for slot i: with slots 0 and 3 filled the mask
  // is 1 + 8 = 9.
  uint32_t available = 0;
  for (uint32_t i = 0; i < 15; ++i)
    if (tabs[i]) available |= 1u << i;
  // Every slot up to the last one with items is listed (the later ones grey).
  SelectWindowOf(game_).CreateItemCategoryWindow(available, 24, 24, true, game_);
  menu_.RedrawWindows();
}

// The storage categories (of withdrawing and of selling from the storage): "すべて" lists the whole storage, any other
// slot the entries of its category ("その他" every category from 14 on).
bool CMenuTown::OnStorageCategoryState(uint32_t mask) {
  CSelectWindow& select = SelectWindowOf(game_);
  if (mask & CSceneMenu::kCancel) {
    menu_.PlaySE(se::kCancel);
    menu_.CloseTopWindow();
    menu_.PopState();
    return true;
  }
  const int cursor = select.GetCursor();
  if (!(mask & CSceneMenu::kConfirm) || cursor < 0 || !select.IsCursorItemSelectable()) return false;
  menu_.PlaySE(se::kConfirm);
  // To StorageEntryAt and StorageListCount an empty view means the whole storage, so slot 0 needs
  // no listing. That is also why the selectable test above matters: a category with no entries
  // would leave the view empty and show everything.
  shared_.storageView.clear();
  shared_.boxPage = shared_.boxLine = 0;
  if (cursor != 0) {
    constexpr int kOthersSlot = 14;
    const int category = cursor >= kOthersSlot ? kOthersSlot : CItemControl::GetCategoryAtSortOrder(cursor);
    ItemsOf(game_).ListStorageByCategory(category, shared_.storageView);
  }
  // The current state is read before the push, while it still names the chooser. The push must
  // come before the caption call, which picks its question from the new state.
  menu_.PushState(menu_.GetState() == kMenuStateWithdrawCategories ? kMenuStateWithdrawList
                                                                   : kMenuStateKeeperStorageSellList);
  ShowStorageListCaption(false);
  return true;
}

// The cursor row is returned unchecked. WithdrawMarked filters it through StorageEntryAt, which
// gives kNoId for a negative row or one past the end of the view.
std::vector<int> CMenuTown::MarkedOrCursorRows(int cursorRow) const {
  if (!shared_.markedRows.empty()) return shared_.markedRows;
  return {cursorRow};
}

// ------------------------------------------------------------------ savings

void CMenuTown::ShowAmountWindow(bool deposit, bool redrawOnly) {
  CSelectWindow& select = SelectWindowOf(game_);
  // With redrawOnly the caption stays and just the amount field is added, so the caller must close
  // the old field first or the fields pile up. The total in the caption remains right because no
  // gold moves before confirm.
  if (!redrawOnly) {
    const std::string text =
        deposit ? SJ("「いくら預かればいいの？」\n所持金：") + ToFullWidthNumber(game_.gold) + SJ("Ｇ")
                : SJ("「いくら引き出す？」\n残高：") + ToFullWidthNumber(game_.balance) + SJ("Ｇ");
    select.CreateWindow(64, 50, true, text, -1, -1, -1, true);
  }
  select.CreateWindow(64, 100, false, townrules::FormatAmountField(amount_), -1, -1, -1, true);
  select.SetTopWindowFont(false);
  menu_.RedrawWindows();
}

// The digit the amount window changes (0 ones, 1 tens ...) is kept in the box line, where
// the digit cursor is drawn from.
bool CMenuTown::OnSavingsAmountState(uint32_t mask) {
  const bool deposit = menu_.GetState() == kMenuStateDepositGold;
  const uint32_t gold = static_cast<uint32_t>(std::max(game_.gold, 0));
  const uint32_t balance = static_cast<uint32_t>(std::max(game_.balance, 0));
  // The step is 10 to the power of boxLine, held in 64 bits so that amount_ + step cannot wrap.
  // With 250 and boxLine 2, Up asks for 350 and Down gives 150; with boxLine 3, Down gives 0
  // instead of passing below zero.
  uint64_t step = 1;
  for (int i = 0; i < shared_.boxLine; ++i) step *= 10;
  bool changed = true;
  if (mask & CSceneMenu::kUp) {
    amount_ = deposit ? townrules::ClampGoldTransfer(amount_ + step, gold, balance)
                      : townrules::ClampGoldTransfer(amount_ + step, balance, gold);
  } else if (mask & CSceneMenu::kDown) {
    amount_ = amount_ >= step ? static_cast<uint32_t>(amount_ - step) : 0;
  } else if (mask & CSceneMenu::kLeft) {
    shared_.boxLine = (shared_.boxLine + 1) % 10;
  } else if (mask & CSceneMenu::kRight) {
    // Adding 9 modulo 10 moves one digit down without a negative value: 4 becomes 3 and 0 wraps to
    // 9.
    shared_.boxLine = (shared_.boxLine + 9) % 10;
  } else {
    changed = false;
  }
  // Direction keys come before confirm, so a frame holding both changes the amount and moves no
  // gold.
  if (changed) {
    menu_.PlaySE(se::kCursorMoved);
    menu_.CloseTopWindow();
    ShowAmountWindow(deposit, true);
    return true;
  }
  if (mask & CSceneMenu::kConfirm) {
    menu_.PlaySE(se::kConfirm);
    // Confirming zero moves nothing and gets no reply; it returns to the service menu as
    // cancelling does.
    if (amount_ == 0) {
      menu_.CloseTopLevel();
      menu_.PopState();
      return true;
    }
    const int moved = static_cast<int>(amount_);
    if (deposit) {
      game_.AddGold(-moved);
      game_.AddBalance(moved);
      KeeperReply(SJ("zav「確かに、貯めておくわね」"));
    } else {
      game_.AddBalance(-moved);
      game_.AddGold(moved);
      KeeperReply(SJ("zav「はい、確かに引き出したわよ」"));
    }
    return true;
  }
  if (mask & CSceneMenu::kCancel) BackOutOfLevel(se::kCancel);
  return true;
}

void CMenuTown::BackOutOfLevel(int sound) {
  menu_.PlaySE(sound);
  menu_.CloseTopLevel();
  menu_.PopState();
}

// ------------------------------------------------------------------ depositing

void CMenuTown::AskPotContents(uint16_t pot) {
  CSelectWindow& select = SelectWindowOf(game_);
  // A window line takes the plain name: the message window's colour markup would show its
  // closing "#" here.
  select.CreateWindow(24, 64, true, ItemsOf(game_).GetFullName(game_, pot) + SJ("\nの中身を振り分ける？"), -1, -1, -1,
                      true);
  select.CreateYesNo(24, 112, false, 0);
  menu_.RedrawWindows();
}

// Stores from the front of the queue and can be called again to resume. An item leaves the queue
// once it is stored, so during the pot question the pot is still at the front, where
// OnDepositState finds it. With a sword, a filled merging pot and a herb queued, the sword is
// stored, the question interrupts, and the answer stores the pot and calls this again for the
// herb. A refusal stops at once, and what was stored before it stays stored.
void CMenuTown::DepositQueued() {
  CItemControl& items = ItemsOf(game_);
  while (!depositQueue_.empty()) {
    const uint16_t head = depositQueue_.front();
    const SItem& item = items.GetItem(head);
    if (item.category == item_category::kPot && item.kind == item_kind::kMergingPot &&
        UsedContentSlots(item, static_cast<int>(item.slots.size())) > 0) {
      menu_.PushState(kMenuStateDepositPotQuestion);
      AskPotContents(head);
      return;
    }
    if (item.category == item_category::kSoul && item.monsterKind != kNoId && item.value == 0) {
      KeeperReply(SJ("zav「ごめん、これは倉庫で預かれないみたい……」"));
      return;
    }
    if (items.MoveToStorage(game_, head) == kNoId) {
      KeeperReply(SJ("zav「倉庫がいっぱいで、これ以上は入らないわね」"));
      return;
    }
    depositQueue_.pop_front();
  }
  KeeperReply(SJ("zav「確かに、ちゃんと保管しておくわね」"));
}

// Cancel counts as "no", which stores the pot with its contents inside rather than calling off the
// deposit. Frames without an answer return false.
bool CMenuTown::OnDepositState(uint32_t mask) {
  CSelectWindow& select = SelectWindowOf(game_);
  const int cursor = select.GetCursor();
  const bool yes = (mask & CSceneMenu::kConfirm) && cursor == 0;
  const bool no = ((mask & CSceneMenu::kConfirm) && cursor == 1) || (mask & CSceneMenu::kCancel);
  if (!yes && !no) return false;
  if (depositQueue_.empty()) {
    menu_.CloseTopLevel();
    menu_.PopState();
    return true;
  }
  CItemControl& items = ItemsOf(game_);
  const uint16_t head = depositQueue_.front();
  SItem& pot = items.GetItem(head);
  const std::string full = SJ("zav「倉庫がいっぱいで、全部のアイテムは入らないわね」");
  if (yes) {
    menu_.PlaySE(se::kConfirm);
    const int capacity = PotCapacity(pot);
    // The pot needs a slot besides its contents: three items inside make 4. The results of the
    // moves below are not tested, so this check in advance is what guarantees that there is room
    // for all of them.
    const int needed = 1 + UsedContentSlots(pot, capacity);
    if (!items.FindFreeStorageSlots(needed, nullptr)) {
      KeeperReply(full);
      return true;
    }
    // Each content is taken out of the pot first, so it goes into the storage as a loose
    // record of its own.
    for (int s = capacity - 1; s >= 0; --s) {
      // Slots are visited from the last to the first, so even if a removal closes the gap, the
      // slots still to come keep their index.
      const uint16_t content = pot.slots[static_cast<size_t>(s)];
      if (content == kNoId) continue;
      items.RemovePotItem(game_, pot, s, false);
      items.MoveToStorage(game_, content);
    }
    items.MoveToStorage(game_, head);
  } else {
    menu_.PlaySE((mask & CSceneMenu::kConfirm) ? se::kConfirm : se::kCancel);
    if (items.MoveToStorage(game_, head) == kNoId) {
      KeeperReply(full);
      return true;
    }
  }
  // The answered question has to be removed from the queue, the windows and the states before
  // resuming, because DepositQueued may push the same question for the next pot.
  depositQueue_.pop_front();
  menu_.CloseTopLevel();
  menu_.PopState();
  DepositQueued();
  return true;
}

// ------------------------------------------------------------------ withdrawing

uint16_t CMenuTown::StorageEntryAt(int position) const {
  // Turns a list row into a pool index. A filled view is used alone and never falls back to the
  // storage order, so a row past its end gives kNoId.
  if (position < 0) return kNoId;
  if (!shared_.storageView.empty())
    return static_cast<size_t>(position) < shared_.storageView.size() ? shared_.storageView[static_cast<size_t>(position)]
                                                                     : kNoId;
  return ItemsOf(game_).GetStorageOrderEntry(static_cast<uint16_t>(position));
}

// Must choose between view and storage order by the same test as StorageEntryAt, or the count and
// the rows would describe different lists.
int CMenuTown::StorageListCount() const {
  if (!shared_.storageView.empty()) return static_cast<int>(shared_.storageView.size());
  return ItemsOf(game_).GetStorageOrderCount();
}

void CMenuTown::WithdrawMarked() {
  // Pushed before anything else so that each exit below ends the menu; the replies are therefore
  // added directly, as KeeperReply would push the state a second time.
  menu_.PushState(kMenuStateNone);
  int next = PackedBagCount(game_);
  if (next >= SGameResource::kBagSize) {
    game_.messages.AddWrappedText(SJ("zav「持ち物がいっぱいで、それ以上は持ちきれないわよ」"), -1);
    return;
  }
  // All rows are turned into entries before the first move, since taking an item out can change
  // the order that the remaining row numbers refer to.
  std::vector<uint16_t> entries;
  for (int row : MarkedOrCursorRows(shared_.boxLine + 10 * shared_.boxPage)) {
    const uint16_t entry = StorageEntryAt(row);
    if (entry != kNoId) entries.push_back(entry);
  }
  CItemControl& items = ItemsOf(game_);
  for (uint16_t entry : entries) {
    if (next >= SGameResource::kBagSize) {
      game_.messages.AddWrappedText(SJ("zav「持ち物がいっぱいで、全部は引き出せないわ」"), -1);
      return;
    }
    const uint16_t moved = items.MoveFromStorage(entry);
    if (moved == kNoId) {
      game_.messages.AddWrappedText(SJ("zav「ごめんなさい、これ以上アイテムは引き出せないわ」"), -1);
      return;
    }
    // The bag is filled without gaps, so next is its first free index: with 7 items carried, the
    // first withdrawal goes to index 7 and the second to 8. Items already handed over stay in the
    // bag when a later one is refused.
    game_.bag[static_cast<size_t>(next++)] = moved;
  }
  game_.messages.AddWrappedText(SJ("zav「はい、たしかに渡したわよ」"), -1);
}

// ------------------------------------------------------------------ registration

void CMenuTown::RegisterMarked() {
  std::vector<int> rows = shared_.markedRows;
  if (rows.empty() && SelectWindowOf(game_).IsCursorItemSelectable())
    rows.push_back(shared_.orderLine + 10 * shared_.orderPage);
  CItemControl& items = ItemsOf(game_);
  std::vector<uint16_t> registered;
  bool soul = false;
  for (int row : rows) {
    if (row < 0 || row >= SGameResource::kBagSize) continue;
    const uint16_t index = game_.bag[static_cast<size_t>(row)];
    if (index == kNoId) continue;
    SItem& item = items.GetItem(index);
    if (items.Register(item) != 0) continue;
    registered.push_back(index);
    soul = soul || item.category == item_category::kSoul;
  }
  // A later weapon of the same category takes the registration from an earlier one.
  const int n = static_cast<int>(std::count_if(registered.begin(), registered.end(), [&](uint16_t index) {
    return items.GetItem(index).Has(item_flag::kRegistered);
  }));
  // n counts the items that still hold the registration, not the successful calls: two weapons of
  // one category both register, but n is 1. The item is named when a single row was chosen;
  // otherwise the number is given, and one soul among the items switches the wording to monsters.
  std::string text;
  if (n > 0 && rows.size() == 1)
    text = items.GetMessageName(game_, registered.front()) + SJ("を登録しておくわ");
  else if (n > 0)
    text = ToFullWidthNumber(n) + (soul ? SJ("種類のモンスターを登録しておくわ") : SJ("個のアイテムを登録しておくわ"));
  else
    text = SJ("登録はできなかったみたい……");
  KeeperReply(SJ("zav「") + text + SJ("」"));
}

// Counts the successful calls directly, with no second pass as in RegisterMarked. If three rows
// are marked and one is released, the reply gives the number 1 and no name, because the name
// depends on how many rows were chosen. last is read only when n is above 0, so it is then a valid
// index.
void CMenuTown::UnregisterMarked() {
  std::vector<int> rows = shared_.markedRows;
  if (rows.empty() && SelectWindowOf(game_).IsCursorItemSelectable())
    rows.push_back(shared_.orderLine + 10 * shared_.orderPage);
  CItemControl& items = ItemsOf(game_);
  int n = 0;
  uint16_t last = kNoId;
  for (int row : rows) {
    if (row < 0 || row >= SGameResource::kBagSize) continue;
    const uint16_t index = game_.bag[static_cast<size_t>(row)];
    if (index == kNoId) continue;
    if (items.Unregister(items.GetItem(index)) == 0) {
      ++n;
      last = index;
    }
  }
  std::string text;
  if (n > 0 && rows.size() == 1)
    text = items.GetMessageName(game_, last) + SJ("の登録を解除しておくわね");
  else if (n > 0)
    text = ToFullWidthNumber(n) + SJ("個の登録を解除しておくわね");
  else
    text = SJ("登録が解除できなかったわ……");
  KeeperReply(SJ("zav「") + text + SJ("」"));
}
