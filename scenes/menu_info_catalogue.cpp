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

uint32_t TabMask(const std::array<bool, 20>& tabs) {
  uint32_t mask = 0;
  for (int i = 0; i < 15; ++i)
    if (tabs[static_cast<size_t>(i)]) mask |= 1u << i;
  return mask;
}

}  // namespace

int& CSceneMenu::ItemListSortOrder() {
  static int order = 0;
  return order;
}

int& CSceneMenu::HistorySortOrder() {
  static int order = 0;
  return order;
}

void CSceneMenu::OpenCatalogueCategories(int state) {
  const CItemControl& items = ItemsOf(game_);
  std::array<bool, 20> tabs{};
  if (state == kMenuStateDictionaryCategories)
    items.MarkKnownTabs(tabs);
  else if (state == kMenuStateRunItemCategories)
    items.MarkSeenTabs(tabs);
  else items.MarkGrantTabs(tabs);
  PushState(state);
  SelectWindowOf(game_).CreateItemCategoryWindow(TabMask(tabs), 24, 24, true, game_);
  RedrawWindows();
}

bool CSceneMenu::OnCatalogCategoryState(uint32_t mask) {
  CSelectWindow& select = SelectWindowOf(game_);
  if (mask & kCancel) {
    PlaySE(se::kCancel);
    PopState();
    CloseTopWindow();
    return true;
  }
  const int cursor = select.GetCursor();
  if (!(mask & kConfirm) || cursor < 0 || !select.IsCursorItemSelectable()) return false;
  PlaySE(se::kConfirm);
  storageView_.clear();
  catalogueLine_ = 0;
  cataloguePage_ = 0;
  if (const int list = CatalogueListOf(state_); list != kMenuStateNone) {
    PushState(list);
    BuildCatalogueList(cursor, false, false);
  }
  return true;
}

std::string CSceneMenu::CatalogueLine(uint16_t kind, uint16_t monster, bool historyNames) const {
  const CItemControl& items = ItemsOf(game_);
  const int category = items.GetItemDef(kind).category;
  if (category == item_category::kHeart || category == item_category::kSoul)
    return game_.characters->GetMonsterName(monster) + (category == item_category::kHeart ? SJ("の心") : SJ("の壺"));
  if (historyNames) return items.KindName(kind);
  if ((state_ == kMenuStateRunItemList || state_ == kMenuStateChangeKnownKinds) && !items.IsKindIdentified(kind)) {
    // A kind not identified in this run: the player's own name for it, else its false name.
    std::string own;
    items.GetKindUserName(kind, own);
    return "#y" + (own.empty() ? items.GetUnknownKindName(kind) : own);
  }
  return (state_ == kMenuStateDictionaryList && items.IsKindSeen(kind) ? "#g" : "") + items.KindName(kind);
}

void CSceneMenu::ShowCatalogueLines(int per, bool historyNames) {
  CSelectWindow& select = SelectWindowOf(game_);
  const CItemControl& items = ItemsOf(game_);
  const int count = static_cast<int>(catalogueEntries_.size());
  const int pages = std::max(1, (count + per - 1) / per);
  cataloguePage_ = std::clamp(cataloguePage_, 0, pages - 1);
  const int first = cataloguePage_ * per;
  const int shown = std::clamp(count - first, 0, per);
  std::string text;
  for (int i = 0; i < shown; ++i) {
    const auto& [kind, monster] = catalogueEntries_[static_cast<size_t>(first + i)];
    text += CatalogueLine(kind, monster, historyNames) + "\n";
  }
  if (shown == 0) text = SJ("#n　未入手");
  catalogueLine_ = shown > 0 ? std::clamp(catalogueLine_, 0, shown - 1) : 0;
  select.CreateIconList(24, 24, true, text, 240, per, shown > 0 ? catalogueLine_ : -1);
  for (int i = 0; i < shown; ++i) {
    const int category = items.GetItemDef(catalogueEntries_[static_cast<size_t>(first + i)].first).category;
    if (category > 0) select.AddSprite(10, 40, 32 + 18 * i, {112, 128 + 16 * category, 128, 144 + 16 * category});
  }
  DrawPageNumber(264, 24, cataloguePage_ + 1, (count + per - 1) / per);
}

void CSceneMenu::BuildCatalogueList(int slot, bool pageTurn, bool descriptionOnly) {
  if (state_ == kMenuStateHistoryList) {
    BuildCompositionList(slot, pageTurn, descriptionOnly);
    return;
  }
  BuildCatalogueLevel(slot, pageTurn, descriptionOnly, false);
}

void CSceneMenu::BuildCompositionList(int slot, bool pageTurn, bool descriptionOnly) {
  BuildCatalogueLevel(slot, pageTurn, descriptionOnly, true);
}

// The kinds of a catalogue (ten a page) or of the composition history (eight a page), with
// the description of the entry under the cursor.
void CSceneMenu::BuildCatalogueLevel(int slot, bool pageTurn, bool descriptionOnly, bool history) {
  CSelectWindow& select = SelectWindowOf(game_);
  const CItemControl& items = ItemsOf(game_);
  const int per = history ? 8 : 10;
  if (descriptionOnly) {
    select.CloseTopWindow(false, nullptr);
  } else {
    if (!pageTurn) {
      catalogueSlot_ = slot;
      catalogueCategory_ = CItemControl::GetCategoryAtSortOrder(slot);
      std::vector<uint32_t> list;
      if (history) {
        items.BuildGrantCatalogue(&game_, catalogueCategory_, list, HistorySortOrder() == 1);
      } else {
        const bool thisRun = state_ == kMenuStateRunItemList || state_ == kMenuStateChangeKnownKinds;
        items.BuildKindCatalogue(&game_, catalogueCategory_, list, !thisRun, ItemListSortOrder() == 1);
      }
      catalogueEntries_.clear();
      for (uint32_t e : list)
        catalogueEntries_.emplace_back(static_cast<uint16_t>(e & 0xFFFF), static_cast<uint16_t>(e >> 16));
    } else {
      select.CloseTopLevel(false, nullptr);
    }
    ShowCatalogueLines(per, history);
  }
  const int at = cataloguePage_ * per + catalogueLine_;
  if (at < static_cast<int>(catalogueEntries_.size())) {
    const auto& [kind, monster] = catalogueEntries_[static_cast<size_t>(at)];
    if (history) {
      select.CreateWindow(24, 172, false, items.FormatGrantSummary(kind, monster, game_), 240, 6, -1, true);
    } else {
      // The entry's rank and category; a rank not yet known stays hidden, except in the
      // dictionary and in the rewrite list of a dungeon that lets things be brought in.
      const bool everyRank = state_ == kMenuStateDictionaryList || state_ == kMenuStateChangeAnyKind;
      const std::string text = items.FormatKindRankLabel(game_, kind, monster, everyRank);
      select.CreateWindow(24, 208, false, text.empty() ? " " : text, 240, 1, -1, true);
    }
  }
  RedrawWindows();
}

// The entry view of a catalogue line: the description of the kind in the entry views; in
// the composition history and for a soul pot the kind's name and what it grants.
void CSceneMenu::ShowCatalogueEntry() {
  const CItemControl& items = ItemsOf(game_);
  CSelectWindow& select = SelectWindowOf(game_);
  const int category = items.GetItemDef(describedItem_).category;
  if ((state_ == kMenuStateDictionarySoulStatus || state_ == kMenuStateRunSoulStatus) && category != item_category::kSoul) {
    ShowItemDescription(false);
    RedrawWindows();
    return;
  }
  if (state_ == kMenuStateDictionarySoulStatus || state_ == kMenuStateRunSoulStatus) {
    // A soul pot shows the ally its monster would make.
    ShowAllyStatus(false);
    return;
  }
  const std::string name = category == item_category::kHeart || category == item_category::kSoul
                               ? game_.characters->GetMonsterName(describedLink_)
                               : items.KindName(describedItem_);
  const std::string body = items.FormatGrantSummary(describedItem_, describedLink_ == 0xFFFF ? 0 : describedLink_, game_);
  select.CreateTextWindow(15, 40, true, body.empty() ? " " : body, 300, 10, -1);
  select.CreateWindow(60, 16, false, name.empty() ? " " : name, 200, 1, -1, true);
  select.SetTopWindowIndent(16);
  if (category > 0) select.AddSprite(10, 67, 23, {112, 128 + 16 * category, 128, 144 + 16 * category});
  RedrawWindows();
}

bool CSceneMenu::OnCatalogListState(uint32_t mask) {
  CSelectWindow& select = SelectWindowOf(game_);
  const int per = state_ == kMenuStateHistoryList ? 8 : 10;
  const int count = static_cast<int>(catalogueEntries_.size());
  if (count == 0) {
    if (mask & 0x2) {
      PlaySE(se::kCancel);
      CloseTopLevel();
      PopState();
    }
    return true;
  }
  const int cursor = select.GetCursor();
  if (!(mask & (kLeft | kRight)) && cursor >= 0 && cursor != catalogueLine_) {
    catalogueLine_ = cursor;
    BuildCatalogueList(catalogueSlot_, false, true);
  }
  if ((mask & kConfirm) && cursor >= 0 && select.IsCursorItemSelectable()) {
    PlaySE(se::kConfirm);
    const int e = cursor + per * cataloguePage_;
    if (e >= count) return true;
    describedItem_ = catalogueEntries_[static_cast<size_t>(e)].first;
    describedLink_ = catalogueEntries_[static_cast<size_t>(e)].second;
    const bool identified = ItemsOf(game_).IsKindIdentified(describedItem_);
    if (state_ == kMenuStateRunItemList && !identified) {
      // Naming an unidentified kind goes through the text entry (kMenuStateNameItemKind).
      entryTarget_ = describedItem_;
      PushState(kMenuStateNameItemKind);
      OpenTextEntry();
    } else if (state_ == kMenuStateChangeKnownKinds && !identified) {
      // nothing
    } else if (state_ == kMenuStateHistoryList) {
      PushState(kMenuStateCompositionEntry);
      ShowCatalogueEntry();
    } else if (state_ == kMenuStateChangeKnownKinds || state_ == kMenuStateChangeAnyKind) {
      AskRewrite(describedItem_);
    } else {
      PushState(state_ == kMenuStateRunItemList ? kMenuStateRunSoulStatus : kMenuStateDictionarySoulStatus);
      ShowCatalogueEntry();
    }
    return true;
  }
  const int pages = (count + per - 1) / per;
  if ((mask & (kLeft | kRight)) && pages > 1) {
    cataloguePage_ = (mask & kLeft) ? (cataloguePage_ + pages - 1) % pages : (cataloguePage_ + 1) % pages;
    PlaySE(se::kCursorMoved);
    BuildCatalogueList(catalogueSlot_, true, false);
    return true;
  }
  if ((mask & 0x4) &&
      (state_ == kMenuStateDictionaryList || state_ == kMenuStateRunItemList || state_ == kMenuStateHistoryList)) {
    PlaySE(se::kConfirm);
    select.CreateWindow(-1, -1, true, SJ("基本順\n５０音順\n"), -1, -1,
                        state_ == kMenuStateHistoryList ? HistorySortOrder() : ItemListSortOrder(), true);
    select.SetTopWindowIndent(8);
    PushState(state_ == kMenuStateHistoryList ? kMenuStateHistorySortChoice : kMenuStateItemListSortChoice);
    return true;
  }
  if (mask & kCancel) {
    PlaySE(se::kCancel);
    CloseTopLevel();
    PopState();
    // Back at the item's command window (the rewrite lists): its cursor where it was.
    if (state_ == kMenuStateItemCommand) select.SetCursor(boxLine_);
    return true;
  }
  return false;
}

// The question before an item is rewritten into the kind: its price in magic power, and
// with too little of it only the notice.
void CSceneMenu::AskRewrite(uint16_t kind) {
  CSelectWindow& select = SelectWindowOf(game_);
  const CItemControl& items = ItemsOf(game_);
  if (changeItem_ == 0xFFFF || items.IsFree(changeItem_)) return;
  const int cost = GetRewriteCost(game_, changeItem_, kind);
  const bool shortOfMagic = game_.GetMagicPower() < cost;
  std::string text = shortOfMagic ? SJ("魔力が足りません。\n") : std::string();
  text += items.GetFullName(game_, changeItem_) + "\n" + items.KindName(kind) + SJ("に書き換えるためには\n魔力が") +
          ToFullWidthNumber(cost) + SJ("必要です。\n");
  if (shortOfMagic) {
    PushState(kMenuStateCompositionNotice);
    select.CreateWindow(48, 48, true, text, -1, -1, -1, true);
    RedrawWindows();
    return;
  }
  text += SJ("書き換えますか？");
  PushState(kMenuStateRewriteQuestion);
  select.CreateWindow(48, 48, true, text, -1, -1, -1, true);
  select.CreateYesNo(48, 128, false, 0);
  RedrawWindows();
}

// "はい" to the rewrite: the turn engine rewrites the item into the chosen kind.
void CSceneMenu::ConfirmRewrite(int cursor) {
  if (cursor != 0) {
    ChoiceBack();
    return;
  }
  game_.commandQueue.push_back({command_kind::kRewriteScroll, 0, changeItem_, static_cast<int>(describedItem_) - item_kind::kScrollListBase, ""});
  PushState(kMenuStateNone);
}

void CSceneMenu::ConfirmItemListSort(int cursor) {
  if (cursor == 0 || cursor == 1) ItemListSortOrder() = cursor;
  CloseTopWindow();
  CloseTopLevel();
  PopState();
  BuildCatalogueList(catalogueSlot_, false, false);
}

void CSceneMenu::ConfirmHistorySort(int cursor) {
  if (cursor == 0 || cursor == 1) HistorySortOrder() = cursor;
  CloseTopWindow();
  CloseTopLevel();
  PopState();
  BuildCatalogueList(catalogueSlot_, false, false);
}
