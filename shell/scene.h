// The scene protocol: every screen of the game (logo, title, dungeon, camp, menu, ranking)
// is an IScene made by a scene factory and driven by CSceneControl.
#pragma once

#include <cstdint>
#include <memory>

namespace platform {
class CPlane;
}

namespace OrlendGameBase {

class CSceneControl;

// The surface scenes draw on: the back surface (or the 640x480 stretch surface).
using SceneSurface = platform::CPlane;

class IScene {
 public:
  explicit IScene(CSceneControl* control) : control_(control) {}
  virtual ~IScene() = default;
  IScene(const IScene&) = delete;
  IScene& operator=(const IScene&) = delete;

  // One move step with the frame's input mask (the scene may read and change it).
  virtual void OnMove([[maybe_unused]] uint32_t* inputMask) {}
  virtual void OnDraw([[maybe_unused]] SceneSurface* surface) {}
  // Called when a scene this one called has returned, before this scene's next move step.
  virtual void OnReturn() {}

  CSceneControl* GetSceneControl() const { return control_; }
  bool IsMoved() const { return moved_; }
  void SetMoved(bool moved) { moved_ = moved; }

 private:
  CSceneControl* control_;
  bool moved_ = false;
};

// The scene before the first change and after an exit: does nothing.
class CSceneNull : public IScene {
 public:
  explicit CSceneNull(CSceneControl* control) : IScene(control) {}
};

class ISceneFactory {
 public:
  virtual ~ISceneFactory() = default;
  virtual std::shared_ptr<IScene> CreateScene(int id, CSceneControl* control) = 0;

  // One integer handed between scenes (the menu kind, a menu's result). Reading consumes it.
  void SetParam(int value) {
    hasParam_ = true;
    param_ = value;
  }
  bool GetParam(int& out) {
    if (!hasParam_) {
      out = 0;
      return false;
    }
    out = param_;
    hasParam_ = false;
    return true;
  }

 private:
  bool hasParam_ = false;
  int32_t param_ = 0;
};

// Makes a null scene for every id; the control's factory until the game sets its own.
class CSceneFactoryNull : public ISceneFactory {
 public:
  std::shared_ptr<IScene> CreateScene(int /*id*/, CSceneControl* control) override {
    return std::make_shared<CSceneNull>(control);
  }
};

}  // namespace OrlendGameBase
