// Menu family of the menu scene: skills, abilities, triggers and level-up choices, catalogues, the party screens,
// the monster dictionary and the advice book. The family's menus live in menu_info_*.cpp, one topic a file.
#include "scenes/scene_menu.h"

void CSceneMenu::AddInfoMenus(SMenuTables& t) {
  t.openers[101] = &CSceneMenu::OpenGrowthChoices;
  t.openers[102] = &CSceneMenu::OpenTriggerWindow;
  t.openers[106] = &CSceneMenu::OpenAbilityListOnly;
  t.openers[109] = &CSceneMenu::OpenAllAllyTactics;
  t.openers[113] = &CSceneMenu::OpenFacingAllyTactic;
  t.openers[104] = &CSceneMenu::OpenSkillItemChooser;

  for (int s : {38, 39, 41, 42, 56}) t.handlers[s] = &CSceneMenu::OnSkillState;
  t.handlers[78] = &CSceneMenu::OnGrowthChoiceState;
  t.handlers[79] = &CSceneMenu::OnTriggerWindowState;
  for (int s : {15, 16, 17, 21, 22}) t.handlers[s] = &CSceneMenu::OnPartyState;
  for (int s : {24, 26, 28}) t.handlers[s] = &CSceneMenu::OnCatalogCategoryState;
  for (int s : {25, 27, 29, 35, 36, 99, 100}) t.handlers[s] = &CSceneMenu::OnCatalogListState;
  t.handlers[33] = &CSceneMenu::OnMonsterSortState;
  for (int s : {30, 31, 34}) t.handlers[s] = &CSceneMenu::OnMonsterDictionaryState;
  for (int s : {54, 55}) t.handlers[s] = &CSceneMenu::OnAdviceState;
  // The views that any button closes and the short choices are the command family's
  // handlers; they are only filled in here when that family has not.
  for (int s : {32, 40, 43, 57}) t.handlers.emplace(s, &CSceneMenu::OnInfoViewState);
  for (int s : {20, 37, 44, 48, 50, 51, 52}) t.handlers.emplace(s, &CSceneMenu::OnChoiceState);

  t.choices[20] = &CSceneMenu::ConfirmReleaseAlly;
  t.choices[37] = &CSceneMenu::ConfirmRewrite;
  t.choices[44] = &CSceneMenu::ConfirmForgetAbility;
  t.choices[48] = &CSceneMenu::ConfirmComposition;
  t.choices[50] = &CSceneMenu::ConfirmItemListSort;
  t.choices[51] = &CSceneMenu::ConfirmMonsterSort;
  t.choices[52] = &CSceneMenu::ConfirmHistorySort;
}

bool& CSceneMenu::TriggerDeleteMode() {
  static bool on = false;
  return on;
}

int& CSceneMenu::LastTriggerCursor() {
  static int cursor = 0;
  return cursor;
}
