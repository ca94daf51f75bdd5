// Menu family of the menu scene: the item command window, the support window and equipment comparisons.
//
// The lines the command window offers are a plain rule (menu_item_command_layout.h); this
// file gathers the facts for it from the game state, opens the windows and turns the
// chosen line into command records for the turn engine or into the next menu state.
#include <cmath>

#include "items/trap_control.h"
#include "items/spell_circle_control.h"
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
#include "scenes/menu_item_command_layout.h"
#include "scenes/scene_menu.h"
#include "shell/game_config.h"
#include "shell/settings_file.h"
#include "tables/no_id.h"

namespace {

constexpr int kBagSize = SGameResource::kBagSize;
// The record kinds that open and close a group of item commands for one action.

SItemCommandSettings SettingsFromConfig() {
  // Copies the four options into the plain struct the layout rule takes, so that rule needs no
  // access to the configuration. It runs each time the command window is built, so a changed
  // option shows at the next opening.
  const SGameConfig& config = GetGameConfig();
  SItemCommandSettings s;
  s.twoRowMenu = config.twoLineItemMenu;
  s.useFirst = config.useOnTop;
  s.cursorOnSecond = config.secondRowCursor;
  s.secondRowOnly = config.onlyWithTwoLines;
  return s;
}

}  // namespace

// Hooks the family into the scene's tables: openers are looked up by menu kind, choices by menu
// state. The item command state and the underfoot list share one handler, because that handler
// works from the stored command codes and not from the state.
void CSceneMenu::AddItemCommandMenus(SMenuTables& t) {
  // The family's entries call it through the scene.
  constexpr auto commands = &CSceneMenu::itemCommands_;
  t.openers[kMenuKindStairs] = FamilyEntry(commands, &CMenuItemCommands::OpenStairsMenuKind);
  t.openers[kMenuKindAbilityRemoval] = FamilyEntry(commands, &CMenuItemCommands::OpenAbilityRemoval);
  t.choices[kMenuStateItemCommand] = FamilyEntry(commands, &CMenuItemCommands::ConfirmItemCommand);
  t.choices[kMenuStateUnderfootList] = FamilyEntry(commands, &CMenuItemCommands::ConfirmItemCommand);
  t.choices[kMenuStateDiscardQuestion] = FamilyEntry(commands, &CMenuItemCommands::ConfirmDiscardLine);
  t.choices[kMenuStateAbsorbQuestion] = FamilyEntry(commands, &CMenuItemCommands::ConfirmAbsorbLine);
  t.choices[kMenuStateAbilityRemovalChoice] = FamilyEntry(commands, &CMenuItemCommands::ConfirmAbilityLine);
  t.choices[kMenuStateAbilityRemovalQuestion] = FamilyEntry(commands, &CMenuItemCommands::ConfirmRemovalLine);
  t.choices[kMenuStateScrollCancelQuestion] = FamilyEntry(commands, &CMenuItemCommands::ConfirmScrollCancelLine);
}

// ------------------------------------------------------------------ positions and facts

int CMenuItemCommands::CommandPosition() const {
  // A row in an open pot is itself the position. Otherwise a page holds ten rows, so row 3 on page
  // 1 gives 3 + 10 * 1 = 13.
  return shared_.openPot != kNoId ? shared_.potLine : shared_.orderLine + 10 * shared_.orderPage;
}

// Turns a position into an item id. The pot is tested first because its rows use the same small
// numbers as the bag slots. A negative position, or one past the bag, gives kNoId, so callers must
// expect "no item" as an answer.
uint16_t CMenuItemCommands::ItemAtPosition(int position, uint16_t pot) const {
  if (pot != kNoId) return game_.items->GetContent(pot, position);
  if (position == item_command::kUnderfoot) return menu_.ItemList().GetUnderfootItem();
  if (position < 0 || position >= kBagSize) return kNoId;
  return game_.bag[static_cast<size_t>(position)];
}

// Takes a snapshot of what the layout rule needs to know. With no item, or with an id whose record
// is free, the item facts keep their defaults and the record is not read.
SItemCommandFacts CMenuItemCommands::GatherItemCommandFacts(int position, uint16_t item) const {
  const CItemControl& items = ItemsOf(game_);
  const SPlayer& heroine = CharactersOf(game_).GetPlayer();
  SItemCommandFacts f;
  f.position = position;
  f.potOpen = shared_.openPot != kNoId;
  if (f.potOpen) f.openPotKind = items.Get(shared_.openPot).kind;
  f.isItem = item != kNoId && !items.IsFree(item);
  // With a pot open, a row that happens to equal kUnderfoot is still a row of the pot, hence the
  // second test.
  const bool underfoot = position == item_command::kUnderfoot && !f.potOpen;
  if (f.isItem) {
    const SItem& record = items.Get(item);
    f.category = record.category;
    f.kind = record.kind;
    f.value = record.GetValue();
    // The contents are looked up for pots alone; for other categories the first test already ends
    // the expression.
    f.firstContentFilled = record.category == item_category::kPot && items.GetContent(item, 0) != kNoId;
    f.holdsMonster = record.monsterKind != kNoId;
    // A seal whose state is still hidden is reported as no seal, so the window does not give it
    // away by colouring the line red.
    f.sealed = record.IsSealed() && !record.Has(item_flag::kStateHidden);
    f.wetOrFrozen = record.Has(item_flag::kWet) || record.Has(item_flag::kFrozen);
    // A player's name is given only to kinds of the guessed categories not identified yet.
    f.canNameKind = record.category >= item_category::kPotion && record.category <= item_category::kCharm &&
                    record.kind < items.GetDefinitionCount() && !items.IsKindIdentified(record.kind);
    // An item on the ground cannot count as equipped. In the bag, any of four signs is enough: the
    // weapon id, the shield id, a registered bag trigger or the record's flag. The flag is
    // disregarded for the contents of a pot.
    if (!underfoot)
      f.equipped = item == game_.weapon || item == game_.shield || game_.IsTriggerRegistered(trigger_kind::kBagItem, item) ||
                   (!f.potOpen && record.Has(item_flag::kEquipped));
  }
  // The ground's category replaces the record's, and it is set even without an item, so that a
  // trap or circle lying there gets its own commands.
  if (underfoot) f.category = menu_.ItemList().GetUnderfootKind();

  f.inCamp = InCamp();
  f.playMode = game_.playMode;
  f.monsterForm = heroine.GetFormType() != kNoId;
  f.family = heroine.GetFamilyOf(false);
  f.storageRun = game_.IsStorageRun();
  f.magicUsed = game_.dungeonData.floor.magicUsed;
  f.trapsPickable = game_.dungeonData.floor.trapsPickable;
  f.soulsPossess = game_.baseData.soulMonstersCanPossess;
  // In camp, circles and the map are not consulted and these facts keep their defaults. The grid
  // test must come before GetCell, which is given the heroine's coordinates directly.
  if (!f.inCamp) {
    f.blockedByCircle = game_.spellCircles->CountAffecting(circle::kItemsStayInHand, game_, heroine) > 0;
    if (CMapControl::IsInGrid(heroine.x, heroine.y)) f.cellObject = game_.map->GetCell(heroine.x, heroine.y).object;
    f.underfootCategory = menu_.ItemList().GetUnderfootKind();
  }
  return f;
}

// ------------------------------------------------------------------ the command window

void CMenuItemCommands::OpenItemCommandMenu() {
  CSelectWindow& select = SelectWindowOf(game_);
  // Remembers how many windows were open before this menu. CloseCommandWindows closes down to this
  // count, so it must be taken before the comparison or the command window is created.
  commandWindowBase_ = select.Windows().size();
  const int position = CommandPosition();
  const uint16_t item = ItemAtPosition(position, shared_.openPot);
  const SItemCommandLayout layout = BuildItemCommandLayout(GatherItemCommandFacts(position, item), SettingsFromConfig());
  // Code number n belongs to text line n. ExecuteItemCommand relies on this to turn the cursor
  // into a command, so text and codes must come from the same layout.
  commandCodes_ = layout.codes;
  // The comparison comes before the command window, which therefore is created last and is the top
  // window that the indent below applies to.
  if (layout.comparison) ShowEquipmentComparison(item);
  if (layout.twoColumns) {
    // The text holds the whole left column first and then the right one; layout.rows tells the
    // window where the second column begins.
    select.CreateTwoColumnList(layout.x, layout.y, false, layout.text, layout.width, layout.rows, layout.cursor);
  } else {
    select.CreateWindow(layout.x, layout.y, false, layout.text, layout.width, -1, layout.cursor, true);
    select.SetTopWindowIndent(8);
  }
  menu_.RedrawWindows();
}

// Builds the window for several marked rows. Its codes 1, 2 and 3 (put down, take out, discard)
// are private to this window and are not item_command values; ExecuteItemCommand reads them this
// way while rows are marked.
void CMenuItemCommands::OpenBulkCommandMenu() {
  CSelectWindow& select = SelectWindowOf(game_);
  commandWindowBase_ = select.Windows().size();
  std::string text;
  commandCodes_.clear();
  auto add = [&](const char* line, int code) {
    text += SJ(line);
    text += "\n";
    commandCodes_.push_back(code);
  };
  // Camp offers discarding alone. Elsewhere an open pot adds taking out, and a storage run adds
  // putting down and discarding, so outside a storage run and without a pot no line is left.
  if (InCamp()) {
    add("まとめて捨てる", 3);
  } else {
    if (shared_.openPot != kNoId) add("まとめて出す", 2);
    if (game_.IsStorageRun()) {
      add("まとめて置く", 1);
      add("まとめて捨てる", 3);
    }
  }
  // The grey "do nothing" line gets no code. With the code list empty, the range check in
  // ExecuteItemCommand turns every cursor away.
  if (commandCodes_.empty()) text = "#n" + SJ("何もしない");
  select.CreateWindow(200, 40, true, text, 120, -1, 0, true);
  select.SetTopWindowIndent(8);
  menu_.ItemList().InvalidateMarks();
  menu_.RedrawWindows();
}

// Closes everything opened since the last command menu, which includes a question standing on top
// of it. The base count is left as it is, and the next opening sets it anew.
void CMenuItemCommands::CloseCommandWindows() {
  CSelectWindow& select = SelectWindowOf(game_);
  while (select.Windows().size() > commandWindowBase_) select.CloseTopWindow(false, nullptr);
  menu_.RedrawWindows();
}

void CMenuItemCommands::ConfirmItemCommand(int cursor) {
  // The message window would hide the windows of the next step.
  game_.messages.HideNow();
  ExecuteItemCommand(cursor);
}

// Wraps one record per marked row between an opening and a closing record: two marked rows queue
// four records. Both wrappers must be queued, in this order, for the rows between them to form one
// group. The code is an item_command value, not one of the bulk window's numbers.
void CMenuItemCommands::QueueGroup(int code) {
  SActionRecord open;
  open.kind = command_kind::kItemList;
  game_.commandQueue.push_back(open);
  for (int row : shared_.markedRows) QueueItemCommand(code, row, shared_.openPot);
  SActionRecord close;
  close.kind = command_kind::kListEnd;
  game_.commandQueue.push_back(close);
}

// Carries out the chosen line. Unusable and blank lines are dealt with first, then marked rows,
// then commands that need another window or a second item; whatever remains goes straight to the
// queue.
void CMenuItemCommands::ExecuteItemCommand(int cursor) {
  using namespace item_command;
  // Catches a cursor that is on no line as well as the bulk window that has no codes.
  if (cursor < 0 || cursor >= static_cast<int>(commandCodes_.size())) return;
  const int code = commandCodes_[static_cast<size_t>(cursor)];
  CSelectWindow& select = SelectWindowOf(game_);
  // The layout stores kUnusable in place of the real code for a line it has coloured, so the
  // command behind the line is not known here and one notice serves them all.
  if (code == kUnusable) {
    menu_.PushState(kMenuStateSealedNotice);
    select.CreateWindow(-1, -1, true, SJ("封印されているので使えない"), -1, -1, -1, true);
    menu_.RedrawWindows();
    return;
  }
  // A blank line does nothing: a record without a command would only reach the log.
  if (code == kNone) return;
  // While rows are marked the codes are those of the bulk window. This branch must return before
  // the switch below, which would read the same numbers as item commands.
  if (!shared_.markedRows.empty()) {
    switch (code) {
      case 1:
        QueueGroup(kPutDown);
        menu_.PushState(kMenuStateNone);
        break;
      case 2:
        QueueGroup(kTakeOut);
        menu_.PushState(kMenuStateNone);
        break;
      case 3:
        ConfirmDiscard(false);
        menu_.PushState(kMenuStateDiscardQuestion);
        break;
      default: break;
    }
    return;
  }

  const int position = CommandPosition();
  const uint16_t item = ItemAtPosition(position, shared_.openPot);
  const bool underfoot = position == kUnderfoot && shared_.openPot == kNoId;
  CItemControl& items = ItemsOf(game_);
  // Started from the ground, an exchange still lacks its partner, so the player picks one first.
  // Started from the bag or a pot, the item is already known and the command falls through to the
  // queue at the end.
  if (underfoot && code == kExchange) {
    shared_.exchangeMode = true;
    shared_.chosenItem = item;
    menu_.PushState(kMenuStateSecondItemChooser);
    menu_.ItemList().ShowItemChooser(false, std::string(), -1);
    return;
  }
  switch (code) {
    // compositionBase becomes the bag slot of the item, or of the pot that holds it, and stays -1
    // when neither is found.
    case kCompose: {
      shared_.chosenItem = item;
      shared_.changeItem = item;
      int slot = -1;
      uint16_t pot = kNoId;
      shared_.compositionBase = -1;
      if (items.FindInInventory(item, game_, slot, pot, false)) {
        if (pot == kNoId) {
          // The item lies in a pot, so the slot found so far is no bag slot. The second search
          // looks for the pot itself and is accepted when that pot is not inside another one.
          shared_.compositionBase = slot;
        } else if (items.FindInInventory(pot, game_, slot, pot, false) && pot == kNoId) {
          shared_.compositionBase = slot;
        }
      }
      menu_.PushState(kMenuStateCompositionMaterialChooser);
      menu_.ItemList().ShowItemChooser(false, std::string(), 0);
      menu_.ItemList().ClearMarks();
      return;
    }
    case kUse:
      if (item != kNoId && items.NeedsTargetItem(items.Get(item))) {
        // ExecuteSecondItemChoice tests this flag first; a value left over from an earlier
        // exchange would queue an exchange instead of a use.
        shared_.exchangeMode = false;
        shared_.chosenItem = item;
        menu_.PushState(kMenuStateSecondItemChooser);
        menu_.ItemList().ShowItemChooser(false, std::string(), -1);
        return;
      }
      break;
    case kLookInto:
      // The pot's list is narrower than the bag's support window beside it: the support
      // window would show as a stray piece of frame at the list's edge, so it steps aside
      // until the pot is closed.
      HideSupportUnderCommands();
      // From here on CommandPosition and ItemAtPosition work on the pot's rows, so the pot must be
      // set before its contents are shown.
      shared_.openPot = item;
      shared_.potLine = 0;
      menu_.ItemList().ShowPotContents();
      menu_.PushState(kMenuStatePotContents);
      return;
    case kNameKind:
      // The text entry gets an item kind here, since the name holds for the whole kind, while the
      // memo below passes the id of the single item. The state pushed alongside tells the two
      // apart.
      shared_.entryTarget = item != kNoId ? items.Get(item).kind : -1;
      menu_.PushState(kMenuStateNameItemKind);
      menu_.OpenTextEntry();
      return;
    case kMemo:
      shared_.entryTarget = item;
      menu_.PushState(kMenuStateItemMemo);
      menu_.OpenTextEntry();
      return;
    case kTactics:
      // A soul's own tactic is not kept in its record: the list opens on the default.
      shared_.chosenItem = item;
      menu_.Info().ShowTacticList(0, false);
      menu_.PushState(kMenuStateTacticList);
      return;
    case kChange:
      shared_.changeItem = item;
      // Either carried-in count or carried-in money being other than zero is enough to choose the
      // list of any kind; both must be zero for the list of known kinds.
      menu_.PushState(game_.headerData.carryInCount != 0 || game_.headerData.carryInMoney != 0
                          ? kMenuStateChangeAnyKind
                          : kMenuStateChangeKnownKinds);
      shared_.boxLine = cursor;
      menu_.Info().BuildCatalogueList(CItemControl::GetCategorySortOrder(item_category::kScroll), false, false);
      return;
    case kDescribe:
      shared_.describedItem = item;
      shared_.descriptionPage = 0;
      if (item != kNoId && items.Get(item).category == item_category::kSoul && items.Get(item).monsterKind != kNoId) {
        // A soul holding a monster is described by the status of the ally it makes.
        menu_.PushState(kMenuStateStatusView);
        menu_.Info().ShowAllyStatus(false);
        return;
      }
      menu_.PushState(kMenuStateItemDescription);
      menu_.ItemList().ShowItemDescription(false);
      return;
    case kAbsorb:
      ConfirmDiscard(true);
      menu_.PushState(kMenuStateAbsorbQuestion);
      return;
    case kDiscard:
      ConfirmDiscard(false);
      menu_.PushState(kMenuStateDiscardQuestion);
      return;
    default: break;
  }
  // Commands that need no further answer, such as throwing or putting down, end up here, as does
  // using an item that needs no target. The record is queued before the menu is left.
  QueueItemCommand(code, position, shared_.openPot);
  menu_.PushState(kMenuStateNone);
}

// ------------------------------------------------------------------ records

void CMenuItemCommands::QueueItemCommand(int code, int position, uint16_t pot) {
  SActionRecord record;
  record.kind = command_kind::kItem;
  record.a = CharactersOf(game_).GetPlayer().GetDirection();
  record.b = ItemAtPosition(position, pot);
  record.c = code;
  game_.commandQueue.push_back(record);
}

// Differs from QueueItemCommand in field a, which carries the target item instead of a direction.
// The target is looked up with no pot, so it comes from the bag or the ground.
void CMenuItemCommands::QueueUseOnItem(uint16_t usedItem, int position) {
  SActionRecord record;
  record.kind = command_kind::kItem;
  record.a = ItemAtPosition(position, kNoId);
  record.b = usedItem;
  record.c = item_command::kUse;
  game_.commandQueue.push_back(record);
}

// Finishes what ExecuteItemCommand began when it opened the chooser. An exchange queues the item
// picked here, since the ground's item is the other side; a use queues the stored item together
// with its target. Row 4 on page 1 of the chooser is position 14.
void CMenuItemCommands::ExecuteSecondItemChoice(int line) {
  if (shared_.exchangeMode) {
    QueueItemCommand(item_command::kExchange, shared_.openPot != kNoId ? shared_.potLine : line + 10 * shared_.boxPage,
                     shared_.openPot);
  } else if (!shared_.markedRows.empty()) {
    SActionRecord open;
    open.kind = command_kind::kItemList;
    game_.commandQueue.push_back(open);
    // One item is used on several targets: each marked row gives its own record, all with the same
    // used item, inside one group.
    for (int row : shared_.markedRows) QueueUseOnItem(shared_.chosenItem, row);
    SActionRecord close;
    close.kind = command_kind::kListEnd;
    game_.commandQueue.push_back(close);
  } else {
    QueueUseOnItem(shared_.chosenItem, line + 10 * shared_.boxPage);
  }
  menu_.PushState(kMenuStateNone);
}

// ------------------------------------------------------------------ discard and absorb

void CMenuItemCommands::ConfirmDiscard(bool absorb) {
  // Builds the question and its answers but queues nothing; ExecuteDiscard does that after a yes.
  // The position is the row in the bag or on the ground, even while a pot is open, so both uses
  // below check for the pot.
  const int position = shared_.orderLine + 10 * shared_.orderPage;
  std::string text;
  int offset = 0;
  if (absorb) {
    uint16_t item = kNoId;
    if (shared_.openPot != kNoId) item = game_.items->GetContent(shared_.openPot, shared_.potLine);
    else item = ItemAtPosition(position, kNoId);
    if (item != kNoId && !game_.items->IsFree(item)) {
      const CItemControl& items = ItemsOf(game_);
      // The gain is rank times ratio with the fraction cut off: a rank of 7 at a ratio of 1.5
      // gives 10.5 and is shown as 10.
      const double gain = items.GetRank(game_, items.Get(item), false) * game_.baseData.equipmentMagicRatio;
      text += menu_.ItemList().FormatItemRowAt(item, false, false) + "\n" + SJ("#g獲得魔力量[") +
              ToFullWidthNumber(static_cast<int64_t>(std::trunc(gain))) + "]\n";
    }
    text += SJ("魔力を吸収するとアイテムは無くなります。\nよろしいですか？");
    // Makes room for the item row and the gain line: the question moves up from 96 to 78 and the
    // answers down from 144 to 162, 36 more between them.
    offset = 18;
  } else {
    text = SJ("捨てたアイテムは消えてしまいますが\nよろしいですか？");
    // A trap or circle on the ground is broken or erased, not thrown away, so the question is
    // worded differently.
    if (position == item_command::kUnderfoot && shared_.openPot == kNoId) {
      const int kind = menu_.ItemList().GetUnderfootKind();
      if (kind == item_category::kTrap) text = SJ("罠を壊して消します。\nよろしいですか？");
      if (kind == item_category::kCircle) text = SJ("魔法陣を消します。\nよろしいですか？");
    }
  }
  CSelectWindow& select = SelectWindowOf(game_);
  select.CreateWindow(32, 96 - offset, true, text, -1, -1, -1, true);
  select.CreateYesNo(32, 144 + offset, false, 0);
  menu_.ItemList().InvalidateMarks();
  menu_.RedrawWindows();
}

// Queues the confirmed command, for the marked rows as one group or else for the single row. The
// marks are read again here, so they must not change between question and answer without the
// question being rebuilt.
void CMenuItemCommands::ExecuteDiscard(bool absorb) {
  const int code = absorb ? item_command::kAbsorb : item_command::kDiscard;
  if (!shared_.markedRows.empty()) {
    QueueGroup(code);
  } else {
    QueueItemCommand(code, shared_.openPot != kNoId ? shared_.potLine : shared_.orderLine + 10 * shared_.orderPage,
                     shared_.openPot);
  }
  menu_.PushState(kMenuStateNone);
}

// "いいえ" closes the answers and the question, then leads back as cancelling does.
void CMenuItemCommands::ConfirmDiscardLine(int cursor) {
  // Row 0 is the yes. Any other cursor counts as a no.
  if (cursor == 0) {
    ExecuteDiscard(false);
    return;
  }
  menu_.CloseTopWindow();
  menu_.ChoiceBack();
}

void CMenuItemCommands::ConfirmAbsorbLine(int cursor) {
  if (cursor == 0) {
    ExecuteDiscard(true);
    return;
  }
  menu_.CloseTopWindow();
  menu_.ChoiceBack();
}

// ------------------------------------------------------------------ stairs

void CMenuItemCommands::OpenStairsMenuKind(int /*kind*/) {
  // Opened over the command menu, or alone when the heroine steps onto stairs.
  const bool fromCommandMenu = menu_.GetState() == kMenuStateCommandMenu;
  shared_.guards[5] = true;
  // The line above reads the state before this push, because afterwards the state is that of the
  // stairs menu.
  menu_.PushState(kMenuStateStairsMenu);
  OpenStairsMenu(fromCommandMenu);
}

// Shows the choice between taking the stairs and staying. The argument matters on a goal floor
// alone, where a menu opened by itself stands at 16, 128 instead of 32, 32.
void CMenuItemCommands::OpenStairsMenu(bool fromCommandMenu) {
  CSelectWindow& select = SelectWindowOf(game_);
  if (!select.Windows().empty()) select.CloseTopLevel(false, nullptr);
  const SPlayer& heroine = CharactersOf(game_).GetPlayer();
  // If the heroine is outside the grid or not on stairs, there is nothing to ask and the menu
  // ends. The grid test must stay first, as it guards the cell lookup.
  if (!CMapControl::IsInGrid(heroine.x, heroine.y) ||
      game_.map->GetCell(heroine.x, heroine.y).object != IMapControl::kObjectStairs) {
    menu_.PushState(kMenuStateNone);
    return;
  }
  const int stairsValue = game_.map->GetCell(heroine.x, heroine.y).objectValue;
  std::string text;
  int x = 32, y = 32, width = 80;
  // On a goal floor a stairs value other than 0 offers to leave the dungeon, and 0 offers to go
  // further.
  if (game_.IsGoalFloor()) {
    text = stairsValue != 0 ? SJ("ダンジョンから脱出する\nそのまま\n") : SJ("更に先へ進む\nそのまま\n");
    if (!fromCommandMenu) {
      x = 16;
      y = 128;
    }
    width = 168;
  } else if (!game_.IsStorageRun()) {
    // A sub-floor above 0 or a stairs value of 2 words the line as going on; otherwise it is going
    // down.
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
  menu_.RedrawWindows();
}

// ------------------------------------------------------------------ rebuilding

void CMenuItemCommands::ReopenItemCommandMenu() {
  // Rebuilds the open windows from the current marks without pushing a state. A plain command
  // window without marks is left standing, since its lines do not depend on them.
  menu_.ItemList().InvalidateMarks();
  if (menu_.GetState() == kMenuStateItemCommand) {
    if (shared_.markedRows.empty()) return;
    CloseCommandWindows();
    OpenBulkCommandMenu();
    return;
  }
  if (menu_.GetState() == kMenuStateDiscardQuestion || menu_.GetState() == kMenuStateAbsorbQuestion) {
    // The question stands on the command window, so both are closed and rebuilt from the bottom
    // up. Opening the lower one also renews the base count that the next closing relies on.
    CloseCommandWindows();
    if (shared_.markedRows.empty()) OpenItemCommandMenu();
    else OpenBulkCommandMenu();
    ConfirmDiscard(menu_.GetState() == kMenuStateAbsorbQuestion);
  }
}

bool CMenuItemCommands::InCamp() const { return shared_.campBackground; }
