#include "scenes/scene_dungeon.h"


#include "characters/character_control.h"
#include "characters/character_draw.h"
#include "floor/map_control.h"
#include "game/death_causes.h"
#include "game/game_resource.h"
#include "game/message_waits.h"
#include "game/message_window.h"
#include "game/sound_ids.h"
#include "platform/sjis.h"
#include "scenes/scene_host.h"
#include "shell/app_services.h"
#include "shell/error_log.h"
#include "shell/key_thread.h"
#include "shell/scene_control.h"
#include "shell/text_input.h"
#include "turn/command_dispatch.h"
#include "turn/menu_kinds.h"
#include "turn/position_records.h"

using namespace OrlendGameBase;

namespace {

constexpr uint32_t kButton(int n) { return 1u << n; }
constexpr int kF2 = 0x71;
constexpr int kPacedPasses = 16;
constexpr int kReplayFastPasses = 3;
// Key help pages: the dungeon, the full map, a replay.
constexpr int kHelpDungeon = 0;
constexpr int kHelpFullMap = 1;
constexpr int kHelpReplay = 20;
// Frames without button 3 that end the start guard (the counter runs to 4, the fifth ends it).
constexpr int kStartGuardCount = 4;

bool ViewLocked(SGameResource& game) { return CharactersOf(game).GetPlayer().viewLock != 0; }

// The start guard's frames without button 3, shared by every dungeon scene.
int g_startGuardFrames = 0;

// Turns presentation off (when asked) for as long as it lives, then back to what it was.
class CPresentationSwitch {
 public:
  CPresentationSwitch(SGameResource& game, bool off) : game_(game), kept_(game.presentationOff) {
    if (off) game_.presentationOff = true;
  }
  ~CPresentationSwitch() { game_.presentationOff = kept_; }
  CPresentationSwitch(const CPresentationSwitch&) = delete;
  CPresentationSwitch& operator=(const CPresentationSwitch&) = delete;

 private:
  SGameResource& game_;
  bool kept_;
};

}  // namespace

CSceneGameMain::CSceneGameMain(CSceneControl* control, SGameResource& game, ISceneHost& host)
    : IScene(control), game_(game), host_(host), turns_(game) {
  int mode = 0;
  if (control != nullptr && control->GetFactory()) control->GetFactory()->GetParam(mode);
  if (mode < kNewRun || mode > kGiveUpSuspended) mode = kNewRun;
  startMode_ = mode;

  // The debug keys read the function keys of the game window (F5 is virtual key 0x74) and
  // ask for an item's name with the application's text dialog.
  debugKeys_.isHeld = [](CDebugKeys::EKey key) {
    IAppServices* app = GetAppServices();
    return app != nullptr && app->IsKeyPushed(0x74 + static_cast<int>(key));
  };
  debugKeys_.askText = [] {
    std::string text;
    return RunTextInput(16, text) ? text : std::string();
  };

  ResetFloorState();
  switch (startMode_) {
    case kResume:
    case kGiveUpSuspended: {
      if (game_.records->ContinueAtRunStart(game_)) {
        // The program stopped after the run's set-up save and before its first floor start
        // was written: that floor is entered now as the new run entered it.
        EnterFloor();
        if (startMode_ == kGiveUpSuspended) GiveUp();
        break;
      }
      // The title loaded the slot: its floor is rebuilt and its log re-executed silently.
      const int kept = game_.playMode;
      game_.playMode = SGameResource::kPlayModeResume;
      game_.StartRun();
      EnterFloor();
      if (game_.playMode == SGameResource::kPlayModeResume) game_.playMode = kept;
      if (startMode_ == kGiveUpSuspended) {
        abandonAtLogEnd_ = true;
        // The slot no longer holds a run in progress.
        const std::string name = game_.dungeonName;
        game_.dungeonName.clear();
        if (game_.Save() != 0) LogFailure("the save of slot %d failed", game_.saveSlot);
        game_.records->StoreResumeStamp(game_, true);
        game_.dungeonName = name;
      }
      break;
    }
    case kReplay:
      game_.playMode = SGameResource::kPlayModeReplay;
      EnterFloor();
      break;
    default:
      EnterFloor();
      break;
  }
  ShowKeyHelp(DungeonHelpPage());
  SetKeyRepeats();
}

void CSceneGameMain::ResetFloorState() {
  SetKeyRepeats();
  floorChangePending_ = false;
  returnToTitle_ = false;
  fade_ = CScreenFade();
  startGuard_ = true;
  hungerLevel_ = 0;
}

void CSceneGameMain::SetKeyRepeats() {
  if (GetSceneControl() == nullptr) return;
  std::shared_ptr<CKeyThread> keys = GetSceneControl()->GetKeyThread();
  if (!keys) return;
  keys->SetAllRepeat(8);
  keys->SetDirectionRepeat(0);
  keys->SetRepeat(7, 0);
  if (game_.playMode == SGameResource::kPlayModeReplay) {
    for (int b = 0; b < 10; ++b) keys->SetRepeat(b, 128);
    keys->SetRepeat(1, 0);
  } else {
    for (int b : {3, 0, 1, 2, 4, 5, 8, 6}) keys->SetRepeat(b, 0);
  }
  // While the full map is open button 7 acts once a press.
  if (turns_.engine.input.fullMap) keys->SetRepeat(7, 128);
}

int CSceneGameMain::DungeonHelpPage() const {
  return game_.playMode == SGameResource::kPlayModeReplay ? kHelpReplay : kHelpDungeon;
}

void CSceneGameMain::ShowKeyHelp(int page) {
  if (IAppServices* app = GetAppServices()) app->SetKeyHelpPage(page);
}

void CSceneGameMain::FollowFullMapSwitch() {
  const bool shown = turns_.engine.input.fullMap;
  if (shown == fullMapShown_) return;
  fullMapShown_ = shown;
  ShowKeyHelp(shown ? kHelpFullMap : DungeonHelpPage());
  if (GetSceneControl() == nullptr) return;
  if (std::shared_ptr<CKeyThread> keys = GetSceneControl()->GetKeyThread()) {
    keys->SetDirectionRepeat(0);
    keys->SetRepeat(7, shown ? 128 : 0);
  }
}

void CSceneGameMain::TakeFadeRequests() {
  struct SRequest {
    int32_t* frames;
    bool out, white;
  };
  const SRequest requests[] = {{&game_.fadeInRequest, false, true},
                               {&game_.fadeOutRequest, true, true},
                               {&game_.pendingFadeFrames, false, false},
                               {&game_.blackFadeOutRequest, true, false}};
  const bool resume = game_.playMode == SGameResource::kPlayModeResume;
  bool started = false;
  for (const SRequest& r : requests) {
    if (*r.frames <= 0) continue;
    // A resume draws nothing, so its fades are dropped.
    if (!resume) {
      fade_.Start(r.out, r.white, *r.frames, game_.fadeHalfFlag != 0);
      started = true;
    }
    *r.frames = 0;
  }
  if (started) game_.fadeHalfFlag = 0;
}

// ------------------------------------------------------------------ floors

void CSceneGameMain::EnterFloor() {
  const SFloorEntryResult entered = ::EnterFloor(game_);
  ResetFloorState();
  turns_.EnterFloor();
  switch (entered.outcome) {
    case EFloorEntry::kEntered:
      break;
    case EFloorEntry::kStorageRunEnded:
      return;  // the camp request is served by the next frame
    case EFloorEntry::kSnapshotMissing:
    case EFloorEntry::kMapMissing:
      // A replay that cannot go on ends here, back to the title.
      game_.playMode = SGameResource::kPlayModeReplay;
      game_.records->EndReplay(game_);
      return;
    case EFloorEntry::kNotBuilt:
    case EFloorEntry::kRecordsOnly:
      GiveUp();
      return;
  }
  hungerLevel_ = entered.hungerLevel;
  lastFloorTurnsLogged_ = 0;
  if (game_.playMode == SGameResource::kPlayModeResume) {
    // The floor's log is re-executed from here; a log that cannot be loaded gives the run
    // up once it is used up.
    if (game_.actionLog.Lower().LoadResumeLog(game_.saveSlot, game_.floor, game_.subFloor, game_.editDungeon != 0))
      abandonAtLogEnd_ = true;
    return;
  }
  const bool goal = game_.IsGoalFloor();
  if (game_.playMode == SGameResource::kPlayModeReplay)
    fade_.Start(false, false, kFloorFadeFrames);
  else if (game_.playMode == SGameResource::kPlayModeNormal)
    fade_.Start(false, goal, goal ? kGoalFadeFrames : kFloorFadeFrames);
}


void CSceneGameMain::LeaveFloor() {
  if (game_.playMode == SGameResource::kPlayModeReplay) {
    game_.records->SelectReplayFloor(game_, true, false);
    return;
  }
  if (game_.playMode != SGameResource::kPlayModeResume) fade_.Start(true, false, kFloorFadeFrames);
  floorChangePending_ = true;
  game_.floorChangePending = 1;
}

void CSceneGameMain::GiveUp() {
  // A continue's log can bring back a run whose end had begun before the program stopped:
  // at the log's end it ends again as it ended, and a give-up chosen at the title then
  // finds it over, its cause kept.
  if (game_.playMode == SGameResource::kPlayModeNormal && game_.IsRunUnderWay()) {
    game_.records->NoteRunEndState(game_);  // her replay ends here, before she falls
    game_.SetDeathCause(death_cause::kGivenUp, 0);
    CharactersOf(game_).GetPlayer().hp = 0;
    // The end of the run goes back to the base once.
    game_.EndRun();
    CharactersOf(game_).GetPlayer().hp = 1;
  }
  game_.RequestReturnToCamp();
}

void CSceneGameMain::LeaveScene(int id) {
  if (leavingScene_) return;
  leavingScene_ = true;
  // The scene is replaced, never stacked: a long session keeps one scene below none.
  if (!host_.IsSceneAvailable(id)) id = kSceneTitle;
  GetSceneControl()->JumpScene(id);
}

// ------------------------------------------------------------------ frames

void CSceneGameMain::UpdateAnimations() { AdvanceFloorFrame(game_); }

void CSceneGameMain::OnMove(uint32_t* inputMask) {
  if (leavingScene_) return;
  uint32_t mask = inputMask != nullptr ? *inputMask : 0;

  TakeDebugAndPacingKeys();
  TakeMapNotices();
  ApplyStartGuard(mask);
  if (RunPendingChange()) return;

  UpdateAnimations();
  const bool resume = game_.playMode == SGameResource::kPlayModeResume;
  // The direction marks show what the keys of this frame asked for.
  turns_.engine.input.facingMarks = false;
  turns_.engine.input.diagonalMarks = false;
  if (resume && ++resumeStallFrames_ > kResumeStallFrames) {
    // The saved run cannot be re-executed to its end; rather than a dark screen for good,
    // the player is told and the run is given up.
    resumeStallFrames_ = 0;
    FailResume();
    return;
  }
  const uint32_t heldMask = mask;
  int extraPasses = 0;
  if (game_.playMode == SGameResource::kPlayModeReplay && !turns_.engine.input.fullMap &&
      !ViewLocked(game_)) {
    if (ReplayControls(mask)) return;
    // Button 1 hurries the replay on, past the pictures of what happens.
    if ((mask & kButton(1)) != 0) extraPasses = kReplayFastPasses;
  }
  // The message window fades out after a while with nothing new to show.
  MessageWindowOf(game_).TickIdle();
  // A hurried replay leaves the pictures out for this frame's passes.
  const CPresentationSwitch hurried(game_, extraPasses > 0);
  // In a replay and a resume the keys steer nothing but the replay itself.
  if (game_.playMode != SGameResource::kPlayModeNormal) mask &= kButton(1);

  // The resume's time budget is read from the game's clock, so that a driven game with a
  // virtual clock re-executes the same commands in the same frames however busy the machine.
  const uint32_t start = game_.Now();
  for (;;) {
    if (RunMessagesAndMenus(mask)) return;

    // Between commands a replay or a resume takes its next command from the log. A dash is
    // one command however many frames its steps take: the log goes on (or ends) only once
    // the dash is over, as normal play took no command before.
    const bool idle = turns_.engine.turn.turnPhase == 0 && game_.commandQueue.empty() &&
                      game_.forcedCommand.kind <= 0 && !turns_.engine.IsDashUnderWay();
    if (idle && game_.playMode == SGameResource::kPlayModeReplay && OpenReplayMenu()) return;
    if (idle && game_.playMode != SGameResource::kPlayModeNormal && TakeLoggedCommand(heldMask))
      return;
    // Now and then normal play notes where the heroine stands, for the replay to check; only
    // where she waits for a command, as a re-execution stands there between two commands
    // (not between the turns a helpless heroine takes unasked, nor between two steps of a
    // dash: a re-execution checks the record once the dash is over).
    if (idle && game_.playMode == SGameResource::kPlayModeNormal &&
        !CTurnEngine::HeroinePassesUnasked(game_) &&
        game_.floorTurns >= lastFloorTurnsLogged_ + kPositionRecordTurns)
      RecordPlayerPosition(game_, lastFloorTurnsLogged_);

    SInputOutcome outcome;
    const int passes = turns_.engine.Frame(game_, mask, outcome);
    if (FollowPassOutcome(outcome)) return;
    if (extraPasses > 0 && game_.goToCampRequest == 0 &&
        game_.playMode == SGameResource::kPlayModeReplay) {
      --extraPasses;
      continue;
    }
    if (game_.goToCampRequest != 0 || game_.playMode != SGameResource::kPlayModeResume) {
      (void)passes;
      return;
    }
    // A resume re-executes its log at full speed, without drawing, within the frame.
    if (game_.Now() - start >= static_cast<uint32_t>(kResumeMillisecondsPerFrame)) return;
    UpdateAnimations();
  }
}

void CSceneGameMain::TakeDebugAndPacingKeys() {
  if (game_.baseData.debugMode && debugKeys_.Run(game_) == CDebugKeys::EAction::kLeaveFloor)
    LeaveFloor();
  if (IAppServices* app = GetAppServices(); app != nullptr && app->IsKeyPushed(kF2)) {
    replayPacing_ = !replayPacing_;
    pacingCounter_ = 0;
  }
}

void CSceneGameMain::TakeMapNotices() {
  CMapControl& map = MapOf(game_);
  if (map.TakeSoundRequest()) game_.PlaySE(se::kMapSound);
  if (map.TakeBonusStairsExposed()) game_.PostMessage(SJ("ボーナス階段が現れた！"), -1, kNormalDelay);
}

void CSceneGameMain::ApplyStartGuard(uint32_t& mask) {
  // After a return to the scene no command is taken while button 3 is held, nor until it
  // has been released for five frames.
  if (startGuard_) {
    if ((mask & kButton(3)) == 0) {
      if (g_startGuardFrames < kStartGuardCount) {
        ++g_startGuardFrames;
      } else {
        startGuard_ = false;
        g_startGuardFrames = 0;
      }
    }
    if (startGuard_) mask = 0;
  }
}

// Fades, and the scene or floor changes that wait for the first frame without one. True
// when the frame ends here.
bool CSceneGameMain::RunPendingChange() {
  // While a fade runs the game waits; requests wait for the first frame without one.
  if (fade_.Step()) {
    UpdateAnimations();
    return true;
  }
  TakeFadeRequests();
  if (fade_.IsRunning()) {
    UpdateAnimations();
    return true;
  }
  if (returnToTitle_) {
    LeaveScene(kSceneTitle);
    return true;
  }
  if (floorChangePending_) {
    if (game_.playMode == SGameResource::kPlayModeResume && !TakeNotesBehindTheLastCommand()) {
      floorChangePending_ = false;
      return true;
    }
    if (game_.playMode == SGameResource::kPlayModeResume && game_.actionLog.Lower().PeekKind() == 0) {
      // The log ends with the heroine leaving the floor: the program was ended after she
      // left and before the next floor's start was written (its snapshot, log and save).
      // The resume ends here, and the next floor starts in normal play, writing its start
      // as it would have.
      EndOfResumeLog();
      if (game_.goToCampRequest != 0 || game_.playMode != SGameResource::kPlayModeNormal ||
          !game_.IsRunUnderWay()) {
        floorChangePending_ = false;  // the run was given up or ended: the camp follows
        return true;
      }
    }
    FinishFloor(game_);
    EnterFloor();
    return true;
  }
  if (game_.goToCampRequest != 0) {
    game_.goToCampRequest = 0;
    LeaveScene(kSceneCamp);
    return true;
  }
  // A run that ended inside a turn has gone back to the base; once its menus are done the
  // camp follows.
  if (game_.floor == 0 && game_.menuPending == 0 && game_.playMode == SGameResource::kPlayModeNormal) {
    LeaveScene(kSceneCamp);
    return true;
  }
  return false;
}

// The message window and the menus it lets open; true when the frame ends here (the
// window is still busy or a scene was opened).
bool CSceneGameMain::RunMessagesAndMenus(uint32_t mask) {
  if (game_.playMode == SGameResource::kPlayModeResume) {
    // The flashes of the re-executed turns are never shown; the black fade-in that ends
    // the resume is kept.
    game_.fadeInRequest = 0;
    game_.fadeOutRequest = 0;
    game_.fadeHalfFlag = 0;
  }
  const bool busy = MessageWindowOf(game_).Update(
      mask, game_, GetSceneControl() ? GetSceneControl()->GetKeyThread().get() : nullptr);
  if (MessageWindowOf(game_).pressTaken) {
    // The keys went to the message window: a dash pressed next is a new one, even in
    // the direction of the dash that stopped before the message.
    MessageWindowOf(game_).pressTaken = false;
    turns_.engine.input.lastDashDirection = CDungeonInput::kNoDirection;
  }
  if (!busy) {
    if (game_.endOfReplayRequest != 0) {
      game_.endOfReplayRequest = 0;
      returnToTitle_ = true;
      fade_.Start(true, false, kFloorFadeFrames);
      return true;
    }
    if (game_.menuPending != 0) {
      if (game_.menuHasKind != 0) GetSceneControl()->GetFactory()->SetParam(game_.menuKind);
      game_.menuPending = 0;
      GetSceneControl()->CallScene(kSceneMenu);
      return true;
    }
  }
  game_.TickPresentation();
  return busy;
}

// In a replay or a resume, between commands: the floor the replay jumps to, or the next
// command from the log. True when the frame ends here.
bool CSceneGameMain::TakeLoggedCommand(uint32_t heldMask) {
  if (game_.replayFloorA != -1) {
    game_.floor = game_.replayFloorA;
    game_.subFloor = game_.replayFloorB;
    game_.replayFloorA = game_.replayFloorB = -1;
    EnterFloor();
    return true;
  }
  if (game_.playMode == SGameResource::kPlayModeReplay && !PaceReplay(heldMask)) return true;
  return !FeedLog();
}

// What the frame's turn passes asked of the scene: suppressed buttons, a reload, a menu,
// the next floor. True when the frame ends here.
bool CSceneGameMain::FollowPassOutcome(const SInputOutcome& outcome) {
  FollowFullMapSwitch();
  if (turns_.engine.input.suppressAct || turns_.operations.suppressAct) {
    // Look-around or a talk ended with the act button: it acts again only once released.
    turns_.engine.input.suppressAct = false;
    turns_.operations.suppressAct = false;
    if (GetSceneControl() && GetSceneControl()->GetKeyThread())
      GetSceneControl()->GetKeyThread()->SuppressButton(0);
  }
  if (turns_.operations.reloadRequested) {
    RecoverStrayResume();
    return true;
  }
  if (OpenRequestedMenu(outcome)) return true;
  // Stairs, a caught thief, or a fall that an action raised once its turn is over.
  const bool fell =
      game_.floorChangePending != 0 && !floorChangePending_ && turns_.engine.turn.turnPhase == 0;
  if (turns_.operations.stairsTaken || turns_.engine.end.nextFloorStep || fell) {
    turns_.operations.stairsTaken = false;
    turns_.engine.end.nextFloorStep = false;
    LeaveFloor();
    return true;
  }
  return false;
}

// One jump or floor choice a press: the latch holds until none of buttons 4-7 is held.
static bool g_replayJumpLatch = false;

bool CSceneGameMain::ReplayControls(uint32_t mask) {
  if ((mask & kButton(3)) != 0) {
    replayMenuRequested_ = true;
    return false;
  }
  if (game_.replayFolder.empty()) return false;
  const uint32_t jumps = kButton(4) | kButton(5) | kButton(7);
  if ((mask & (jumps | kButton(6))) == 0) {
    g_replayJumpLatch = false;
    return false;
  }
  // Held, a button acts once.
  if (g_replayJumpLatch) return false;
  if ((mask & jumps) != 0) {
    if (mask & kButton(4)) {
      game_.records->SelectReplayFloor(game_, false, true);
    } else if (mask & kButton(5)) {
      game_.records->SelectReplayFloor(game_, true, true);
    } else {
      // This floor again from its start.
      game_.replayFloorA = game_.floor;
      game_.replayFloorB = game_.subFloor;
    }
    g_replayJumpLatch = true;
    if (game_.replayFloorA != -1) {
      // The floor's remaining commands are dropped; the jump is taken between turns.
      game_.commandQueue.clear();
      game_.endOfReplayRequest = 0;
    }
    return false;
  }
  // Button 6: the choice of a recorded floor.
  replayMenuRequested_ = true;
  game_.menuKind = kMenuKindReplayFloor;
  game_.menuHasKind = 1;
  g_replayJumpLatch = true;
  return true;
}

bool CSceneGameMain::OpenReplayMenu() {
  if (!replayMenuRequested_ || GetSceneControl() == nullptr) return false;
  replayMenuRequested_ = false;
  game_.PlaySE(se::kConfirm);
  // Without a kind of its own the replay opens the command menu (kind 0).
  int kind = kMenuKindCommand;
  if (game_.menuHasKind != 0) {
    game_.menuHasKind = 0;
    kind = game_.menuKind;
    game_.menuKind = -1;
  }
  if (GetSceneControl()->GetFactory()) GetSceneControl()->GetFactory()->SetParam(kind);
  GetSceneControl()->CallScene(kSceneMenu);
  game_.messages.HideNow();
  return true;
}

bool CSceneGameMain::PaceReplay(uint32_t mask) {
  if (!replayPacing_) return true;
  ++pacingCounter_;
  if (pacingCounter_ > kPacedPasses || ViewLocked(game_)) {
    pacingCounter_ = 0;
    return true;
  }
  return (mask & kButton(1)) != 0;
}

bool CSceneGameMain::OpenRequestedMenu(const SInputOutcome& outcome) {
  if (outcome.menuKind < 0 || GetSceneControl() == nullptr) return false;
  if (outcome.hideMessages) game_.messages.HideNow();
  if (GetSceneControl()->GetFactory()) GetSceneControl()->GetFactory()->SetParam(outcome.menuKind);
  GetSceneControl()->CallScene(kSceneMenu);
  return true;
}

bool CSceneGameMain::FeedLog() {
  if (QueueNextLoggedCommand(game_)) {
    resumeStallFrames_ = 0;
    return true;
  }
  if (game_.playMode == SGameResource::kPlayModeReplay) {
    game_.records->EndReplay(game_);
    return false;
  }
  EndOfResumeLog();
  return false;
}

bool CSceneGameMain::TakeNotesBehindTheLastCommand() {
  // A program closed while the floor she left faded out, before the next floor's start was
  // written, logged the floor's play time and her cell behind the command that left it:
  // notes, no commands, taken as a next command would find them, so that the log ends
  // where she left the floor and the next floor starts in normal play as it would have.
  constexpr int kPlayTimeNote = 20;
  constexpr int kPositionNote = 44;
  for (int kind = game_.actionLog.Lower().PeekKind(); kind == kPlayTimeNote || kind == kPositionNote;
       kind = game_.actionLog.Lower().PeekKind()) {
    if (!QueueNextLoggedCommand(game_)) break;
    DispatchAction(game_, turns_.engine.turn, turns_.operations);
    if (turns_.operations.reloadRequested) {
      RecoverStrayResume();
      return false;
    }
  }
  return true;
}

void CSceneGameMain::RecoverStrayResume() {
  // With the saves intact the floor starts over from the title, otherwise the run is given
  // up and the camp follows.
  turns_.operations.reloadRequested = false;
  if (game_.records->RecoverFailedResume(game_, true)) {
    if (GetSceneControl() && GetSceneControl()->GetFactory())
      GetSceneControl()->GetFactory()->SetParam(0);
    returnToTitle_ = true;
  }
}

void CSceneGameMain::EndOfResumeLog() {
  // The screen stays dark until the fade-in the stamp check asks for.
  fade_.done = true;
  const int checked = game_.records->CheckResumeStamp(game_);
  game_.playMode = SGameResource::kPlayModeNormal;
  game_.messages.historyOnly = false;
  if (checked != 0) {
    FailResume();
    return;
  }
  if (abandonAtLogEnd_) {
    abandonAtLogEnd_ = false;
    GiveUp();
  }
}

void CSceneGameMain::FailResume() {
  fade_.done = true;
  game_.playMode = SGameResource::kPlayModeNormal;
  game_.messages.historyOnly = false;
  abandonAtLogEnd_ = false;
  ShowErrorBox(SJ("中断データのロードに失敗しました。"));
  GiveUp();
}

void CSceneGameMain::OnReturn() {
  if (game_.endOfReplayRequest != 0 && GetSceneControl() && GetSceneControl()->GetKeyThread())
    GetSceneControl()->GetKeyThread()->SuppressButtons(0xFFFFFF);
  // The keys went to the menu (the log, the item list): the next dash is a new one.
  turns_.engine.input.lastDashDirection = CDungeonInput::kNoDirection;
  SetKeyRepeats();
  startGuard_ = true;
  ShowKeyHelp(turns_.engine.input.fullMap ? kHelpFullMap : DungeonHelpPage());
}

// ------------------------------------------------------------------ drawing

void CSceneGameMain::DrawNormalView(platform::CPlane& plane) {
  CMapControl& map = MapOf(game_);
  CCharacterControl& roster = CharactersOf(game_);
  const SPlayer& heroine = roster.GetPlayer();
  const SViewSubject who = chardraw::ViewSubjectOf(heroine);
  // The effects and pop-ups of the game state are drawn at the same view.
  game_.viewOriginX = who.originX;
  game_.viewOriginY = who.originY;
  map.DrawFloorView(plane, game_, who);
  if (who.blind) {
    roster.DrawAll(plane, game_, false);
  } else {
    game_.DrawPopups(plane);
    game_.DrawHeldItem(plane);
    if (map.roomLit != 0) {
      map.DrawDarkness(plane, who);
      roster.DrawAll(plane, game_, false);
    } else {
      roster.DrawAll(plane, game_, false);
      map.DrawDarkness(plane, who);
    }
  }
  // The small map over the floor: the full-map setting and the overlay switch on, no menu
  // asked for, not on a goal floor nor in the storage. Looking around with the map switch
  // of the locked view turns the choice over.
  bool overlay = game_.displayToggle != 0 && game_.automapOverlay != 0 && game_.menuPending == 0 &&
                 !game_.IsGoalFloor() && !game_.IsStorageRun();
  if (heroine.viewLock != 0 && heroine.viewLockBytes[1] != 0) overlay = !overlay;
  if (overlay) {
    map.UpdateObjectMarks(game_);
    map.DrawAutomap(plane, false);
    const SPoint looked = who.locked ? SPoint{who.lockedX, who.lockedY} : SPoint{-1, -1};
    map.DrawAutomapMarks(plane, game_, who.blind || who.hallucinating, looked);
  }
  game_.DrawEffects(plane);
  game_.DrawPortraits(plane, true);
  MessageWindowOf(game_).Draw(plane);
  game_.DrawCaption(plane);
}

void CSceneGameMain::DrawStoryScene(platform::CPlane& plane) {
  game_.DrawPortraits(plane, true);
  MessageWindowOf(game_).Draw(plane);
}

void CSceneGameMain::DrawFullMap(platform::CPlane& plane) {
  CMapControl& map = MapOf(game_);
  const CDungeonInput& input = turns_.engine.input;
  const SViewSubject who = chardraw::ViewSubjectOf(CharactersOf(game_).GetPlayer());
  platform::Fill(plane, 0xFF000000u);
  map.UpdateObjectMarks(game_);
  map.DrawAutomap(plane, true);
  map.DrawAutomapMarks(plane, game_, who.blind || who.hallucinating);
  // Mode 1 draws short guides through the cursor, mode 2 long ones; the diagonal button
  // turns them into the two diagonals.
  if (input.fullMapMode == 1 || input.fullMapMode == 2) {
    const bool longGuide = input.fullMapMode == 2;
    if (input.fullMapDiagonal)
      map.DrawDiagonalGuide(plane, longGuide);
    else
      map.DrawCrossGuide(plane, longGuide);
  }
  map.DrawFullMapStatus(plane);
}

void CSceneGameMain::DrawDirectionMarks(platform::CPlane& plane) {
  if (turns_.engine.turn.turnPhase != 0) return;
  const CDungeonInput& input = turns_.engine.input;
  if (input.diagonalMarks) game_.DrawCornerMarks(plane);
  if (input.facingMarks) {
    const SPlayer& heroine = CharactersOf(game_).GetPlayer();
    game_.DrawActionSprite(plane, heroine, heroine.GetDirection());
  }
}

void CSceneGameMain::OnDraw(SceneSurface* surface) {
  if (surface == nullptr) return;
  // A resume draws nothing until its log is used up; a faded-out screen stays as it is.
  if (game_.playMode == SGameResource::kPlayModeResume || fade_.done) return;
  if (game_.talkPicture != -1)
    DrawStoryScene(*surface);
  else if (turns_.engine.input.fullMap)
    DrawFullMap(*surface);
  else
    DrawNormalView(*surface);
  game_.DrawStatusLine(*surface);
  DrawDirectionMarks(*surface);
  fade_.Draw(*surface);
}
