// TEMPORARY title screen until the real title scene exists: shows the title picture and
// a few numbered images, plays one sound effect, and leaves the game on Escape. It takes
// the start-up replay name so that the command line reaches a scene as it will later.
#pragma once

#include <string>

#include "shell/blt_support.h"
#include "shell/scene.h"

class CSceneTitlePlaceholder : public OrlendGameBase::IScene, public OrlendGameBase::CBltSupport {
 public:
  static constexpr int kTitleImage = 12000;
  static constexpr int kSheetImage = 10;
  static constexpr int kStatusImage = 11010;
  static constexpr int kStartSound = 1;

  explicit CSceneTitlePlaceholder(OrlendGameBase::CSceneControl* control);
  void OnMove(uint32_t* inputMask) override;
  void OnDraw(OrlendGameBase::SceneSurface* surface) override;

  const std::string& GetReplayPath() const { return replayPath_; }
  int GetMoveCount() const { return moves_; }

 private:
  std::string replayPath_;
  int moves_ = 0;
};
