// The camp scene (scene 4): the heroine's base between runs. The dungeon scene jumps here
// at the end of a run and the title jumps here when a save without a run in progress is
// loaded. On construction the story stage advances and the next scenario is chosen; the
// scene plays it in the message window, applies its unlocks, offers the retry menu after
// a failed run, and otherwise calls the camp menu. The menu answers through the factory's
// parameter: -1 the title, 0 the storage run, 1-100 a dungeon run (10 the training
// password's run), above 100 a talk event.
#pragma once

#include <cstdint>

#include "shell/blt_support.h"
#include "shell/scene.h"

struct SGameResource;
struct SActionRecord;
class ISceneHost;

class CSceneCamp : public OrlendGameBase::IScene, public OrlendGameBase::CBltSupport {
 public:
  static constexpr int kFadeFrames = 30;
  static constexpr int kPortraitHoldFrames = 60;
  static constexpr int kHelpPage = 30;

  CSceneCamp(OrlendGameBase::CSceneControl* control, SGameResource& game, ISceneHost& host);
  void OnMove(uint32_t* inputMask) override;
  void OnDraw(OrlendGameBase::SceneSurface* surface) override;
  void OnReturn() override;

  // Inspection.
  int GetEventIndex() const { return eventIndex_; }
  int GetEventPhase() const { return eventPhase_; }
  bool IsRetryMenuPending() const { return retryMenuPending_; }
  int GetFadeCounter() const { return fadeCounter_; }
  int GetPortraitHold() const { return portraitHold_; }

 private:
  void RunScenario();
  void FinishScenario();
  // The idle step: the retry menu, the camp menu, a talk event or the start of a run.
  void Idle();
  void StartDungeon(int param);
  void DrainCommand();
  void DiscardItem(const SActionRecord& record);

  SGameResource& game_;
  ISceneHost& host_;
  int eventIndex_ = -1;
  int eventPhase_ = 0;
  bool retryMenuPending_ = false;
  int fadeCounter_ = kFadeFrames;
  int portraitHold_ = 0;
};
