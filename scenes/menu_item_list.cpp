// Menu family of the menu scene: item lists: their keys, marks, pages, price badges and descriptions.
#include "scenes/scene_menu.h"

void CSceneMenu::AddItemListMenus(SMenuTables& /*tables*/) {}
