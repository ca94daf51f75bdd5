// The game's scene factory: makes a scene from its id. Every creation empties the second
// image list's cache and, unless the menu scene is called over a running scene, stops
// the sound effects. The title, dungeon, camp and menu scenes work on the game state of
// the running application's hooks; without one the factory logs the fault and closes the
// application instead of showing a scene.
#pragma once

#include <memory>

#include "shell/scene_control.h"

class ISceneHost;
struct SGameResource;

class CSceneFactory : public OrlendGameBase::ISceneFactory {
 public:
  CSceneFactory();
  ~CSceneFactory() override;
  std::shared_ptr<OrlendGameBase::IScene> CreateScene(int id, OrlendGameBase::CSceneControl* control) override;

  // The game state the scenes work on; by default the running application's. Tests hand
  // their own.
  void SetGame(SGameResource* game) { game_ = game; }
  ISceneHost& GetHost() { return *host_; }

 private:
  SGameResource* FindGame();

  SGameResource* game_ = nullptr;
  std::unique_ptr<ISceneHost> host_;
};

// Whether the factory makes a working scene of the id.
bool IsSceneBuilt(int id);

// The logo scene: takes (and drops) the factory parameter; does nothing else.
class CSceneLogo : public OrlendGameBase::IScene {
 public:
  explicit CSceneLogo(OrlendGameBase::CSceneControl* control);
};
