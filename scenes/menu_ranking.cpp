// Menu family of the menu scene: the result, ranking and record screens.
#include "scenes/scene_menu.h"

void CSceneMenu::AddRankingMenus(SMenuTables& /*tables*/) {}
