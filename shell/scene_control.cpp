#include "shell/scene_control.h"

#include "shell/app_services.h"

namespace OrlendGameBase {

CSceneControl::CSceneControl()
    : factory_(std::make_shared<CSceneFactoryNull>()), current_(std::make_shared<CSceneNull>(this)) {}

CSceneControl::~CSceneControl() {
  // Called scenes go first, from the top, then the current one.
  while (!stack_.empty()) stack_.pop_back();
  current_.reset();
  keyThread_.reset();
  factory_.reset();
}

void CSceneControl::JumpScene(int id) {
  nextId_ = id;
  action_ = kJump;
}

void CSceneControl::CallScene(int id) {
  nextId_ = id;
  action_ = kCall;
}

void CSceneControl::ReturnScene() { action_ = kReturn; }

void CSceneControl::ExitScene() { action_ = kExit; }

void CSceneControl::SetFactory(std::shared_ptr<ISceneFactory> factory) {
  factory_ = factory ? std::move(factory) : std::make_shared<CSceneFactoryNull>();
}

void CSceneControl::SetKeyThread(std::shared_ptr<CKeyThread> keyThread) { keyThread_ = std::move(keyThread); }

void CSceneControl::Update() {
  // The request is taken before it is carried out, so a change that a new scene's
  // constructor or a returning scene's OnReturn asks for waits for the next move step
  // instead of being wiped.
  const int action = action_;
  const int id = nextId_;
  nextId_ = 0;
  action_ = kNone;
  switch (action) {
    case kCall:
      stack_.push_back({current_, currentId_});
      [[fallthrough]];
    case kJump: {
      // The old scene goes before the new one is built, so it releases what it holds first
      // (unless the call stack keeps it alive).
      current_.reset();
      std::shared_ptr<IScene> scene = factory_->CreateScene(id, this);
      current_ = scene ? std::move(scene) : std::make_shared<CSceneNull>(this);
      currentId_ = id;
      break;
    }
    case kReturn:
      if (!stack_.empty()) {
        current_.reset();
        current_ = stack_.back().scene;
        currentId_ = stack_.back().id;
        stack_.pop_back();
        current_->OnReturn();
      }
      break;
    case kExit:
      current_.reset();
      current_ = std::make_shared<CSceneNull>(this);
      currentId_ = 0;
      exited_ = true;
      break;
    default:
      break;
  }
}

void CSceneControl::OnMove(uint32_t* inputMask) {
  Update();
  // Keep the scene alive through its own move step even if it requests a change.
  std::shared_ptr<IScene> scene = current_;
  scene->SetMoved(true);
  scene->OnMove(inputMask);
}

void CSceneControl::OnDraw(SceneSurface* surface) {
  const IAppServices* app = GetAppServices();
  if (app && app->IsMinimized()) return;
  if (action_ != kNone) return;
  if (!current_->IsMoved()) return;
  current_->OnDraw(surface);
}

}  // namespace OrlendGameBase
