// The advice book: the titles of the obtained advice, unread ones first, ten a page, and
// the pages of one entry (opening it marks it read).
#include <algorithm>

#include "game/advice_control.h"
#include "game/game_resource.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "game/sound_ids.h"
#include "scenes/scene_menu.h"

namespace {
constexpr int kPerPage = 10;
}

void CSceneMenu::OpenAdviceBook() {
  PushState(kMenuStateAdviceList);
  BuildAdviceList(false);
}

void CSceneMenu::BuildAdviceList(bool pageTurn) {
  CSelectWindow& select = SelectWindowOf(game_);
  if (pageTurn) {
    select.CloseTopLevel(false, nullptr);
  } else {
    game_.advice.ListObtained(adviceEntries_);
    if (adviceEntries_.empty()) adviceEntries_.push_back(-1);
    advicePage_ = 0;
    adviceLine_ = 0;
  }
  const int count = static_cast<int>(adviceEntries_.size());
  const int first = advicePage_ * kPerPage;
  const int shown = std::clamp(count - first, 0, kPerPage);
  std::string text;
  for (int i = 0; i < shown; ++i) text += game_.advice.GetTitle(adviceEntries_[static_cast<size_t>(first + i)]) + "\n";
  adviceLine_ = std::clamp(adviceLine_, 0, std::max(shown - 1, 0));
  select.CreateWindow(24, 24, true, text, -1, -1, adviceLine_, true);
  select.SetTopWindowIndent(8);
  DrawPageNumber(264, 24, advicePage_ + 1, (count + kPerPage - 1) / kPerPage);
  RedrawWindows();
}

void CSceneMenu::ShowAdvicePage(bool refresh) {
  CSelectWindow& select = SelectWindowOf(game_);
  const int at = adviceLine_ + kPerPage * advicePage_;
  if (at < 0 || at >= static_cast<int>(adviceEntries_.size())) return;
  const int entry = adviceEntries_[static_cast<size_t>(at)];
  if (refresh) select.CloseTopLevel(false, nullptr);
  const std::vector<std::string>& pages = game_.advice.Open(entry, game_);
  if (!refresh) {
    readPage_ = 0;
    readPages_ = static_cast<int>(pages.size());
  }
  const std::string text =
      readPage_ >= 0 && readPage_ < static_cast<int>(pages.size()) ? pages[static_cast<size_t>(readPage_)] : " ";
  select.CreateTextWindow(15, 40, true, text.empty() ? " " : text, 300, 10, -1);
  DrawPageNumber(315, 40, readPage_ + 1, readPages_);
  select.CreateWindow(60, 16, false, game_.advice.GetTitle(entry), 200, 1, -1, true);
  RedrawWindows();
}

bool CSceneMenu::OnAdviceState(uint32_t mask) {
  CSelectWindow& select = SelectWindowOf(game_);
  if (state_ == kMenuStateAdviceList) {
    const int cursor = select.GetCursor();
    const int count = static_cast<int>(adviceEntries_.size());
    const int pages = (count + kPerPage - 1) / kPerPage;
    if ((mask & kConfirm) && cursor >= 0 && select.IsCursorItemSelectable()) {
      adviceLine_ = cursor;
      PlaySE(se::kConfirm);
      if (cursor + kPerPage * advicePage_ < count) {
        PushState(kMenuStateAdvicePage);
        ShowAdvicePage(false);
      }
      return true;
    }
    if ((mask & (kLeft | kRight)) && pages > 1) {
      advicePage_ = (mask & kLeft) ? (advicePage_ + pages - 1) % pages : (advicePage_ + 1) % pages;
      adviceLine_ = std::max(cursor, 0);
      PlaySE(se::kCursorMoved);
      BuildAdviceList(true);
      return true;
    }
    if (mask & kCancel) {
      PlaySE(se::kCancel);
      CloseTopLevel();
      PopState();
      return true;
    }
    return false;
  }
  if (mask & kCancel) {
    PlaySE(se::kCancel);
    CloseTopLevel();
    PopState();
    return true;
  }
  int step = 0;
  if (mask & (kConfirm | kDown | kRight)) step = 1;
  else if (mask & (kUp | kLeft)) step = -1;
  if (step != 0 && readPages_ > 1) {
    readPage_ = (readPages_ + readPage_ + step) % readPages_;
    ShowAdvicePage(true);
    PlaySE(se::kConfirm);
  }
  return false;
}
