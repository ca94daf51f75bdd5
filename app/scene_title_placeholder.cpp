/*
 * Runs on a single counter: moves_ starts at zero, which limits the start sound to the first
 * OnMove call. Drawing keeps no state and rebuilds the picture on each call.
 */
#include "app/scene_title_placeholder.h"

#include "shell/app_services.h"
#include "shell/key_thread.h"
#include "shell/scene_control.h"
#include "shell/se_player.h"

using namespace OrlendGameBase;

CSceneTitlePlaceholder::CSceneTitlePlaceholder(CSceneControl* control)
    : IScene(control), replayPath_(TakeStartupCommand()) {}

void CSceneTitlePlaceholder::OnMove(uint32_t* inputMask) {
  if (moves_++ == 0) CSEPlayer::GetInstance().Play(kStartSound, false);
  if (*inputMask & (1u << CKeyThread::kButtonEscape)) GetSceneControl()->ExitScene();
}

void CSceneTitlePlaceholder::OnDraw(SceneSurface* surface) {
  // The fill comes first, so areas the images leave uncovered show no remains of an earlier frame.
  platform::Fill(*surface, 0xFF000000u);
  BltFastByIndex(*surface, kTitleImage, 0, 0);
  // A strip of the tile sheet and the status picture, to show numbered images at work.
  const platform::Rect tiles{0, 0, 96, 16};
  BltByIndex(*surface, kSheetImage, 16, 176, &tiles);
  BltByIndex(*surface, kStatusImage, 200, 200);
}
