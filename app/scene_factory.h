// The game's scene factory: makes a scene from its id. Every creation empties the second
// image list's cache and, unless the menu scene is called over a running scene, stops
// the sound effects.
#pragma once

#include "shell/scene_control.h"

class CSceneFactory : public OrlendGameBase::ISceneFactory {
 public:
  std::shared_ptr<OrlendGameBase::IScene> CreateScene(int id, OrlendGameBase::CSceneControl* control) override;
};

// The logo scene: takes (and drops) the factory parameter; does nothing else.
class CSceneLogo : public OrlendGameBase::IScene {
 public:
  explicit CSceneLogo(OrlendGameBase::CSceneControl* control);
};
