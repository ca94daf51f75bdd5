// Owns the current scene, the stack of called scenes and the one pending change.
// Scenes never switch directly: they request a change, and it happens at the start of
// the next move step, so a scene is never destroyed while its own code runs.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "shell/scene.h"

class CKeyThread;

namespace OrlendGameBase {

// Scene ids understood by the game's factory.
enum SceneId {
  kSceneLogo = 1,
  kSceneTitle = 2,
  kSceneGameMain = 3,
  kSceneCamp = 4,
  kSceneMenu = 5,
  kSceneRanking = 6,
};

class CSceneControl {
 public:
  enum Action { kNone = 0, kJump = 1, kCall = 2, kReturn = 3, kExit = 4 };

  CSceneControl();
  ~CSceneControl();
  CSceneControl(const CSceneControl&) = delete;
  CSceneControl& operator=(const CSceneControl&) = delete;

  // Requests; only the last one before the next move step is carried out.
  void JumpScene(int id);
  void CallScene(int id);
  void ReturnScene();
  void ExitScene();

  // Frame loop: the pending change, then the current scene's move step.
  void OnMove(uint32_t* inputMask);
  // Draws the current scene unless a change is pending, the scene has not moved yet
  // or the window is minimised.
  void OnDraw(SceneSurface* surface);
  bool IsExited() const { return exited_; }

  void SetFactory(std::shared_ptr<ISceneFactory> factory);
  void SetKeyThread(std::shared_ptr<CKeyThread> keyThread);
  std::shared_ptr<CKeyThread> GetKeyThread() const { return keyThread_; }
  std::shared_ptr<ISceneFactory> GetFactory() const { return factory_; }

  // Inspection (tests, debug display).
  int GetCurrentId() const { return currentId_; }
  IScene* GetCurrentScene() const { return current_.get(); }
  int GetPendingAction() const { return action_; }
  // The scene a pending jump or call goes to.
  int GetPendingScene() const { return nextId_; }
  size_t GetCallDepth() const { return stack_.size(); }

 private:
  struct SStackEntry {
    std::shared_ptr<IScene> scene;
    int id;
  };
  void Update();

  std::shared_ptr<ISceneFactory> factory_;
  std::shared_ptr<CKeyThread> keyThread_;
  std::shared_ptr<IScene> current_;
  int32_t currentId_ = 0;
  std::deque<SStackEntry> stack_;
  int32_t nextId_ = 0;
  int32_t action_ = kNone;
  bool exited_ = false;
};

}  // namespace OrlendGameBase
