// Menu family of the menu scene: skills, abilities, triggers and level-up choices, catalogues, the party screens,
// the monster dictionary and the advice book. The family's menus live in menu_info_*.cpp, one topic a file.
#include "scenes/scene_menu.h"
#include "turn/town_talk.h"

void CSceneMenu::AddInfoMenus(SMenuTables& t) {
  // The family's handlers and confirm actions, called on the scene's information family.
  const auto InfoHandler = [](bool (CMenuInfo::*handler)(uint32_t)) {
    return [handler](CSceneMenu& menu, uint32_t mask) { return (menu.info_.*handler)(mask); };
  };
  const auto InfoChoice = [](void (CMenuInfo::*action)(int)) {
    return [action](CSceneMenu& menu, int cursor) { (menu.info_.*action)(cursor); };
  };
  t.openers[kMenuKindGrowthChoice] = [](CSceneMenu& menu, int kind) { menu.info_.OpenGrowthChoices(kind); };
  t.openers[kMenuKindTriggerWindow] = [](CSceneMenu& menu, int kind) { menu.info_.OpenTriggerWindow(kind); };
  t.openers[kMenuKindAbilityCheck] = [](CSceneMenu& menu, int kind) { menu.info_.OpenAbilityListOnly(kind); };
  t.openers[kMenuKindAllAllyTactics] = [](CSceneMenu& menu, int kind) { menu.info_.OpenAllAllyTactics(kind); };
  t.openers[kMenuKindTactics] = [](CSceneMenu& menu, int kind) { menu.info_.OpenFacingAllyTactic(kind); };
  t.openers[kMenuKindSkillItem] = [](CSceneMenu& menu, int kind) { menu.info_.OpenSkillItemChooser(kind); };

  for (int s : {kMenuStateSkillList, kMenuStateSkillActions, kMenuStateAbilityList,
                kMenuStateAbilityActions, kMenuStateLearnedSkills})
    t.handlers[s] = InfoHandler(&CMenuInfo::OnSkillState);
  t.handlers[kMenuStateGrowthChoice] = InfoHandler(&CMenuInfo::OnGrowthChoiceState);
  t.handlers[kMenuStateTriggerWindow] = InfoHandler(&CMenuInfo::OnTriggerWindowState);
  for (int s : {kMenuStatePartyList, kMenuStatePartyMemberMenu, kMenuStateTacticList, kMenuStateAllAllyTactics,
                kMenuStateAllyBasicTactics})
    t.handlers[s] = InfoHandler(&CMenuInfo::OnPartyState);
  for (int s : {kMenuStateDictionaryCategories, kMenuStateRunItemCategories, kMenuStateHistoryCategories})
    t.handlers[s] = InfoHandler(&CMenuInfo::OnCatalogCategoryState);
  for (int s : {kMenuStateDictionaryList, kMenuStateRunItemList, kMenuStateHistoryList, kMenuStateChangeKnownKinds,
                kMenuStateChangeAnyKind, kMenuStateSpareCatalogueList, kMenuStateSpareCatalogueList2})
    t.handlers[s] = InfoHandler(&CMenuInfo::OnCatalogListState);
  t.handlers[kMenuStateMonsterDictionary] = InfoHandler(&CMenuInfo::OnMonsterSortState);
  for (int s : {kMenuStateDictionarySoulStatus, kMenuStateRunSoulStatus, kMenuStateMonsterEntry})
    t.handlers[s] = InfoHandler(&CMenuInfo::OnMonsterDictionaryState);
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

  t.choices[kMenuStateAllyCommandQuestion] = InfoChoice(&CMenuInfo::ConfirmReleaseAlly);
  t.choices[kMenuStateRewriteQuestion] = InfoChoice(&CMenuInfo::ConfirmRewrite);
  t.choices[kMenuStateForgetAbilityQuestion] = InfoChoice(&CMenuInfo::ConfirmForgetAbility);
  t.choices[kMenuStateCompositionQuestion] = InfoChoice(&CMenuInfo::ConfirmComposition);
  t.choices[kMenuStateItemListSortChoice] = InfoChoice(&CMenuInfo::ConfirmItemListSort);
  t.choices[kMenuStateMonsterSortChoice] = InfoChoice(&CMenuInfo::ConfirmMonsterSort);
  t.choices[kMenuStateHistorySortChoice] = InfoChoice(&CMenuInfo::ConfirmHistorySort);
}

bool& CMenuInfo::TriggerDeleteMode() {
  static bool on = false;
  return on;
}

int& CMenuInfo::LastTriggerCursor() {
  static int cursor = 0;
  return cursor;
}
