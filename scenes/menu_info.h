// The information family of the menu scene: the special skills, learned abilities,
// triggers and the level-up bonus; the item catalogues (the dictionary, this run's items
// and the composition history); the party and ally screens with their status views and
// tactics; and the monster dictionary. (The advice book is a class of its own,
// menu_info_advice.h.)
//
// The scene owns one and sends it the frames of the family's states through its tables
// (the openers of the family's MenuKinds, the state handlers and the confirm actions of
// the family's choice windows, all public below). The scene's window stack, state stack
// and sounds are reached through the scene's public services, the list cursors the
// families share through the shared context it is given (SMenuShared); the family's own
// lists and cursors are its members.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct SGameResource;
struct SItem;
struct SCharacter;
struct SMonster;
class CSceneMenu;
struct SMenuShared;

class CMenuInfo {
 public:
  CMenuInfo(CSceneMenu& menu, SGameResource& game, SMenuShared& shared)
      : menu_(menu), game_(game), shared_(shared) {}

  // The top of the tactic window below the party list.
  static constexpr int kPartyTacticY = 208;

  // Entry points the other families open these menus by (each pushes its first state).
  void OpenSkillMenu(bool keep);  // the special-skill menu of the player character
  void OpenLearnedSkills();       // the learned skills of the records menu
  void OpenPartyList();           // the party list
  // The dictionary's, this run's or the composition history's categories.
  void OpenCatalogueCategories(int state);
  void OpenMonsterDictionary();

  // Set-ups of the family's MenuKinds.
  void OpenGrowthChoices(int kind);
  void OpenTriggerWindow(int kind);
  void OpenAbilityListOnly(int kind);
  void OpenAllAllyTactics(int kind);
  void OpenFacingAllyTactic(int kind);
  void OpenSkillItemChooser(int kind);

  // Handlers of the family's states: true when they consumed the frame.
  bool OnSkillState(uint32_t mask);
  bool OnTriggerWindowState(uint32_t mask);
  bool OnGrowthChoiceState(uint32_t mask);
  bool OnCatalogCategoryState(uint32_t mask);
  bool OnCatalogListState(uint32_t mask);
  bool OnPartyState(uint32_t mask);
  bool OnMonsterSortState(uint32_t mask);
  bool OnMonsterDictionaryState(uint32_t mask);

  // What confirming a line of the family's choice windows does.
  void ConfirmForgetAbility(int cursor);
  void ConfirmComposition(int cursor);
  void ConfirmItemListSort(int cursor);
  void ConfirmHistorySort(int cursor);
  void ConfirmRewrite(int cursor);
  void ConfirmReleaseAlly(int cursor);
  void ConfirmMonsterSort(int cursor);

  // The learned-skill detail steps through the learned skills: up and down one, left and
  // right ten, wrapping over the list. False when the directions changed nothing.
  bool TurnSkillDetail(uint32_t mask);

  // Views the other families show again or open directly.
  void ShowSkillList(bool redraw, bool keep);
  void ShowTriggerWindow(bool redraw, bool keep);
  // The open catalogue's or composition history's list again, on its page (after a
  // naming or an entry closed).
  void ShowCatalogueListAgain();
  void ShowCompositionListAgain();
  void BuildCatalogueList(int slot, bool pageTurn, bool descriptionOnly);
  void ShowTacticList(int tactic, bool refresh);
  // The status view (kMenuStateStatusView, and the soul status views of the catalogues) of the
  // character StatusSubject names; `refresh` keeps its page.
  void ShowAllyStatus(bool refresh);
  // The short status beside the item lists (the party member in the party list).
  std::string HeartAllyText(uint16_t item);
  // Ability labels: one glyph on its tile, dull when the ability does nothing now; with
  // icons its category icon, weight and skill mark beside it.
  void AddAbilityLabel(uint16_t id, int table, int state, int x, int y, bool vertical, bool icons);
  // Across: the own ability and the ten slots (empty ones shown); down: the filled slots,
  // one a row. Answers how many were placed.
  int AddItemAbilityRow(const SItem& item, int x, int y, bool vertical);
  // The detail of the described slot (which first settles on a used slot).
  std::string GetItemSlotLine(const SItem& item);

  // Inspection.
  const std::vector<int>& GetSkillEntries() const { return skillEntries_; }
  int GetSkillLine() const { return skillLine_; }
  int GetSkillPage() const { return skillPage_; }
  const std::vector<uint16_t>& GetMonsterEntries() const { return monsterEntries_; }
  const std::vector<std::pair<uint16_t, uint16_t>>& GetCatalogueEntries() const { return catalogueEntries_; }
  // Process-wide choices the lists keep between menus.
  static int& MonsterSortOrder();
  static int& ItemListSortOrder();
  static int& HistorySortOrder();
  static bool& TriggerDeleteMode();
  static int& LastTriggerCursor();

 private:
  // Skills, abilities, triggers and the level-up bonus (menu_info_skills.cpp).
  void ResetOrCloseSkillList(bool redraw, bool keep);
  void ShowAbilityList(bool redraw, bool keep);
  void ShowSkillDetail();
  void ShowGrowthChoices();
  static void ListLearnedSkills(const SGameResource& game, std::vector<int>& list);
  std::string DescribeTriggerEntry(uint32_t entry) const;
  std::string SkillDetailText(int state);
  // The steps of OnSkillState: confirm on each skill state, then the sort, page and mark
  // buttons on the lists. `entryCount` counts the shown list's entries.
  void ConfirmSkillListLine(int cursor, int entryCount);
  void ConfirmSkillActions(int cursor);
  void ConfirmAbilityListLine();
  void ConfirmAbilityActions(int cursor);
  void SwapMarkedSkill(int cursor, int entryCount);
  void TurnSkillPage(uint32_t mask, int entryCount);
  void ToggleSkillTrigger(int cursor, int entryCount);
  int CurrentLearnedAbility() const;
  // Catalogues and the composition history (menu_info_catalogue.cpp).
  void BuildCompositionList(int slot, bool pageTurn, bool descriptionOnly);
  void BuildCatalogueLevel(int slot, bool pageTurn, bool descriptionOnly, bool history);
  void ShowCatalogueEntry();
  // The list of `per` lines a page over the catalogue entries and its category icons.
  void ShowCatalogueLines(int per, bool historyNames);
  std::string CatalogueLine(uint16_t kind, uint16_t monster, bool historyNames) const;
  // The rewrite question for the kind (kMenuStateRewriteQuestion, or the notice of
  // kMenuStateCompositionNotice), its answer.
  void AskRewrite(uint16_t kind);
  // Party and ally screens (menu_info_party.cpp).
  // The steps of OnPartyState: the party list (reordering, confirming a line), the member
  // menu of one ally, and the tactic lists with the tactic chosen on them.
  bool OnPartyListState(uint32_t mask);
  void SwapMarkedPartyMember(int cursor);
  void ConfirmPartyLine(int cursor, int members);
  bool OnPartyMemberMenuState(uint32_t mask);
  bool OnTacticListState(uint32_t mask);
  void ApplyTacticChoice();
  void BuildPartyList(bool refresh);
  void ShowMemberMenu(int slot);
  // The character panel (kMenuStateCharacterPanel) of an ally's slot, or of the heroine for -1.
  void ShowCharacterPanel(int slot);
  SCharacter* StatusSubject(SMonster& scratch, bool& catalogue);
  // The character a soul or heart item stands for: the ally out of it, or one made up
  // in `scratch`; null when it holds no monster.
  SCharacter* CharacterOfItem(const SItem& item, SMonster& scratch);
  std::string CharacterName(const SCharacter& c) const;
  void AddCharacterAbilityRow(const SCharacter& c, int x, int y, bool withInnate, bool vertical);
  std::string GetCharacterSlotLine(const SCharacter& c);
  int SettleDescribedSlot(const std::vector<bool>& used);
  void SetAllyTactic(int slot, int tactic);
  void SetHeartTactic(uint16_t item, int tactic);
  int PartyMemberCount() const;
  int PartySlotAtLine(int line) const;
  // Monster dictionary (menu_info_dictionary.cpp).
  void BuildMonsterList(bool pageTurn, bool descriptionOnly);
  void ShowMonsterEntry();

  CSceneMenu& menu_;
  SGameResource& game_;
  SMenuShared& shared_;

  // The skill list: its line and page, and its entries (kind << 16 | id).
  int skillLine_ = 0;
  int skillPage_ = 0;
  std::vector<int> skillEntries_;
  bool abilityListOnly_ = false;
  std::vector<int> growthChoices_;
  int shownSlot_ = -1;
  int tacticChoice_ = 12;
  std::vector<std::pair<uint16_t, uint16_t>> catalogueEntries_;
  int catalogueCategory_ = 0;
  int catalogueSlot_ = 0;
  int cataloguePage_ = 0;
  int catalogueLine_ = 0;
  std::vector<uint16_t> monsterEntries_;
  int listPage_ = 0;
  int listLine_ = 0;
};
