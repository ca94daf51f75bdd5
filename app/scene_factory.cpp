#include "app/scene_factory.h"

#include "app/scene_title_placeholder.h"
#include "shell/image_list.h"
#include "shell/se_player.h"

using namespace OrlendGameBase;

std::shared_ptr<IScene> CSceneFactory::CreateScene(int id, CSceneControl* control) {
  CImageList::GetInstance().ReleaseAll();
  // The menu is called over a running scene and keeps its sounds.
  if (id != kSceneMenu) CSEPlayer::GetInstance().Reload(true);
  switch (id) {
    case kSceneLogo:
      return std::make_shared<CSceneLogo>(control);
    case kSceneTitle:
      return std::make_shared<CSceneTitlePlaceholder>(control);
    default:
      // The dungeon, camp, menu and ranking scenes are not built yet.
      return std::make_shared<CSceneNull>(control);
  }
}

CSceneLogo::CSceneLogo(CSceneControl* control) : IScene(control) {
  int discarded = 0;
  control->GetFactory()->GetParam(discarded);
}
