// The title family of the menu scene (scenes/menu_title.h).
#include "scenes/menu_title.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>
#include <system_error>

#include "game/game_resource.h"
#include "game/image_ids.h"
#include "game/message_texts.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "game/sound_ids.h"
#include "platform/sjis.h"
#include "scenes/player_name.h"
#include "scenes/save_slot_goals.h"
#include "scenes/scene_host.h"
#include "scenes/scene_menu.h"
#include "shell/app_services.h"
#include "shell/error_log.h"
#include "shell/file.h"
#include "shell/global_config.h"
#include "shell/scene_control.h"
#include "shell/settings_file.h"

using namespace OrlendGameBase;
namespace fs = std::filesystem;

namespace {

// Title menu items, in their order with save data present (without, the first four are
// not shown and the items count from 4).
enum ETitleItem {
  // The values are the line numbers of the title window, so BuildTitleMenu has to append its lines
  // in this order and ConfirmTitleMenu can compare the cursor with them directly.
  kContinue = 0,
  kRename = 1,
  kCopy = 2,
  kDelete = 3,
  kNewData = 4,
  kReplay = 5,
  kRanking = 6,
  kEditDungeon = 7,
  kQuit = 8,
};

// Returns the raw literal; the caller converts it with SJ. The default text serves
// kMenuStateEditSaveList, the one save list state without a case of its own.
const char* HeadingOf(int state) {
  switch (state) {
    case kMenuStateLoadList: return "ロードするデータを選んでください";
    case kMenuStateRenameList: return "名前を変更するデータを選んでください";
    case kMenuStateCopyList: return "コピーするデータを選んでください";
    case kMenuStateDeleteList: return "削除するデータを選んでください";
    case kMenuStateReplaySaveList: return "リプレイを再生するデータを選んでください";
    case kMenuStateReplayPackageList: return "リプレイを作成するデータを選んでください";
    default: return "使用するデータを選んでください";
  }
}

// The states that show the three-per-page list of BuildSaveSlotList. OnState turns pages for them,
// and LeaveList resets the game state for them because building the list loads headers into it. A
// new save list state belongs here as well as in AddTitleMenus.
bool IsSaveListState(int state) {
  return state == kMenuStateLoadList || state == kMenuStateRenameList || state == kMenuStateCopyList ||
         state == kMenuStateDeleteList || state == kMenuStateReplaySaveList || state == kMenuStateReplayPackageList ||
         state == kMenuStateEditSaveList;
}

// The CP932 names of the regular files (or, with folders set, the folders) in a folder.
std::vector<std::string> ListFolder(const std::string& folder, bool folders) {
  std::vector<std::string> names;
  std::error_code ec;
  // A missing or unreadable folder gives an empty list instead of an exception. An error on a
  // single entry does not end the walk, because increment sets ec anew before the condition tests
  // it.
  for (fs::directory_iterator it(ToNativePath(folder), ec), end; !ec && it != end; it.increment(ec)) {
    // is_directory and is_regular_file follow links, so the symlink test is needed to make a link
    // count as neither. The delete functions below work from this list and so leave links alone.
    const bool isFolder = it->is_directory(ec) && !it->is_symlink(ec);
    const bool isFile = it->is_regular_file(ec) && !it->is_symlink(ec);
    if (folders ? isFolder : isFile) names.push_back(sjis::FromUtf8(it->path().filename().string()));
  }
  return names;
}

// Accepts digits alone, without sign or blank, so std::atoi gets a plain number in
// DeleteOrphanRunFolders. A folder such as "edit0003" fails the test and is therefore kept there.
bool IsDecimal(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// ------------------------------------------------------------------ building

void CSceneMenu::AddTitleMenus(SMenuTables& t) {
  t.openers[kMenuKindTitle] = [](CSceneMenu& menu, int) { menu.title_.Open(); };
  // These states share one handler, which looks at the current state itself. The name entry states
  // are pushed by this family too but are not in the list: their keys do not reach OnState through
  // these entries.
  for (int s : {kMenuStateTitleMenu, kMenuStateLoadList, kMenuStateContinueOrGiveUp, kMenuStateGiveUpRunQuestion,
                kMenuStateRenameList, kMenuStateCopyList, kMenuStateCopiedNotice, kMenuStateDeleteList,
                kMenuStateDeleteQuestion, kMenuStateDeletedNotice, kMenuStateNewDataDifficulty, kMenuStateNameNotice,
                kMenuStateReplayMenu, kMenuStateReplaySaveList, kMenuStateReplayFileList, kMenuStateReplayPackageList,
                kMenuStatePendingReplayList, kMenuStateEditSlotList, kMenuStateEditSaveList})
    t.handlers[s] = FamilyEntry(&CSceneMenu::title_, &CMenuTitle::OnState);
}

void CMenuTitle::Open() {
  menu_.UseTitleBackground();
  BuildTitleMenu();
  menu_.PushState(kMenuStateTitleMenu);
}

// Scans the save folder again and rebuilds saveSlots_, which the save lists and SelectSaveSlot
// count through by position. The map is ordered by slot number, so its last key is the highest
// slot in use.
void CMenuTitle::BuildTitleMenu() {
  saveSlots_.clear();
  std::set<int> slots;
  for (const std::string& file : ListFolder("save", false)) {
    // A slot is listed from its header or, when that is missing, from its body.
    int slot = 0;
    std::string name;
    if (!ParseSlotFileName(file, slot, name)) continue;
    // Header and body of one slot fall on the same key and give one entry. If their file names
    // carry different player names, the one read last stays.
    saveSlots_[slot] = name;
    slots.insert(slot);
  }
  DeleteOrphanRunFolders();
  SGlobalConfig& global = GetGlobalConfig();
  // The next number is raised above the highest slot but never lowered: with slots 3 and 7 and a
  // counter of 5 it becomes 8, while a counter of 12 stays. This changes the settings in memory;
  // AdvanceNextSlotNumber writes them.
  if (!saveSlots_.empty() && global.nextRunNumber < saveSlots_.rbegin()->first + 1)
    global.nextRunNumber = saveSlots_.rbegin()->first + 1;

  const bool dungeon = host_.IsSceneAvailable(kSceneGameMain);
  // A line that cannot be used is marked and kept rather than left out, so that the lines after it
  // keep their numbers in ETitleItem.
  const std::string grey = "#n";
  std::string text;
  if (!saveSlots_.empty()) {
    text += (host_.IsSceneAvailable(kSceneGameMain) ? "" : grey) + SJ("冒険の続きから\n");
    text += SJ("データの名前を変える\n");
    text += SJ("データをコピーする\n");
    text += SJ("データを削除する\n");
  }
  text += SJ("新しくデータを作る\n");
  text += (dungeon ? "" : grey) + SJ("リプレイ\n");
  text += SJ("ランキング\n");
  text += (dungeon ? "" : grey) + SJ("エディットダンジョンで遊ぶ\n");
  text += SJ("アプリケーションを終了する\n");
  CSelectWindow& select = SelectWindowOf(game_);
  select.CreateWindow(16, 10, true, text, -1, -1, 0, true);
  select.SetTopWindowIndent(8);
  menu_.RedrawWindows();
}

// Without refresh, opens the heading and the list on the page of the last used save; with refresh,
// replaces just the list. The game state serves as scratch space for the headers and is reset at
// the end, so nothing held in it survives this call.
void CMenuTitle::BuildSaveSlotList(bool refresh) {
  CSelectWindow& select = SelectWindowOf(game_);
  if (!refresh) {
    shared_.boxLine = shared_.boxPage = 0;
    select.CreateWindow(24, 8, true, SJ(HeadingOf(menu_.GetState())), 272, -1, -1, true);
    int k = 0;
    for (const auto& [slot, name] : saveSlots_) {
      if (slot == GetGlobalConfig().lastRunNumber) {
        shared_.boxPage = k / 3;
        shared_.boxLine = k % 3;
        break;
      }
      ++k;
    }
  } else {
    // The list lies on top of the heading, so closing one window leaves the heading standing for
    // the new page.
    select.CloseTopWindow(false, nullptr);
  }
  const int count = static_cast<int>(saveSlots_.size());
  // A page past the end falls back to the first: with 6 saves, page 2 would start at index 6,
  // where there is no entry.
  if (shared_.boxPage * 3 >= count) shared_.boxPage = 0;
  std::string text;
  std::vector<SSaveSlotGoals> slotGoals;
  int shown = 0, k = 0;
  for (const auto& [slot, name] : saveSlots_) {
    if (k++ < shared_.boxPage * 3) continue;
    if (shown == 3) break;
    if (host_.LoadSaveHeader(game_, slot, name, false) != 0) {
      // A header that cannot be read keeps its place in the list, so every entry after it
      // is still the save it shows, and choosing it says the file cannot be read.
      game_.InitNewGame();
      if (menu_.GetState() == kMenuStateReplaySaveList) text += "#n";
      char line[160];
      std::snprintf(line, sizeof line, SJ("　No.%2d  %8s").c_str(), slot, name.c_str());
      text += line;
      // Fills the entry up to three lines, the same number a readable save takes.
      // CreateThreeLineList is given one running text, so a shorter entry would shift those below
      // it.
      text += SJ("\n　\n \n");
      // An empty record keeps slotGoals in step with the rows; the icon loop takes the row's
      // height from the index.
      slotGoals.push_back(SSaveSlotGoals{});
      ++shown;
      continue;
    }
    const bool running = !game_.dungeonName.empty();
    // A replay is played from a run in progress, so in that list a save without one is greyed. In
    // the other lists it stays open to choice.
    if (menu_.GetState() == kMenuStateReplaySaveList && !running) text += "#n";
    char line[160];
    std::snprintf(line, sizeof line, SJ("　No.%2d  %8s %4d回目").c_str(), slot, name.c_str(), game_.replayCounter);
    text += line;
    text += "\n";
    if (running) {
      text += "    " + game_.dungeonName + SJ("　") + ToFullWidthNumber(game_.floor) + SJ("階");
      if (game_.subFloor > 0) text += SJ(" [Ｂ") + ToFullWidthNumber(game_.subFloor) + SJ("階") + "]";
    } else {
      text += SJ("　");
    }
    static const char* const kDifficulty[3] = {"  [ビギナー] ", "  [ノーマル] ", "  [エキスパート] "};
    // A mode outside 0 to 2 is shown as the middle difficulty, which also keeps the index inside
    // the table.
    text += SJ(kDifficulty[game_.flag.mode < 3 ? game_.flag.mode : 1]);
    text += " \n";
    const SSaveSlotGoals goals = titlemenu::ReadSaveSlotGoals(game_.flag);
    text += titlemenu::FormatGoalLine(goals) + "\n";
    slotGoals.push_back(goals);
    ++shown;
  }
  game_.InitNewGame();
  // Can be reached without save data, because the title's edit dungeon line and the replay menu's
  // package line are offered then too.
  if (shown == 0) {
    menu_.PushState(kMenuStateNone);
    return;
  }
  if (shared_.boxLine >= shown) shared_.boxLine = shown - 1;
  select.CreateThreeLineList(32, 36, false, text, 272, 9, shared_.boxLine);
  // One entry is 54 pixels high, so the icons of the three rows start from 76, 130 and 184.
  for (size_t k = 0; k < slotGoals.size(); ++k)
    for (const SGoalIcon& icon : titlemenu::GoalIcons(slotGoals[k], 76 + 54 * static_cast<int>(k)))
      select.AddSprite(image::kIconSheet, icon.x, icon.y, icon.source);
  // Adding 2 before dividing rounds up: 7 saves make 3 pages, 6 make 2.
  menu_.ItemList().DrawPageNumber(304, 36, shared_.boxPage + 1, (count + 2) / 3);
  menu_.RedrawWindows();
}

// Two windows: the choice and, on top of it, the description of the line under the cursor. OnState
// calls this with refresh when the cursor has moved, and then just the description is replaced.
void CMenuTitle::ShowDifficultyMenu(bool refresh) {
  CSelectWindow& select = SelectWindowOf(game_);
  if (!refresh) {
    select.CreateWindow(-1, 82, true, SJ("ビギナー\nノーマル\nエキスパート"), -1, -1, 1, true);
    select.SetTopWindowIndent(8);
    // Matches the starting cursor given to CreateWindow above. OnState compares the two, so a
    // different value here would rebuild the description at once.
    shared_.boxLine = 1;
  } else {
    select.CloseTopWindow(false, nullptr);
  }
  static const char* const kDescriptions[3] = {
      // One description in two literals: the parentheses say the joining is meant.
      ("この手のゲームを初めてプレイする方のために\nチュートリアルと若干の救済要素があります。\n"
       "ダンジョンの内容はノーマルと同じです。\n"),
      "標準のモードです。\n遊び方をご存知の方にお勧めです。",
      "とにかく難しいダンジョンが遊びたい\nという方のためのモードです。\n物語の流れはノーマルと同じです。"};
  const int line = shared_.boxLine < 0 || shared_.boxLine > 2 ? 1 : shared_.boxLine;
  select.CreateWindow(8, 160, false, SJ(kDescriptions[line]), 300, 3, -1, true);
  menu_.RedrawWindows();
}

void CMenuTitle::StartNameEntry() {
  // The entry state goes first because OpenTextEntry reads it to choose the length and the kind of
  // grid. The notice is pushed over it, so that popping the notice leaves the player in the entry.
  menu_.PushState(kMenuStatePlayerNameEntry);
  menu_.OpenTextEntry();
  menu_.PushState(kMenuStateNameNotice);
  // Over the empty name line, above the kana table, so that no row of the table is hidden
  // while the prompt waits for its key.
  SelectWindowOf(game_).CreateWindow(-1, kNamePromptY, true, SJ("ファイル名を入力してください"), -1, -1, -1, true);
  menu_.RedrawWindows();
}

// ------------------------------------------------------------------ save files

int CMenuTitle::SelectSaveSlot(int index) {
  int k = 0;
  for (const auto& [slot, name] : saveSlots_) {
    if (k++ == index) {
      game_.saveSlot = slot;
      game_.playerName = name;
      return 0;
    }
  }
  // With 4 saves, index 4 gives 2 and any other miss, such as 5 or -1, gives 1. The game state is
  // untouched in both cases.
  return index == static_cast<int>(saveSlots_.size()) ? 2 : 1;
}

void CMenuTitle::DeleteSaveFiles(const std::string& bodyPath) {
  // The five characters are the extension, ".main" or ".head". A path with nothing before it is
  // refused, since an empty stem would leave bare extensions as the names to delete.
  if (bodyPath.size() <= 5) return;
  const std::string stem = bodyPath.substr(0, bodyPath.size() - 5);
  std::error_code ec;
  // Files that do not exist are passed over without an error. The rename in FinishTextEntry also
  // comes through here, to drop the old files or to take back the new ones.
  for (const char* ext : {".main", ".head", ".cfg"}) fs::remove(ToNativePath(stem + ext), ec);
}

void CMenuTitle::DeleteRunFolder(int slot) {
  char folder[32];
  // Slot 7 gives "temp\0007". DeleteOrphanRunFolders reads the number back with std::atoi, for
  // which the leading zeros make no difference.
  std::snprintf(folder, sizeof folder, "temp\\%04d", slot);
  const std::string base = std::string(folder) + "\\";
  std::error_code ec;
  for (const std::string& file : ListFolder(folder, false)) fs::remove(ToNativePath(base + file), ec);
  // The folder goes only when it is empty (a sub-folder is never entered).
  fs::remove(ToNativePath(folder), ec);
}

// Returns 1 when there is no "temp" folder and 0 otherwise; a file that could not be removed is
// not reported. Files inside a sub-folder are left, and then the folder itself stays as well.
int CMenuTitle::DeleteOrphanRunFolders() {
  std::error_code ec;
  if (!fs::is_directory(ToNativePath("temp"), ec)) return 1;
  // Slots that still have a header or a body.
  std::set<int> used;
  // The known slots are joined with a fresh scan of the folder. A run folder is kept if either
  // source knows its slot, so a scan that fails does not make the listed saves look orphaned.
  for (const auto& entry : saveSlots_) used.insert(entry.first);
  for (const std::string& file : ListFolder("save", false)) {
    int slot = 0;
    std::string name;
    if (ParseSlotFileName(file, slot, name)) used.insert(slot);
  }
  for (const std::string& name : ListFolder("temp", true)) {
    // Nine digits at most keep the value inside an int for std::atoi: 999999999 still fits, while
    // ten digits might not.
    if (!IsDecimal(name) || name.size() > 9) continue;
    if (used.count(std::atoi(name.c_str())) != 0) continue;
    const std::string folder = "temp\\" + name;
    for (const std::string& file : ListFolder(folder, false)) fs::remove(ToNativePath(folder + "\\" + file), ec);
    fs::remove(ToNativePath(folder), ec);
  }
  return 0;
}

// ------------------------------------------------------------------ the handler

void CMenuTitle::ShowNotice(const std::string& text, int state) {
  // The state given here decides how the notice is closed, since the next key is handled by that
  // state's handler.
  SelectWindowOf(game_).CreateWindow(-1, -1, true, text, -1, -1, -1, true);
  menu_.PushState(state);
  menu_.RedrawWindows();
}

void CMenuTitle::LeaveList() {
  // Tested before PopState, while the state is still that of the list being left. The reset drops
  // the slot, name or header that a refused choice has left in the game state.
  if (IsSaveListState(menu_.GetState())) game_.InitNewGame();
  menu_.CloseTopLevel();
  menu_.PopState();
}

void CMenuTitle::ConfirmTitleMenu(int cursor) {
  // Without save data the window starts at the new data line, so cursor 0 becomes 4, kNewData.
  const int item = saveSlots_.empty() ? cursor + 4 : cursor;
  switch (item) {
    case kContinue:
      // The state is pushed before the list is built, here and in the cases below, because
      // BuildSaveSlotList reads it for the heading and for the greyed lines.
      menu_.PushState(kMenuStateLoadList);
      BuildSaveSlotList(false);
      break;
    case kRename:
      menu_.PushState(kMenuStateRenameList);
      BuildSaveSlotList(false);
      break;
    case kCopy:
      menu_.PushState(kMenuStateCopyList);
      BuildSaveSlotList(false);
      break;
    case kReplay:
      menu_.PushState(kMenuStateReplayMenu);
      ShowReplayMenu();
      break;
    case kDelete:
      menu_.PushState(kMenuStateDeleteList);
      BuildSaveSlotList(false);
      break;
    case kNewData:
      menu_.PushState(kMenuStateNewDataDifficulty);
      ShowDifficultyMenu(false);
      break;
    case kRanking: menu_.OpenRankings(); break;
    case kEditDungeon: OpenEditDungeons(); break;
    case kQuit: menu_.GetSceneControl()->ExitScene(); break;
    default: break;
  }
}

void CMenuTitle::ConfirmLoadList(int cursor) {
  CSelectWindow& select = SelectWindowOf(game_);
  shared_.boxLine = cursor;
  // Building the list has reset the game state, so the slot and name are set again before the
  // header is loaded.
  if (SelectSaveSlot(shared_.boxPage * 3 + shared_.boxLine) != 0) {
    ShowErrorBox(SJ("ファイルが読み込めませんでした。"));
    return;
  }
  if (host_.LoadSaveHeader(game_, game_.saveSlot, game_.playerName, false) != 0) {
    ShowErrorBox(NameFileInMessage(SJ("ファイルが読み込めませんでした。"), host_.GetSaveBodyPath(game_)));
    return;
  }
  // A run counts as resumable with a dungeon name and a floor above 0. Otherwise the name is
  // cleared below, so that a name left with floor 0 is not taken for a run later.
  if (!game_.dungeonName.empty() && game_.floor > 0) {
    select.CreateWindow(-1, -1, true, SJ("ダンジョンの続きから\n冒険を諦めて拠点に戻る"), -1, -1,
                        0, true);
    select.SetTopWindowIndent(8);
    menu_.PushState(kMenuStateContinueOrGiveUp);
    menu_.RedrawWindows();
    return;
  }
  game_.dungeonName.clear();
  menu_.PushState(kMenuStateNone);
}

void CMenuTitle::ConfirmContinueOrGiveUp(int cursor) {
  if (cursor == 0) {
    menu_.PushState(kMenuStateNone);
    return;
  }
  CSelectWindow& select = SelectWindowOf(game_);
  select.CreateWindow(
      32, 64, true,
      SJ("拠点に戻ると倒された扱いとなり\n持ち物やお金はなくなりますが\nよろしいですか？"), -1,
      -1, -1, true);
  select.CreateYesNo(32, 128, false, 0);
  menu_.PushState(kMenuStateGiveUpRunQuestion);
  menu_.RedrawWindows();
}

void CMenuTitle::ConfirmGiveUpRun(int cursor) {
  if (cursor == 0) {
    menu_.GetSceneControl()->GetFactory()->SetParam(1);
    menu_.PushState(kMenuStateNone);
  } else {
    menu_.CloseTopLevel();
    menu_.PopState();
  }
}

void CMenuTitle::ConfirmDeleteList(int cursor) {
  CSelectWindow& select = SelectWindowOf(game_);
  shared_.boxLine = cursor;
  if (SelectSaveSlot(shared_.boxPage * 3 + shared_.boxLine) != 0) {
    ShowErrorBox(SJ("ファイルが読み込めませんでした。"));
    return;
  }
  char question[128];
  std::snprintf(question, sizeof question, "No.%d %s", game_.saveSlot, game_.playerName.c_str());
  select.CreateWindow(64, 64, true, std::string(question) + SJ("を\n削除してもよろしいですか？"),
                      -1, -1, -1, false);
  select.CreateYesNo(64, 114, false, 0);
  // The question already holds its own copy of the name, so the game state can be reset. The
  // choice itself survives in boxPage and boxLine, from which ConfirmDeleteQuestion selects the
  // save again.
  game_.InitNewGame();
  menu_.PushState(kMenuStateDeleteQuestion);
  menu_.RedrawWindows();
}

void CMenuTitle::ConfirmDeleteQuestion(int cursor) {
  if (cursor != 0) {
    menu_.CloseTopLevel();
    menu_.PopState();
    return;
  }
  // Slot and name have to be in the game state before the deletions: the run folder is found by
  // the slot, and the body path is asked for with the game state.
  if (SelectSaveSlot(shared_.boxPage * 3 + shared_.boxLine) != 0) {
    ShowErrorBox(SJ("ファイルが削除できませんでした。"));
    return;
  }
  DeleteRunFolder(game_.saveSlot);
  DeleteSaveFiles(host_.GetSaveBodyPath(game_));
  ShowNotice(SJ("ファイルを削除しました。"), kMenuStateDeletedNotice);
}

void CMenuTitle::ConfirmReplayMenu(int cursor) {
  switch (cursor) {
    case 0:
      menu_.PushState(kMenuStateReplaySaveList);
      BuildSaveSlotList(false);
      break;
    case 1:
      menu_.PushState(kMenuStateReplayFileList);
      BuildReplayFileList(false);
      break;
    case 2:
      menu_.PushState(kMenuStateReplayPackageList);
      BuildSaveSlotList(false);
      break;
    default:
      menu_.PushState(kMenuStatePendingReplayList);
      BuildPendingReplayList();
      break;
  }
}

void CMenuTitle::ConfirmReplaySaveList(int cursor) {
  shared_.boxLine = cursor;
  if (SelectSaveSlot(shared_.boxPage * 3 + shared_.boxLine) != 0) {
    ShowErrorBox(SJ("データが読み込めませんでした"));
    return;
  }
  // No header is read at this point; the game state carries the slot, the name and the replay
  // mode. Saves without a readable run were greyed when the list was built.
  game_.playMode = SGameResource::kPlayModeReplay;
  menu_.PushState(kMenuStateNone);
}

void CMenuTitle::ConfirmReplayFileList(int cursor) {
  shared_.boxLine = cursor;
  const size_t index = static_cast<size_t>(shared_.boxPage * 10 + shared_.boxLine);
  if (index >= fileList_.size()) return;
  if (game_.records->LoadReplay(game_, fileList_[index]) != 0) {
    ShowErrorBox(SJ("リプレイファイルが読み込めませんでした。"));
    return;
  }
  menu_.PushState(kMenuStateNone);
}

void CMenuTitle::ConfirmPendingReplayList(int cursor) {
  const size_t index = static_cast<size_t>(cursor);
  if (index >= fileList_.size()) return;
  // Here fileList_ holds the names from ReadPendingReplays without a folder, whereas
  // BuildReplayFileList fills it with paths that begin with "replay\". That is why the notice adds
  // the folder itself.
  if (game_.records->KeepReplay(fileList_[index]) != 0) {
    ShowErrorBox(SJ("リプレイファイルが保存できませんでした"));
    return;
  }
  ShowNotice(ShownPath("replay\\" + fileList_[index]) + SJ("\nに保存しました。"),
             kMenuStatePendingReplayKeptNotice);
}

void CMenuTitle::ConfirmEditSlotList(int cursor) {
  // Zero means that the slot's header is now loaded in the game state. With another result the
  // slot number is remembered, and a save is chosen to be copied into it by CopyIntoEditSlot.
  if (CheckEditSlot(cursor) == 0) {
    // The title scene loads the slot and continues its run.
    menu_.GetSceneControl()->GetFactory()->SetParam(10);
    menu_.PushState(kMenuStateNone);
    return;
  }
  editSlot_ = cursor;
  menu_.PushState(kMenuStateEditSaveList);
  BuildSaveSlotList(false);
}

bool CMenuTitle::TitleConfirm(int cursor) {
  switch (menu_.GetState()) {
    case kMenuStateTitleMenu: ConfirmTitleMenu(cursor); break;
    case kMenuStateLoadList: ConfirmLoadList(cursor); break;
    case kMenuStateContinueOrGiveUp: ConfirmContinueOrGiveUp(cursor); break;
    case kMenuStateGiveUpRunQuestion: ConfirmGiveUpRun(cursor); break;
    case kMenuStateRenameList:
      // The line is stored for later: FinishTextEntry finds the save to rename from boxPage and
      // boxLine once the new name is typed.
      shared_.boxLine = cursor;
      menu_.PushState(kMenuStateRenameEntry);
      menu_.OpenTextEntry();
      break;
    case kMenuStateDeleteList: ConfirmDeleteList(cursor); break;
    case kMenuStateDeleteQuestion: ConfirmDeleteQuestion(cursor); break;
    case kMenuStateNewDataDifficulty:
      // Kept while the name is typed. The new save data is created, with its mode, when the entry
      // is finished.
      chosenDifficulty_ = cursor;
      StartNameEntry();
      break;
    case kMenuStateCopyList:
      shared_.boxLine = cursor;
      CopySaveData();
      break;
    case kMenuStateReplayMenu: ConfirmReplayMenu(cursor); break;
    case kMenuStateReplaySaveList: ConfirmReplaySaveList(cursor); break;
    case kMenuStateReplayFileList: ConfirmReplayFileList(cursor); break;
    case kMenuStateReplayPackageList:
      shared_.boxLine = cursor;
      MakeReplayFromSave();
      break;
    case kMenuStateEditSlotList: ConfirmEditSlotList(cursor); break;
    case kMenuStateEditSaveList:
      shared_.boxLine = cursor;
      CopyIntoEditSlot();
      break;
    case kMenuStatePendingReplayList: ConfirmPendingReplayList(cursor); break;
    default: break;
  }
  // Every answer is taken, even one that opens nothing.
  return true;
}

// The order matters: notices take their key first, then come dropped files, page turns and the
// moving description, and confirm and cancel last. Returns true when the call has been dealt with,
// and false when nothing here took the keys.
bool CMenuTitle::OnState(uint32_t mask) {
  CSelectWindow& select = SelectWindowOf(game_);
  // Notices closed by any button.
  if (menu_.GetState() == kMenuStateCopiedNotice || menu_.GetState() == kMenuStateDeletedNotice) {
    if (!mask) return true;
    game_.InitNewGame();
    menu_.PushState(kMenuStateNone);
    return true;
  }
  if (menu_.GetState() == kMenuStateNameNotice) {
    if (!mask) return true;
    // Closes the prompt and uncovers the name entry pushed below it by StartNameEntry. The key
    // that closes it types nothing.
    menu_.CloseTopWindow();
    menu_.PopState();
    return true;
  }
  // Asked on each call in this state, with or without a key, since a drop arrives without one.
  if (menu_.GetState() == kMenuStateReplayMenu && TakeDroppedReplay()) return true;
  // The empty list is left out because it has 0 pages, and the modulo below would divide by zero.
  if (menu_.GetState() == kMenuStateReplayFileList && (mask & (CSceneMenu::kLeft | CSceneMenu::kRight)) &&
      !fileList_.empty()) {
    const int pages = (static_cast<int>(fileList_.size()) + 9) / 10;
    // The pages wrap round: with 3 pages, left from page 0 gives (0 + 2) % 3 = 2 and right from
    // page 2 gives 0. With a single page the result is the same page, and nothing is redrawn or
    // played.
    const int page = (mask & CSceneMenu::kLeft) ? (shared_.boxPage + pages - 1) % pages : (shared_.boxPage + 1) % pages;
    if (page != shared_.boxPage) {
      menu_.PlaySE(se::kCursorMoved);
      shared_.boxPage = page;
      shared_.boxLine = select.GetCursor() < 0 ? 0 : select.GetCursor();
      BuildReplayFileList(true);
    }
    return true;
  }
  // Falls through instead of returning, so a confirm in the same call is still handled. boxLine
  // holds the line whose description is on screen.
  if (menu_.GetState() == kMenuStateNewDataDifficulty && select.GetCursor() != shared_.boxLine &&
      select.GetCursor() >= 0) {
    shared_.boxLine = select.GetCursor();
    ShowDifficultyMenu(true);
  }
  if (IsSaveListState(menu_.GetState()) && (mask & (CSceneMenu::kLeft | CSceneMenu::kRight))) {
    const int pages = (static_cast<int>(saveSlots_.size()) + 2) / 3;
    const int page = (mask & CSceneMenu::kLeft) ? (shared_.boxPage + pages - 1) % pages : (shared_.boxPage + 1) % pages;
    if (page != shared_.boxPage) {
      menu_.PlaySE(se::kCursorMoved);
      shared_.boxPage = page;
      shared_.boxLine = select.GetCursor() < 0 ? 0 : select.GetCursor();
      BuildSaveSlotList(true);
    }
    return true;
  }
  if (mask & CSceneMenu::kConfirm) {
    const int cursor = select.GetCursor();
    const auto& windows = select.Windows();
    // A greyed line, or no cursor at all, swallows the confirm without a sound.
    if (cursor < 0 || !select.IsCursorItemSelectable()) return true;
    // A yes/no question answers nothing until its cursor is placed.
    if (!windows.empty() && windows.back().type == kWindowYesNo &&
        cursor >= static_cast<int>(windows.back().items.size()))
      return true;
    menu_.PlaySE(se::kConfirm);
    return TitleConfirm(cursor);
  }
  if (mask & CSceneMenu::kCancel) {
    // There is no menu below the title to go back to, so the key is taken and nothing closes.
    if (menu_.GetState() == kMenuStateTitleMenu) return true;
    menu_.PlaySE(se::kCancel);
    LeaveList();
    return true;
  }
  return false;
}

// ------------------------------------------------------------------ copies and replays

void CMenuTitle::AdvanceNextSlotNumber() {
  // Callers read nextRunNumber for their new slot first and call this afterwards. The number is
  // written at once, before the save itself, so a save that fails still uses it up. A failed write
  // is logged and the count in memory stays advanced.
  SGlobalConfig& global = GetGlobalConfig();
  if (global.FilePath.empty()) global.FilePath = "save\\main.cfg";
  ++global.nextRunNumber;
  if (global.Save() != 0) LogFailure("the global settings could not be written");
}

void CMenuTitle::CopySaveData() {
  // The full save is loaded, not just its header, because it is written out again below.
  // SelectSaveSlot has to come first: LoadSave works from the slot and name it sets.
  if (SelectSaveSlot(shared_.boxPage * 3 + shared_.boxLine) != 0 || host_.LoadSave(game_) != 0) {
    ShowErrorBox(NameFileInMessage(SJ("ファイルがコピーできませんでした。"), host_.GetSaveBodyPath(game_)));
    game_.InitNewGame();
    return;
  }
  // With the new number in the game state, the save below goes to the new slot and leaves the
  // source's files as they are.
  game_.saveSlot = GetGlobalConfig().nextRunNumber;
  AdvanceNextSlotNumber();
  if (!game_.dungeonName.empty()) {
    // A run in progress ends in the copy as a defeat; the source keeps its run.
    ICharacter& heroine = game_.GetPlayer();
    // The change is the negative of the present value, -35 at 35 HP. It comes before ReturnToBase,
    // so the return takes place with the heroine already down.
    heroine.AddHP(-heroine.GetHP(), game_);
    game_.ReturnToBase();
  }
  game_.dungeonName.clear();
  const int saved = game_.Save();
  game_.InitNewGame();
  // The state is still the copy list, so the player can choose again.
  if (saved != 0) return;  // the failure has shown itself
  ShowNotice(SJ("ファイルをコピーしました。"), kMenuStateCopiedNotice);
}

void CMenuTitle::ShowReplayMenu() {
  // Only files dropped while this menu is open are taken, never one dropped earlier.
  if (IAppServices* app = GetAppServices()) app->SetDroppedFiles({});
  CSelectWindow& select = SelectWindowOf(game_);
  // The first line is greyed without save data but stays in place, which keeps the line numbers
  // that ConfirmReplayMenu switches on.
  std::string text = saveSlots_.empty() ? "#n" : "";
  text += SJ("データから再生\nファイルから再生\n中断データからリプレイファイルを作成\n直近の冒険のリプレイデータを保存する");
  select.CreateWindow(-1, 72, true, text, 288, -1, 0, true);
  select.SetTopWindowIndent(8);
  select.CreateWindow(-1, 152, false, SJ("(リプレイデータをドラッグ＆ドロップすると\n再生します)"), 288, -1, -1, true);
  menu_.RedrawWindows();
}

void CMenuTitle::BuildReplayFileList(bool refresh) {
  CSelectWindow& select = SelectWindowOf(game_);
  // The folder is read when the list opens; a page turn works from the stored lists. fileList_ and
  // fileLabels_ are filled together, so one index serves both.
  if (!refresh) {
    shared_.boxPage = shared_.boxLine = 0;
    fileList_.clear();
    fileLabels_.clear();
    std::vector<std::string> names;
    // The length test leaves out a file named just ".rpl", which would have an empty label. The
    // comparison is exact, so ".RPL" is not listed.
    for (const std::string& name : ListFolder("replay", false))
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".rpl") == 0) names.push_back(name);
    for (const std::string& name : names) {
      const std::string path = "replay\\" + name;
      fileList_.push_back(path);
      std::string label = name;
      // Removes each occurrence, not just the last: "a.rpl.rpl" is shown as "a". The path in
      // fileList_ keeps the full name for loading.
      for (size_t at; (at = label.find(".rpl")) != std::string::npos;) label.erase(at, 4);
      // The file's last-write time in local time, as the player's file browser shows it.
      std::tm local{};
      struct stat st {};
      if (::stat(ToNativePath(path).c_str(), &st) == 0) localtime_r(&st.st_mtime, &local);
      char stamp[64];
      // The tm fields count years from 1900 and months from 0, so 124 and 4 are shown as 2024/05.
      std::snprintf(stamp, sizeof stamp, " (%d/%02d/%02d %02d:%02d:%02d)", local.tm_year + 1900, local.tm_mon + 1,
                    local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
      fileLabels_.push_back(label + stamp);
    }
    // Just the message is shown, without a heading or a list. The state stays on the file list,
    // where OnState skips page turning as long as fileList_ is empty.
    if (fileList_.empty()) {
      select.CreateWindow(-1, -1, true, SJ("リプレイファイルがありません"), -1, -1, -1, true);
      menu_.RedrawWindows();
      return;
    }
    select.CreateWindow(24, 8, true, SJ("再生するリプレイファイルを選んでください"), 272, -1, -1, true);
  } else {
    select.CloseTopWindow(false, nullptr);
  }
  std::string text;
  int lines = 0;
  for (size_t i = static_cast<size_t>(shared_.boxPage) * 10; i < fileLabels_.size() && lines < 10; ++i, ++lines)
    text += fileLabels_[i] + "\n";
  if (shared_.boxLine >= lines) shared_.boxLine = lines > 0 ? lines - 1 : 0;
  select.CreateWindow(4, 36, false, text, 312, 10, shared_.boxLine, false);
  select.SetTopWindowFont(false);
  select.SetTopWindowIndent(8);
  menu_.ItemList().DrawPageNumber(312, 36, shared_.boxPage + 1, (static_cast<int>(fileList_.size()) + 9) / 10);
  menu_.RedrawWindows();
}

void CMenuTitle::BuildPendingReplayList() {
  fileList_.clear();
  std::string text;
  for (const auto& [file, description] : game_.records->ReadPendingReplays()) {
    fileList_.push_back(file);
    // A replay without a description is shown by its file name, so each line still matches its
    // index in fileList_.
    text += (description.empty() ? file : description) + "\n";
  }
  // The message is a greyed line and has no entry in fileList_, so ConfirmPendingReplayList also
  // turns it down by its index check.
  if (fileList_.empty()) text = SJ("#nリプレイデータがありません");
  CSelectWindow& select = SelectWindowOf(game_);
  select.CreateWindow(-1, -1, true, text, -1, -1, 0, true);
  select.SetTopWindowIndent(8);
  menu_.RedrawWindows();
}

void CMenuTitle::MakeReplayFromSave() {
  if (SelectSaveSlot(shared_.boxPage * 3 + shared_.boxLine) != 0 ||
      host_.LoadSaveHeader(game_, game_.saveSlot, game_.playerName, false) != 0) {
    ShowErrorBox(NameFileInMessage(SJ("データがロードできませんでした。"), host_.GetSaveBodyPath(game_)));
    game_.InitNewGame();
    return;
  }
  // The header loaded above tells the recorder which save to take. A result of 1 means that the
  // data could not be loaded, and other nonzero results that the file could not be made. Each
  // failure resets the game state and leaves the list open.
  const int made = game_.records->MakeReplayFromSave(game_);
  if (made == 1) {
    ShowErrorBox(SJ("データがロードできませんでした。"));
    game_.InitNewGame();
    return;
  }
  if (made != 0) {
    ShowErrorBox(SJ("リプレイファイルが作成できませんでした。"));
    game_.InitNewGame();
    return;
  }
  // The package is made in the temporary folder and kept in "replay", where it now lies.
  const std::string text = ShownPath("replay\\" + host_.GetReplayFileName(game_, false)) + SJ("\nに作成しました。");
  // The text is finished before this reset, because the replay's file name is worked out from the
  // game state.
  game_.InitNewGame();
  menu_.CloseTopLevel();
  menu_.PushState(kMenuStateReplayMadeNotice);
  SelectWindowOf(game_).CreateWindow(48, 100, true, text, -1, -1, -1, true);
  menu_.RedrawWindows();
}

bool CMenuTitle::TakeDroppedReplay() {
  IAppServices* app = GetAppServices();
  if (!app || app->GetDroppedFiles().empty()) return false;
  const std::vector<std::string> files = app->GetDroppedFiles();
  // The list is copied and then cleared before the file is tried. Otherwise a file that fails to
  // load would be taken up again on the next call, with its error box each time.
  app->SetDroppedFiles({});
  if (files.size() > 1) {
    ShowErrorBox(SJ("複数のファイルは読み込めません"));
    return true;
  }
  if (game_.records->LoadReplay(game_, files.front()) != 0) {
    ShowErrorBox(SJ("リプレイファイルが読み込めませんでした"));
    return true;
  }
  menu_.PushState(kMenuStateNone);
  return true;
}

// ------------------------------------------------------------------ edit dungeons

namespace {

// The slots are numbered 0 to 4 and listed in that order, two lines to an entry, so the cursor of
// the list is the slot number.
constexpr int kEditSlotCount = 5;

// The first floor's log of the slot's run folder: a run was started there and not ended
// (the end of a run packs the folder away).
std::string EditRunLogPath(int slot) {
  // Slot 3 gives "temp\edit0003\000100.act", 24 characters, well inside the buffer.
  char path[40];
  std::snprintf(path, sizeof path, "temp\\edit%04d\\000100.act", slot);
  return path;
}

// The file is opened rather than just looked for, so one that exists but cannot be read counts as
// missing.
bool OpensForReading(const std::string& path) {
  std::FILE* file = std::fopen(ToNativePath(path).c_str(), "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

}  // namespace

int CMenuTitle::CheckEditSlot(int slot) {
  // Results: 1 without a log, 2 when the header cannot be read, 3 when it names no dungeon, and 0
  // for a run to resume. On 0 the header stays loaded in the game state for the caller.
  if (!OpensForReading(EditRunLogPath(slot))) {
    game_.InitNewGame();
    return 1;
  }
  if (host_.LoadSaveHeader(game_, slot, std::string(), true) != 0) return 2;
  return game_.dungeonName.empty() ? 3 : 0;
}

std::string CMenuTitle::BuildEditSlotList() {
  std::string text;
  bool resumable = false;
  for (int slot = 0; slot < kEditSlotCount; ++slot) {
    text += ToFullWidthNumber(slot) + SJ("：");
    // The same three conditions as in CheckEditSlot, so a slot offered for loading here is also
    // accepted when it is chosen.
    if (OpensForReading(EditRunLogPath(slot)) && host_.LoadSaveHeader(game_, slot, std::string(), true) == 0 &&
        !game_.dungeonName.empty()) {
      resumable = true;
      const auto& t = game_.saveTime;
      char stamp[64];
      std::snprintf(stamp, sizeof stamp, SJ("　(%d/%02d/%02d %02d:%02d:%02d)").c_str(), t[0], t[1], t[2], t[3], t[4],
                    t[5]);
      text += game_.dungeonName + SJ("をロード\n") + stamp + "\n";
    } else {
      // The second line holds a single blank, so that a free slot takes two lines like an occupied
      // one.
      text += SJ("新たに始める\n \n");
    }
  }
  game_.InitNewGame();
  // The empty string tells OpenEditDungeons that there is nothing to resume, and the slot question
  // is skipped.
  return resumable ? text : std::string();
}

void CMenuTitle::OpenEditDungeons() {
  const std::string slots = BuildEditSlotList();
  if (slots.empty()) {
    // No slot holds a run to resume: the first one takes the new run.
    editSlot_ = 0;
    menu_.PushState(kMenuStateEditSaveList);
    BuildSaveSlotList(false);
    return;
  }
  CSelectWindow& select = SelectWindowOf(game_);
  select.CreateTwoLineList(-1, -1, true, slots, 280, -1, 0);
  select.SetTopWindowIndent(8);
  menu_.PushState(kMenuStateEditSlotList);
  menu_.RedrawWindows();
}

void CMenuTitle::CopyIntoEditSlot() {
  if (SelectSaveSlot(shared_.boxPage * 3 + shared_.boxLine) != 0) {
    ShowErrorBox(SJ("ファイルがコピーできませんでした。"));
    return;
  }
  // Cleared so that LoadSave looks for the ordinary save and not for an edit slot's file; the flag
  // is set once the load is done.
  game_.editDungeon = 0;
  if (host_.LoadSave(game_) != 0) {
    ShowErrorBox(SJ("ファイルがコピーできませんでした。"));
    game_.InitNewGame();
    return;
  }
  // Called while the game state still carries the slot number of the source save. After the lines
  // below it stands for the edit slot.
  host_.LoadItemDictionary(game_);
  // From here on the game state is the edit slot's: its files are "save\edit%04d".
  game_.editDungeon = 1;
  game_.saveSlot = editSlot_;
  // Writes the copy under the edit slot, so the chosen save keeps its own files unchanged.
  if (host_.WriteSnapshotSave(game_) != 0) {
    ShowErrorBox(SJ("セーブデータの保存に失敗しました。"));
    game_.InitNewGame();
    return;
  }
  // The game state is not reset on this path: the dungeon list goes on with the copied data.
  menu_.OpenDungeonList();
}
