// The advice book of the menu scene (scenes/menu_info_advice.h).
#include "scenes/menu_info_advice.h"

#include <algorithm>

#include "game/advice_control.h"
#include "game/game_resource.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "game/sound_ids.h"
#include "scenes/scene_menu.h"

namespace {
// Runs a two-level reader: a paged list of the obtained advice, and the text pages of the entry
// chosen from it. Open pushes the list state and builds the list; OnState then takes the frames,
// turning list pages through BuildList or pushing the page state and calling ShowPage. The list
// position (page_, line_) also identifies the entry being read, so it must not change while a text
// is open.
constexpr int kPerPage = 10;
}

void CMenuAdviceBook::Open() {
  menu_.PushState(kMenuStateAdviceList);
  BuildList(false);
}

void CMenuAdviceBook::BuildList(bool pageTurn) {
  CSelectWindow& select = SelectWindowOf(game_);
  if (pageTurn) {
    select.CloseTopLevel(false, nullptr);
  } else {
    game_.advice.ListObtained(entries_);
    // An empty book gets a single entry of -1, so the page count comes to (1 + 9) / 10 = 1 instead
    // of 0 and the list still has a line.
    if (entries_.empty()) entries_.push_back(-1);
    page_ = 0;
    line_ = 0;
  }
  const int count = static_cast<int>(entries_.size());
  const int first = page_ * kPerPage;
  const int shown = std::clamp(count - first, 0, kPerPage);
  std::string text;
  for (int i = 0; i < shown; ++i) text += game_.advice.GetTitle(entries_[static_cast<size_t>(first + i)]) + "\n";
  line_ = std::clamp(line_, 0, std::max(shown - 1, 0));
  select.CreateWindow(24, 24, true, text, -1, -1, line_, true);
  select.SetTopWindowIndent(8);
  menu_.ItemList().DrawPageNumber(264, 24, page_ + 1, (count + kPerPage - 1) / kPerPage);
  menu_.RedrawWindows();
}

void CMenuAdviceBook::ShowPage(bool refresh) {
  CSelectWindow& select = SelectWindowOf(game_);
  const int at = line_ + kPerPage * page_;
  if (at < 0 || at >= static_cast<int>(entries_.size())) return;
  const int entry = entries_[static_cast<size_t>(at)];
  if (refresh) select.CloseTopLevel(false, nullptr);
  const std::vector<std::string>& pages = game_.advice.Open(entry, game_);
  // Only a first showing resets the reading position; a refresh keeps the readPage_ that OnState
  // has just set.
  if (!refresh) {
    readPage_ = 0;
    readPages_ = static_cast<int>(pages.size());
  }
  const std::string text =
      readPage_ >= 0 && readPage_ < static_cast<int>(pages.size()) ? pages[static_cast<size_t>(readPage_)] : " ";
  select.CreateTextWindow(15, 40, true, text.empty() ? " " : text, 300, 10, -1);
  menu_.ItemList().DrawPageNumber(315, 40, readPage_ + 1, readPages_);
  select.CreateWindow(60, 16, false, game_.advice.GetTitle(entry), 200, 1, -1, true);
  menu_.RedrawWindows();
}

bool CMenuAdviceBook::OnState(uint32_t mask) {
  CSelectWindow& select = SelectWindowOf(game_);
  if (menu_.GetState() == kMenuStateAdviceList) {
    const int cursor = select.GetCursor();
    const int count = static_cast<int>(entries_.size());
    const int pages = (count + kPerPage - 1) / kPerPage;
    if ((mask & CSceneMenu::kConfirm) && cursor >= 0 && select.IsCursorItemSelectable()) {
      line_ = cursor;
      menu_.PlaySE(se::kConfirm);
      if (cursor + kPerPage * page_ < count) {
        menu_.PushState(kMenuStateAdvicePage);
        ShowPage(false);
      }
      return true;
    }
    if ((mask & (CSceneMenu::kLeft | CSceneMenu::kRight)) && pages > 1) {
      // Adding pages before the modulo keeps the step left from going negative: from page 0 of 3,
      // (0 + 3 - 1) % 3 = 2.
      page_ = (mask & CSceneMenu::kLeft) ? (page_ + pages - 1) % pages : (page_ + 1) % pages;
      line_ = std::max(cursor, 0);
      menu_.PlaySE(se::kCursorMoved);
      BuildList(true);
      return true;
    }
    if (mask & CSceneMenu::kCancel) {
      menu_.PlaySE(se::kCancel);
      menu_.CloseTopLevel();
      menu_.PopState();
      return true;
    }
    return false;
  }
  // Tested before the paging buttons, so cancel wins when both are in the mask.
  if (mask & CSceneMenu::kCancel) {
    menu_.PlaySE(se::kCancel);
    menu_.CloseTopLevel();
    menu_.PopState();
    return true;
  }
  int step = 0;
  if (mask & (CSceneMenu::kConfirm | CSceneMenu::kDown | CSceneMenu::kRight)) step = 1;
  else if (mask & (CSceneMenu::kUp | CSceneMenu::kLeft)) step = -1;
  if (step != 0 && readPages_ > 1) {
    readPage_ = (readPages_ + readPage_ + step) % readPages_;
    ShowPage(true);
    menu_.PlaySE(se::kConfirm);
  }
  return false;
}
