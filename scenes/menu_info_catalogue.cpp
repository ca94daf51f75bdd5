// The item catalogues: the item dictionary (every kind the player came to know), this
// run's items (the kinds met in the current run) and the composition history, each a
// category chooser and then one category ten lines a page (eight for the history).
#include <algorithm>

#include "characters/character_control.h"
#include "game/command_kinds.h"
#include "game/game_resource.h"
#include "game/message_texts.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "game/sound_ids.h"
#include "items/item_control.h"
#include "items/item_definitions.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "scenes/scene_menu.h"
#include "tables/item_categories.h"
#include "tables/no_id.h"
#include "turn/dungeon_commands.h"

namespace {

// Rewrite targets travel as their offset from the first scroll kind.

// The list a catalogue category chooser opens; none for the storage keeper's choosers,
// which open their lists themselves.
int CatalogueListOf(int categoryState) {
  switch (categoryState) {
    case kMenuStateDictionaryCategories: return kMenuStateDictionaryList;
    case kMenuStateRunItemCategories: return kMenuStateRunItemList;
    case kMenuStateHistoryCategories: return kMenuStateHistoryList;
    default: return kMenuStateNone;
  }
}

// Bit i of the mask stands for tab i, so tabs 0 and 3 give 0x9. The flags from index 15 up are not
// carried over, although the array has room for 20.
uint32_t TabMask(const std::array<bool, 20>& tabs) {
  uint32_t mask = 0;
  for (int i = 0; i < 15; ++i)
    if (tabs[static_cast<size_t>(i)]) mask |= 1u << i;
  return mask;
}

}  // namespace

// A function static, so the chosen order outlives the menu and is shared by all CMenuInfo objects:
// 0 is the basic order, 1 the fifty-sound order. The dictionary, the run's items and the rewrite
// lists share it; the history keeps its own.
int& CMenuInfo::ItemListSortOrder() {
  static int order = 0;
  return order;
}

int& CMenuInfo::HistorySortOrder() {
  static int order = 0;
  return order;
}

// The state decides which tabs are offered, and any state other than the dictionary's and the
// run's gets the composition tabs. The pushed state is read back in OnCatalogCategoryState to find
// the list to open.
void CMenuInfo::OpenCatalogueCategories(int state) {
  const CItemControl& items = ItemsOf(game_);
  std::array<bool, 20> tabs{};
  if (state == kMenuStateDictionaryCategories)
    items.MarkKnownTabs(tabs);
  else if (state == kMenuStateRunItemCategories)
    items.MarkSeenTabs(tabs);
  else items.MarkGrantTabs(tabs);
  menu_.PushState(state);
  SelectWindowOf(game_).CreateItemCategoryWindow(TabMask(tabs), 24, 24, true, game_);
  menu_.RedrawWindows();
}

bool CMenuInfo::OnCatalogCategoryState(uint32_t mask) {
  CSelectWindow& select = SelectWindowOf(game_);
  if (mask & CSceneMenu::kCancel) {
    menu_.PlaySE(se::kCancel);
    menu_.PopState();
    menu_.CloseTopWindow();
    return true;
  }
  const int cursor = select.GetCursor();
  // A frame without a confirmed, selectable line is left unconsumed. The cursor is the slot in the
  // category sort order, not the category number itself.
  if (!(mask & CSceneMenu::kConfirm) || cursor < 0 || !select.IsCursorItemSelectable()) return false;
  menu_.PlaySE(se::kConfirm);
  shared_.storageView.clear();
  // Line and page must be zeroed here, because building a list clamps them to the new category but
  // does not reset them.
  catalogueLine_ = 0;
  cataloguePage_ = 0;
  // The list state has to be pushed before the build: BuildCatalogueList and CatalogueLine read
  // GetState to pick the source, the page size and the naming. A chooser that maps to
  // kMenuStateNone still consumes the confirm, with nothing opened here.
  if (const int list = CatalogueListOf(menu_.GetState()); list != kMenuStateNone) {
    menu_.PushState(list);
    BuildCatalogueList(cursor, false, false);
  }
  return true;
}

// The text of one line, with a colour code in front where one applies. Hearts and soul pots are
// named after their monster, so for those two categories the kind does not decide the name.
std::string CMenuInfo::CatalogueLine(uint16_t kind, uint16_t monster, bool historyNames) const {
  const CItemControl& items = ItemsOf(game_);
  const int category = items.GetItemDef(kind).category;
  if (category == item_category::kHeart || category == item_category::kSoul)
    return game_.characters->GetMonsterName(monster) + (category == item_category::kHeart ? SJ("の心") : SJ("の壺"));
  // The history returns before the identification check, so a kind still unidentified in this run
  // appears there under its real name.
  if (historyNames) return items.KindName(kind);
  if ((menu_.GetState() == kMenuStateRunItemList || menu_.GetState() == kMenuStateChangeKnownKinds) &&
      !items.IsKindIdentified(kind)) {
    // A kind not identified in this run: the player's own name for it, else its false name.
    std::string own;
    items.GetKindUserName(kind, own);
    return "#y" + (own.empty() ? items.GetUnknownKindName(kind) : own);
  }
  // In the dictionary the "#g" code sets apart the kinds that IsKindSeen reports; in other states
  // the plain name is returned.
  return (menu_.GetState() == kMenuStateDictionaryList && items.IsKindSeen(kind) ? "#g" : "") + items.KindName(kind);
}

// Draws the current page from catalogueEntries_ and corrects cataloguePage_ and catalogueLine_ on
// the way, so callers may leave them out of range after the list has changed.
void CMenuInfo::ShowCatalogueLines(int per, bool historyNames) {
  CSelectWindow& select = SelectWindowOf(game_);
  const CItemControl& items = ItemsOf(game_);
  const int count = static_cast<int>(catalogueEntries_.size());
  // At least one page, so that the clamp below has a valid range for an empty list. With 23
  // entries at ten a page this gives 3 pages.
  const int pages = std::max(1, (count + per - 1) / per);
  cataloguePage_ = std::clamp(cataloguePage_, 0, pages - 1);
  const int first = cataloguePage_ * per;
  // The last page may be short: 23 entries on page index 2 start at 20 and show 3.
  const int shown = std::clamp(count - first, 0, per);
  std::string text;
  for (int i = 0; i < shown; ++i) {
    const auto& [kind, monster] = catalogueEntries_[static_cast<size_t>(first + i)];
    text += CatalogueLine(kind, monster, historyNames) + "\n";
  }
  if (shown == 0) text = SJ("#n　未入手");
  catalogueLine_ = shown > 0 ? std::clamp(catalogueLine_, 0, shown - 1) : 0;
  select.CreateIconList(24, 24, true, text, 240, per, shown > 0 ? catalogueLine_ : -1);
  // The icons follow the text rows at 18 pixels a row. The source is a 16 by 16 cell picked by
  // category: category 3 is cut from y 176 to 192. Category 0 gets no icon.
  for (int i = 0; i < shown; ++i) {
    const int category = items.GetItemDef(catalogueEntries_[static_cast<size_t>(first + i)].first).category;
    if (category > 0) select.AddSprite(10, 40, 32 + 18 * i, {112, 128 + 16 * category, 128, 144 + 16 * category});
  }
  menu_.ItemList().DrawPageNumber(264, 24, cataloguePage_ + 1, (count + per - 1) / per);
}

// The list state must be on top when this is called, since it alone decides between the history
// and the other catalogues. After a sub-window is closed, its state therefore has to be popped
// first.
void CMenuInfo::BuildCatalogueList(int slot, bool pageTurn, bool descriptionOnly) {
  if (menu_.GetState() == kMenuStateHistoryList) {
    BuildCompositionList(slot, pageTurn, descriptionOnly);
    return;
  }
  BuildCatalogueLevel(slot, pageTurn, descriptionOnly, false);
}

void CMenuInfo::BuildCompositionList(int slot, bool pageTurn, bool descriptionOnly) {
  BuildCatalogueLevel(slot, pageTurn, descriptionOnly, true);
}

// The kinds of a catalogue (ten a page) or of the composition history (eight a page), with
// the description of the entry under the cursor.
void CMenuInfo::BuildCatalogueLevel(int slot, bool pageTurn, bool descriptionOnly, bool history) {
  CSelectWindow& select = SelectWindowOf(game_);
  const CItemControl& items = ItemsOf(game_);
  // OnCatalogListState works out the same page size by itself. The two must agree, or a confirmed
  // line would map to the wrong entry.
  const int per = history ? 8 : 10;
  // There are three ways through. With both flags false the entries are fetched anew and drawn;
  // pageTurn keeps the entries and replaces the open window level; descriptionOnly leaves the list
  // alone and swaps just the small window below it. That window is created last, so it is the top
  // one to close.
  if (descriptionOnly) {
    select.CloseTopWindow(false, nullptr);
  } else {
    if (!pageTurn) {
      // The slot is kept beside the category it translates to, because later rebuilds (page turn,
      // sorting, coming back from an entry) pass the slot again.
      catalogueSlot_ = slot;
      catalogueCategory_ = CItemControl::GetCategoryAtSortOrder(slot);
      std::vector<uint32_t> list;
      if (history) {
        items.BuildGrantCatalogue(&game_, catalogueCategory_, list, HistorySortOrder() == 1);
      } else {
        // The rewrite list of known kinds counts as a list of this run, as it does in
        // CatalogueLine, so its contents and its naming follow the same rule.
        const bool thisRun =
            menu_.GetState() == kMenuStateRunItemList || menu_.GetState() == kMenuStateChangeKnownKinds;
        items.BuildKindCatalogue(&game_, catalogueCategory_, list, !thisRun, ItemListSortOrder() == 1);
      }
      catalogueEntries_.clear();
      // Each value packs two ids, the kind in the low 16 bits and the monster in the high 16:
      // 0x00050012 becomes kind 0x12 with monster 5.
      for (uint32_t e : list)
        catalogueEntries_.emplace_back(static_cast<uint16_t>(e & 0xFFFF), static_cast<uint16_t>(e >> 16));
    } else {
      // The old level goes before the new one is drawn, otherwise each page turn would leave
      // another list beneath.
      select.CloseTopLevel(false, nullptr);
    }
    ShowCatalogueLines(per, history);
  }
  const int at = cataloguePage_ * per + catalogueLine_;
  // An empty list gets no description window. That fits the description-only path, which closes
  // one, because OnCatalogListState does not reach that path while the list is empty.
  if (at < static_cast<int>(catalogueEntries_.size())) {
    const auto& [kind, monster] = catalogueEntries_[static_cast<size_t>(at)];
    if (history) {
      select.CreateWindow(24, 172, false, items.FormatGrantSummary(kind, monster, game_), 240, 6, -1, true);
    } else {
      // The entry's rank and category; a rank not yet known stays hidden, except in the
      // dictionary and in the rewrite list of a dungeon that lets things be brought in.
      const bool everyRank =
          menu_.GetState() == kMenuStateDictionaryList || menu_.GetState() == kMenuStateChangeAnyKind;
      const std::string text = items.FormatKindRankLabel(game_, kind, monster, everyRank);
      // An empty label is replaced by a space, so that the window is still created and the next
      // cursor move has its description window to close.
      select.CreateWindow(24, 208, false, text.empty() ? " " : text, 240, 1, -1, true);
    }
  }
  menu_.RedrawWindows();
}

// The entry view of a catalogue line: the description of the kind in the entry views; in
// the composition history and for a soul pot the kind's name and what it grants.
void CMenuInfo::ShowCatalogueEntry() {
  // Works from describedItem and describedLink, and the entry's state must already be pushed,
  // because the same kind is shown differently in the history and in the two soul status states.
  const CItemControl& items = ItemsOf(game_);
  CSelectWindow& select = SelectWindowOf(game_);
  const int category = items.GetItemDef(shared_.describedItem).category;
  // Despite their names, the two soul status states serve the ordinary items of the dictionary and
  // of the run as well; those get the normal item description.
  if ((menu_.GetState() == kMenuStateDictionarySoulStatus || menu_.GetState() == kMenuStateRunSoulStatus) &&
      category != item_category::kSoul) {
    menu_.ItemList().ShowItemDescription(false);
    menu_.RedrawWindows();
    return;
  }
  if (menu_.GetState() == kMenuStateDictionarySoulStatus || menu_.GetState() == kMenuStateRunSoulStatus) {
    // A soul pot shows the ally its monster would make.
    ShowAllyStatus(false);
    return;
  }
  const std::string name = category == item_category::kHeart || category == item_category::kSoul
                               ? game_.characters->GetMonsterName(shared_.describedLink)
                               : items.KindName(shared_.describedItem);
  // An entry without a monster carries kNoId, which is handed to the summary as 0.
  const std::string body =
      items.FormatGrantSummary(shared_.describedItem, shared_.describedLink == kNoId ? 0 : shared_.describedLink, game_);
  select.CreateTextWindow(15, 40, true, body.empty() ? " " : body, 300, 10, -1);
  // The name window comes after the body, because the indent that makes room for the category icon
  // is applied to the top window.
  select.CreateWindow(60, 16, false, name.empty() ? " " : name, 200, 1, -1, true);
  select.SetTopWindowIndent(16);
  if (category > 0) select.AddSprite(10, 67, 23, {112, 128 + 16 * category, 128, 144 + 16 * category});
  menu_.RedrawWindows();
}

bool CMenuInfo::OnCatalogListState(uint32_t mask) {
  CSelectWindow& select = SelectWindowOf(game_);
  const int per = menu_.GetState() == kMenuStateHistoryList ? 8 : 10;
  const int count = static_cast<int>(catalogueEntries_.size());
  // With no entries, every frame is consumed and just the cancel button has an effect. The code
  // below can therefore rely on at least one entry and one page.
  if (count == 0) {
    if (mask & 0x2) {
      menu_.PlaySE(se::kCancel);
      menu_.CloseTopLevel();
      menu_.PopState();
    }
    return true;
  }
  const int cursor = select.GetCursor();
  // A cursor move redraws the description and goes on, so a confirm in the same frame still takes
  // effect on the new line. With left or right held this is skipped, as a page turn redraws the
  // whole list.
  if (!(mask & (CSceneMenu::kLeft | CSceneMenu::kRight)) && cursor >= 0 && cursor != catalogueLine_) {
    catalogueLine_ = cursor;
    BuildCatalogueList(catalogueSlot_, false, true);
  }
  if ((mask & CSceneMenu::kConfirm) && cursor >= 0 && select.IsCursorItemSelectable()) {
    menu_.PlaySE(se::kConfirm);
    const int e = cursor + per * cataloguePage_;
    if (e >= count) return true;
    // Both ids are stored before any branch, because the entry view and the rewrite question read
    // them from the shared state.
    shared_.describedItem = catalogueEntries_[static_cast<size_t>(e)].first;
    shared_.describedLink = catalogueEntries_[static_cast<size_t>(e)].second;
    // The unidentified cases are tested first. In the run's list such a kind leads to naming and
    // not to its entry, which would give away its identity; in the rewrite list of known kinds the
    // confirm is swallowed after its sound.
    const bool identified = ItemsOf(game_).IsKindIdentified(shared_.describedItem);
    if (menu_.GetState() == kMenuStateRunItemList && !identified) {
      // Naming an unidentified kind goes through the text entry (kMenuStateNameItemKind).
      shared_.entryTarget = shared_.describedItem;
      menu_.PushState(kMenuStateNameItemKind);
      menu_.OpenTextEntry();
    } else if (menu_.GetState() == kMenuStateChangeKnownKinds && !identified) {
      // nothing
    } else if (menu_.GetState() == kMenuStateHistoryList) {
      menu_.PushState(kMenuStateCompositionEntry);
      ShowCatalogueEntry();
    } else if (menu_.GetState() == kMenuStateChangeKnownKinds || menu_.GetState() == kMenuStateChangeAnyKind) {
      AskRewrite(shared_.describedItem);
    } else {
      menu_.PushState(menu_.GetState() == kMenuStateRunItemList ? kMenuStateRunSoulStatus
                                                                : kMenuStateDictionarySoulStatus);
      ShowCatalogueEntry();
    }
    return true;
  }
  const int pages = (count + per - 1) / per;
  if ((mask & (CSceneMenu::kLeft | CSceneMenu::kRight)) && pages > 1) {
    // The page wraps at both ends, and adding pages keeps the left step from going negative: from
    // page 0 of 3 it is (0 + 3 - 1) % 3 = 2. Left wins if both bits are set.
    cataloguePage_ = (mask & CSceneMenu::kLeft) ? (cataloguePage_ + pages - 1) % pages : (cataloguePage_ + 1) % pages;
    menu_.PlaySE(se::kCursorMoved);
    BuildCatalogueList(catalogueSlot_, true, false);
    return true;
  }
  // Sorting is offered in these three lists but not in the rewrite lists, although those are built
  // with the same item order. The choice window opens with its cursor on the order in force.
  if ((mask & 0x4) && (menu_.GetState() == kMenuStateDictionaryList || menu_.GetState() == kMenuStateRunItemList ||
                       menu_.GetState() == kMenuStateHistoryList)) {
    menu_.PlaySE(se::kConfirm);
    select.CreateWindow(-1, -1, true, SJ("基本順\n５０音順\n"), -1, -1,
                        menu_.GetState() == kMenuStateHistoryList ? HistorySortOrder() : ItemListSortOrder(), true);
    select.SetTopWindowIndent(8);
    menu_.PushState(menu_.GetState() == kMenuStateHistoryList ? kMenuStateHistorySortChoice
                                                              : kMenuStateItemListSortChoice);
    menu_.RedrawWindows();
    return true;
  }
  if (mask & CSceneMenu::kCancel) {
    menu_.PlaySE(se::kCancel);
    menu_.CloseTopLevel();
    menu_.PopState();
    // Back at the item's command window (the rewrite lists): its cursor where it was.
    if (menu_.GetState() == kMenuStateItemCommand) select.SetCursor(shared_.boxLine);
    return true;
  }
  return false;
}

// The question before an item is rewritten into the kind: its price in magic power, and
// with too little of it only the notice.
void CMenuInfo::AskRewrite(uint16_t kind) {
  CSelectWindow& select = SelectWindowOf(game_);
  const CItemControl& items = ItemsOf(game_);
  // An item that is unset or has been freed gives no question, and the state stays as it was.
  if (shared_.changeItem == kNoId || items.IsFree(shared_.changeItem)) return;
  const int cost = GetRewriteCost(game_, shared_.changeItem, kind);
  // Having exactly the price is enough: with a cost of 10, a magic power of 10 leads to the
  // question and 9 to the notice.
  const bool shortOfMagic = game_.GetMagicPower() < cost;
  std::string text = shortOfMagic ? SJ("魔力が足りません。\n") : std::string();
  text += items.GetFullName(game_, shared_.changeItem) + "\n" + items.KindName(kind) +
          SJ("に書き換えるためには\n魔力が") + ToFullWidthNumber(cost) + SJ("必要です。\n");
  // The notice has its own state, so the answer handling of the rewrite question cannot be reached
  // without the magic power.
  if (shortOfMagic) {
    menu_.PushState(kMenuStateCompositionNotice);
    select.CreateWindow(48, 48, true, text, -1, -1, -1, true);
    menu_.RedrawWindows();
    return;
  }
  text += SJ("書き換えますか？");
  menu_.PushState(kMenuStateRewriteQuestion);
  select.CreateWindow(48, 48, true, text, -1, -1, -1, true);
  select.CreateYesNo(48, 128, false, 0);
  menu_.RedrawWindows();
}

// "はい" to the rewrite: the turn engine rewrites the item into the chosen kind.
void CMenuInfo::ConfirmRewrite(int cursor) {
  // Answer 0 is yes. Anything else, a cancelled choice included, goes back without queuing a
  // command.
  if (cursor != 0) {
    menu_.ChoiceBack();
    return;
  }
  // The item is not changed here, just a command queued. The target is sent relative to
  // kScrollListBase, so the kind equal to that base travels as 0. describedItem still holds the
  // kind that AskRewrite priced.
  game_.commandQueue.push_back(
      {command_kind::kRewriteScroll, 0, shared_.changeItem, static_cast<int>(shared_.describedItem) - item_kind::kScrollListBase, ""});
  menu_.PushState(kMenuStateNone);
}

// A cursor outside the two choices keeps the old order. The sort window, the list level and the
// sort state are removed first, so that the list state is on top again. The list is then built
// anew, since a page turn would reuse the entries in their old order. Page and line are kept, so
// the cursor may land on another entry.
void CMenuInfo::ConfirmItemListSort(int cursor) {
  if (cursor == 0 || cursor == 1) ItemListSortOrder() = cursor;
  menu_.CloseTopWindow();
  menu_.CloseTopLevel();
  menu_.PopState();
  BuildCatalogueList(catalogueSlot_, false, false);
}

// Same steps as for the item lists, with the history's own order. Popping the sort state before
// the rebuild matters here, because BuildCatalogueList recognises the history by its state.
void CMenuInfo::ConfirmHistorySort(int cursor) {
  if (cursor == 0 || cursor == 1) HistorySortOrder() = cursor;
  menu_.CloseTopWindow();
  menu_.CloseTopLevel();
  menu_.PopState();
  BuildCatalogueList(catalogueSlot_, false, false);
}

// Redraws as a page turn: the fetched entries, the page and the line are kept, and the level now
// on top is replaced.
void CMenuInfo::ShowCatalogueListAgain() { BuildCatalogueList(catalogueSlot_, true, false); }

// Goes straight to the history form, without looking at the state to choose it.
void CMenuInfo::ShowCompositionListAgain() { BuildCompositionList(catalogueSlot_, true, false); }
