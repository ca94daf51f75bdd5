// Menu family of the menu scene: the item command window, the support window and equipment comparisons.
//
// The lines the command window offers are a plain rule (menu_item_command_layout.h); this
// file gathers the facts for it from the game state, opens the windows and turns the
// chosen line into command records for the turn engine or into the next menu state.
#include <cmath>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/command_kinds.h"
#include "game/game_resource.h"
#include "game/message_texts.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "game/spell_circle_ids.h"
#include "game/trigger_kinds.h"
#include "items/item_control.h"
#include "platform/sjis.h"
#include "scenes/menu_ids.h"
#include "scenes/menu_item_command_layout.h"
#include "scenes/scene_menu.h"
#include "shell/game_config.h"
#include "shell/settings_file.h"

namespace {

constexpr int kBagSize = SGameResource::kBagSize;
// The record kinds that open and close a group of item commands for one action.

SItemCommandSettings SettingsFromConfig() {
  const SGameConfig& config = GetGameConfig();
  SItemCommandSettings s;
  s.twoRowMenu = config.twoLineItemMenu;
  s.useFirst = config.useOnTop;
  s.cursorOnSecond = config.secondRowCursor;
  s.secondRowOnly = config.onlyWithTwoLines;
  return s;
}

}  // namespace

void CSceneMenu::AddItemCommandMenus(SMenuTables& t) {
  t.openers[kMenuKindStairs] = &CSceneMenu::OpenStairsMenuKind;
  t.openers[kMenuKindAbilityRemoval] = &CSceneMenu::OpenAbilityRemoval;
  t.choices[kMenuStateItemCommand] = &CSceneMenu::ConfirmItemCommand;
  t.choices[kMenuStateUnderfootList] = &CSceneMenu::ConfirmItemCommand;
  t.choices[kMenuStateDiscardQuestion] = &CSceneMenu::ConfirmDiscardLine;
  t.choices[kMenuStateAbsorbQuestion] = &CSceneMenu::ConfirmAbsorbLine;
  t.choices[kMenuStateAbilityRemovalChoice] = &CSceneMenu::ConfirmAbilityLine;
  t.choices[kMenuStateAbilityRemovalQuestion] = &CSceneMenu::ConfirmRemovalLine;
  t.choices[kMenuStateScrollCancelQuestion] = &CSceneMenu::ConfirmScrollCancelLine;
}

// ------------------------------------------------------------------ positions and facts

int CSceneMenu::CommandPosition() const {
  return openPot_ != kNoItem ? potLine_ : orderLine_ + 10 * orderPage_;
}

uint16_t CSceneMenu::ItemAtPosition(int position, uint16_t pot) const {
  if (pot != kNoItem) return game_.items->GetContent(pot, position);
  if (position == item_command::kUnderfoot) return GetUnderfootItem();
  if (position < 0 || position >= kBagSize) return kNoItem;
  return game_.bag[static_cast<size_t>(position)];
}

SItemCommandFacts CSceneMenu::GatherItemCommandFacts(int position, uint16_t item) const {
  const CItemControl& items = ItemsOf(game_);
  const SPlayer& heroine = CharactersOf(game_).GetPlayer();
  SItemCommandFacts f;
  f.position = position;
  f.potOpen = openPot_ != kNoItem;
  if (f.potOpen) f.openPotKind = items.Get(openPot_).kind;
  f.isItem = item != kNoItem && !items.IsFree(item);
  const bool underfoot = position == item_command::kUnderfoot && !f.potOpen;
  if (f.isItem) {
    const SItem& record = items.Get(item);
    f.category = record.category;
    f.kind = record.kind;
    f.value = record.GetValue();
    f.firstContentFilled = record.category == item_category::kPot && items.GetContent(item, 0) != kNoItem;
    f.holdsMonster = record.monsterKind != kNoItem;
    f.sealed = record.IsSealed() && !record.Has(item_flag::kStateHidden);
    f.wetOrFrozen = record.Has(item_flag::kWet) || record.Has(item_flag::kFrozen);
    // A player's name is given only to kinds of the guessed categories not identified yet.
    f.canNameKind = record.category >= item_category::kPotion && record.category <= item_category::kCharm &&
                    record.kind < items.GetDefinitionCount() && !items.IsKindIdentified(record.kind);
    if (!underfoot)
      f.equipped = item == game_.weapon || item == game_.shield || game_.IsTriggerRegistered(trigger_kind::kBagItem, item) ||
                   (!f.potOpen && record.Has(item_flag::kEquipped));
  }
  if (underfoot) f.category = GetUnderfootKind();

  f.inCamp = InCamp();
  f.playMode = game_.playMode;
  f.monsterForm = heroine.GetFormType() != kNoItem;
  f.family = heroine.GetFamilyOf(false);
  f.storageRun = game_.IsStorageRun();
  f.magicUsed = game_.dungeonData.floor.magicUsed;
  f.trapsPickable = game_.dungeonData.floor.trapsPickable;
  f.soulsPossess = game_.baseData.soulMonstersCanPossess;
  if (!f.inCamp) {
    f.blockedByCircle = game_.spellCircles->CountAffecting(circle::kItemsStayInHand, game_, heroine) > 0;
    if (CMapControl::IsInGrid(heroine.x, heroine.y)) f.cellObject = game_.map->GetCell(heroine.x, heroine.y).object;
    f.underfootCategory = GetUnderfootKind();
  }
  return f;
}

// ------------------------------------------------------------------ the command window

void CSceneMenu::OpenItemCommandMenu() {
  CSelectWindow& select = SelectWindowOf(game_);
  commandWindowBase_ = select.Windows().size();
  const int position = CommandPosition();
  const uint16_t item = ItemAtPosition(position, openPot_);
  const SItemCommandLayout layout = BuildItemCommandLayout(GatherItemCommandFacts(position, item), SettingsFromConfig());
  commandCodes_ = layout.codes;
  if (layout.comparison) ShowEquipmentComparison(item);
  if (layout.twoColumns) {
    select.CreateTwoColumnList(layout.x, layout.y, false, layout.text, layout.width, layout.rows, layout.cursor);
  } else {
    select.CreateWindow(layout.x, layout.y, false, layout.text, layout.width, -1, layout.cursor, true);
    select.SetTopWindowIndent(8);
  }
  RedrawWindows();
}

void CSceneMenu::OpenBulkCommandMenu() {
  CSelectWindow& select = SelectWindowOf(game_);
  commandWindowBase_ = select.Windows().size();
  std::string text;
  commandCodes_.clear();
  auto add = [&](const char* line, int code) {
    text += SJ(line);
    text += "\n";
    commandCodes_.push_back(code);
  };
  if (InCamp()) {
    add("まとめて捨てる", 3);
  } else {
    if (openPot_ != kNoItem) add("まとめて出す", 2);
    if (game_.IsStorageRun()) {
      add("まとめて置く", 1);
      add("まとめて捨てる", 3);
    }
  }
  if (commandCodes_.empty()) text = "#n" + SJ("何もしない");
  select.CreateWindow(200, 40, true, text, 120, -1, 0, true);
  select.SetTopWindowIndent(8);
  InvalidateMarks();
  RedrawWindows();
}

void CSceneMenu::CloseCommandWindows() {
  CSelectWindow& select = SelectWindowOf(game_);
  while (select.Windows().size() > commandWindowBase_) select.CloseTopWindow(false, nullptr);
  RedrawWindows();
}

void CSceneMenu::ConfirmItemCommand(int cursor) {
  // The message window would hide the windows of the next step.
  game_.messages->HideNow();
  ExecuteItemCommand(cursor);
}

void CSceneMenu::QueueGroup(int code) {
  SActionRecord open;
  open.kind = command_kind::kItemList;
  game_.commandQueue.push_back(open);
  for (int row : markedRows_) QueueItemCommand(code, row, openPot_);
  SActionRecord close;
  close.kind = command_kind::kListEnd;
  game_.commandQueue.push_back(close);
}

void CSceneMenu::ExecuteItemCommand(int cursor) {
  using namespace item_command;
  if (cursor < 0 || cursor >= static_cast<int>(commandCodes_.size())) return;
  const int code = commandCodes_[static_cast<size_t>(cursor)];
  CSelectWindow& select = SelectWindowOf(game_);
  if (code == kUnusable) {
    PushState(kMenuStateSealedNotice);
    select.CreateWindow(-1, -1, true, SJ("封印されているので使えない"), -1, -1, -1, true);
    RedrawWindows();
    return;
  }
  // A blank line does nothing: a record without a command would only reach the log.
  if (code == kNone) return;
  if (!markedRows_.empty()) {
    switch (code) {
      case 1:
        QueueGroup(kPutDown);
        PushState(kMenuStateNone);
        break;
      case 2:
        QueueGroup(kTakeOut);
        PushState(kMenuStateNone);
        break;
      case 3:
        ConfirmDiscard(false);
        PushState(kMenuStateDiscardQuestion);
        break;
      default: break;
    }
    return;
  }

  const int position = CommandPosition();
  const uint16_t item = ItemAtPosition(position, openPot_);
  const bool underfoot = position == kUnderfoot && openPot_ == kNoItem;
  CItemControl& items = ItemsOf(game_);
  if (underfoot && code == kExchange) {
    exchangeMode_ = true;
    chosenItem_ = item;
    PushState(kMenuStateSecondItemChooser);
    ShowItemChooser(false, std::string(), -1);
    return;
  }
  switch (code) {
    case kCompose: {
      chosenItem_ = item;
      changeItem_ = item;
      int slot = -1;
      uint16_t pot = kNoItem;
      compositionBase_ = -1;
      if (items.FindInInventory(item, game_, slot, pot, false)) {
        if (pot == kNoItem) {
          compositionBase_ = slot;
        } else if (items.FindInInventory(pot, game_, slot, pot, false) && pot == kNoItem) {
          compositionBase_ = slot;
        }
      }
      PushState(kMenuStateCompositionMaterialChooser);
      ShowItemChooser(false, std::string(), 0);
      ClearMarks();
      return;
    }
    case kUse:
      if (item != kNoItem && items.NeedsTargetItem(items.Get(item))) {
        exchangeMode_ = false;
        chosenItem_ = item;
        PushState(kMenuStateSecondItemChooser);
        ShowItemChooser(false, std::string(), -1);
        return;
      }
      break;
    case kLookInto:
      openPot_ = item;
      potLine_ = 0;
      ShowPotContents();
      PushState(kMenuStatePotContents);
      return;
    case kNameKind:
      entryTarget_ = item != kNoItem ? items.Get(item).kind : -1;
      PushState(kMenuStateNameItemKind);
      OpenTextEntry();
      return;
    case kMemo:
      entryTarget_ = item;
      PushState(kMenuStateItemMemo);
      OpenTextEntry();
      return;
    case kTactics:
      // A soul's own tactic is not kept in its record: the list opens on the default.
      chosenItem_ = item;
      ShowTacticList(0, false);
      PushState(kMenuStateTacticList);
      return;
    case kChange:
      changeItem_ = item;
      PushState(game_.headerData.carryInCount != 0 || game_.headerData.carryInMoney != 0 ? kMenuStateChangeAnyKind
                                                                                         : kMenuStateChangeKnownKinds);
      boxLine_ = cursor;
      BuildCatalogueList(CItemControl::GetCategorySortOrder(item_category::kScroll), false, false);
      return;
    case kDescribe:
      SetDescribedItem(item, 0);
      if (item != kNoItem && items.Get(item).category == item_category::kSoul && items.Get(item).monsterKind != kNoItem) {
        // A soul holding a monster is described by the status of the ally it makes.
        PushState(kMenuStateStatusView);
        ShowAllyStatus(false);
        return;
      }
      PushState(kMenuStateItemDescription);
      ShowItemDescription(false);
      return;
    case kAbsorb:
      ConfirmDiscard(true);
      PushState(kMenuStateAbsorbQuestion);
      return;
    case kDiscard:
      ConfirmDiscard(false);
      PushState(kMenuStateDiscardQuestion);
      return;
    default: break;
  }
  QueueItemCommand(code, position, openPot_);
  PushState(kMenuStateNone);
}

// ------------------------------------------------------------------ records

void CSceneMenu::QueueItemCommand(int code, int position, uint16_t pot) {
  SActionRecord record;
  record.kind = command_kind::kItem;
  record.a = CharactersOf(game_).GetPlayer().GetDirection();
  record.b = ItemAtPosition(position, pot);
  record.c = code;
  game_.commandQueue.push_back(record);
}

void CSceneMenu::QueueUseOnItem(uint16_t usedItem, int position) {
  SActionRecord record;
  record.kind = command_kind::kItem;
  record.a = ItemAtPosition(position, kNoItem);
  record.b = usedItem;
  record.c = item_command::kUse;
  game_.commandQueue.push_back(record);
}

void CSceneMenu::ExecuteSecondItemChoice(int line) {
  if (exchangeMode_) {
    QueueItemCommand(item_command::kExchange, openPot_ != kNoItem ? potLine_ : line + 10 * boxPage_, openPot_);
  } else if (!markedRows_.empty()) {
    SActionRecord open;
    open.kind = command_kind::kItemList;
    game_.commandQueue.push_back(open);
    for (int row : markedRows_) QueueUseOnItem(chosenItem_, row);
    SActionRecord close;
    close.kind = command_kind::kListEnd;
    game_.commandQueue.push_back(close);
  } else {
    QueueUseOnItem(chosenItem_, line + 10 * boxPage_);
  }
  PushState(kMenuStateNone);
}

// ------------------------------------------------------------------ discard and absorb

void CSceneMenu::ConfirmDiscard(bool absorb) {
  const int position = orderLine_ + 10 * orderPage_;
  std::string text;
  int offset = 0;
  if (absorb) {
    uint16_t item = kNoItem;
    if (openPot_ != kNoItem) item = game_.items->GetContent(openPot_, potLine_);
    else item = ItemAtPosition(position, kNoItem);
    if (item != kNoItem && !game_.items->IsFree(item)) {
      const CItemControl& items = ItemsOf(game_);
      const double gain = items.GetRank(game_, items.Get(item), false) * game_.baseData.equipmentMagicRatio;
      text += FormatItemRowAt(item, false, false) + "\n" + SJ("#g獲得魔力量[") +
              ToFullWidthNumber(static_cast<int64_t>(std::trunc(gain))) + "]\n";
    }
    text += SJ("魔力を吸収するとアイテムは無くなります。\nよろしいですか？");
    offset = 18;
  } else {
    text = SJ("捨てたアイテムは消えてしまいますが\nよろしいですか？");
    if (position == item_command::kUnderfoot && openPot_ == kNoItem) {
      const int kind = GetUnderfootKind();
      if (kind == item_category::kTrap) text = SJ("罠を壊して消します。\nよろしいですか？");
      if (kind == item_category::kCircle) text = SJ("魔法陣を消します。\nよろしいですか？");
    }
  }
  CSelectWindow& select = SelectWindowOf(game_);
  select.CreateWindow(32, 96 - offset, true, text, -1, -1, -1, true);
  select.CreateYesNo(32, 144 + offset, false, 0);
  InvalidateMarks();
  RedrawWindows();
}

void CSceneMenu::ExecuteDiscard(bool absorb) {
  const int code = absorb ? item_command::kAbsorb : item_command::kDiscard;
  if (!markedRows_.empty()) {
    QueueGroup(code);
  } else {
    QueueItemCommand(code, openPot_ != kNoItem ? potLine_ : orderLine_ + 10 * orderPage_, openPot_);
  }
  PushState(kMenuStateNone);
}

// "いいえ" closes the answers and the question, then leads back as cancelling does.
void CSceneMenu::ConfirmDiscardLine(int cursor) {
  if (cursor == 0) {
    ExecuteDiscard(false);
    return;
  }
  CloseTopWindow();
  ChoiceBack();
}

void CSceneMenu::ConfirmAbsorbLine(int cursor) {
  if (cursor == 0) {
    ExecuteDiscard(true);
    return;
  }
  CloseTopWindow();
  ChoiceBack();
}

// ------------------------------------------------------------------ stairs

void CSceneMenu::OpenStairsMenuKind(int /*kind*/) {
  // Opened over the command menu, or alone when the heroine steps onto stairs.
  const bool fromCommandMenu = state_ == kMenuStateCommandMenu;
  guards_[5] = true;
  PushState(kMenuStateStairsMenu);
  OpenStairsMenu(fromCommandMenu);
}

void CSceneMenu::OpenStairsMenu(bool fromCommandMenu) {
  CSelectWindow& select = SelectWindowOf(game_);
  if (!select.Windows().empty()) select.CloseTopLevel(false, nullptr);
  const SPlayer& heroine = CharactersOf(game_).GetPlayer();
  if (!CMapControl::IsInGrid(heroine.x, heroine.y) ||
      game_.map->GetCell(heroine.x, heroine.y).object != IMapControl::kObjectStairs) {
    PushState(kMenuStateNone);
    return;
  }
  const int stairsValue = game_.map->GetCell(heroine.x, heroine.y).objectValue;
  std::string text;
  int x = 32, y = 32, width = 80;
  if (game_.IsGoalFloor()) {
    text = stairsValue != 0 ? SJ("ダンジョンから脱出する\nそのまま\n") : SJ("更に先へ進む\nそのまま\n");
    if (!fromCommandMenu) {
      x = 16;
      y = 128;
    }
    width = 168;
  } else if (!game_.IsStorageRun()) {
    text = game_.subFloor > 0 || stairsValue == 2 ? SJ("進む\nそのまま\n") : SJ("降りる\nそのまま\n");
    // The way down stays shut while a boss is on the floor.
    if (game_.bossOnFloor != 0) text = "#n" + text;
  } else {
    text = SJ("倉庫から出る\nそのまま\n");
    width = 108;
  }
  // The cursor stays hidden until the first key places it.
  select.CreateWindow(x, y, true, text, width, 2, 2, true);
  select.SetTopWindowIndent(8);
  RedrawWindows();
}

// ------------------------------------------------------------------ rebuilding

void CSceneMenu::ReopenItemCommandMenu() {
  InvalidateMarks();
  if (state_ == kMenuStateItemCommand) {
    if (markedRows_.empty()) return;
    CloseCommandWindows();
    OpenBulkCommandMenu();
    return;
  }
  if (state_ == kMenuStateDiscardQuestion || state_ == kMenuStateAbsorbQuestion) {
    CloseCommandWindows();
    if (markedRows_.empty()) OpenItemCommandMenu();
    else OpenBulkCommandMenu();
    ConfirmDiscard(state_ == kMenuStateAbsorbQuestion);
  }
}
