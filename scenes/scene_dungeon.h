// The dungeon scene (scene 3): the scene in which a run is played. Every frame it runs
// the debug keys of a debug dungeon, the fades, the floor change, the message window and
// the turn engine's passes; between turns the next command comes from the keys, or in a
// replay and a resume from the floor's action log. It enters the first floor as its start
// mode says (the factory's parameter: 0 a new run, 1 a resumed run, 2 a replay, 3 a given
// up suspended run) and leaves for the camp or the title by replacing itself, so a long
// session never grows the scene stack. It draws one of three pictures: a story scene's
// background with its portraits, the full map with its cursor guides and status line, or
// the floor view with the characters, the darkness, the automap overlay, the effects and
// the message window; then the status line, the direction marks and the fade.
#pragma once

#include <cstdint>
#include <string>

#include "platform/plane.h"
#include "scenes/debug_keys.h"
#include "shell/blt_support.h"
#include "shell/scene.h"
#include "turn/floor_entry.h"
#include "turn/headless_turns.h"
#include "turn/screen_fade.h"
#include "turn/turn_engine.h"

struct SGameResource;
class ISceneHost;

class CSceneGameMain : public OrlendGameBase::IScene, public OrlendGameBase::CBltSupport {
 public:
  enum EStartMode { kNewRun = 0, kResume = 1, kReplay = 2, kGiveUpSuspended = 3 };
  static constexpr int kFloorFadeFrames = 30;
  static constexpr int kGoalFadeFrames = 120;
  // A resume re-executes its log until this much of a frame has gone.
  static constexpr int kResumeMillisecondsPerFrame = 12;

  CSceneGameMain(OrlendGameBase::CSceneControl* control, SGameResource& game, ISceneHost& host);
  void OnMove(uint32_t* inputMask) override;
  void OnDraw(OrlendGameBase::SceneSurface* surface) override;
  void OnReturn() override;

  // The floor entry of the scene: the floor itself, then the scene's per-floor state and
  // the fade-in. A floor that cannot be built or replayed ends the run or the replay.
  void EnterFloor();
  // Starts the change to the next floor: in a replay the next recorded floor is chosen;
  // otherwise the picture fades out and the floor changes when the fade has ended.
  void LeaveFloor();
  // The run is given up as an abandonment (end cause 2) and the camp follows.
  void GiveUp();

  // Inspection.
  int GetStartMode() const { return startMode_; }
  bool IsReplayPaced() const { return replayPacing_; }
  bool IsReplayMenuRequested() const { return replayMenuRequested_; }
  bool IsFloorChangePending() const { return floorChangePending_; }
  bool IsReturningToTitle() const { return returnToTitle_; }
  bool IsFadedOut() const { return fade_.done; }
  bool IsStartGuarded() const { return startGuard_; }
  int GetHungerLevel() const { return hungerLevel_; }
  const CScreenFade& GetFade() const { return fade_; }
  CTurnEngine& GetEngine() { return turns_.engine; }
  CDebugKeys& GetDebugKeys() { return debugKeys_; }

 private:
  void ResetFloorState();
  void SetKeyRepeats();
  // One pass between turns in a replay or a resume: the next logged command, or the end
  // of the log. False when the frame ends here.
  bool FeedLog();
  // The replay's keys: button 3 the replay menu, 4 the previous recorded floor, 5 the
  // next, 6 the floor choice, 7 this floor again from its start. True when the frame ends.
  bool ReplayControls(uint32_t mask);
  // The steps of a frame (OnMove); those returning bool are true when the frame ends.
  void TakeDebugAndPacingKeys();
  // The map's one-shot sound, and the word for bonus stairs that came out of their wall.
  void TakeMapNotices();
  void ApplyStartGuard(uint32_t& mask);
  bool RunPendingChange();
  bool RunMessagesAndMenus(uint32_t mask);
  bool TakeLoggedCommand(uint32_t heldMask);
  bool FollowPassOutcome(const SInputOutcome& outcome);
  // In a replay, between turns: opens the menu scene the replay keys asked for. True when
  // it was opened (the frame ends).
  bool OpenReplayMenu();
  // Replay pacing: true when this idle pass may take the next logged command.
  bool PaceReplay(uint32_t mask);
  void EndOfResumeLog();
  // Takes the notes a close logged after the heroine left the floor (the floor's play time,
  // where she stood) in a resume; false when the position went astray (handled).
  bool TakeNotesBehindTheLastCommand();
  // A resume that went astray: the floor starts over from the title, or the run is given up.
  void RecoverStrayResume();
  // The suspended run cannot be continued: the error box, then the run is given up.
  void FailResume();
  // The menu scene a pass asked for (the underfoot prompt, the keys of the dungeon): true
  // when it is called (the frame ends).
  bool OpenRequestedMenu(const SInputOutcome& outcome);
  void UpdateAnimations();
  void LeaveScene(int id);
  // Starts the fades the game state asks for: from and to white, from and to black, in
  // that order, dimmed when asked. A resume drops them.
  void TakeFadeRequests();
  // The key help follows the full map (page 1) and the dungeon (page 0, 20 in a replay).
  void ShowKeyHelp(int page);
  int DungeonHelpPage() const;
  void FollowFullMapSwitch();
  void DrawNormalView(platform::CPlane& plane);
  void DrawStoryScene(platform::CPlane& plane);
  void DrawFullMap(platform::CPlane& plane);
  void DrawDirectionMarks(platform::CPlane& plane);

  SGameResource& game_;
  ISceneHost& host_;
  CHeadlessTurns turns_;
  CScreenFade fade_;
  CDebugKeys debugKeys_;
  int startMode_ = kNewRun;
  bool floorChangePending_ = false;
  bool returnToTitle_ = false;
  // The full map as the key help and the key repeats last followed it.
  bool fullMapShown_ = false;
  bool abandonAtLogEnd_ = false;
  bool leavingScene_ = false;
  bool startGuard_ = true;
  int hungerLevel_ = 0;
  int lastFloorTurnsLogged_ = 0;
  // F2 in a replay: one logged command every 17th idle pass unless button 1 is held. Kept
  // over floors; the counter counts the passes since the last paced command.
  bool replayPacing_ = false;
  int pacingCounter_ = 0;
  bool replayMenuRequested_ = false;
  // Frames of a resume since the log last gave a command: a re-execution that stops
  // taking commands for this long can never end, and the run is given up.
  int resumeStallFrames_ = 0;

 public:
  static constexpr int kResumeStallFrames = 600;
};
