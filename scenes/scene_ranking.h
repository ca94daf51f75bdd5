// Scene 6, an empty scene. No scene change of the game goes to scene 6 (the ranking screens
// are states of the menu scene, which read the ranking entries of records/ranking_view.h);
// it takes the factory's pending parameter and drops it.
#pragma once

#include "records/ranking_view.h"
#include "shell/scene.h"
#include "shell/scene_control.h"

class CSceneRanking : public OrlendGameBase::IScene {
 public:
  explicit CSceneRanking(OrlendGameBase::CSceneControl* control) : IScene(control) {
    int dropped = 0;
    if (control != nullptr && control->GetFactory()) control->GetFactory()->GetParam(dropped);
  }
};
