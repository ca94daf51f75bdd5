// The title scene (scene 2): the title picture with its fade, the first-run walkthrough
// once per installation, then the title menu (the menu scene with MenuKind -2). When the
// menu has chosen save data, a replay or an edit dungeon, the picture fades out and the
// save is loaded and started in the scene it belongs to, or the edit dungeon's run is set
// up; while that scene does not exist the title stays and opens its menu again.
#pragma once

#include <cstdint>

#include "scenes/walkthrough_script.h"
#include "shell/blt_support.h"
#include "shell/scene.h"

struct SGameResource;
class ISceneHost;

class CSceneTitle : public OrlendGameBase::IScene, public OrlendGameBase::CBltSupport {
 public:
  static constexpr int kFadeFrames = 30;

  CSceneTitle(OrlendGameBase::CSceneControl* control, SGameResource& game, ISceneHost& host);
  void OnMove(uint32_t* inputMask) override;
  void OnDraw(OrlendGameBase::SceneSurface* surface) override;
  void OnReturn() override;

  // Inspection.
  int GetFadeCounter() const { return fadeCounter_; }
  bool IsSetupActive() const { return setupActive_; }
  int GetSetupStep() const { return setupStep_; }
  bool IsGiveUpChosen() const { return giveUpChosen_; }
  bool IsResumeEditRun() const { return resumeEditRun_; }

 private:
  void RunSetupStep(uint32_t mask);
  void PostStepTexts(int step);
  void StartGame();
  void StartEditRun();

  SGameResource& game_;
  ISceneHost& host_;
  CWalkthroughScript script_;
  int fadeCounter_ = kFadeFrames;
  bool giveUpChosen_ = false;
  bool resumeEditRun_ = false;
  bool setupActive_ = false;
  int setupStep_ = 0;
  bool updateCheckChosen_ = false;
  bool waitingForDialog_ = false;
};
