// Scene 6: an empty scene. No scene change of the game goes to it (the ranking screens are
// states of the menu scene); it takes the factory's pending parameter and drops it.
#pragma once

#include "shell/scene.h"
#include "shell/scene_control.h"

class CSceneRanking : public OrlendGameBase::IScene {
 public:
  explicit CSceneRanking(OrlendGameBase::CSceneControl* control) : IScene(control) {
    int dropped = 0;
    if (control != nullptr && control->GetFactory()) control->GetFactory()->GetParam(dropped);
  }
};
