// Menu family of the menu scene: sale questions and the lists of town actions, boxes, the storage keeper and orders.
#include "scenes/scene_menu.h"

void CSceneMenu::AddTownMenus(SMenuTables& /*tables*/) {}
