// Menu family of the menu scene: the item command window, the support window and equipment comparisons.
#include "scenes/scene_menu.h"

void CSceneMenu::AddItemCommandMenus(SMenuTables& /*tables*/) {}
