// Menu family of the menu scene: skills, abilities, triggers and level-up choices, catalogues, the party screens,
// the monster dictionary and the advice book. The family's menus live in menu_info_*.cpp, one topic a file.
#include "scenes/scene_menu.h"
#include "turn/town_talk.h"

// Registers the information menus in the scene's dispatch tables. Openers are keyed by menu kind
// and start a menu; handlers are keyed by menu state and take that state's frames; choices are
// keyed by state too and hold what a confirmed line does. Related states share one handler, which
// has to tell them apart by the current state. The two functions at the end keep trigger window
// settings in function statics, so these outlive any one menu object.
void CSceneMenu::AddInfoMenus(SMenuTables& t) {
  // The family's entries call it through the scene.
  constexpr auto info = &CSceneMenu::info_;
  t.openers[kMenuKindGrowthChoice] = FamilyEntry(info, &CMenuInfo::OpenGrowthChoices);
  t.openers[kMenuKindTriggerWindow] = FamilyEntry(info, &CMenuInfo::OpenTriggerWindow);
  t.openers[kMenuKindAbilityCheck] = FamilyEntry(info, &CMenuInfo::OpenAbilityListOnly);
  t.openers[kMenuKindAllAllyTactics] = FamilyEntry(info, &CMenuInfo::OpenAllAllyTactics);
  t.openers[kMenuKindTactics] = FamilyEntry(info, &CMenuInfo::OpenFacingAllyTactic);
  t.openers[kMenuKindSkillItem] = FamilyEntry(info, &CMenuInfo::OpenSkillItemChooser);

  for (int s : {kMenuStateSkillList, kMenuStateSkillActions, kMenuStateAbilityList,
                kMenuStateAbilityActions, kMenuStateLearnedSkills})
    t.handlers[s] = FamilyEntry(info, &CMenuInfo::OnSkillState);
  t.handlers[kMenuStateGrowthChoice] = FamilyEntry(info, &CMenuInfo::OnGrowthChoiceState);
  t.handlers[kMenuStateTriggerWindow] = FamilyEntry(info, &CMenuInfo::OnTriggerWindowState);
  for (int s : {kMenuStatePartyList, kMenuStatePartyMemberMenu, kMenuStateTacticList, kMenuStateAllAllyTactics,
                kMenuStateAllyBasicTactics})
    t.handlers[s] = FamilyEntry(info, &CMenuInfo::OnPartyState);
  for (int s : {kMenuStateDictionaryCategories, kMenuStateRunItemCategories, kMenuStateHistoryCategories})
    t.handlers[s] = FamilyEntry(info, &CMenuInfo::OnCatalogCategoryState);
  for (int s : {kMenuStateDictionaryList, kMenuStateRunItemList, kMenuStateHistoryList, kMenuStateChangeKnownKinds,
                kMenuStateChangeAnyKind, kMenuStateSpareCatalogueList, kMenuStateSpareCatalogueList2})
    t.handlers[s] = FamilyEntry(info, &CMenuInfo::OnCatalogListState);
  // kMenuStateMonsterDictionary itself goes to OnMonsterSortState, while the soul status and entry
  // states below go to OnMonsterDictionaryState; the two are easy to swap.
  t.handlers[kMenuStateMonsterDictionary] = FamilyEntry(info, &CMenuInfo::OnMonsterSortState);
  for (int s : {kMenuStateDictionarySoulStatus, kMenuStateRunSoulStatus, kMenuStateMonsterEntry})
    t.handlers[s] = FamilyEntry(info, &CMenuInfo::OnMonsterDictionaryState);
  // These two states belong to adviceBook_, a separate member of the scene, so they do not go
  // through info.
  for (int s : {kMenuStateAdviceList, kMenuStateAdvicePage})
    t.handlers[s] = FamilyEntry(&CSceneMenu::adviceBook_, &CMenuAdviceBook::OnState);
  // The views that any button closes and the short choices are the command family's
  // handlers; they are only filled in here when that family has not.
  for (int s :
       {kMenuStateCompositionEntry, kMenuStateSkillDetail, kMenuStateAbilityDetail, kMenuStateLearnedSkillDetail})
    t.handlers.emplace(s, &CSceneMenu::OnInfoViewState);
  // emplace leaves an entry that is already there, whereas the assignments above replace it. Each
  // of these seven states also has its confirm action in choices below; keep the two lists in
  // step.
  for (int s : {kMenuStateAllyCommandQuestion, kMenuStateRewriteQuestion, kMenuStateForgetAbilityQuestion,
                kMenuStateCompositionQuestion, kMenuStateItemListSortChoice, kMenuStateMonsterSortChoice,
                kMenuStateHistorySortChoice})
    t.handlers.emplace(s, &CSceneMenu::OnChoiceState);

  t.choices[kMenuStateAllyCommandQuestion] = FamilyEntry(info, &CMenuInfo::ConfirmReleaseAlly);
  t.choices[kMenuStateRewriteQuestion] = FamilyEntry(info, &CMenuInfo::ConfirmRewrite);
  t.choices[kMenuStateForgetAbilityQuestion] = FamilyEntry(info, &CMenuInfo::ConfirmForgetAbility);
  t.choices[kMenuStateCompositionQuestion] = FamilyEntry(info, &CMenuInfo::ConfirmComposition);
  t.choices[kMenuStateItemListSortChoice] = FamilyEntry(info, &CMenuInfo::ConfirmItemListSort);
  t.choices[kMenuStateMonsterSortChoice] = FamilyEntry(info, &CMenuInfo::ConfirmMonsterSort);
  t.choices[kMenuStateHistorySortChoice] = FamilyEntry(info, &CMenuInfo::ConfirmHistorySort);
}

// Returns a reference, so callers both read and set the mode through it. It starts false and keeps
// its last value until the process ends.
bool& CMenuInfo::TriggerDeleteMode() {
  static bool on = false;
  return on;
}

// Starts at 0 and is not range-checked here: a line saved from a longer list can lie past the end
// of a shorter one.
int& CMenuInfo::LastTriggerCursor() {
  static int cursor = 0;
  return cursor;
}
