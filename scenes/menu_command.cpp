// Menu family of the menu scene: the dungeon command menu, the others menu, the common choice windows, information
// views, paged texts and number entry.
#include <algorithm>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/command_kinds.h"
#include "game/game_resource.h"
#include "game/message_window.h"
#include "game/monster_families.h"
#include "game/select_window.h"
#include "game/sound_ids.h"
#include "game/story_flags.h"
#include "items/item_control.h"
#include "platform/sjis.h"
#include "scenes/scene_host.h"
#include "scenes/scene_menu.h"
#include "shell/scene_control.h"
#include "tables/item_categories.h"
#include "tables/no_id.h"
#include "turn/action_queue.h"
#include "turn/menu_script.h"
#include "turn/run_events.h"

using namespace OrlendGameBase;

namespace {

// The cause ConfirmGiveUp hands to SetDeathCause, which records giving up as a way for the run to
// end.
constexpr int kGiveUpCause = 2;

// The window row of the questions over the message window (a plain rule of the layout).
bool IsSomethingUnderfoot(int object) { return object >= 9 && object <= 12; }

}  // namespace

// Fills the scene's tables with this family's entries: openers by menu kind, handlers by state,
// and choice actions by state. A choice window needs both of the last two: the handler reads the
// keys, and the action under the same state says what a confirmed row does.
void CSceneMenu::AddCommandMenus(SMenuTables& t) {
  // The family's entries call it through the scene.
  constexpr auto commands = &CSceneMenu::dungeonCommands_;
  t.openers[kMenuKindCommand] = FamilyEntry(commands, &CMenuDungeonCommands::OpenCommandMenu);
  t.openers[kMenuKindQuestion] = FamilyEntry(commands, &CMenuDungeonCommands::OpenQuestion);
  t.openers[kMenuKindReplayFloor] = FamilyEntry(commands, &CMenuDungeonCommands::OpenReplayFloorChoice);
  t.openers[kMenuKindMessageHistory] = FamilyEntry(commands, &CMenuDungeonCommands::OpenMessageHistory);
  t.openers[kMenuKindRetry] = FamilyEntry(commands, &CMenuDungeonCommands::OpenRetryMenu);

  t.handlers[kMenuStateCommandMenu] = FamilyEntry(commands, &CMenuDungeonCommands::OnCommandMenuState);
  // The windows of several families share one handler, which looks up the action in t.choices
  // under the current state. A state listed here without such an action still works, but
  // confirming a row then only goes back.
  for (int s : {kMenuStateItemCommand,
                kMenuStateDiscardQuestion,
                kMenuStateAbsorbQuestion,
                kMenuStateUnderfootList,
                kMenuStateStairsMenu,
                kMenuStateAllyCommandQuestion,
                kMenuStateRecordsMenu,
                kMenuStateRewriteQuestion,
                kMenuStateForgetAbilityQuestion,
                kMenuStateCompositionQuestion,
                kMenuStateItemListSortChoice,
                kMenuStateMonsterSortChoice,
                kMenuStateHistorySortChoice,
                kMenuStateSpareSortChoice,
                kMenuStateOthersMenu,
                kMenuStateGiveUpQuestion,
                kMenuStateYesNo,
                kMenuStateTwoLineChoice,
                kMenuStateRecruitQuestion,
                kMenuStateAllyTalk,
                kMenuStateShopSaleQuestion,
                kMenuStateAbilityRemovalChoice,
                kMenuStateAbilityRemovalQuestion,
                kMenuStateScrollCancelQuestion,
                kMenuStateSkillMenu,
                kMenuStateKeeperStorageSaleQuestion,
                kMenuStateKeeperBagSaleQuestion,
                kMenuStateTrainingDungeonChoice,
                kMenuStateResidentSaleQuestion,
                kMenuStateSecondResidentSaleQuestion,
                kMenuStateSaveQuestion,
                kMenuStateSaveAndQuitQuestion,
                kMenuStateDifficultyChoice,
                kMenuStateKeepReplayQuestion,
                kMenuStateRetryMenu})
    t.handlers[s] = &CSceneMenu::OnChoiceState;
  for (int s :
       {kMenuStateCharacterPanel, kMenuStatePartyNotice, kMenuStateCompositionEntry, kMenuStateSkillDetail,
        kMenuStateAbilityDetail, kMenuStateCompositionNotice, kMenuStateLearnedSkillDetail, kMenuStateSealedNotice,
        kMenuStateDungeonEntryNotice, kMenuStateSpareNotice, kMenuStateWrongPasswordNotice, kMenuStateSpareNotice2,
        kMenuStatePasswordFileNotice, kMenuStateSavedNotice, kMenuStateSavedAndQuitNotice, kMenuStateDifficultyNotice,
        kMenuStateReplayKeptNotice, kMenuStateReplayMadeNotice, kMenuStatePendingReplayKeptNotice})
    t.handlers[s] = &CSceneMenu::OnInfoViewState;
  for (int s : {kMenuStateItemDescription, kMenuStateStatusView})
    t.handlers[s] = FamilyEntry(commands, &CMenuDungeonCommands::OnPagedTextState);
  // Both floor entries use the same digit editor, so the handler has to tell them apart by the
  // current state.
  for (int s : {kMenuStateTrainingFloorEntry, kMenuStateReplayFloorEntry})
    t.handlers[s] = FamilyEntry(commands, &CMenuDungeonCommands::OnFloorNumberState);

  t.choices[kMenuStateStairsMenu] = FamilyEntry(commands, &CMenuDungeonCommands::ConfirmStairs);
  t.choices[kMenuStateRecordsMenu] = FamilyEntry(commands, &CMenuDungeonCommands::ConfirmRecords);
  t.choices[kMenuStateOthersMenu] = FamilyEntry(commands, &CMenuDungeonCommands::ConfirmOthersMenu);
  t.choices[kMenuStateGiveUpQuestion] = FamilyEntry(commands, &CMenuDungeonCommands::ConfirmGiveUp);
  t.choices[kMenuStateYesNo] = FamilyEntry(commands, &CMenuDungeonCommands::ConfirmYesNo);
  // The recruit question takes the plain yes/no action. It differs only on cancel, which
  // OnChoiceState swallows for this state.
  t.choices[kMenuStateRecruitQuestion] = FamilyEntry(commands, &CMenuDungeonCommands::ConfirmYesNo);
  t.choices[kMenuStateTwoLineChoice] = FamilyEntry(commands, &CMenuDungeonCommands::ConfirmTwoLine);
  t.choices[kMenuStateAllyTalk] = FamilyEntry(commands, &CMenuDungeonCommands::ConfirmAllyTalk);
  t.choices[kMenuStateSkillMenu] = FamilyEntry(commands, &CMenuDungeonCommands::ConfirmSkillCommand);
  t.choices[kMenuStateRetryMenu] = FamilyEntry(commands, &CMenuDungeonCommands::ConfirmRetry);

  t.overlays.push_back(FamilyEntry(commands, &CMenuDungeonCommands::DrawDigitCursor));
}

// ------------------------------------------------------------------ set-ups

// A replay opened from a package carries the run's ranking entry.
bool CMenuDungeonCommands::ReplayHasScore() const { return !game_.replayFolder.empty(); }

// Works the flags out afresh at each opening, since the cell underfoot, the bag and the heroine's
// condition can change between turns. They stay in commandFlags_ after the grid has been built
// from them.
void CMenuDungeonCommands::OpenCommandMenu(int /*kind*/) {
  commandFlags_ = ComputeCommandFlags();
  const SCommandFlags& f = commandFlags_;
  CSelectWindow& select = SelectWindowOf(game_);
  select.CreateCommandGrid(16, 32, true, f.items, f.feetKind, f.circles, f.status, f.blocked, f.allies, f.skills,
                           f.dictionary);
  select.CreateStatusWindow(false, game_);
  menu_.PushState(kMenuStateCommandMenu);
  menu_.RedrawWindows();
}

// Gathers what decides which commands the grid offers, from the cell the heroine stands on, the
// bag, her condition, the ally slots and the play mode. A replay loses the dictionary, the skills
// and the stairs underfoot.
CMenuDungeonCommands::SCommandFlags CMenuDungeonCommands::ComputeCommandFlags() {
  SCommandFlags f;
  const bool replay = game_.playMode == SGameResource::kPlayModeReplay;
  CCharacterControl& roster = CharactersOf(game_);
  const SPlayer& heroine = roster.GetPlayer();
  const int object = MapOf(game_).GetCell(heroine.x, heroine.y).object;
  // An empty bag still gives an items command while something lies underfoot: with bagCount 0,
  // object 10 sets the flag and object 8 does not.
  f.items = shared_.bagCount > 0 || IsSomethingUnderfoot(object);
  f.feetKind = object;
  // In a replay the stairs are passed on as -1 instead of their object number, so the grid is not
  // told of them.
  if (replay && object == IMapControl::kObjectStairs) f.feetKind = -1;
  f.circles = BuildSpellCircleList();
  f.blocked = heroine.IsStill();
  // Being still counts as a status of its own, even when HasAnyStatus finds nothing.
  f.status = heroine.HasAnyStatus(game_) || f.blocked;
  for (int slot = 0; slot < 5; ++slot)
    if (roster.GetSlot(slot).kind != 0) f.allies = true;
  // Skills: the player's skills switch, always in a monster form (and to leave a pot or
  // the deepest sleep), never while sealed or stood in for, never in a replay.
  const bool inForm = heroine.GetFormType() != kNoId;
  // The order of these assignments is the rule: each later test overrides the earlier ones. With
  // the switch off, a monster form turns the flag on, and a replay then turns it off again, so the
  // refusal has to come last.
  f.skills = story::SkillsEnabled(game_.flag);
  if (heroine.GetFamily(false) == monster_family::kZid || inForm || f.blocked) f.skills = true;
  if (heroine.IsSealedOrSubstitute() || replay) f.skills = false;
  f.dictionary = !replay;
  return f;
}

// Opens the plain yes/no question. The answer comes back through ConfirmYesNo, which stores it
// with SetMenuAnswer.
void CMenuDungeonCommands::OpenQuestion(int /*kind*/) {
  SelectWindowOf(game_).CreateYesNo(16, menu_.QuestionRow(), true, 0);
  shared_.liveBackground = true;
  menu_.PlaySE(se::kQuestion);
  shared_.guards[5] = true;
  menu_.PushState(kMenuStateYesNo);
  menu_.RedrawWindows();
}

// Starts the number entry at the current floor with the first digit position. Row 8 of the others
// menu makes the same preparations for a replay, so a change here belongs there too.
void CMenuDungeonCommands::OpenReplayFloorChoice(int /*kind*/) {
  digitPos_ = 0;
  floorNumber_ = game_.floor;
  menu_.PushState(kMenuStateReplayFloorEntry);
  ShowFloorNumber(false);
}

// After a failed run: try again, or go back. A first run of the first dungeon that never
// reached its goal, and an edit dungeon, go back to the title instead of the camp.
void CMenuDungeonCommands::OpenRetryMenu(int /*kind*/) {
  shared_.campBackground = true;
  // The flag only picks the wording of the second row. ConfirmRetry treats that row alike in both
  // cases, by clearing the dungeon name.
  const bool toTitle = game_.editDungeon != 0 || (SGameResource::GetDungeonNumber(game_.dungeonName) == 1 &&
                                                   !story::IsGoalReached(game_.flag, 1));
  CSelectWindow& select = SelectWindowOf(game_);
  select.CreateWindow(-1, -1, true, toTitle ? SJ("再び挑戦する\nタイトル画面に戻る") : SJ("再び挑戦する\n拠点に戻る"), -1,
                      -1, 0, true);
  select.SetTopWindowIndent(8);
  menu_.PushState(kMenuStateRetryMenu);
  menu_.RedrawWindows();
}

void CMenuDungeonCommands::OpenMessageHistory(int /*kind*/) {
  const int lines = static_cast<int>(MessageWindowOf(game_).History().size());
  // The state goes first because OpenScrollText chooses its text by the state just pushed.
  menu_.PushState(kMenuStateMessageHistory);
  menu_.Camp().OpenScrollText(std::max(0, lines - 10));
}

// ------------------------------------------------------------------ the command menu

bool CMenuDungeonCommands::OnCommandMenuState(uint32_t mask) {
  // Cancel is tested before confirm, so a frame that carries both closes the menu.
  if (mask & CSceneMenu::kCancel) {
    menu_.PlaySE(se::kCancel);
    menu_.PushState(kMenuStateNone);
    return true;
  }
  if (!(mask & CSceneMenu::kConfirm)) return false;
  CSelectWindow& select = SelectWindowOf(game_);
  // A row that cannot be chosen leaves the frame unconsumed: no sound, and the grid stays open.
  if (!select.IsCursorItemSelectable()) return false;
  // The row is read before CloseTopWindow below takes away the grid it belongs to.
  const int cursor = select.GetCursor();
  menu_.PlaySE(se::kConfirm);
  menu_.CloseTopWindow();
  shared_.statusRefresh = true;
  switch (cursor) {
    case 0:
      menu_.PushState(kMenuStateBagList);
      menu_.ItemList().ShowItemList(kNoId, false, false);
      // The list starts with nothing marked. ChoiceBack relies on this: it takes marked rows to
      // mean that a command concerns several items and not the one under the cursor.
      shared_.markedRows.clear();
      shared_.priceMode = 0;
      break;
    // Looks at the cell again to choose between the two windows, since the grid reports the same
    // row for stairs and for anything else underfoot.
    case 1: {
      const SPlayer& heroine = CharactersOf(game_).GetPlayer();
      if (MapOf(game_).GetCell(heroine.x, heroine.y).object == IMapControl::kObjectStairs) {
        menu_.ItemCommands().OpenStairsMenu(true);
        // The stairs menu ends the scene itself when there are no stairs after all.
        if (menu_.GetState() != kMenuStateNone) menu_.PushState(kMenuStateStairsMenu);
      } else {
        menu_.PushState(kMenuStateUnderfootList);
        menu_.ItemList().ShowUnderfootList();
      }
      break;
    }
    case 2:
      menu_.PushState(kMenuStateRecordsMenu);
      OpenRecordsMenu();
      break;
    case 3:
      // No state is pushed here, because the called method either pushes the skill menu's state or
      // hands over to the skill list.
      OpenSkillCommandWindow();
      break;
    case 4:
      shared_.boxLine = 0;
      menu_.Info().OpenPartyList();
      break;
    case 5:
      menu_.PushState(kMenuStateOthersMenu);
      OpenOthersMenu();
      break;
    default:
      break;
  }
  menu_.RedrawWindows();
  return true;
}

// The row order must match the switch in ConfirmRecords. In a storage run the row of this run's
// items is marked with #n instead of being dropped, so the rows after it keep their numbers. The
// learned skills come last, so leaving them out shifts nothing.
void CMenuDungeonCommands::OpenRecordsMenu() {
  std::string text = SJ("モンスター\nアイテム\n");
  text += game_.IsStorageRun() ? SJ("#n今回のアイテム\n") : SJ("今回のアイテム\n");
  text += SJ("合成履歴\nアドバイス");
  if (story::UnlockedCompanions(game_.flag) > 0) text += SJ("\n覚えた技");
  CSelectWindow& select = SelectWindowOf(game_);
  select.CreateWindow(64, 64, true, text, -1, -1, 0, true);
  select.SetTopWindowIndent(8);
}

// Chooses between two windows and no window at all. A heroine who is still, or in a monster form,
// gets two rows: use a skill, or leave that condition. In her own form there is nothing to leave,
// so the skill list opens directly.
void CMenuDungeonCommands::OpenSkillCommandWindow() {
  const SPlayer& heroine = CharactersOf(game_).GetPlayer();
  std::string text;
  if (heroine.IsStill()) {
    text = SJ("#n特技使用\n壺から出る");
  } else if (heroine.GetFormType() == kNoId) {
    menu_.Info().OpenSkillMenu(false);
    return;
  } else {
    text = SJ("特技使用\n");
    // A forced transformation keeps the row for turning back, but marks it with #n.
    text += heroine.good.forcedTransform != 0 ? SJ("#n元の姿に戻る") : SJ("元の姿に戻る");
  }
  CSelectWindow& select = SelectWindowOf(game_);
  select.CreateWindow(88, 24, true, text, -1, -1, 0, true);
  select.SetTopWindowIndent(8);
  menu_.PushState(kMenuStateSkillMenu);
}

// ------------------------------------------------------------------ the others menu

std::string CMenuDungeonCommands::BuildOthersMenuText() {
  const bool replay = game_.playMode == SGameResource::kPlayModeReplay;
  const ICharacter& heroine = game_.GetPlayer();
  const int step = game_.baseData.levelUpBonus;
  // The bonus is due once the level has risen a full step above the mark. With levelMark 10 and a
  // step of 5, level 15 qualifies and level 14 does not. A step of 0 or less turns the offer off,
  // and a replay never gets it.
  const bool bonus = !replay && step > 0 && heroine.GetLevel() >= game_.levelMark + step;
  // ConfirmOthersMenu acts on bare row numbers, so the rows built here and its cases must change
  // together. Rows 0 to 3 are the same in each mode; from row 4 on they depend on it. An
  // unavailable entry keeps its place with #n in front.
  std::string text;
  text += (bonus ? "" : "#n") + SJ("  レベルアップボーナス\n");
  text += (game_.dungeonData.floor.lookAroundPossible ? "" : "#n") + SJ("  見渡す\n");
  text += (MessageWindowOf(game_).History().empty() ? "#n" : "") + SJ("  メッセージ履歴表示\n");
  text += SJ("  全体マップ表示切替\n");
  if (!replay) {
    text += SJ("  自動振り向き設定\n  トリガーウィンドウ設定\n  味方の基本作戦設定\n");
    // A storage run has neither giving up nor suspending. They are rows 7 and 8, the last two, so
    // no other row moves.
    if (!game_.IsStorageRun()) text += SJ("#g  冒険を諦める\n#g  中断");
    return text;
  }
  // Without a score, ending the replay is row 4, where other modes have a different entry.
  // ConfirmOthersMenu tests for this case before its switch.
  if (!ReplayHasScore()) return text + SJ("#g  リプレイを終了する\n");
  text += (game_.ranking.Lower().GetRankingValue() == 0xFFFFFFFFu ? "#n" : "#g") + SJ("  スコアを表示する\n");
  text += SJ("#g  このフロアを頭から再生する\n");
  // These calls only ask whether there is a next or a previous floor: the last argument is false,
  // where the confirm action passes true. The floor fields go back to -1 before each question and
  // after the last, so that drawing the menu leaves no floor picked for replaying.
  game_.replayFloorA = -1;
  const bool next = game_.records->SelectReplayFloor(game_, true, false);
  game_.replayFloorA = -1;
  const bool previous = game_.records->SelectReplayFloor(game_, false, false);
  game_.replayFloorA = game_.replayFloorB = -1;
  text += (next ? "#g" : "#n") + SJ("  次のフロアを再生する\n");
  text += (previous ? "#g" : "#n") + SJ("  前のフロアを再生する\n");
  text += SJ("#g  フロアを選択して再生する\n#g  リプレイを終了する\n");
  return text;
}

void CMenuDungeonCommands::OpenOthersMenu() {
  SelectWindowOf(game_).CreateWindow(-1, -1, true, BuildOthersMenuText(), -1, -1, 0, true);
}

// Carries out the row chosen from BuildOthersMenuText. From row 4 on, one number stands for
// different entries in a run and in a replay, so those cases branch on the mode. Where the entry
// opens nothing further, kMenuStateNone ends the menu.
void CMenuDungeonCommands::ConfirmOthersMenu(int cursor) {
  const bool replay = game_.playMode == SGameResource::kPlayModeReplay;
  // This must come before the switch, whose case 4 would open the score that such a replay does
  // not have.
  if (replay && !ReplayHasScore() && cursor == 4) {
    game_.records->EndReplay(game_);
    menu_.PushState(kMenuStateNone);
    return;
  }
  switch (cursor) {
    case 0:
      // The choices of this offer follow the mark in the log; a replay applies them
      // between turns, as they were made.
      game_.RecordAction({command_kind::kGrowthChoice, 0, runevents::kHeldBonusMark, 0, ""});
      game_.consequenceStack->PushLevelUpBonus(-1);
      menu_.PushState(kMenuStateNone);
      break;
    case 1:
      CharactersOf(game_).GetPlayer().LockView(1);
      menu_.PushState(kMenuStateNone);
      break;
    // Pushes its own state, so the case adds none. The kind argument is ignored by the opener.
    case 2: OpenMessageHistory(kMenuKindMessageHistory); break;
    case 3: {
      // Any value but 0 becomes 0. The message below reads the field after the change, so it tells
      // the new setting.
      game_.displayToggle = game_.displayToggle != 0 ? 0 : 1;
      CMessageWindow& messages = game_.messages;
      messages.StartNewPage();
      messages.AddMessage(game_.displayToggle != 0 ? SJ("全体マップを表示します。") : SJ("全体マップを表示しません。"),
                          -1, -1, true);
      menu_.PushState(kMenuStateNone);
      break;
    }
    case 4:
      if (!replay) {
        menu_.PushState(kMenuStateAutoTurnSetting);
        menu_.Camp().ShowAutoTurnSetting();
      } else {
        // The replay's own score, as its result screen showed it.
        menu_.Rankings().OpenReplayScore();
      }
      break;
    case 5:
      if (replay) {
        // Names the present floor and subfloor as the ones to play, which starts this floor over
        // from its beginning.
        game_.replayFloorA = game_.floor;
        game_.replayFloorB = game_.subFloor;
        menu_.PushState(kMenuStateNone);
      } else {
        menu_.PushState(kMenuStateTriggerModeSetting);
        menu_.Camp().ShowTriggerModeSetting();
      }
      break;
    case 6:
      if (replay) {
        // With true as the last argument the floor is really selected, unlike the question asked
        // while the menu text was built.
        game_.records->SelectReplayFloor(game_, true, true);
        menu_.PushState(kMenuStateNone);
      } else {
        menu_.PushState(kMenuStateAllyBasicTactics);
        menu_.Info().ShowTacticList(game_.defaultAllyTactic, false);
      }
      break;
    case 7:
      if (replay) {
        game_.records->SelectReplayFloor(game_, false, true);
        menu_.PushState(kMenuStateNone);
      } else {
        CSelectWindow& select = SelectWindowOf(game_);
        select.CreateWindow(24, 64, true,
                            SJ("今回の冒険を諦めて、拠点に戻りますか？\n（倒されたときと同じ扱いになります）"), -1, -1,
                            -1, true);
        // The yes/no stands in a second window beside the question text, so leaving this state has
        // to close more than the top window; ChoiceBack has a case for it.
        select.CreateYesNo(24, 112, false, 0);
        menu_.PushState(kMenuStateGiveUpQuestion);
      }
      break;
    case 8:
      if (replay) {
        menu_.PushState(kMenuStateReplayFloorEntry);
        digitPos_ = 0;
        floorNumber_ = game_.floor;
        ShowFloorNumber(false);
      } else {
        menu_.Camp().SuspendRun();
      }
      break;
    case 9:
      // Only a replay with a score has a row 9. The rows of a run end at 8.
      game_.records->EndReplay(game_);
      menu_.PushState(kMenuStateNone);
      break;
    default:
      break;
  }
}

// ------------------------------------------------------------------ the common choice handler

bool CSceneMenu::OnChoiceState(uint32_t mask) {
  CSelectWindow& select = SelectWindowOf(game_);
  if (mask & kConfirm) {
    const int cursor = select.GetCursor();
    const auto& windows = select.Windows();
    // With no window, no cursor or a row that cannot be chosen, the frame is left unconsumed and
    // silent. Cancel is not looked at either when both keys come together.
    if (cursor < 0 || windows.empty() || !select.IsCursorItemSelectable()) return false;
    PlaySE(se::kConfirm);
    const auto& choices = Tables().choices;
    // The action is found by the state as it stands before the call, since the action itself
    // usually pushes or pops states. In kMenuStateGiveUpQuestion, for example, the lookup gives
    // ConfirmGiveUp with the row.
    if (const auto it = choices.find(state_); it != choices.end()) {
      it->second(*this, cursor);
    } else {
      // A window whose family registered no action declines as the back path does.
      ChoiceBack();
    }
    // Redraws once after the action, so most actions can change windows and states without doing
    // it themselves.
    RedrawWindows();
    return true;
  }
  if (mask & kCancel) {
    // The recruit question must be answered.
    if (state_ == kMenuStateRecruitQuestion) return true;
    PlaySE(se::kCancel);
    ChoiceBack();
    return true;
  }
  return false;
}

// Goes back one level: closes the windows that belong to the state being left, pops it, and
// refreshes what shows underneath. Declining actions call it as well as the cancel key, so both
// ways out behave alike. A new state with more than one window needs its own case here.
void CSceneMenu::ChoiceBack() {
  // The stairs menu ends the whole menu instead of returning to the state below.
  if (state_ == kMenuStateStairsMenu) {
    PushState(kMenuStateNone);
    return;
  }
  // Backing out of this choice first leads to the question whether to cancel the scroll. The early
  // return keeps the windows and the state stack from being unwound here.
  if (state_ == kMenuStateAbilityRemovalChoice) {
    PushState(kMenuStateScrollCancelQuestion);
    itemCommands_.ConfirmScrollCancel();
    return;
  }
  // Closes the one window these states have in common. The switch then closes only what a state
  // has beyond it, and still sees the state being left, as PopState comes later.
  CloseTopWindow();
  switch (state_) {
    case kMenuStateUnderfootList:
      CloseTopLevel();
      // The underfoot list shares these cursors with the bag list, so they are set back to the
      // first line of the first page.
      shared_.orderPage = shared_.orderLine = 0;
      break;
    case kMenuStateGiveUpQuestion:
    case kMenuStateShopSaleQuestion:
    case kMenuStateKeeperStorageSaleQuestion:
    case kMenuStateKeeperBagSaleQuestion:
    case kMenuStateResidentSaleQuestion:
    case kMenuStateSecondResidentSaleQuestion:
    case kMenuStateSaveQuestion:
    case kMenuStateSaveAndQuitQuestion:
    case kMenuStateAbilityRemovalQuestion:
    case kMenuStateScrollCancelQuestion: CloseTopLevel(); break;
    case kMenuStateKeepReplayQuestion:
    case kMenuStateCompositionQuestion:
    case kMenuStateRewriteQuestion:
    case kMenuStateDifficultyChoice:
    case kMenuStateForgetAbilityQuestion: CloseTopWindow(); break;
    case kMenuStateItemCommand:
      // The slot under the cursor is meaningful only for a single item of the bag. With marked
      // rows or an open pot the cursor stands for something else, and no comparison window is
      // looked for.
      if (shared_.markedRows.empty() && shared_.openPot == kNoId) {
        const int slot = shared_.orderLine + 10 * shared_.orderPage;
        if (slot >= 0 && slot < SGameResource::kBagSize && game_.bag[static_cast<size_t>(slot)] != kNoId) {
          const int category = ItemsOf(game_).GetCategory(game_.bag[static_cast<size_t>(slot)]);
          // The equipment comparison stands beside a weapon's or shield's commands.
          if (category == item_category::kWeapon || category == item_category::kShield) CloseTopWindow();
        }
      }
      break;
    case kMenuStateDiscardQuestion:
    case kMenuStateAbsorbQuestion:
      // With several items marked, the way back is their command menu, which has to be built
      // again. The return skips the common ending, so the state is popped only once.
      if (!shared_.markedRows.empty()) {
        PopState();
        itemCommands_.ReopenItemCommandMenu();
        return;
      }
      break;
    default:
      break;
  }
  PopState();
  // PopState has changed state_ by now, so this tests the state returned to. A bag list with its
  // support window showing needs the list refreshed, not just the windows redrawn.
  if (state_ == kMenuStateBagList && supportWindowShown_)
    itemList_.RefreshItemList();
  else RedrawWindows();
  itemList_.InvalidateMarks();
}

// ------------------------------------------------------------------ choice actions

void CMenuDungeonCommands::ConfirmStairs(int cursor) {
  if (cursor == 0) UseStairs();
  else
    menu_.PushState(kMenuStateNone);
}

// Only queues the use of what lies underfoot and ends the menu; the stairs are not taken here.
void CMenuDungeonCommands::UseStairs() {
  menu_.ItemCommands().QueueItemCommand(item_command::kUse, item_command::kUnderfoot, kNoId);
  menu_.PushState(kMenuStateNone);
}

// The cases follow the rows of OpenRecordsMenu. Three of them share one catalogue opener, and the
// state passed to it tells which catalogue is wanted. Row 5 exists only once a companion is
// unlocked.
void CMenuDungeonCommands::ConfirmRecords(int cursor) {
  switch (cursor) {
    case 0: menu_.Info().OpenMonsterDictionary(); break;
    case 1: menu_.Info().OpenCatalogueCategories(kMenuStateDictionaryCategories); break;
    case 2: menu_.Info().OpenCatalogueCategories(kMenuStateRunItemCategories); break;
    case 3: menu_.Info().OpenCatalogueCategories(kMenuStateHistoryCategories); break;
    case 4: menu_.OpenAdviceBook(); break;
    case 5: menu_.Info().OpenLearnedSkills(); break;
    default: break;
  }
}

void CMenuDungeonCommands::ConfirmGiveUp(int cursor) {
  // Declining takes the same way out as the cancel key, back to the menu the question came from.
  if (cursor != 0) {
    menu_.ChoiceBack();
    return;
  }
  // Her replay ends where she gave up, before she falls.
  game_.records->NoteRunEndState(game_);
  CharactersOf(game_).GetPlayer().SetHP(0, game_);
  // The cause is set before EndRun, so that the run ends with it already in place.
  game_.SetDeathCause(kGiveUpCause, 0);
  game_.EndRun();
  menu_.PushState(kMenuStateNone);
}

// Serves the plain question and the recruit question. Yes ends the menu, while no stores the
// refusal and then goes back one level, so a menu underneath would show again.
void CMenuDungeonCommands::ConfirmYesNo(int cursor) {
  if (cursor == 0) {
    menu_.SetMenuAnswer(true, false);
    menu_.PushState(kMenuStateNone);
    return;
  }
  menu_.SetMenuAnswer(false, false);
  menu_.ChoiceBack();
}

// Either row is an answer here and ends the menu. Only the first counts as yes.
void CMenuDungeonCommands::ConfirmTwoLine(int cursor) {
  menu_.SetMenuAnswer(cursor == 0, false);
  menu_.PushState(kMenuStateNone);
}

// Hands on the row number itself, where the other questions reduce it to yes or no. It is written
// to both the town result and the host's answer, each with its cancel mark cleared, so the two
// must be kept in step.
void CMenuDungeonCommands::ConfirmAllyTalk(int cursor) {
  townmenu::Result(game_) = cursor;
  menu_.Host().answer.value = cursor;
  townmenu::Cancelled(game_) = 0;
  menu_.Host().answer.cancelled = false;
  menu_.PushState(kMenuStateNone);
}

void CMenuDungeonCommands::ConfirmSkillCommand(int cursor) {
  if (cursor == 0) {
    menu_.Info().ShowTriggerWindow(false, false);
    // A single usable skill ends the menu at once and is used without a list.
    if (menu_.GetState() == kMenuStateNone)
      game_.UseTrigger(0);
    else
      menu_.PushState(kMenuStateTriggerWindow);
    return;
  }
  // The second row reads as leaving the pot or as turning back, depending on the heroine's
  // condition, but both send this one command. It waits in the queue and is not carried out by the
  // menu.
  SActionRecord leave;
  leave.kind = command_kind::kReturnToOwnForm;
  game_.commandQueue.push_back(leave);
  menu_.PushState(kMenuStateNone);
}

void CMenuDungeonCommands::ConfirmRetry(int cursor) {
  // Without a scene control there is no factory. The answer is still stored then, and only the
  // parameter for the next scene is left out.
  auto* factory = menu_.GetSceneControl() ? menu_.GetSceneControl()->GetFactory().get() : nullptr;
  if (cursor == 0) {
    menu_.PushState(kMenuStateNone);
    menu_.SetMenuAnswer(true, false);
    if (factory) factory->SetParam(game_.trainingRun != 0 ? 10 : 1);
    return;
  }
  menu_.SetMenuAnswer(false, false);
  menu_.PushState(kMenuStateNone);
  // Clearing the name tells a refusal from a retry, which keeps the dungeon name as it is.
  game_.dungeonName.clear();
}
