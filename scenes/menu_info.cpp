// Menu family of the menu scene: skills, abilities, triggers and level-up choices, catalogues, the party screens,
// the monster dictionary and the advice book.
#include "scenes/scene_menu.h"

void CSceneMenu::AddInfoMenus(SMenuTables& /*tables*/) {}
