// Menu family of the menu scene: skills, abilities, triggers and level-up choices, catalogues, the party screens,
// the monster dictionary and the advice book. The family's menus live in menu_info_*.cpp, one topic a file.
#include "scenes/scene_menu.h"
#include "turn/town_talk.h"

void CSceneMenu::AddInfoMenus(SMenuTables& t) {
  t.openers[kMenuKindGrowthChoice] = &CSceneMenu::OpenGrowthChoices;
  t.openers[kMenuKindTriggerWindow] = &CSceneMenu::OpenTriggerWindow;
  t.openers[kMenuKindAbilityCheck] = &CSceneMenu::OpenAbilityListOnly;
  t.openers[kMenuKindAllAllyTactics] = &CSceneMenu::OpenAllAllyTactics;
  t.openers[kMenuKindTactics] = &CSceneMenu::OpenFacingAllyTactic;
  t.openers[kMenuKindSkillItem] = &CSceneMenu::OpenSkillItemChooser;

  for (int s : {kMenuStateSkillList, kMenuStateSkillActions, kMenuStateAbilityList,
                kMenuStateAbilityActions, kMenuStateLearnedSkills})
    t.handlers[s] = &CSceneMenu::OnSkillState;
  t.handlers[kMenuStateGrowthChoice] = &CSceneMenu::OnGrowthChoiceState;
  t.handlers[kMenuStateTriggerWindow] = &CSceneMenu::OnTriggerWindowState;
  for (int s : {kMenuStatePartyList, kMenuStatePartyMemberMenu, kMenuStateTacticList, kMenuStateAllAllyTactics,
                kMenuStateAllyBasicTactics})
    t.handlers[s] = &CSceneMenu::OnPartyState;
  for (int s : {kMenuStateDictionaryCategories, kMenuStateRunItemCategories, kMenuStateHistoryCategories})
    t.handlers[s] = &CSceneMenu::OnCatalogCategoryState;
  for (int s : {kMenuStateDictionaryList, kMenuStateRunItemList, kMenuStateHistoryList, kMenuStateChangeKnownKinds,
                kMenuStateChangeAnyKind, kMenuStateSpareCatalogueList, kMenuStateSpareCatalogueList2})
    t.handlers[s] = &CSceneMenu::OnCatalogListState;
  t.handlers[kMenuStateMonsterDictionary] = &CSceneMenu::OnMonsterSortState;
  for (int s : {kMenuStateDictionarySoulStatus, kMenuStateRunSoulStatus, kMenuStateMonsterEntry})
    t.handlers[s] = &CSceneMenu::OnMonsterDictionaryState;
  for (int s : {kMenuStateAdviceList, kMenuStateAdvicePage})
    t.handlers[s] = [](CSceneMenu& menu, uint32_t mask) { return menu.adviceBook_.OnState(mask); };
  // The views that any button closes and the short choices are the command family's
  // handlers; they are only filled in here when that family has not.
  for (int s :
       {kMenuStateCompositionEntry, kMenuStateSkillDetail, kMenuStateAbilityDetail, kMenuStateLearnedSkillDetail})
    t.handlers.emplace(s, &CSceneMenu::OnInfoViewState);
  for (int s : {kMenuStateAllyCommandQuestion, kMenuStateRewriteQuestion, kMenuStateForgetAbilityQuestion,
                kMenuStateCompositionQuestion, kMenuStateItemListSortChoice, kMenuStateMonsterSortChoice,
                kMenuStateHistorySortChoice})
    t.handlers.emplace(s, &CSceneMenu::OnChoiceState);

  t.choices[kMenuStateAllyCommandQuestion] = &CSceneMenu::ConfirmReleaseAlly;
  t.choices[kMenuStateRewriteQuestion] = &CSceneMenu::ConfirmRewrite;
  t.choices[kMenuStateForgetAbilityQuestion] = &CSceneMenu::ConfirmForgetAbility;
  t.choices[kMenuStateCompositionQuestion] = &CSceneMenu::ConfirmComposition;
  t.choices[kMenuStateItemListSortChoice] = &CSceneMenu::ConfirmItemListSort;
  t.choices[kMenuStateMonsterSortChoice] = &CSceneMenu::ConfirmMonsterSort;
  t.choices[kMenuStateHistorySortChoice] = &CSceneMenu::ConfirmHistorySort;
}

bool& CSceneMenu::TriggerDeleteMode() {
  static bool on = false;
  return on;
}

int& CSceneMenu::LastTriggerCursor() {
  static int cursor = 0;
  return cursor;
}
