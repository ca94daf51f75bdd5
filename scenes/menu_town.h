// The town family of the menu scene: the sale questions of the shops and the residents,
// the item lists of the town actions (selling, the boxes, the storage), the companions'
// talk and composition choices, the storage keeper's services (deposits, withdrawals,
// sales, savings, registered equipment and soul pots) and the residents' orders.
//
// The scene owns one and sends it the frames of the family's states through its tables
// (the openers of the family's MenuKinds, the state handlers and the confirm actions of
// the family's choice windows, all public below). The item lists themselves are the item
// list family's; their marks, pages and price badges are in the shared context the family
// is given (SMenuShared); the family keeps its own queue, amount and order
// candidates.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct SGameResource;
class CSceneMenu;
struct SMenuShared;

class CMenuTown {
 public:
  CMenuTown(CSceneMenu& menu, SGameResource& game, SMenuShared& shared)
      : menu_(menu), game_(game), shared_(shared) {}

  // Set-ups of the family's MenuKinds.
  void OpenSaleChooser(int kind);
  void OpenTownChoice(int kind);
  void OpenRecruitQuestion(int kind);
  void OpenAllyTalk(int kind);
  void OpenCompositionChooser(int kind);
  void OpenBoxList(int kind);
  void OpenKeeperMenu(int kind);
  void OpenResidentMenu(int kind);

  // Handlers of the family's states: true when they consumed the frame.
  // The item lists of the town states: confirm leads to the sale question, the box
  // choice or the keeper's service; every other key is the item list's.
  bool OnTownListState(uint32_t mask);
  bool OnOrderMenuState(uint32_t mask);
  bool OnOrderListState(uint32_t mask);
  bool OnKeeperMenuState(uint32_t mask);
  bool OnDepositState(uint32_t mask);
  bool OnSavingsAmountState(uint32_t mask);
  bool OnStorageCategoryState(uint32_t mask);

  // What confirming a line of the family's sale questions does.
  void ConfirmBagSale(int cursor);
  void ConfirmKeeperBagSale(int cursor);
  void ConfirmKeeperStorageSale(int cursor);

  // Inspection.
  uint32_t GetAmount() const { return amount_; }
  const std::vector<int>& GetOrderCandidates() const { return orderCandidates_; }
  // The tests of the town menus reach the list confirms through this probe.
  friend class CTownMenuProbe;

 private:
  // Sales and box choices (menu_town.cpp).
  void ConfirmSalePrice(int line, bool selectable);
  void SellBagItems();
  void SellStorageItems();
  void QueueChosenItems();
  void QueueListedItem(uint16_t item);
  // The chosen items of a sale question, in marking order (shop goods left out unless
  // the list holds storage items).
  std::vector<uint16_t> ChosenSaleItems(int line) const;
  uint16_t StorageEntryAt(int position) const;
  int StorageListCount() const;
  // Item orders (menu_town_orders.cpp).
  void BuildResidentMenu();
  void ShowTalkTopics();
  void BuildOrderList(bool pageTurn);
  void PlaceOrder();
  // The storage keeper (menu_town_keeper.cpp).
  void ShowKeeperMenu();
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
  // The sound, then the top level closes and the state below comes back.
  void BackOutOfLevel(int sound);
  // One of the keeper's lines, then the menu ends.
  void KeeperReply(const std::string& text, bool keyWait = true);
  // The rows marked, or the cursor row alone when nothing is marked.
  std::vector<int> MarkedOrCursorRows(int cursorRow) const;

  CSceneMenu& menu_;
  SGameResource& game_;
  SMenuShared& shared_;

  std::deque<uint16_t> depositQueue_;  // pool indices waiting to be stored
  uint32_t amount_ = 0;                // gold to move
  std::vector<int> orderCandidates_;   // catalogue rows offered, in catalogue order
};
