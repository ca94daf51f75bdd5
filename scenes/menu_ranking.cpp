// The rankings family of the menu scene (scenes/menu_ranking.h).
#include "scenes/menu_ranking.h"

#include <cstdio>

#include "characters/character_control.h"
#include "characters/monster_definition.h"
#include "game/game_resource.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "game/sound_ids.h"
#include "items/item_category.h"
#include "items/item_control.h"
#include "platform/sjis.h"
#include "scenes/record_view.h"
#include "scenes/scene_host.h"
#include "scenes/scene_menu.h"
#include "shell/error_log.h"
#include "shell/file.h"
#include "shell/global_config.h"
#include "shell/settings_file.h"
#include "tables/item_categories.h"
#include "tables/no_id.h"

using namespace OrlendGameBase;

namespace {

constexpr int kPageLines = 10;
constexpr int kItemIcons = 10;

// A name without a dot comes back whole, since find then gives npos; "a.b.c" gives "a".
std::string UpToFirstDot(const std::string& name) { return name.substr(0, name.find('.')); }

// The names the record texts need, looked up in the game's own tables.
SRecordNames NamesOf(SGameResource& game) {
  // The lambdas hold the game by reference, so the returned names must not outlive it.
  SRecordNames names;
  names.companion = [](int code) { return GetCompanionName(code); };
  names.categoryAt = [](int position) {
    const int category = CItemControl::GetCategoryAtSortOrder(position);
    // The medal category goes by a label of its own here rather than by its table name.
    return category == item_category::kMedal ? SJ("その他") : GetItemCategoryName(category);
  };
  names.itemKind = [&game](int kind) { return ItemsOf(game).KindName(kind); };
  names.monster = [&game](int type) { return CharactersOf(game).GetMonsterName(static_cast<uint16_t>(type)); };
  names.item = [&game](const SItem& item) { return ItemsOf(game).GetFullName(item, game); };
  return names;
}

}  // namespace

void CSceneMenu::AddRankingMenus(SMenuTables& t) {
  t.openers[kMenuKindResult] = [](CSceneMenu& menu, int) { menu.rankings_.OpenResultScreen(); };
  for (int s : {kMenuStateRankingFiles, kMenuStateRankingList, kMenuStateRankingRecord, kMenuStateRunResult,
                kMenuStateProtectEntryQuestion, kMenuStateDeleteEntryQuestion, kMenuStateReplayScore})
    t.handlers[s] = FamilyEntry(&CSceneMenu::rankings_, &CMenuRankings::OnState);
  // The keep-the-replay question is one of the common choice windows.
  t.handlers[kMenuStateKeepReplayQuestion] = &CSceneMenu::OnChoiceState;
  // The question runs through the common choice handler, which hands the chosen line to
  // ConfirmKeepReplay, so OnState has no case for it.
  t.choices[kMenuStateKeepReplayQuestion] = FamilyEntry(&CSceneMenu::rankings_, &CMenuRankings::ConfirmKeepReplay);
}

// ------------------------------------------------------------------ opening

void CMenuRankings::OpenResultScreen() {
  // The state goes first: BuildRecordView reads it to decide which entry to fetch and whether a
  // rank belongs to it.
  menu_.PushState(kMenuStateRunResult);
  BuildRecordView(-1);
}

void CMenuRankings::OpenReplayScore() {
  menu_.PushState(kMenuStateReplayScore);
  BuildRecordView(-1);
}

void CMenuRankings::OpenRankings() {
  // BuildFileList(-1) resets the line but not the page, so the page is cleared here.
  shared_.orderPage = 0;
  menu_.PushState(kMenuStateRankingFiles);
  BuildFileList(-1);
}

// ------------------------------------------------------------------ windows

void CMenuRankings::BuildFileList(int page) {
  // Apart from -1 the argument's value is not used: the page drawn is shared_.orderPage, which the
  // caller sets beforehand.
  CSelectWindow& select = SelectWindowOf(game_);
  if (page == -1) {
    files_ = host_.GetRankingBook().ListFiles();
    shared_.orderLine = 0;
  } else {
    // A redraw replaces the list window already on top; on the first opening there is none of ours
    // to close.
    select.CloseTopWindow(false, nullptr);
  }
  const int count = static_cast<int>(files_.size());
  // A page that starts past the end falls back to the first: with 10 files page 1 would start at
  // index 10, so page 0 is shown.
  if (shared_.orderPage * kPageLines >= count) shared_.orderPage = 0;
  std::string text;
  int lines = 0;
  for (int i = shared_.orderPage * kPageLines; i < count && lines < kPageLines; ++i, ++lines)
    text += UpToFirstDot(files_[static_cast<size_t>(i)]) + "\n";
  if (lines == 0) {
    select.CreateWindow(-1, -1, true, SJ("記録がありません"), -1, -1, -1, true);
  } else {
    if (shared_.orderLine >= lines) shared_.orderLine = lines - 1;
    select.CreateWindow(16, 16, true, text, 280, kPageLines, shared_.orderLine, true);
    select.SetTopWindowIndent(8);
    // The page count rounds up: 23 files give (23 + 9) / 10 = 3 pages.
    menu_.ItemList().DrawPageNumber(296, 16, shared_.orderPage + 1, (count + kPageLines - 1) / kPageLines);
  }
  menu_.RedrawWindows();
}

void CMenuRankings::BuildEntryList(const std::string& fileName) {
  CSelectWindow& select = SelectWindowOf(game_);
  IRankingBook& book = host_.GetRankingBook();
  if (!fileName.empty()) {
    book.Read(fileName);
    shared_.boxPage = shared_.boxLine = 0;
  } else {
    // The redraw keeps boxPage and boxLine, so the caller can change the page first and then pass
    // an empty name.
    select.CloseTopWindow(false, nullptr);
  }
  std::string text;
  int lines = 0;
  SRankingView entry;
  // The index runs through the whole file, not the page: page 1 starts at 10 and shows ranks 11 to
  // 20. A full page, a failed GetEntry or an entry with slot number -1 ends the list.
  for (int i = shared_.boxPage * kPageLines; lines < kPageLines && book.GetEntry(i, entry); ++i, ++lines) {
    if (entry.SlotNumber == -1) break;
    if (entry.Protected) text += "#g";
    char line[128];
    // The score is turned into a string first, so the format does not depend on its integer type;
    // the widths pad short values but do not cut long ones.
    std::snprintf(line, sizeof line, SJ("%3d位%4d階 %16s %9s\n").c_str(), i + 1,
                  static_cast<unsigned>(static_cast<uint16_t>(entry.Floor)), entry.PlayerName.c_str(),
                  std::to_string(entry.Score).c_str());
    text += line;
  }
  if (lines == 0) {
    text = SJ("登録されていません");
    // Line -1 leaves the list without a cursor, and ListConfirmed then refuses a confirm on the
    // notice.
    shared_.boxLine = -1;
  } else if (shared_.boxLine >= lines) {
    shared_.boxLine = lines - 1;
  }
  select.CreateWindow(8, 24, true, text, 304, kPageLines, shared_.boxLine, true);
  select.SetTopWindowFont(false);
  select.SetTopWindowIndent(8);
  menu_.ItemList().DrawPageNumber(312, 24, shared_.boxPage + 1, (book.GetCount() + kPageLines - 1) / kPageLines);
  menu_.RedrawWindows();
}

void CMenuRankings::BuildRecordView(int page) {
  // Here, unlike in BuildFileList, the argument is the page to show. This method closes no window,
  // so a caller that turns the page must close the old one first.
  if (page == -1) {
    // The record of an entry chosen in the list is already in hand; the result screen and
    // the replay's score show the run's own entry.
    if (menu_.GetState() != kMenuStateRankingRecord) {
      host_.GetRankingBook().GetRunEntry(game_, shownEntry_);
      shownPosition_ = menu_.GetState() == kMenuStateRunResult ? game_.flag.lastRankingPosition : -1;
    }
    // These are only the pages after the first, which is why GetRecordPageCount adds one. They are
    // built once and reused while the pages are turned.
    recordPages_ = BuildRecordPages(shownEntry_, NamesOf(game_));
    page = 0;
  }
  recordPage_ = page;
  const std::string text = ComposeRecordText(shownEntry_, shownPosition_, menu_.GetState() != kMenuStateReplayScore,
                                             page, recordPages_, NamesOf(game_));
  CSelectWindow& select = SelectWindowOf(game_);
  select.CreateWindow(16, 8, true, text, 288, 12, -1, true);
  menu_.ItemList().DrawPageNumber(304, 8, page + 1, GetRecordPageCount());
  if (page == 0) {
    // The category icons of the weapon and the shield in hand at the end.
    const SItem* equipment[2] = {&shownEntry_.Weapon, &shownEntry_.Shield};
    for (int row = 0; row < 2; ++row) {
      const SItem& item = *equipment[row];
      // Row 0 takes only category 1 and row 1 only category 2; an empty hand or an item of another
      // category gets no icon.
      if (item.kind == kNoId || item.category != row + 1) continue;
      const int x = item.IsPlated() ? 96 : 112;
      // The category picks the row of the icon sheet and the plating its column: a plated shield
      // (category 2) is cut from x 96, y 160 and drawn at y 196.
      const int y = 128 + 16 * item.category;
      select.AddSprite(kItemIcons, 24, 160 + 36 * row, platform::Rect{x, y, x + 16, y + 16});
      menu_.ItemList().DrawItemMarks(item, false, false, 24, 160 + 36 * row);
    }
  }
  menu_.RedrawWindows();
}

// ------------------------------------------------------------------ the end of the result screen

void CMenuRankings::EndResultScreen() {
  game_.fadeOutRequest = 32;
  game_.RequestReturnToCamp();
  // State 0 is what makes the scene return to its caller, so the requests above take effect after
  // the menu has ended.
  menu_.PushState(kMenuStateNone);
  game_.ClearPortraits();
}

void CMenuRankings::ConfirmKeepReplay(int cursor) {
  if (cursor != 0) {
    EndResultScreen();
    return;
  }
  // The package the end of the run made is the newest of the pending list.
  const auto pending = game_.records->ReadPendingReplays();
  const std::string name = pending.empty() ? std::string() : pending.back().first;
  // An empty pending list leaves the name empty and KeepReplay uncalled, and the player sees the
  // same failure notice as for a non-zero result.
  const bool kept = !name.empty() && game_.records->KeepReplay(name) == 0;
  const std::string text = kept ? ShownPath("replay\\" + name) + SJ("に\n保存しました。") : SJ("ファイルが保存できませんでした。");
  // Two windows go, the question and its yes/no choice from OnRunResult; the record stays up
  // behind the notice.
  menu_.CloseTopWindow();
  menu_.CloseTopWindow();
  menu_.PushState(kMenuStateReplayKeptNotice);
  SelectWindowOf(game_).CreateWindow(48, 100, true, text, -1, -1, -1, true);
  menu_.RedrawWindows();
}

// ------------------------------------------------------------------ the handler

bool CMenuRankings::TurnRecordPage(uint32_t mask, bool upDown) {
  // The result screen also turns pages with up and down; the record view passes false and leaves
  // those keys alone.
  const uint32_t back = upDown ? (CSceneMenu::kUp | CSceneMenu::kLeft) : CSceneMenu::kLeft;
  const uint32_t forward = upDown ? (CSceneMenu::kDown | CSceneMenu::kRight) : CSceneMenu::kRight;
  if (!(mask & (back | forward))) return false;
  const int pages = GetRecordPageCount();
  // With a single page the key is still consumed, but silently and without a redraw.
  if (pages > 1) {
    menu_.PlaySE(se::kCursorMoved);
    // Pages wrap round: with 3 pages, back from page 0 gives (0 + 2) % 3 = 2. If keys of both
    // directions are down, back wins.
    const int page = (mask & back) ? (recordPage_ + pages - 1) % pages : (recordPage_ + 1) % pages;
    menu_.CloseTopWindow();
    BuildRecordView(page);
  }
  return true;
}

bool CMenuRankings::ListConfirmed(uint32_t mask) {
  // Only a selectable line under a placed cursor answers.
  if (!(mask & CSceneMenu::kConfirm)) return false;
  CSelectWindow& select = SelectWindowOf(game_);
  const int cursor = select.GetCursor();
  const auto& windows = select.Windows();
  // The range checks come before the selectable check, and the empty check before back(), which
  // needs at least one window. The sound plays only once all have passed.
  if (cursor < 0 || windows.empty() || cursor >= static_cast<int>(windows.back().items.size()) ||
      !select.IsCursorItemSelectable())
    return false;
  menu_.PlaySE(se::kConfirm);
  return true;
}

bool CMenuRankings::Cancelled(uint32_t mask) {
  // Asking has a side effect, the cancel sound, so a handler calls this once a frame and after its
  // other keys.
  if (!(mask & CSceneMenu::kCancel)) return false;
  menu_.PlaySE(se::kCancel);
  return true;
}

void CMenuRankings::Back() {
  menu_.CloseTopLevel();
  menu_.PopState();
}

bool CMenuRankings::OnFileList(uint32_t mask) {
  CSelectWindow& select = SelectWindowOf(game_);
  if (ListConfirmed(mask)) {
    // The line must be stored: the entry list and the delete question work out the chosen file
    // again from orderPage and orderLine.
    shared_.orderLine = select.GetCursor();
    const size_t index = static_cast<size_t>(shared_.orderPage * kPageLines + shared_.orderLine);
    if (index < files_.size()) {
      menu_.PushState(kMenuStateRankingList);
      BuildEntryList(files_[index]);
    }
    return true;
  }
  if (mask & (CSceneMenu::kLeft | CSceneMenu::kRight)) {
    const int pages = (static_cast<int>(files_.size()) + kPageLines - 1) / kPageLines;
    if (pages > 1) {
      menu_.PlaySE(se::kCursorMoved);
      shared_.orderPage = (mask & CSceneMenu::kLeft) ? (shared_.orderPage + pages - 1) % pages
                                                     : (shared_.orderPage + 1) % pages;
      shared_.orderLine = select.GetCursor() < 0 ? 0 : select.GetCursor();
      BuildFileList(shared_.orderPage);
    }
    return true;
  }
  if (Cancelled(mask)) {
    shownEntry_ = SRankingView{};
    Back();
    return true;
  }
  return false;
}

bool CMenuRankings::OnEntryList(uint32_t mask) {
  CSelectWindow& select = SelectWindowOf(game_);
  IRankingBook& book = host_.GetRankingBook();
  if (ListConfirmed(mask)) {
    // The protect and delete questions find their entry through this line and boxPage, so neither
    // may change while the record is open.
    shared_.boxLine = select.GetCursor();
    const int index = shared_.boxPage * kPageLines + shared_.boxLine;
    // The entry must be fetched before the view is built, because BuildRecordView does not fetch
    // one in the record state.
    book.GetEntry(index, shownEntry_);
    // The position is the zero-based index; the list prints the same entry as index + 1.
    shownPosition_ = index;
    const size_t file = static_cast<size_t>(shared_.orderPage * kPageLines + shared_.orderLine);
    if (file < files_.size()) {
      // The dungeon's name is taken from the file name, replacing whatever GetEntry put there.
      shownEntry_.DungeonName = UpToFirstDot(files_[file]);
      menu_.PushState(kMenuStateRankingRecord);
      BuildRecordView(-1);
    }
    return true;
  }
  if (mask & (CSceneMenu::kLeft | CSceneMenu::kRight)) {
    const int pages = (book.GetCount() + kPageLines - 1) / kPageLines;
    if (pages > 1) {
      menu_.PlaySE(se::kCursorMoved);
      shared_.boxPage = (mask & CSceneMenu::kLeft) ? (shared_.boxPage + pages - 1) % pages
                                                   : (shared_.boxPage + 1) % pages;
      shared_.boxLine = select.GetCursor() < 0 ? 0 : select.GetCursor();
      // The empty name redraws the open file; passing its real name would read it again and jump
      // back to page 0.
      BuildEntryList("");
    }
    return true;
  }
  if (Cancelled(mask)) {
    Back();
    return true;
  }
  return false;
}

bool CMenuRankings::OnRecordView(uint32_t mask) {
  if (mask & CSceneMenu::kConfirm) {
    menu_.PlaySE(se::kConfirm);
    // A replay's score has nothing to protect or delete, so confirm simply leaves it.
    if (menu_.GetState() == kMenuStateReplayScore) {
      Back();
      return true;
    }
    CSelectWindow& select = SelectWindowOf(game_);
    menu_.PushState(kMenuStateProtectEntryQuestion);
    const std::string protect =
        shownEntry_.Protected ? SJ("保護を解除\n") : SJ("保護する(更新されても消されません)\n");
    // This choice sits on the record's own level: one CloseTopLevel removes both, while cancel
    // closes just this window.
    select.CreateWindow(32, 128, false, protect + SJ("削除する"), 256, -1, 0, true);
    select.SetTopWindowIndent(8);
    menu_.RedrawWindows();
    return true;
  }
  if (TurnRecordPage(mask, false)) return true;
  if (Cancelled(mask)) Back();
  return true;
}

bool CMenuRankings::OnRunResult(uint32_t mask) {
  // Every key other than a direction ends the screen, so frames without keys must be dropped
  // before that point.
  if (!mask) return true;
  if (mask & CSceneMenu::kDirections) return TurnRecordPage(mask, true);
  menu_.PlaySE(se::kConfirm);
  // The setting decides whether the player is asked; without it the run ends at once and the
  // replay is not kept.
  if (GetGlobalConfig().askReplaySave) {
    CSelectWindow& select = SelectWindowOf(game_);
    menu_.PushState(kMenuStateKeepReplayQuestion);
    select.CreateWindow(144, 128, true, SJ("今回のリプレイデータを\n保存しますか？"), -1, -1, -1,
                        true);
    select.CreateYesNo(144, 172, false, 0);
    menu_.RedrawWindows();
    return true;
  }
  EndResultScreen();
  return true;
}

bool CMenuRankings::OnProtectEntryQuestion(uint32_t mask) {
  if (ListConfirmed(mask)) {
    CSelectWindow& select = SelectWindowOf(game_);
    const int index = shared_.boxPage * kPageLines + shared_.boxLine;
    if (select.GetCursor() == 0) {
      // Two pops leave the question and the record, and the level closed takes both their windows.
      // BuildEntryList then replaces the list window itself, on the same page and line, so the
      // mark shows its new state.
      host_.GetRankingBook().ToggleProtected(index);
      menu_.PopState();
      menu_.PopState();
      menu_.CloseTopLevel();
      BuildEntryList("");
      return true;
    }
    menu_.PushState(kMenuStateDeleteEntryQuestion);
    select.CreateWindow(24, 100, true, SJ("この記録を削除してもよろしいですか？"), -1, -1, -1,
                        true);
    select.CreateYesNo(24, 127, false, 0);
    menu_.RedrawWindows();
    return true;
  }
  if (Cancelled(mask)) {
    // Back would close the record along with the choice, so only the top window is closed here.
    menu_.CloseTopWindow();
    menu_.PopState();
    return true;
  }
  return false;
}

bool CMenuRankings::OnDeleteEntryQuestion(uint32_t mask) {
  if (ListConfirmed(mask)) {
    // Any line but the first declines and returns to the protect or delete choice, which is still
    // open below.
    if (SelectWindowOf(game_).GetCursor() != 0) {
      Back();
      return true;
    }
    IRankingBook& book = host_.GetRankingBook();
    const int index = shared_.boxPage * kPageLines + shared_.boxLine;
    if (book.Remove(index) != 0) {
      ShowErrorBox(SJ("記録を削除できませんでした。"));
      // On failure the player returns to the record: two pops leave both questions, the level
      // takes the delete question with its yes/no, and the last call takes the protect choice.
      menu_.PopState();
      menu_.PopState();
      menu_.CloseTopLevel();
      menu_.CloseTopWindow();
      return true;
    }
    // Four pops lead from the delete question back to the file list's state. Three levels are
    // enough for the windows, because the protect choice shares the record's level.
    for (int i = 0; i < 4; ++i) menu_.PopState();
    for (int i = 0; i < 3; ++i) menu_.CloseTopLevel();
    const size_t file = static_cast<size_t>(shared_.orderPage * kPageLines + shared_.orderLine);
    // The list is opened again, read anew from its first page, only while the removed index is
    // still below the count; otherwise the player stays at the file list.
    if (index < book.GetCount() && file < files_.size()) {
      menu_.PushState(kMenuStateRankingList);
      BuildEntryList(files_[file]);
    }
    return true;
  }
  if (Cancelled(mask)) {
    Back();
    return true;
  }
  return false;
}

bool CMenuRankings::OnState(uint32_t mask) {
  // The state on top of the scene's stack picks the handler, so each opening method must push its
  // state for its keys to arrive here.
  switch (menu_.GetState()) {
    case kMenuStateRankingFiles: return OnFileList(mask);
    case kMenuStateRankingList: return OnEntryList(mask);
    case kMenuStateRankingRecord:
    case kMenuStateReplayScore: return OnRecordView(mask);
    case kMenuStateRunResult: return OnRunResult(mask);
    case kMenuStateProtectEntryQuestion: return OnProtectEntryQuestion(mask);
    case kMenuStateDeleteEntryQuestion: return OnDeleteEntryQuestion(mask);
    default: return false;
  }
}
