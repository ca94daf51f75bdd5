// Menu family of the menu scene: the camp menu, dungeon choice and entry, play settings and
// suspending a run.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

#include "items/item_control.h"
#include "characters/monster_definition.h"
#include "game/command_kinds.h"
#include "game/game_resource.h"
#include "game/message_texts.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "game/sound_ids.h"
#include "game/story_flags.h"
#include "platform/sjis.h"
#include "scenes/dungeon_entry_rules.h"
#include "scenes/scene_host.h"
#include "scenes/scene_menu.h"
#include "shell/error_log.h"
#include "shell/file.h"
#include "shell/scene_control.h"
#include "tables/dungeon_header_data.h"
#include "tables/dungeon_tables.h"
#include "tables/item_categories.h"
#include "tables/no_id.h"
#include "turn/position_records.h"

using namespace OrlendGameBase;
namespace fs = std::filesystem;

namespace {

// The row count is also built into other places: the description window at y 126 assumes five rows
// of 18 pixels above it, and OnDungeonSelectState rounds its page count up with a literal 4.
// Changing this value means changing those too.
constexpr int kEntriesPerPage = 5;
constexpr int kNameBytes = 32;
// 28 leaves room for the three dots and for one character that straddles the cut. With a lead byte
// at index 27 the cut lands at 29, and 29 + 3 is exactly kNameBytes.
constexpr int kShortNameBytes = 28;

// The name cut for the list: at most 32 bytes, else the first 28 (a double-byte character
// kept whole) and "...".
std::string ListName(const std::string& name) {
  // Sizes are counted in bytes, so a leading "#n" code uses up two of the 32.
  if (name.size() <= static_cast<size_t>(kNameBytes)) return name;
  size_t cut = 0;
  while (cut < static_cast<size_t>(kShortNameBytes)) cut += sjis::IsLeadByte(static_cast<unsigned char>(name[cut])) ? 2 : 1;
  return name.substr(0, std::min(cut, name.size())) + "...";
}

// Flattens the bag for the entry rules: each carried item counts once, and a pot adds its contents
// on top. A bag with a sword and a pot holding three herbs gives five categories and a count of 5.
// A pot lying inside a pot is counted but not opened.
entry::SBagView BagView(const SGameResource& game) {
  entry::SBagView view;
  for (uint16_t item : game.bag) {
    if (item == kNoId) continue;
    view.categories.push_back(game.items->GetCategory(item));
    if (game.items->GetCategory(item) != item_category::kPot) continue;
    for (int slot = 0; slot < 10; ++slot) {
      const uint16_t content = game.items->GetContent(item, slot);
      // The first empty slot ends the pot, so contents are taken to be packed from slot 0 without
      // gaps.
      if (content == kNoId) break;
      view.categories.push_back(game.items->GetCategory(content));
    }
  }
  view.count = static_cast<int>(view.categories.size());
  return view;
}

// Why an edit dungeon cannot be played, for its line in the list: empty when its tables can
// be read; "-" when nothing there is a dungeon at all (no header table and no pack with
// content), which is left out of the list as before. A damaged pack (its header, its
// count or its records broken) shows as a pack whose tables are not found.
std::string EditDungeonProblem(const std::string& name) {
  // Built once and used only for the table file names, which are the same for every dungeon.
  static const SDungeonTables names;
  const std::string folder = std::string(SDungeonData::kUserFolder) + name + "\\";
  CFile file;
  std::string missing;
  // An unreadable table ends the search at once and is reported by name. A table that is not found
  // is only remembered, and only for the header and the floor table; other tables may be absent
  // without making the dungeon unplayable. Of those two, the first in table order is kept.
  for (int t = 0; t < SDungeonTables::kCount; ++t) {
    const std::string table = names.Table(t).GetFileName();
    const int code = file.Read(folder + table);
    file.Close();
    if (code == 0) continue;
    // Found but not readable (past the pack's end, bad coding, an I/O error).
    if (code != kFileReadNotFound) return table;
    // Without these a run would start in an empty room.
    if ((t == SDungeonTables::kHeader || t == SDungeonTables::kFloor) && missing.empty()) missing = table;
  }
  // This returns the empty string when nothing needed is missing, or the floor table's name when
  // the header was found. Only a missing header goes on to the pack test, because then the name
  // may not belong to a dungeon at all.
  if (missing != names.Table(SDungeonTables::kHeader).GetFileName()) return missing;
  // With ec, file_size reports an absent pack as an error instead of throwing. For a name "abc"
  // without a header, a pack of 2000 bytes gives "abc.dat", while an absent or zero-length pack
  // gives "-".
  std::error_code ec;
  const auto packSize = fs::file_size(ToNativePath(std::string(SDungeonData::kUserFolder) + name + ".dat"), ec);
  return !ec && packSize > 0 ? name + ".dat" : std::string("-");
}

}  // namespace

// Fills this family's places in the scene's tables. Openers are found by menu kind and start a
// menu; handlers are found by state and receive the key mask; choices receive the cursor line of a
// question. Several states share one handler, which then tells them apart with GetState, so a
// state added to a list here also needs its branch there.
void CSceneMenu::AddCampMenus(SMenuTables& t) {
  // The family's entries call it through the scene.
  constexpr auto camp = &CSceneMenu::camp_;
  t.openers[kMenuKindCamp] = FamilyEntry(camp, &CMenuCamp::OpenCampMenu);
  t.openers[kMenuKindCampYesNo] = FamilyEntry(camp, &CMenuCamp::OpenCampYesNo);
  for (int s : {kMenuStateCampMenu, kMenuStateCompanionChoice})
    t.handlers[s] = FamilyEntry(camp, &CMenuCamp::OnCampMenuState);
  for (int s : {kMenuStateDungeonList, kMenuStateAllySelection, kMenuStatePlayerSelection})
    t.handlers[s] = FamilyEntry(camp, &CMenuCamp::OnDungeonSelectState);
  for (int s : {kMenuStateDungeonEntryMenu, kMenuStateDungeonEntryQuestion, kMenuStateTrainingEntryQuestion})
    t.handlers[s] = FamilyEntry(camp, &CMenuCamp::OnDungeonEntryState);
  for (int s : {kMenuStateDungeonDescription, kMenuStateChallengeRecords})
    t.handlers[s] = FamilyEntry(camp, &CMenuCamp::OnDungeonInfoState);
  for (int s : {kMenuStateSpellCircleList, kMenuStateMessageHistory})
    t.handlers[s] = FamilyEntry(camp, &CMenuCamp::OnScrollTextState);
  t.handlers[kMenuStateAutoTurnSetting] = FamilyEntry(camp, &CMenuCamp::OnAutoTurnSettingState);
  t.handlers[kMenuStateTriggerModeSetting] = FamilyEntry(camp, &CMenuCamp::OnTriggerModeSettingState);
  t.handlers[kMenuStateCancelOnly] = FamilyEntry(camp, &CMenuCamp::OnCancelOnlyState);
  for (int s : {kMenuStateSpare60, kMenuStateSpare61, kMenuStateSpare62, kMenuStateSpare65})
    t.handlers[s] = FamilyEntry(camp, &CMenuCamp::OnNoActionState);
  t.handlers[kMenuStatePasswordList] = FamilyEntry(camp, &CMenuCamp::OnPasswordListState);
  // These three states go through the scene's common choice handler, so they need an entry in the
  // choices table as well. That entry is the function that gets the chosen line.
  for (int s : {kMenuStateSaveQuestion, kMenuStateSaveAndQuitQuestion, kMenuStateDifficultyChoice})
    t.handlers[s] = &CSceneMenu::OnChoiceState;
  t.choices[kMenuStateSaveQuestion] = FamilyEntry(camp, &CMenuCamp::ConfirmSaveQuestion);
  t.choices[kMenuStateSaveAndQuitQuestion] = FamilyEntry(camp, &CMenuCamp::ConfirmSaveQuestion);
  t.choices[kMenuStateDifficultyChoice] = FamilyEntry(camp, &CMenuCamp::ConfirmDifficulty);
}

// ------------------------------------------------------------------ camp menu

void CMenuCamp::OpenCampMenu(int /*kind*/) {
  // The state is pushed before the window is built, the order most openers here follow. The menu
  // starts with the cursor on its first line.
  shared_.campBackground = true;
  menu_.PushState(kMenuStateCampMenu);
  BuildCampMenu(0);
}

void CMenuCamp::OpenCampYesNo(int /*kind*/) {
  shared_.campBackground = true;
  shared_.guards[5] = true;
  SelectWindowOf(game_).CreateYesNo(16, 100, true, 0);
  menu_.PushState(kMenuStateYesNo);
}

// Builds the menu text whose line order OnCampMenuState relies on. With player choice there are
// eight lines, 0 to 7; without it the player and difficulty lines drop out and the two save lines
// move up from 6 and 7 to 4 and 5. A line added or moved here must be matched in that switch.
void CMenuCamp::BuildCampMenu(int cursor) {
  const bool choice = story::PlayerChoiceEnabled(game_.flag);
  std::string text = SJ("ダンジョンへ向かう\n持ち物の確認\n倉庫に入る\n");
  // The "#n" code greys the line that follows it, here the message history when there is nothing
  // to show. The confirm branch asks IsCursorItemSelectable before it acts on a line.
  if (MessageWindowOf(game_).History().empty()) text += "#n";
  text += SJ("メッセージ履歴表示\n");
  if (choice) text += SJ("プレイヤー変更\nゲーム難易度を変更する\n");
  text += SJ("セーブ\nセーブして中断");
  CSelectWindow& select = SelectWindowOf(game_);
  select.CreateWindow(16, 32, true, text, 200, -1, cursor, true);
  select.SetTopWindowIndent(8);
  if (choice)
    select.CreateWindow(16, 192, false, SJ("プレイヤー：") + GetCompanionName(game_.playerCharacter), -1, -1, -1, true);
  // Back in the camp menu no dungeon row is chosen. The paths that open the list set the cursor to
  // 0 again before building it.
  dungeonCursor_ = -1;
  menu_.RedrawWindows();
}

// Serves both the camp menu and the character window opened from it. The result tells whether the
// keys were used: confirm on a greyed camp line does nothing and plays no sound, yet still answers
// true.
bool CMenuCamp::OnCampMenuState(uint32_t mask) {
  CSelectWindow& select = SelectWindowOf(game_);
  if (menu_.GetState() == kMenuStateCompanionChoice) {
    if ((mask & CSceneMenu::kConfirm) && select.IsCursorItemSelectable()) {
      menu_.PlaySE(se::kConfirm);
      // The window lists codes 0 to 3 in order, so the cursor line is the character code itself.
      // kMenuStateNone then ends the menu instead of going back to the camp lines.
      game_.playerCharacter = static_cast<uint8_t>(select.GetCursor());
      menu_.PushState(kMenuStateNone);
      return true;
    }
    if (mask & CSceneMenu::kCancel) {
      menu_.PlaySE(se::kCancel);
      menu_.PopState();
      menu_.CloseTopWindow();
      return true;
    }
    return false;
  }
  // The camp menu cannot be closed: only confirm acts.
  if (!(mask & CSceneMenu::kConfirm)) return false;
  if (select.GetCursor() < 0 || !select.IsCursorItemSelectable()) return true;
  menu_.PlaySE(se::kConfirm);
  int item = select.GetCursor();
  // Maps the short menu onto the numbering of the full one. Without player choice the save line is
  // row 4 and becomes case 6, and row 5 becomes case 7; rows 0 to 3 are the same in both.
  if (item > 3 && !story::PlayerChoiceEnabled(game_.flag)) item += 2;
  switch (item) {
    case 0:
      menu_.PushState(kMenuStateDungeonList);
      dungeonCursor_ = 0;
      // Emptying the headers is what makes BuildDungeonList read the dungeons again; with entries
      // left in place it would show the earlier list.
      dungeonHeaders_.clear();
      dungeonNames_.clear();
      BuildDungeonList(false);
      break;
    case 1:
      menu_.PushState(kMenuStateBagList);
      menu_.ItemList().ShowItemList(kNoId, false, false);
      shared_.markedRows.clear();
      shared_.priceMode = 0;
      menu_.ItemList().UpdateBagPrices();
      break;
    case 2:
      // The menu ends and the choice travels in the scene factory's parameter: 0 for the storage
      // here, while OnDungeonEntryState sets 1, -1 or 10 for the kinds of run. The parameter has
      // to be set before the state that ends the menu.
      menu_.GetSceneControl()->GetFactory()->SetParam(0);
      menu_.PushState(kMenuStateNone);
      break;
    case 3:
      // The state must be in place before BuildScrollText, because ScrollTextLines decides by it
      // whether to show the history or the spell circles.
      menu_.PushState(kMenuStateMessageHistory);
      // Starts at the newest ten messages: with 37 in the history the top line is 27. With fewer
      // than ten the difference is negative and is raised to 0.
      historyTop_ = std::max(0, static_cast<int>(MessageWindowOf(game_).History().size()) - 10);
      BuildScrollText(false);
      break;
    case 4: {
      menu_.PushState(kMenuStateCompanionChoice);
      std::string text;
      // The "#g" code marks the character now in use, and the cursor starts on the same line.
      for (int code = 0; code < 4; ++code)
        text += (code == game_.playerCharacter ? "#g" : "") + GetCompanionName(code) + "\n";
      select.CreateWindow(-1, -1, true, text, -1, -1, game_.playerCharacter, true);
      select.SetTopWindowIndent(8);
      menu_.RedrawWindows();
      break;
    }
    case 5: {
      menu_.PushState(kMenuStateDifficultyChoice);
      std::string text = std::string(game_.flag.mode == 1 ? "#g" : "") + SJ("ノーマル\n") +
                         (game_.flag.mode == 2 ? "#g" : "") + SJ("エキスパート");
      select.CreateWindow(32, 60, true, text, -1, -1, 0, true);
      select.SetTopWindowIndent(8);
      select.CreateWindow(32, 108, false, SJ("※ビギナーモードには\n　変更できません"), -1, -1, -1, true);
      menu_.RedrawWindows();
      break;
    }
    case 6:
      menu_.PushState(kMenuStateSaveQuestion);
      select.CreateWindow(32, 78, true, SJ("現在の状況を\nファイルに保存してよろしいですか？"), -1, -1, -1, true);
      select.CreateYesNo(32, 126, false, 0);
      menu_.RedrawWindows();
      break;
    case 7:
      menu_.PushState(kMenuStateSaveAndQuitQuestion);
      select.CreateWindow(32, 60, true, SJ("現在の状況をファイルに保存して\nタイトル画面に戻ります。\nよろしいですか？"), -1,
                          -1, -1, true);
      select.CreateYesNo(32, 126, false, 0);
      menu_.RedrawWindows();
      break;
    default:
      break;
  }
  return true;
}

void CMenuCamp::ConfirmSaveQuestion(int cursor) {
  if (cursor != 0) {
    menu_.CloseTopLevel();
    menu_.PopState();
    return;
  }
  // Chosen before PopState, since afterwards GetState would no longer tell which of the two
  // questions was answered. The two notice states differ so that what follows the notice can
  // differ.
  const int next = menu_.GetState() == kMenuStateSaveQuestion ? kMenuStateSavedNotice : kMenuStateSavedAndQuitNotice;
  if (game_.Save() != 0) LogFailure("the save of slot %d failed", game_.saveSlot);
  menu_.CloseTopLevel();
  menu_.PopState();
  menu_.PushState(next);
  SelectWindowOf(game_).CreateWindow(32, 100, true, SJ("セーブしました。"), -1, -1, -1, true);
  menu_.RedrawWindows();
}

// The line decides both the stored mode and the notice. The choice state is popped before the
// notice state is pushed, so leaving the notice does not lead back to the difficulty choice.
void CMenuCamp::ConfirmDifficulty(int cursor) {
  game_.flag.mode = cursor == 0 ? 1 : 2;
  const char* text = cursor == 0 ? "ノーマルモードに変更しました。" : "エキスパートモードに変更しました。";
  menu_.CloseTopLevel();
  menu_.PopState();
  menu_.PushState(kMenuStateDifficultyNotice);
  SelectWindowOf(game_).CreateWindow(32, 100, true, SJ(text), -1, -1, -1, true);
  menu_.RedrawWindows();
}

// ------------------------------------------------------------------ dungeon list

void CMenuCamp::ListEditDungeons(std::vector<std::string>& out) {
  // A set, because an edit dungeon may appear twice on disk: a folder "abc" and a pack "abc.dat"
  // both reduce to "abc" and become one entry. It also sorts the names by their bytes, so the list
  // does not depend on the directory's own order.
  std::set<std::string> names;
  std::error_code ec;
  // The error code forms keep a missing or unreadable folder from throwing. If it cannot be opened
  // the loop does not run and the list comes out empty; an error midway ends the loop with the
  // names found so far.
  for (fs::directory_iterator it(ToNativePath("dungeon"), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string onDisk = it->path().filename().string();
    std::string name;
    // A name without a CP932 spelling could not be opened through the game's paths.
    if (!sjis::FromUtf8(onDisk, name)) continue;
    // Every byte of a two-byte character is above 0x3F, so this "." is a real one.
    name = name.substr(0, name.find('.'));
    // Names starting with a dot are empty after the cut and are skipped. So are names of built-in
    // dungeons, which would otherwise clash with them, and names IsSafeDungeonName refuses.
    if (name.empty() || SGameResource::IsBuiltinDungeonName(name) || !SDungeonData::IsSafeDungeonName(name)) continue;
    names.insert(name);
  }
  out.assign(names.begin(), names.end());
}

// Fills three lists that share one index: names, headers and problems. ChosenEntry indexes all of
// them, so an entry must be added to or left out of each together. Edit mode takes its names from
// the disk, otherwise they come from the unlocked dungeon numbers below 32.
void CMenuCamp::LoadDungeonHeaders() {
  dungeonNames_.clear();
  dungeonHeaders_.clear();
  dungeonProblems_.clear();
  if (game_.editDungeon != 0) {
    ListEditDungeons(dungeonNames_);
  } else {
    for (uint8_t n : game_.unlockedDungeons)
      if (n < 32) dungeonNames_.push_back(game_.GetDungeonName(n));
  }
  if (dungeonNames_.empty()) {
    // The placeholder gets an empty header so that names and headers stay equally long. It also
    // keeps dungeonHeaders_ from being empty, the sign by which BuildDungeonList would load
    // everything again at each redraw.
    dungeonNames_.push_back(SJ("#nダンジョンがありません"));
    dungeonHeaders_.push_back(std::make_shared<SDungeonHeaderData>());
    return;
  }
  const std::string kept = game_.dungeonName;
  std::vector<std::string> names;
  dungeonProblems_.clear();
  for (const std::string& name : dungeonNames_) {
    auto header = std::make_shared<SDungeonHeaderData>();
    // An edit dungeon whose files are damaged is shown greyed with the file that cannot be
    // read, so that its author learns why it cannot be played.
    const std::string problem =
        game_.editDungeon != 0 && SDungeonData::IsSafeDungeonName(name) ? EditDungeonProblem(name) : std::string();
    if (problem == "-") continue;
    // The greyed entry keeps its index with a header that was never loaded. The problem list is
    // stretched to the current length and its last place filled: if this is the third name kept,
    // the list grows to 3 and index 2 gets the file name, with empty strings for playable entries
    // before it.
    if (!problem.empty()) {
      names.push_back("#n" + name);
      dungeonHeaders_.push_back(header);
      dungeonProblems_.resize(names.size());
      dungeonProblems_.back() = problem;
      continue;
    }
    // Load is given game_ and not the name, so the name is put there first. It is cleared after
    // the loop, and OnDungeonEntryState sets the chosen one once the player agrees to enter.
    game_.dungeonName = name;
    // A dungeon whose tables are not there is not offered.
    if (!SDungeonData::IsSafeDungeonName(name) || header->Load(game_, std::string())) continue;
    names.push_back(name);
    dungeonHeaders_.push_back(header);
  }
  dungeonProblems_.resize(names.size());
  game_.dungeonName.clear();
  (void)kept;
  dungeonNames_ = names;
  // Dungeons can drop out in the loop, so the list may be empty even though names were found. The
  // same placeholder then keeps at least one row and one header.
  if (dungeonNames_.empty()) {
    dungeonNames_.push_back(SJ("#nダンジョンがありません"));
    dungeonHeaders_.push_back(std::make_shared<SDungeonHeaderData>());
  }
}

// Turns the row on the page into the index in the full list: row 3 on page 2 is entry 13.
int CMenuCamp::ChosenEntry() const { return dungeonCursor_ + kEntriesPerPage * dungeonPage_; }

// Null when the row has no dungeon, as on the blank rows of a last page, so callers must test it.
// The pointer belongs to dungeonHeaders_ and must not be kept across a reload of the list.
const SDungeonHeaderData* CMenuCamp::ChosenHeader() const {
  const int e = ChosenEntry();
  if (e < 0 || e >= static_cast<int>(dungeonHeaders_.size()) || e >= static_cast<int>(dungeonNames_.size()))
    return nullptr;
  return dungeonHeaders_[static_cast<size_t>(e)].get();
}

// Collects what the rules text depends on besides the header. The list shows the short form; the
// last page of the description shows the detailed one.
std::string CMenuCamp::DescribeEntryRules(const SDungeonHeaderData& header, bool detailed) const {
  entry::SRulesContext context;
  context.loaded = header.IsLoaded();
  context.detailed = detailed;
  context.unlockedCompanions = static_cast<int>(story::UnlockedCompanions(game_.flag));
  context.playerFamily = game_.playerCharacter;
  context.playerChoiceEnabled = story::PlayerChoiceEnabled(game_.flag);
  return entry::DescribeEntryRules(header, context);
}

// Opens the list without the camp menu's line. It starts from a clean state: no marked row, first
// page, first row, and empty lists so that the dungeons are read again.
void CMenuCamp::OpenDungeonList() {
  shared_.markedRows.clear();
  dungeonNames_.clear();
  dungeonHeaders_.clear();
  dungeonCursor_ = 0;
  dungeonPage_ = 0;
  menu_.PushState(kMenuStateDungeonList);
  BuildDungeonList(false);
}

// Draws the list and, under it, the window for the chosen entry. With descriptionOnly the list
// stays and only the lower window is made, which is enough when the cursor moves within a page.
// dungeonCursor_ must be 0 or more by now, because the description is looked up with only the
// upper end tested.
void CMenuCamp::BuildDungeonList(bool descriptionOnly) {
  if (dungeonHeaders_.empty()) LoadDungeonHeaders();
  CSelectWindow& select = SelectWindowOf(game_);
  const int count = static_cast<int>(dungeonNames_.size());
  if (!descriptionOnly) {
    std::string names, records;
    // Each page has five rows, the rest filled with greyed blanks, so the windows keep their size
    // on a short last page. The records are gathered apart because CreatePagedList gets one text
    // with the five names first and their five records after.
    for (int r = 0; r < kEntriesPerPage; ++r) {
      const int e = kEntriesPerPage * dungeonPage_ + r;
      if (e >= count) {
        names += "#n \n";
        records += " \n";
        continue;
      }
      const std::string& name = dungeonNames_[static_cast<size_t>(e)];
      names += ListName(name) + "\n";
      // A name carrying the grey code is a damaged dungeon or the placeholder. No record is looked
      // up for it, but it still needs its blank line to keep the records level with the names.
      if (name.compare(0, 2, "#n") == 0) {
        records += " \n";
        continue;
      }
      const SGameResource::SRecord& record = game_.GetRecordByName(name);
      // A deepest floor of 0 means no record yet and shows the first-time text. Otherwise there is
      // one star for each goal floor in goalCounts, not for each clear: five clears that all ended
      // on floor 10 give a single star.
      if (record.deepestFloor != 0) {
        records += ToFullWidthNumber(record.deepestFloor) + SJ("階到達");
        for (size_t i = 0; i < record.goalCounts.size(); ++i) records += SJ("★");
        records += "\n";
      } else {
        records += SJ("　　初めて\n");
      }
    }
    select.CreatePagedList(16, 24, true, names + records, 288, kEntriesPerPage, std::max(dungeonCursor_, 0), true);
    select.SetTopWindowIndent(8);
    // Rounded up, so 11 dungeons make 3 pages. With a single page no number is drawn.
    const int pages = (count + kEntriesPerPage - 1) / kEntriesPerPage;
    if (pages > 1) menu_.ItemList().DrawPageNumber(304, 24, dungeonPage_ + 1, pages);
  }
  // The description is picked in order: the file that could not be read, then the entry rules,
  // then a blank for rows without a dungeon. The problem goes first because a damaged entry also
  // has a header, only an unloaded one.
  const int e = ChosenEntry();
  std::string description = SJ("　");
  if (e < count && e < static_cast<int>(dungeonProblems_.size()) && !dungeonProblems_[static_cast<size_t>(e)].empty())
    description = SJ("このダンジョンは読み込めません。\n読み込めないファイル：\n") + dungeonProblems_[static_cast<size_t>(e)];
  else if (e < count && e < static_cast<int>(dungeonHeaders_.size()))
    description = DescribeEntryRules(*dungeonHeaders_[static_cast<size_t>(e)], false);
  else if (e < count)
    description = " ";
  // Right under the list (24 + 5 rows of 18 + 12), so that the camp menu below it does not
  // show between the two windows.
  select.CreateWindow(16, 126, false, description, 288, 5, -1, true);
  menu_.RedrawWindows();
}

// Handles three states. The dungeon list has its own keys first: cursor movement, marking and
// paging. Cancel and confirm below are then shared with the character and companion selections.
bool CMenuCamp::OnDungeonSelectState(uint32_t mask) {
  CSelectWindow& select = SelectWindowOf(game_);
  if (menu_.GetState() == kMenuStateDungeonList) {
    const int cursor = select.GetCursor();
    // The window has already moved its cursor; here the description follows it. The top window is
    // the description, so closing that one and building with descriptionOnly leaves the list
    // untouched.
    if (cursor >= 0 && cursor != dungeonCursor_) {
      dungeonCursor_ = cursor;
      menu_.CloseTopWindow();
      BuildDungeonList(true);
      return true;
    }
    // Must give the same count as the page number drawn in BuildDungeonList.
    const int pages = (static_cast<int>(dungeonNames_.size()) + 4) / kEntriesPerPage;
    // Reordering works in two presses and only for unlocked dungeons, as edit dungeons follow the
    // disk. The selectable test keeps blank filler rows from being marked.
    if (game_.editDungeon == 0 && (mask & 0x4)) {
      if (!select.IsCursorItemSelectable()) return true;
      menu_.PlaySE(se::kEntryMarked);
      const int e = ChosenEntry();
      if (shared_.markedRows.empty()) {
        // The mark is the index in the full list and not the row, and turning the page does not
        // clear it. Entry 1 marked on the first page can so be swapped with entry 7 on the second.
        shared_.markedRows.push_back(e);
        return true;
      }
      const int m = shared_.markedRows.front();
      if (e != m) {
        // The stored order and the loaded lists are swapped alike, which saves reading the tables
        // again. dungeonProblems_ need not follow, since its entries are all empty outside edit
        // mode. Pressing twice on the same entry only removes the mark.
        game_.SwapUnlockedDungeons(e, m);
        const int headers = static_cast<int>(dungeonHeaders_.size());
        const int names = static_cast<int>(dungeonNames_.size());
        if (e < headers && m < headers) std::swap(dungeonHeaders_[static_cast<size_t>(e)], dungeonHeaders_[static_cast<size_t>(m)]);
        if (e < names && m < names) std::swap(dungeonNames_[static_cast<size_t>(e)], dungeonNames_[static_cast<size_t>(m)]);
        menu_.CloseTopLevel();
        BuildDungeonList(false);
        select.SetCursor(dungeonCursor_);
      }
      shared_.markedRows.clear();
      return true;
    }
    if ((mask & (CSceneMenu::kLeft | CSceneMenu::kRight)) && pages > 0) {
      // Pages wrap at both ends: with 3 pages, left from page 0 gives (3 + 0 - 1) % 3 = 2. With
      // one page the result equals the current page, so nothing is redrawn and no sound is played.
      const int page = (mask & CSceneMenu::kLeft) ? (pages + dungeonPage_ - 1) % pages : (dungeonPage_ + 1) % pages;
      if (page != dungeonPage_) {
        menu_.PlaySE(se::kCursorMoved);
        dungeonCursor_ = std::max(cursor, 0);
        dungeonPage_ = page;
        menu_.CloseTopLevel();
        BuildDungeonList(false);
      }
      return true;
    }
  }
  // Goes back one step from any of the three states. The mark is dropped so that it cannot pair up
  // with a press in a list opened later.
  if (mask & CSceneMenu::kCancel) {
    shared_.markedRows.clear();
    menu_.PlaySE(se::kCancel);
    menu_.PopState();
    menu_.CloseTopLevel();
    return true;
  }
  if (!(mask & CSceneMenu::kConfirm)) return false;
  if (!select.IsCursorItemSelectable()) return true;
  shared_.markedRows.clear();
  menu_.PlaySE(se::kConfirm);
  const int cursor = select.GetCursor();
  if (menu_.GetState() == kMenuStateDungeonList) {
    menu_.PushState(kMenuStateDungeonEntryMenu);
    ShowDungeonEntryMenu();
  } else if (menu_.GetState() == kMenuStateAllySelection) {
    if (cursor == 0) {
      AskDungeonEntry(false);
    } else {
      menu_.CloseTopWindow();
      ShowPartySelection(cursor);
    }
  } else {
    // The lines run from code 0 upward, so the cursor is the character code. The character
    // selection is popped before the companions are asked for, so cancel there returns to the
    // entry menu and not to this choice.
    game_.playerCharacter = static_cast<uint8_t>(cursor);
    menu_.CloseTopLevel();
    menu_.PopState();
    ShowPartySelection(-1);
  }
  return true;
}

// ------------------------------------------------------------------ dungeon entry

void CMenuCamp::ShowDungeonEntryMenu() {
  CSelectWindow& select = SelectWindowOf(game_);
  select.CreateWindow(176, 32, true, SJ("ダンジョンに入る\n説明を読む\n挑戦データを見る\n"), -1, -1, 0, true);
  select.SetTopWindowIndent(8);
  menu_.RedrawWindows();
}

// Handles the entry menu and the two entry questions. Their confirm means different things, so the
// state is checked before the cursor line is used.
bool CMenuCamp::OnDungeonEntryState(uint32_t mask) {
  CSelectWindow& select = SelectWindowOf(game_);
  const int cursor = select.GetCursor();
  // Cancel goes back everywhere. The lower line of a question is no and goes back too, with the
  // cancel sound, whereas the lower lines of the entry menu are actions.
  const bool back = (mask & CSceneMenu::kCancel) ||
                    ((mask & CSceneMenu::kConfirm) && menu_.GetState() != kMenuStateDungeonEntryMenu && cursor > 0);
  if (back) {
    menu_.PlaySE(se::kCancel);
    menu_.PopState();
    menu_.CloseTopLevel();
    return true;
  }
  if (!(mask & CSceneMenu::kConfirm)) return false;
  if (cursor < 0 || !select.IsCursorItemSelectable()) return true;
  menu_.PlaySE(se::kConfirm);
  if (menu_.GetState() == kMenuStateDungeonEntryMenu) {
    if (cursor == 0) {
      // In edit mode the character may still have to be chosen for this dungeon; otherwise the one
      // already set is used and the companions come next.
      if (game_.editDungeon == 0) ShowPartySelection(-1);
      else ShowPlayerSelection();
    } else if (cursor == 1) {
      menu_.PushState(kMenuStateDungeonDescription);
      // 0xFFFF stands for the first opening: page 0 with no earlier page window to close.
      ShowDungeonDescription(0xFFFF);
    } else {
      menu_.PushState(kMenuStateChallengeRecords);
      // 0 to 3 are the characters and 4 is the total over all of them, so the records open on the
      // total.
      recordPlayer_ = 4;
      ShowChallengeRecords();
    }
    return true;
  }
  // "はい" to the entry question: the menu returns and its caller starts the run.
  if (menu_.GetState() == kMenuStateTrainingEntryQuestion) {
    menu_.GetSceneControl()->GetFactory()->SetParam(10);
  } else {
    // Cleared first, so an index out of range leaves no earlier name behind. The factory parameter
    // then separates edit runs, -1, from the others, 1.
    game_.dungeonName.clear();
    const int e = ChosenEntry();
    if (e >= 0 && e < static_cast<int>(dungeonNames_.size())) game_.dungeonName = dungeonNames_[static_cast<size_t>(e)];
    menu_.GetSceneControl()->GetFactory()->SetParam(game_.editDungeon != 0 ? -1 : 1);
  }
  menu_.PushState(kMenuStateNone);
  return true;
}

// Shows why entry is refused. The callers return straight after it, so the notice state lies on
// top of the state they were called in.
void CMenuCamp::ShowEntryNotice(const std::string& text) {
  SelectWindowOf(game_).CreateWindow(32, 78, true, text, -1, -1, -1, true);
  menu_.PushState(kMenuStateDungeonEntryNotice);
  menu_.RedrawWindows();
}

// Decides who enters before the companions are picked. The choice is offered only when the dungeon
// prescribes no character and the story has unlocked it; otherwise the companion step follows
// directly.
void CMenuCamp::ShowPlayerSelection() {
  const SDungeonHeaderData* header = ChosenHeader();
  if (!header) return;
  const bool choice = story::PlayerChoiceEnabled(game_.flag);
  if (header->player == SDungeonHeaderData::kNoCharacter && choice) {
    CSelectWindow& select = SelectWindowOf(game_);
    select.CreateWindow(-1, 32, true, SJ("プレイヤー選択"), -1, -1, -1, true);
    std::string text;
    // The unlocked number serves as the highest code, capped at 3: with 2 unlocked, codes 0, 1 and
    // 2 are listed. A character the dungeon forces as a companion is greyed, since nobody can be
    // both player and companion.
    const int last = std::min<int>(static_cast<int>(story::UnlockedCompanions(game_.flag)), 3);
    for (int code = 0; code <= last; ++code)
      text += (header->forcedCompanions.count(static_cast<uint8_t>(code)) ? "#n" : "") + GetCompanionName(code) + "\n";
    select.CreateWindow(-1, 64, false, text, -1, -1, 0, true);
    select.SetTopWindowIndent(8);
    menu_.PushState(kMenuStatePlayerSelection);
    menu_.RedrawWindows();
    return;
  }
  // Without a prescribed character and without the choice, code 0 plays.
  if (header->player == SDungeonHeaderData::kNoCharacter) game_.playerCharacter = 0;
  ShowPartySelection(-1);
}

// With -1 it opens the selection and checks the rules; with a line number from 1 it toggles that
// companion and draws the list again. The picks are kept in game_.party between calls, and only
// the opening call resets them.
void CMenuCamp::ShowPartySelection(int line) {
  const SDungeonHeaderData* header = ChosenHeader();
  if (!header) return;
  const int unlocked = std::min<int>(static_cast<int>(story::UnlockedCompanions(game_.flag)), 3);
  CSelectWindow& select = SelectWindowOf(game_);
  if (line == -1) {
    const std::string refusal = entry::PartyRefusal(*header, game_.playerCharacter, unlocked);
    if (!refusal.empty()) {
      ShowEntryNotice(refusal);
      return;
    }
    // With no companion allowed or none unlocked there is nothing to select. The party is emptied,
    // so picks made for another dungeon do not come along, and the entry question follows at once.
    if (header->companionCount == 0 || unlocked == 0) {
      game_.party.clear();
      AskDungeonEntry(false);
      return;
    }
    menu_.PushState(kMenuStateAllySelection);
    std::string title = SJ("仲間選択");
    // The title names only limits that restrict something: a minimum above 0 and a maximum below
    // 4.
    if (header->minCompanionCount > 0) title += SJ("　") + ToFullWidthNumber(header->minCompanionCount) + SJ("人以上");
    if (header->companionCount < 4) title += SJ("　") + ToFullWidthNumber(header->companionCount) + SJ("人まで");
    select.CreateWindow(-1, 32, true, title, -1, -1, -1, true);
    game_.party = header->forcedCompanions;
  }
  // Runs on each call, after the forced companions were copied in, so the player is never a member
  // of the party as well.
  game_.party.erase(game_.playerCharacter);
  std::vector<int> listed;
  for (int code = 0; code <= unlocked; ++code)
    if (code != game_.playerCharacter) listed.push_back(code);
  // A call with a line toggles the companion on that line, within the allowed count.
  if (line >= 1 && line <= static_cast<int>(listed.size()))
    entry::ToggleCompanion(*header, game_.party, listed[static_cast<size_t>(line - 1)]);
  // Built after the toggle, so that the decision line judges the party as it is now.
  std::string text = entry::PartyDecisionLine(*header, game_.party);
  for (int code : listed) {
    const auto c = static_cast<uint8_t>(code);
    if (header->forcedCompanions.count(c)) text += SJ("#r●") + GetCompanionName(code) + "\n";
    else if (header->forbiddenCompanions.count(c)) text += SJ("#n　") + GetCompanionName(code) + "\n";
    else text += (game_.party.count(c) ? SJ("#g●") : SJ("　")) + GetCompanionName(code) + "\n";
  }
  // The cursor returns to the line just toggled, so several companions can be switched in a row;
  // on opening, -1 becomes 0, the decision line.
  select.CreateWindow(-1, 64, false, text, 96, -1, std::max(line, 0), true);
  select.SetTopWindowIndent(8);
  // False selects the fixed face, in which the mark and the wide blank take the same width, so the
  // names line up.
  select.SetTopWindowFont(false);
  menu_.RedrawWindows();
}

// The last check before a run: what the bag holds, pot contents included, is tested against the
// dungeon's carry-in rules. A refusal shows its notice and no question is asked.
void CMenuCamp::AskDungeonEntry(bool training) {
  const SDungeonHeaderData* header = ChosenHeader();
  if (!header) return;
  const entry::SBagView bag = BagView(game_);
  const std::string refusal = entry::CarryInRefusal(*header, bag);
  if (!refusal.empty()) {
    ShowEntryNotice(refusal);
    return;
  }
  menu_.PushState(training ? kMenuStateTrainingEntryQuestion : kMenuStateDungeonEntryQuestion);
  int lines = 2;
  // No range test is needed, because ChosenHeader returned a header and it answers null for an
  // index outside the names.
  const std::string& name = dungeonNames_[static_cast<size_t>(ChosenEntry())];
  const std::string question = entry::EntryQuestion(*header, name, bag, game_.gold, lines);
  CSelectWindow& select = SelectWindowOf(game_);
  select.CreateWindow(32, 32, true, question, -1, -1, -1, true);
  // The box is placed by the number of question lines, 18 pixels each: y 76 for two lines, 94 for
  // three.
  select.CreateYesNo(32, 18 * lines + 40, false, 0);
  menu_.RedrawWindows();
}

// ------------------------------------------------------------------ description and records

void CMenuCamp::ShowDungeonDescription(int page) {
  // With n description rows there are n + 1 pages: 0 to n - 1 show the rows and page n shows the
  // detailed rules. A dungeon without a description has the rules page alone.
  const SDungeonHeaderData* header = ChosenHeader();
  CSelectWindow& select = SelectWindowOf(game_);
  const int n = header ? static_cast<int>(header->description.size()) : 0;
  if (page == 0xFFFF) {
    page = 0;
  } else {
    // Turning a page replaces the window, so the old one goes first. The number wraps: with n = 2,
    // page -1 becomes 2 and page 3 becomes 0, which lets callers pass the current page plus or
    // minus one unchecked.
    menu_.CloseTopWindow();
    if (page < 0) page = n;
    if (page > n) page = 0;
  }
  std::string text;
  if (!header) {
    text = " ";
  } else if (page < n) {
    // One description row is one page; its line feeds break it, eleven lines at most.
    const std::string& source = header->description[static_cast<size_t>(page)];
    int lines = 0;
    size_t start = 0;
    while (lines < 11) {
      const size_t end = source.find('\n', start);
      std::string line = source.substr(start, end == std::string::npos ? std::string::npos : end - start);
      // An empty source line becomes a blank, so paragraph breaks keep their row. A text without a
      // line feed passes once and leaves at the break below.
      text += (line.empty() ? std::string(" ") : line) + "\n";
      ++lines;
      if (end == std::string::npos) break;
      start = end + 1;
    }
  } else {
    text = DescribeEntryRules(*header, true);
  }
  select.CreateWindow(16, 32, true, text, 288, 10, -1, true);
  if (n > 0) menu_.ItemList().DrawPageNumber(304, 32, page + 1, n + 1);
  // OnDungeonInfoState reads the page back from here, after wrapping, to work out the next one.
  shared_.boxPage = page;
  menu_.RedrawWindows();
}

void CMenuCamp::ShowChallengeRecords() {
  std::string text;
  const int e = ChosenEntry();
  if (e < 0 || e >= static_cast<int>(dungeonNames_.size())) {
    text = SJ("データ無し");
  } else {
    const SGameResource::SRecord& record = game_.GetRecordByName(dungeonNames_[static_cast<size_t>(e)]);
    char buffer[64];
    // Without any clear or any attempt there is nothing to divide by character or floor, so a
    // plain two-line text is shown whichever character is selected.
    if (record.goalCounts.empty() || record.playCount == 0) {
      std::snprintf(buffer, sizeof buffer, SJ("挑戦 %6d回\n").c_str(), static_cast<int>(record.playCount));
      text = buffer + SJ("クリア    0回");
    } else {
      uint32_t count = record.playCount;
      const std::map<int16_t, int16_t>* goals = &record.goalCounts;
      // For characters 0 to 3 their own attempts and clears replace the totals and their name
      // heads the text; 4 keeps the totals.
      if (recordPlayer_ >= 0 && recordPlayer_ < 4) {
        text = "#g" + GetCompanionName(recordPlayer_) + "\n";
        count = record.familyPlayCount[static_cast<size_t>(recordPlayer_)];
        if (static_cast<size_t>(recordPlayer_) < record.familyGoalCounts.size())
          goals = &record.familyGoalCounts[static_cast<size_t>(recordPlayer_)];
      }
      std::snprintf(buffer, sizeof buffer, SJ("挑戦 %6d回\n").c_str(), static_cast<int>(count));
      text += buffer;
      // The test for attempts also guards the division in the percentage below.
      if (count != 0 && !goals->empty()) {
        // One line for each goal floor, with its share of the attempts: 3 clears at floor 10 in 8
        // attempts show as 37.50%. The label takes 13 bytes in CP932 for floors of up to three
        // digits, and padding to 14 keeps the columns level in the fixed face chosen below.
        for (const auto& [floor, goalsAt] : *goals) {
          char label[32];
          std::snprintf(label, sizeof label, SJ("クリア(%3d階)").c_str(), floor);
          char line[96];
          std::snprintf(line, sizeof line, SJ("%-14s %4d回 (%5.2f%%)\n").c_str(), label, goalsAt,
                        100.0 * goalsAt / count);
          text += line;
        }
      } else {
        text += SJ("クリア    0回");
      }
    }
  }
  CSelectWindow& select = SelectWindowOf(game_);
  select.CreateWindow(16, 78, true, text, 256, -1, -1, true);
  select.SetTopWindowFont(false);
  // The five views are numbered 1 to 5, the total being the last. Without player choice the view
  // cannot be changed, so no number is shown.
  if (story::PlayerChoiceEnabled(game_.flag)) menu_.ItemList().DrawPageNumber(272, 78, recordPlayer_ + 1, 5);
  menu_.RedrawWindows();
}

// Handles the description and the records, which treat confirm differently: in the description it
// turns to the next page and only cancel leaves, in the records both close the window.
bool CMenuCamp::OnDungeonInfoState(uint32_t mask) {
  if (menu_.GetState() == kMenuStateDungeonDescription) {
    if (mask & CSceneMenu::kCancel) {
      menu_.PlaySE(se::kCancel);
      menu_.PopState();
      menu_.CloseTopLevel();
      return true;
    }
    if (mask & CSceneMenu::kConfirm) {
      menu_.PlaySE(se::kConfirm);
      ShowDungeonDescription(shared_.boxPage + 1);
      return true;
    }
    if (mask & (CSceneMenu::kLeft | CSceneMenu::kUp)) {
      menu_.PlaySE(se::kCursorMoved);
      ShowDungeonDescription(shared_.boxPage - 1);
      return true;
    }
    if (mask & (CSceneMenu::kRight | CSceneMenu::kDown)) {
      menu_.PlaySE(se::kCursorMoved);
      ShowDungeonDescription(shared_.boxPage + 1);
      return true;
    }
    return false;
  }
  if (mask & (CSceneMenu::kConfirm | CSceneMenu::kCancel)) {
    menu_.PlaySE((mask & CSceneMenu::kConfirm) ? se::kConfirm : se::kCancel);
    menu_.CloseTopLevel();
    menu_.PopState();
    return true;
  }
  const int before = recordPlayer_;
  // Adding 4 modulo 5 is one step back without going negative: the total, 4, goes to 3, and 0 goes
  // to 4.
  if (mask & (CSceneMenu::kLeft | CSceneMenu::kUp)) recordPlayer_ = (recordPlayer_ + 4) % 5;
  else if (mask & (CSceneMenu::kRight | CSceneMenu::kDown)) recordPlayer_ = (recordPlayer_ + 1) % 5;
  // Without player choice the step just made is undone, so the view stays on the total.
  if (!story::PlayerChoiceEnabled(game_.flag)) {
    recordPlayer_ = before;
    return true;
  }
  if (recordPlayer_ != before) {
    menu_.PlaySE(se::kCursorMoved);
    menu_.CloseTopLevel();
    ShowChallengeRecords();
  }
  return true;
}

// ------------------------------------------------------------------ scrolled text

// The lines the scrolled view shows: the floor's spell circles (kMenuStateSpellCircleList), else the history.
std::vector<std::string> CMenuCamp::ScrollTextLines() {
  if (menu_.GetState() == kMenuStateSpellCircleList) return menu_.DungeonCommands().GetSpellCircleLines();
  const auto& history = MessageWindowOf(game_).History();
  // A copy of the history, so callers can index the lines whatever container the message window
  // keeps them in.
  return {history.begin(), history.end()};
}

// Draws at most ten lines from historyTop_ on, with the marks that show there is more. The flag is
// not used; callers close the old window themselves before a redraw.
void CMenuCamp::BuildScrollText(bool /*refresh*/) {
  const std::vector<std::string> history = ScrollTextLines();
  const int count = static_cast<int>(history.size());
  std::string text;
  int lines = 0;
  for (int i = historyTop_; i < count && lines < 10; ++i, ++lines) text += history[static_cast<size_t>(i)] + "\n";
  // With no lines at all one blank row is shown, so the window does not collapse.
  if (lines == 0) {
    text = " ";
    lines = 1;
  }
  const int width = menu_.GetState() == kMenuStateSpellCircleList ? 224 : 320;
  // Centres the window by its line count: ten lines start at y 24, a single one at y 105.
  const int y = (228 - 18 * lines) / 2;
  CSelectWindow& select = SelectWindowOf(game_);
  select.CreateTextWindow((320 - width) / 2, y, true, text, width, -1, -1);
  constexpr int kArrows = 11010;
  // One arrow appears above when lines precede the top, the other below when lines follow the last
  // one shown.
  if (historyTop_ > 0) select.AddSprite(kArrows, 153, y - 2, {128, 22, 142, 32});
  if (historyTop_ + lines < count) select.AddSprite(kArrows, 153, y + 18 * lines + 4, {112, 22, 126, 32});
  if (count >= 10) {
    const int x = (320 - width) / 2 + width - 14;
    select.AddSprite(kArrows, x, 30, {128, 48, 136, 228});
    // The bar moves along a track 180 pixels high that begins at y 30, and its length is the share
    // ten lines have of all. With 40 lines and top 20 it starts at 120 and is 45 high; at the last
    // top, 30, it ends at 210, the end of the track.
    select.AddSprite(kArrows, x, historyTop_ * 180 / count + 30, {136, 48, 144, 48 + 1800 / count});
  }
  menu_.RedrawWindows();
}

bool CMenuCamp::OnScrollTextState(uint32_t mask) {
  if (mask & CSceneMenu::kCancel) {
    menu_.PlaySE(se::kCancel);
    menu_.CloseTopWindow();
    menu_.PopState();
    return true;
  }
  // Up and down move one line, left and right a window of ten. The two largest steps are meant to
  // overshoot, and the clamp below turns them into a jump to the first or last lines.
  int step = 0;
  if (mask & CSceneMenu::kUp) step = -1;
  else if (mask & CSceneMenu::kDown) step = 1;
  else if (mask & CSceneMenu::kLeft) step = -10;
  else if (mask & CSceneMenu::kRight) step = 10;
  else if (mask & 0x10) step = -65535;
  else if (mask & 0x20) step = 65535;
  else return false;
  const int count = static_cast<int>(ScrollTextLines().size());
  // The outer max has to come last: with 4 lines, count - 10 is -6 and the top must still be 0. At
  // either end the top does not change, so there is no sound or redraw, but the key still counts
  // as used.
  const int top = std::max(0, std::min(historyTop_ + step, count - 10));
  if (top != historyTop_) {
    menu_.PlaySE(se::kCursorMoved);
    historyTop_ = top;
    menu_.CloseTopWindow();
    BuildScrollText(true);
  }
  return true;
}

// ------------------------------------------------------------------ play settings

void CMenuCamp::ShowAutoTurnSetting() {
  CSelectWindow& select = SelectWindowOf(game_);
  // The lines stand in the order of the stored values 0, 1 and 2, so the setting serves as the
  // starting cursor and the chosen line is stored back unchanged.
  select.CreateWindow(128, 96, true, SJ("なし\nあり\n一対一のときのみ"), -1, -1, game_.autoTurn, true);
  select.SetTopWindowIndent(8);
  menu_.RedrawWindows();
}

bool CMenuCamp::OnAutoTurnSettingState(uint32_t mask) {
  const int cursor = SettingChosen(mask);
  // Separates no key from a key without a new value: -1 answers false, while cancel and a confirm
  // without a line answer true and change nothing.
  if (cursor < 0) return cursor != -1;
  game_.autoTurn = cursor;
  // The value takes effect at once and is also queued as a command, so that the change can reach
  // the run's action log.
  QueueSetting(command_kind::kSetAutoTurn, cursor);
  return true;
}

// The two settings windows: confirm (sound 2) answers the cursor's line, cancel (sound 3)
// answers -2; both close the window and go back. -1 while nothing was pressed.
int CMenuCamp::SettingChosen(uint32_t mask) {
  int cursor = -1;
  if (mask & CSceneMenu::kConfirm) {
    cursor = SelectWindowOf(game_).GetCursor();
    // Confirm without a line under the cursor: the window stays open and no sound is played,
    // unlike the two answers that go on to close it.
    if (cursor < 0) return -3;
    menu_.PlaySE(se::kConfirm);
  } else if (mask & CSceneMenu::kCancel) {
    menu_.PlaySE(se::kCancel);
    cursor = -2;
  } else {
    return -1;
  }
  menu_.CloseTopWindow();
  menu_.PopState();
  return cursor;
}

// Adds the change at the end of the command queue. SuspendRun empties that queue from the front,
// so settings are logged in the order they were made.
void CMenuCamp::QueueSetting(int kind, int value) {
  SActionRecord record;
  record.kind = kind;
  record.b = value;
  game_.commandQueue.push_back(record);
}

void CMenuCamp::ShowTriggerModeSetting() {
  CSelectWindow& select = SelectWindowOf(game_);
  select.CreateWindow(-1, 96, true,
                      SJ("使用する(トリガーに１０種類まで登録可能)\n使用しない(トリガーには1種類のみ登録可能)\n"), -1,
                      -1, game_.triggerMode != 0 ? 0 : 1, true);
  select.SetTopWindowIndent(8);
  menu_.RedrawWindows();
}

bool CMenuCamp::OnTriggerModeSettingState(uint32_t mask) {
  const int cursor = SettingChosen(mask);
  if (cursor < 0) return cursor != -1;
  game_.triggerMode = cursor == 0 ? 1 : 0;
  QueueSetting(command_kind::kSetTriggerWindow, game_.triggerMode);
  return true;
}

// ------------------------------------------------------------------ suspending a run

void CMenuCamp::SuspendRun() {
  // What the player chose before the suspension reaches the log first, oldest first.
  while (!game_.commandQueue.empty()) {
    game_.RecordAction(game_.commandQueue.front());
    game_.commandQueue.pop_front();
  }
  // Play time and position are records too, so both are written before FlushActionLog; after it
  // they would miss this write of the log.
  game_.RecordPlayTime(true);
  // Where she stands goes with the log, so the resume can tell it arrived at the same place.
  int lastPositionTurn = 0;
  RecordPlayerPosition(game_, lastPositionTurn);
  const int flushed = game_.FlushActionLog();
  // The stamp names the point the files hold; the player is told the run is kept only when
  // that point is where she stands.
  const int stamp = game_.records->StoreResumeStamp(game_, true);
  // Both calls answer 0 on success. If either fails, the other message says that the run resumes
  // from the last point that was saved.
  const bool kept = flushed == 0 && stamp == 0;
  CMessageWindow& window = MessageWindowOf(game_);
  window.StartNewPage();
  if (kept) {
    game_.messages.AddMessage(SJ("冒険を中断して、タイトル画面に戻ります。\n次回はこの続きから始められます。"), -1, -1,
                               true);
    // The advice to suspend right after the stairs appears only when time has passed on this
    // floor. With the clock at 500, a floor start of 500 and 30 accumulated, the sum is 30 and it
    // is shown; at 0 it is left out.
    if (game_.Now() + game_.floorAccumulated - game_.floorStart > 0)
      game_.messages.AddMessage(SJ("中断は階段を降りてすぐにすると\n次回は高速、確実に再開できます。"), -1, -1, true);
  } else {
    game_.messages.AddMessage(SJ("冒険を中断して、タイトル画面に戻ります。\n中断データが保存できませんでした。"), -1, -1,
                               true);
    game_.messages.AddMessage(SJ("次回は、最後に保存できたところから\n再開します。"), -1, -1, true);
  }
  // The dungeon scene reacts to the stop request by fading out to the title.
  game_.endOfReplayRequest = 1;
  menu_.PushState(kMenuStateNone);
}

// For windows that only show something: cancel closes them and returns to the state before.
// Confirm and the other keys are answered with false.
bool CMenuCamp::OnCancelOnlyState(uint32_t mask) {
  if (!(mask & CSceneMenu::kCancel)) return false;
  menu_.PlaySE(se::kCancel);
  menu_.CloseTopWindow();
  menu_.PopState();
  return true;
}

// Gives the spare states a handler that uses no key.
bool CMenuCamp::OnNoActionState(uint32_t /*mask*/) { return false; }

// ------------------------------------------------------------------ stored training passwords

bool CMenuCamp::OnPasswordListState(uint32_t mask) {
  const int count = static_cast<int>(game_.passwords.size());
  if ((mask & (CSceneMenu::kLeft | CSceneMenu::kRight)) && count > 10) {
    const int pages = (count + 9) / 10;
    int page = passwordTop_ / 10;
    page = (mask & CSceneMenu::kLeft) ? (page + pages - 1) % pages : (page + 1) % pages;
    passwordTop_ = std::min(page * 10, count - 1);
    menu_.CloseTopWindow();
    return true;
  }
  if (mask & CSceneMenu::kConfirm) {
    const int index = passwordTop_ + SelectWindowOf(game_).GetCursor();
    if (index >= 0 && index < count) {
      // Moved to the end: the last one used is the one the next run takes.
      const auto pair = game_.passwords[static_cast<size_t>(index)];
      // The pair was copied out first because this call changes the list it came from.
      game_.AddTrainingPassword(pair.first, pair.second);
    }
    menu_.CloseTopWindow();
    menu_.CloseTopWindow();
    menu_.PopState();
    return true;
  }
  if (mask & CSceneMenu::kCancel) {
    menu_.CloseTopWindow();
    menu_.PopState();
    return true;
  }
  return false;
}

// Opens the scrolled view at a given line for other menu families. The caller must have pushed the
// state already, since it decides which text is shown, and top must be 0 or more because it is
// used as an index without a test.
void CMenuCamp::OpenScrollText(int top) {
  historyTop_ = top;
  BuildScrollText(false);
}
