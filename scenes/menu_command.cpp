// Menu family of the menu scene: the dungeon command menu, the others menu, the common choice windows, information
// views, paged texts and number entry.
#include "scenes/scene_menu.h"

void CSceneMenu::AddCommandMenus(SMenuTables& /*tables*/) {}
