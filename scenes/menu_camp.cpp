// Menu family of the menu scene: the camp menu, dungeon choice and entry, play settings and suspending a run.
#include "scenes/scene_menu.h"

void CSceneMenu::AddCampMenus(SMenuTables& /*tables*/) {}
