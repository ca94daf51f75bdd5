// The special-skill menus: the skill list of the companions and of a heroine in a
// monster form, the learned monster abilities, the trigger window the dungeon key opens,
// the learned skills of the records menu, and the level-up bonus choice.
#include <algorithm>

#include "characters/character_control.h"
#include "characters/monster_table.h"
#include "floor/map_control.h"
#include "game/ability_control.h"
#include "game/command_kinds.h"
#include "game/game_resource.h"
#include "game/image_ids.h"
#include "game/message_texts.h"
#include "game/message_window.h"
#include "game/monster_families.h"
#include "game/select_window.h"
#include "game/sound_ids.h"
#include "game/trigger_kinds.h"
#include "items/item_control.h"
#include "items/trap_control.h"
#include "platform/sjis.h"
#include "scenes/item_list_rules.h"
#include "scenes/scene_host.h"
#include "scenes/scene_menu.h"
#include "shell/settings_file.h"
#include "tables/no_id.h"

namespace {

// The bit that marks a row for reordering, in both the skill lists and the trigger window. Other
// tests in this code write the same bit as a plain 0x4.
constexpr uint32_t kSortButton = 0x4;
// Splits a list index into skillPage_ and skillLine_, and also sets the height of the list window.
// TurnSkillDetail uses a literal 10 and CurrentLearnedAbility a limit of 9 for the same split, so
// a change here has to be made there too.
constexpr int kSkillsPerPage = 10;

// An entry packs its kind in the upper 16 bits and its id in the lower 16, so 0x301CF has kind 3
// and id 463. The skill lists and the trigger slots share this packing, which lets
// DescribeTriggerEntry serve both.
int EntryKind(uint32_t entry) { return static_cast<int>(entry >> 16); }
uint16_t EntryId(uint32_t entry) { return static_cast<uint16_t>(entry & 0xFFFF); }

// The ids fall into three ranges: below 458, 458 to 462, and from 463 on. 463 is also the first id
// that ListLearnedSkills produces.
platform::Rect SkillIconRect(uint16_t id) {
  if (id >= 463) return {96, 192, 112, 208};
  if (id < 458) return {112, 320, 128, 336};
  return {96, 176, 112, 192};
}
constexpr platform::Rect kAbilityIcon{112, 320, 128, 336};
constexpr platform::Rect kTrapIcon{112, 400, 128, 416};
constexpr platform::Rect kTriggerMark{96, 128, 104, 136};

// Can be null, so callers test the result before they ask it for names or costs.
const CAbilityControl* AbilityRules(SGameResource& game) { return CharactersOf(game).GetAbilities(); }

// The value a form costs in magic power (the monster's value).
int MonsterValue(const SGameResource& game, uint16_t type) {
  const CCharacterControl& roster = CharactersOf(game);
  const CMonsterTable* table = roster.GetMonsterTable();
  const CAbilityControl* rules = roster.GetAbilities();
  // Without either table the value is 0. ConfirmAbilityListLine then accepts any magic power above
  // 0.
  if (table == nullptr || rules == nullptr) return 0;
  return table->GetMonsterValue(type, *rules);
}

// The list is filled from the front and ended by kNoId, so counting stops at the first kNoId. Each
// index below the count therefore holds a real monster type.
int LearnedAbilityCount(const SGameResource& game) {
  int n = 0;
  for (uint16_t type : game.learnedAbilities) {
    if (type == kNoId) break;
    ++n;
  }
  return n;
}

// The heroine's monster form (0xFFFF none).
uint16_t PlayerForm(SGameResource& game) { return CharactersOf(game).GetPlayer().GetFormType(); }

}  // namespace

// ------------------------------------------------------------------ opening

void CMenuInfo::OpenSkillMenu(bool keep) {
  const SPlayer& player = CharactersOf(game_).GetPlayer();
  // With abilityListOnly_ set, the ability list is chosen whatever the player's family is. This
  // also holds when SwapMarkedSkill comes back through here to redraw the list.
  const int family = abilityListOnly_ ? monster_family::kVoz : player.GetFamilyOf(true);
  // Clearing changeItem matters later: ConfirmComposition queues kComposeOnBase whenever it still
  // names an item. This branch ignores keep and pushes its state each time.
  if (family == monster_family::kHeroine) {
    // The heroine composes items: she chooses the first material from her bag.
    shared_.changeItem = kNoId;
    menu_.PushState(kMenuStateCompositionBaseChooser);
    menu_.ItemList().ShowItemChooser(false, SJ("合成元のアイテムを選択して下さい"), -1);
    return;
  }
  if (family == monster_family::kVoz) {
    // keep means the list is already open, so no second state is pushed and a single cancel still
    // leaves the list. It is handed on as the redraw flag, which preserves cursor and page.
    if (!keep) menu_.PushState(kMenuStateAbilityList);
    ShowAbilityList(keep, false);
    return;
  }
  if (family == monster_family::kVaz || family == monster_family::kZid) {
    // The state has to be pushed before ShowSkillList, which reads the current state to decide
    // which list it draws and how tall the window is.
    if (!keep) menu_.PushState(kMenuStateSkillList);
    // Rebuilt from game_.skills on each call, so after a swap the entries follow the new order.
    // Callers that change the order have to come through here and not call ShowSkillList directly.
    skillEntries_.clear();
    for (uint16_t id : game_.skills) skillEntries_.push_back(0x30000 | id);
    ShowSkillList(keep, false);
    return;
  }
  // Any other family has no skill menu, so the menu goes straight to the none state.
  menu_.PushState(kMenuStateNone);
}

// A skill that works on an item, fired from the trigger list: the bag chooser for its
// item, with the skill list's cursor on that skill so the choice queues it.
void CMenuInfo::OpenSkillItemChooser(int /*kind*/) {
  skillEntries_.clear();
  for (uint16_t id : game_.skills) skillEntries_.push_back(0x30000 | id);
  // The pending skill is taken once and cleared at the same time, so a later opening cannot pick
  // up an old request.
  const uint16_t subject = game_.pendingMenuSkill;
  game_.pendingMenuSkill = kNoId;
  const auto it = std::find(skillEntries_.begin(), skillEntries_.end(), static_cast<int>(0x30000 | subject));
  if (subject == kNoId || it == skillEntries_.end()) {
    // A skill the list no longer holds uses nothing.
    skillLine_ = -1;
    skillPage_ = 0;
  } else {
    const int index = static_cast<int>(it - skillEntries_.begin());
    skillPage_ = index / kSkillsPerPage;
    skillLine_ = index % kSkillsPerPage;
  }
  shared_.boxPage = 0;
  menu_.PushState(kMenuStateSkillItemChooser);
  menu_.ItemList().ShowItemChooser(false, SJ("対象のアイテムを選択してください"), -1);
}

// "はい" to the composition question: the heroine composes (24), a companion composes for
// nothing (27), and an item chosen through its own command is named by its index (40).
void CMenuInfo::ConfirmComposition(int cursor) {
  if (cursor != 0) {
    menu_.ChoiceBack();
    return;
  }
  // An item set in changeItem takes precedence over the player's family. Only when it is kNoId do
  // the chosen base and the family decide the command.
  if (shared_.changeItem != kNoId) {
    game_.commandQueue.push_back({command_kind::kComposeOnBase, 0, shared_.changeItem, shared_.compositionMaterial, ""});
  } else {
    const int family = CharactersOf(game_).GetPlayer().GetFamilyOf(true);
    game_.commandQueue.push_back({family == monster_family::kHeroine ? command_kind::kSpecialSkill : command_kind::kFreeComposition, 0, shared_.compositionBase, shared_.compositionMaterial, ""});
  }
  menu_.PushState(kMenuStateNone);
}

// The state is pushed first because ShowSkillList lists the learned skills only in
// kMenuStateLearnedSkills; in another state it would draw skillEntries_.
void CMenuInfo::OpenLearnedSkills() {
  menu_.PushState(kMenuStateLearnedSkills);
  ShowSkillList(false, false);
}

// The flag has two effects: OpenSkillMenu keeps to the ability list for any family, and
// OnSkillState no longer lets the mark button register triggers.
void CMenuInfo::OpenAbilityListOnly(int /*kind*/) {
  abilityListOnly_ = true;
  shared_.guards[5] = true;
  menu_.PushState(kMenuStateAbilityList);
  ShowAbilityList(false, false);
}

// The push has to come before the drawing. ShowTriggerWindow may find nothing to offer and push
// kMenuStateNone itself, and that state must end up as the current one.
void CMenuInfo::OpenTriggerWindow(int /*kind*/) {
  menu_.PushState(kMenuStateTriggerWindow);
  ShowTriggerWindow(false, false);
}

// As with the trigger window, the state is pushed first so that ShowGrowthChoices can replace it
// with kMenuStateNone when there are no choices.
void CMenuInfo::OpenGrowthChoices(int /*kind*/) {
  menu_.PushState(kMenuStateGrowthChoice);
  ShowGrowthChoices();
}

// Bit i of learnedBits stands for skill 463 + i, lowest bit of each byte first, for 50 skills from
// 463 to 512. Bit 2 of byte 1 is i = 10, so skill 473. Bytes beyond the end of a shorter array
// count as not learned. The list is cleared first, so callers may reuse a vector.
void CMenuInfo::ListLearnedSkills(const SGameResource& game, std::vector<int>& list) {
  list.clear();
  for (int i = 0; i < 50; ++i) {
    const size_t byte = static_cast<size_t>(i / 8);
    if (byte < game.learnedBits.size() && (game.learnedBits[byte] >> (i % 8)) & 1)
      list.push_back(0x30000 | (463 + i));
  }
}

// ------------------------------------------------------------------ texts

std::string CMenuInfo::DescribeTriggerEntry(uint32_t entry) const {
  SGameResource& game = game_;
  std::string text;
  const uint16_t id = EntryId(entry);
  switch (EntryKind(entry)) {
    case trigger_kind::kBagItem:
      if (id < 2000) text = ItemsOf(game).FormatShopLabel(ItemsOf(game).Get(id), game);
      break;
    case trigger_kind::kSkill: {
      const CAbilityControl* rules = AbilityRules(game);
      // While the player is in a monster form no cost is given for skills, and the text falls
      // through to the single space at the end.
      if (rules == nullptr || PlayerForm(game) != kNoId) break;
      // The sign carries meaning: a positive cost is shown as a number, a negative one as all
      // magic power, and 0 adds no cost text.
      const int cost = rules->GetSkillMpCost(id);
      if (cost > 0) text = SJ("#g消費ＭＰ：") + ToFullWidthNumber(cost);
      else if (cost < 0) text = SJ("#g消費ＭＰ：すべて");
      // Skills from 463 on also show the name of their class in brackets, even when they cost
      // nothing.
      if (id > 462)
        text += " [" + CAbilityControl::GetSkillCategoryName(game.abilities->GetSkillClass(id)) + "]";
      break;
    }
    case trigger_kind::kMonsterAbility:
      if (id != kNoId) text = SJ("#g消費ＭＰ：") + ToFullWidthNumber(MonsterValue(game, id));
      break;
    default: break;
  }
  // A single space stands for "nothing to show", so the result is never empty. SkillDetailText
  // compares against exactly this value, so the two have to change together.
  return text.empty() ? " " : text;
}

// ------------------------------------------------------------------ skill list

// First display: cursor, page and marks start over. A redraw closes the detail window
// (keep) or the list's whole level.
void CMenuInfo::ResetOrCloseSkillList(bool redraw, bool keep) {
  // Marks are cleared only on a first display. A redraw leaves them, so methods that redraw after
  // a swap clear them on their own.
  if (!redraw) {
    skillLine_ = 0;
    skillPage_ = 0;
    menu_.ItemList().ClearMarks();
  } else if (keep) {
    // With keep the list window stays and only the detail window above it goes, which is why
    // ShowSkillList and ShowAbilityList skip building the list when keep is set.
    SelectWindowOf(game_).CloseTopWindow(false, nullptr);
  } else {
    SelectWindowOf(game_).CloseTopLevel(false, nullptr);
  }
}

// Three uses: (false, false) opens the list at its start, (true, false) rebuilds list and detail
// on the current page, and (true, true) replaces only the detail after a cursor move.
void CMenuInfo::ShowSkillList(bool redraw, bool keep) {
  CSelectWindow& select = SelectWindowOf(game_);
  ResetOrCloseSkillList(redraw, keep);
  std::vector<int> learned;
  if (menu_.GetState() == kMenuStateLearnedSkills) ListLearnedSkills(game_, learned);
  // The learned skills are listed afresh for each drawing and never stored in skillEntries_. Code
  // that reads an entry by index has to make the same choice by state.
  const std::vector<int>& entries = menu_.GetState() == kMenuStateLearnedSkills ? learned : skillEntries_;
  const int count = static_cast<int>(entries.size());
  // At least one page is counted even for an empty list, so the clamp below gives page 0 and not
  // -1.
  const int pages = std::max(1, (count + kSkillsPerPage - 1) / kSkillsPerPage);
  // The list may have become shorter since the page was set; the page then falls back to the last
  // one that exists.
  if (skillPage_ >= pages) skillPage_ = pages - 1;
  const int first = kSkillsPerPage * skillPage_;
  // With 23 entries on page 2, first is 20 and 3 rows are shown.
  const int shown = std::clamp(count - first, 0, kSkillsPerPage);
  if (!keep) {
    std::string text;
    const CAbilityControl* rules = AbilityRules(game_);
    for (int i = 0; i < shown; ++i) {
      const uint16_t id = EntryId(static_cast<uint32_t>(entries[static_cast<size_t>(first + i)]));
      // Skills that the floor's flags do not let through get the #r prefix. The learned skills of
      // the records menu are listed without this test.
      if (menu_.GetState() != kMenuStateLearnedSkills &&
          !CAbilityControl::CanActivateSkill(id, game_.floorSkillFlags.data(), game_.floorSkillFlags.size()))
        text += "#r";
      // Without the rules the name is empty but its line is still written, so rows and entries
      // keep the same numbering.
      text += (rules ? rules->GetAbilityName(id, false) : std::string()) + "\n";
    }
    // Line -1 means that no entry is selected. It blanks the detail text and stops OnSkillState
    // from following the cursor.
    if (shown == 0) {
      text = SJ("#n特技を覚えていません");
      skillLine_ = -1;
    }
    int rows = kSkillsPerPage;
    // In the trigger window the list is only as tall as its entries and opens on the line used
    // last. The other lists keep ten rows however few entries they have.
    if (menu_.GetState() == kMenuStateTriggerWindow) {
      rows = std::max(shown, 1);
      if (!redraw) skillLine_ = LastTriggerCursor();
    }
    if (shown > 0) skillLine_ = std::clamp(skillLine_, 0, shown - 1);
    select.CreateIconList(32, 20, true, text, -1, rows, skillLine_);
    for (int i = 0; i < shown; ++i) {
      // Rows are 18 apart: the first icon is at y 28 and the tenth at y 190, still inside the
      // limit of 208.
      const int y = 28 + 18 * i;
      if (y >= 208) break;
      const uint16_t id = EntryId(static_cast<uint32_t>(entries[static_cast<size_t>(first + i)]));
      select.AddSprite(image::kSystemSheet, 48, y, SkillIconRect(id));
      // The trigger mark is added after the icon at the same position, since it belongs on top of
      // it.
      if (menu_.GetState() != kMenuStateLearnedSkills && game_.IsTriggerRegistered(trigger_kind::kSkill, id))
        select.AddSprite(image::kSystemSheet, 48, y, kTriggerMark);
    }
    menu_.ItemList().DrawPageNumber(256, 20, skillPage_ + 1, (count + kSkillsPerPage - 1) / kSkillsPerPage);
  }
  // Worked out again because the block above is skipped with keep. The detail window sits right
  // below the list: ten rows give y 206, three rows give y 80.
  const int rows = menu_.GetState() == kMenuStateTriggerWindow ? std::max(shown, 1) : kSkillsPerPage;
  const int at = skillLine_ + first;
  // Both bounds are needed: skillLine_ is -1 for an empty list, and the index must stay below the
  // whole count, not just the page.
  const std::string detail =
      skillLine_ >= 0 && at < count ? DescribeTriggerEntry(static_cast<uint32_t>(entries[static_cast<size_t>(at)])) : " ";
  select.CreateWindow(32, 18 * rows + 26, false, detail, 256, 1, -1, true);
  menu_.RedrawWindows();
}

// ------------------------------------------------------------------ ability list

void CMenuInfo::ShowAbilityList(bool redraw, bool keep) {
  // Abilities are not split into pages, so skillLine_ is directly the index into learnedAbilities.
  CSelectWindow& select = SelectWindowOf(game_);
  ResetOrCloseSkillList(redraw, keep);
  const int count = LearnedAbilityCount(game_);
  if (!keep) {
    std::string text;
    for (int i = 0; i < count; ++i)
      text += game_.characters->GetMonsterName(game_.learnedAbilities[static_cast<size_t>(i)]) + SJ("の能力\n");
    if (count == 0) {
      text = SJ("#n能力を覚えていません");
      skillLine_ = -1;
    } else {
      // After an ability is gone the old line may lie past the end, so it is pulled back to the
      // last row.
      skillLine_ = std::clamp(skillLine_, 0, count - 1);
    }
    select.CreateIconList(32, 20, true, text, -1, kSkillsPerPage, skillLine_);
    for (int i = 0; i < count; ++i) {
      const int y = 28 + 18 * i;
      select.AddSprite(image::kSystemSheet, 48, y, kAbilityIcon);
      if (game_.IsTriggerRegistered(trigger_kind::kMonsterAbility, game_.learnedAbilities[static_cast<size_t>(i)]))
        select.AddSprite(image::kSystemSheet, 48, y, kTriggerMark);
    }
  }
  std::string detail = " ";
  // Only the kVoz family is shown a cost. For others, who can reach this list through
  // abilityListOnly_, the detail stays blank, matching the action window that offers them no use
  // of the ability.
  if (skillLine_ >= 0 && skillLine_ < count && CharactersOf(game_).GetPlayer().GetFamilyOf(true) == monster_family::kVoz)
    detail = DescribeTriggerEntry(0x40000u | game_.learnedAbilities[static_cast<size_t>(skillLine_)]);
  select.CreateWindow(32, 206, false, detail, 256, 1, -1, true);
  menu_.RedrawWindows();
}

// Gives kNoId for a line outside 0 to 9. The line is not compared with the number of abilities, so
// a result of kNoId is also possible for an unfilled slot, and learnedAbilities has to have at
// least ten slots.
int CMenuInfo::CurrentLearnedAbility() const {
  if (skillLine_ < 0 || skillLine_ > 9) return kNoId;
  return game_.learnedAbilities[static_cast<size_t>(skillLine_)];
}

// ------------------------------------------------------------------ detail view

std::string CMenuInfo::SkillDetailText(int state) {
  const CAbilityControl* rules = AbilityRules(game_);
  if (rules == nullptr) return " ";
  if (state == kMenuStateAbilityDetail) {
    const int type = CurrentLearnedAbility();
    const MonsterRecord& record = CharactersOf(game_).GetMonsterRecord(type);
    std::string body;
    // The monster's skills end at the first kNoId, like the learned abilities.
    for (uint16_t id : record.skills) {
      if (id == kNoId) break;
      std::string text = rules->GetSkillDescription(id);
      // Only the text before the first line break is taken, so each skill fills one line of the
      // summary.
      const size_t feed = text.find('\n');
      if (feed != std::string::npos) text.resize(feed);
      if (!text.empty()) body += text + "\n";
    }
    // A monster whose skills yield no text is described as having normal attacks only.
    return body.empty() ? SJ("通常攻撃のみ") : body;
  }
  std::vector<int> learned;
  if (state == kMenuStateLearnedSkillDetail) ListLearnedSkills(game_, learned);
  const std::vector<int>& entries = state == kMenuStateLearnedSkillDetail ? learned : skillEntries_;
  // The same line and page that the list left behind; the detail view has no cursor of its own.
  const int at = skillLine_ + kSkillsPerPage * skillPage_;
  if (skillLine_ < 0 || at >= static_cast<int>(entries.size())) return " ";
  const uint16_t id = EntryId(static_cast<uint32_t>(entries[static_cast<size_t>(at)]));
  std::string body;
  // Skills 459 to 462 are headed by their attack power and those from 463 on by their cost. Lower
  // ids show the description alone.
  if (id >= 459 && id <= 462) {
    body += SJ("#g攻撃力：") + ToFullWidthNumber(game_.GetAbilityValue(CAbilityControl::kCharacterTable, id)) + "\n";
  } else if (id >= 463) {
    // When there is no cost, the placeholder space is dropped but the line break stays, so the
    // description starts on the second line either way.
    const std::string cost = DescribeTriggerEntry(0x30000u | id);
    body += (cost == " " ? std::string() : cost) + "\n";
  }
  const std::string description = rules->GetSkillDescription(id);
  body += description.empty() ? " " : description;
  return body;
}

// Expects the detail state to be pushed already, since both the title here and SkillDetailText
// choose their source by it. It opens new windows without closing any, so a caller that steps to
// another skill has to close the old level first.
void CMenuInfo::ShowSkillDetail() {
  CSelectWindow& select = SelectWindowOf(game_);
  const CAbilityControl* rules = AbilityRules(game_);
  std::string title;
  platform::Rect icon = kAbilityIcon;
  if (menu_.GetState() == kMenuStateAbilityDetail) {
    title = game_.characters->GetMonsterName(static_cast<uint16_t>(CurrentLearnedAbility())) + SJ("の能力");
  } else {
    std::vector<int> learned;
    if (menu_.GetState() == kMenuStateLearnedSkillDetail) ListLearnedSkills(game_, learned);
    const std::vector<int>& entries = menu_.GetState() == kMenuStateLearnedSkillDetail ? learned : skillEntries_;
    const int at = skillLine_ + kSkillsPerPage * skillPage_;
    // If the line is outside the list or the rules are absent, the title stays empty and is drawn
    // as a space beside the default icon.
    if (skillLine_ >= 0 && at < static_cast<int>(entries.size()) && rules) {
      const uint16_t id = EntryId(static_cast<uint32_t>(entries[static_cast<size_t>(at)]));
      title = rules->GetAbilityName(id, false);
      icon = SkillIconRect(id);
    }
  }
  select.CreateTextWindow(15, 40, true, SkillDetailText(menu_.GetState()), 300, 10, -1);
  // The title window is created after the body, so it is the top window when the indent is set.
  select.CreateWindow(60, 16, false, title.empty() ? " " : title, 200, 1, -1, true);
  select.SetTopWindowIndent(16);
  select.AddSprite(image::kSystemSheet, 67, 23, icon);
  menu_.RedrawWindows();
}

// ------------------------------------------------------------------ skill states

void CMenuInfo::ConfirmSkillListLine(int cursor, int entryCount) {
  CSelectWindow& select = SelectWindowOf(game_);
  const CAbilityControl* rules = AbilityRules(game_);
  const int at = cursor + kSkillsPerPage * skillPage_;
  // On a last page with fewer than ten entries the cursor can stand past the end of the list;
  // nothing opens then.
  if (at >= entryCount) return;
  const uint16_t id = EntryId(static_cast<uint32_t>(skillEntries_[static_cast<size_t>(at)]));
  // Magic power equal to the cost is enough here, unlike for monster forms. A negative cost, shown
  // as all magic power, passes even at 0.
  const bool usable = rules && game_.GetMagicPower() >= rules->GetSkillMpCost(id) &&
                      CAbilityControl::CanActivateSkill(id, game_.floorSkillFlags.data(),
                                                        game_.floorSkillFlags.size());
  // An unusable skill keeps its first line and only gains the #n prefix. The lines thus keep the
  // fixed numbers 0, 1 and 2 that ConfirmSkillActions acts on.
  std::string text = std::string(usable ? "" : "#n") + SJ("放つ\n");
  // The same line offers removing or equipping, depending on whether the skill is a registered
  // trigger. Both send one toggle command.
  text += game_.IsTriggerRegistered(trigger_kind::kSkill, id) ? SJ("外す\n") : SJ("装備\n");
  text += SJ("説明");
  select.CreateWindow(236, 20, false, text, -1, -1, 0, true);
  select.SetTopWindowIndent(8);
  menu_.PushState(kMenuStateSkillActions);
}

void CMenuInfo::ConfirmSkillActions(int cursor) {
  // Here cursor is the line of the action window, while skillLine_ still holds the line of the
  // list beneath it, because OnSkillState follows the cursor only in list states.
  const int at = skillLine_ + kSkillsPerPage * skillPage_;
  const uint16_t id = at >= 0 && at < static_cast<int>(skillEntries_.size())
                          ? EntryId(static_cast<uint32_t>(skillEntries_[static_cast<size_t>(at)]))
                          : kNoId;
  // The description is handled before the id is tested, since SkillDetailText deals with a missing
  // entry by itself.
  if (cursor == 2) {
    menu_.PushState(kMenuStateSkillDetail);
    ShowSkillDetail();
    return;
  }
  if (id != kNoId) {
    if (cursor == 0 && CAbilityControl::SkillUsesItem(id)) {
      // The item the skill consumes is chosen from the bag; the item list queues the use.
      menu_.PushState(kMenuStateSkillItemChooser);
      menu_.ItemList().ShowItemChooser(false, SJ("対象のアイテムを選択してください"), -1);
      return;
    }
    // Use and toggle are only queued here, and the menu then closes. Nothing about the skill
    // changes in this method.
    if (cursor == 0) game_.commandQueue.push_back({command_kind::kSpecialSkill, 0, id, 255, ""});
    else if (cursor == 1) game_.commandQueue.push_back({command_kind::kToggleTrigger, 0, id, trigger_kind::kSkill, ""});
  }
  menu_.PushState(kMenuStateNone);
}

void CMenuInfo::ConfirmAbilityListLine() {
  CSelectWindow& select = SelectWindowOf(game_);
  const int type = CurrentLearnedAbility();
  std::string text;
  // Only the kVoz family gets the lines for using and equipping. The others see a window of two
  // lines, which ConfirmAbilityActions has to allow for.
  if (CharactersOf(game_).GetPlayer().GetFamilyOf(true) == monster_family::kVoz) {
    // A form needs magic power strictly above the monster's value.
    const bool affordable =
        type != kNoId && game_.GetMagicPower() > MonsterValue(game_, static_cast<uint16_t>(type));
    text += std::string(affordable ? "" : "#n") + SJ("放つ\n");
    text += game_.IsTriggerRegistered(trigger_kind::kMonsterAbility, static_cast<uint16_t>(type)) ? SJ("外す\n") : SJ("装備\n");
  }
  text += SJ("説明\n忘れる");
  select.CreateWindow(236, 20, false, text, -1, -1, 0, true);
  select.SetTopWindowIndent(8);
  menu_.PushState(kMenuStateAbilityActions);
}

void CMenuInfo::ConfirmAbilityActions(int cursor) {
  CSelectWindow& select = SelectWindowOf(game_);
  int line = cursor;
  // Brings both windows to one numbering: 0 use, 1 toggle trigger, 2 describe, 3 forget. For
  // another family the second line is cursor 1, which becomes 3, forget.
  if (CharactersOf(game_).GetPlayer().GetFamilyOf(true) != monster_family::kVoz) line += 2;
  const int type = CurrentLearnedAbility();
  if (line == 2) {
    menu_.PushState(kMenuStateAbilityDetail);
    ShowSkillDetail();
    return;
  }
  if (line == 3) {
    // With no ability under the cursor there is nothing to ask about, so the menu closes without a
    // question.
    if (type == kNoId) {
      menu_.PushState(kMenuStateNone);
      return;
    }
    select.CreateWindow(32, 78, true,
                        game_.characters->GetMonsterName(static_cast<uint16_t>(type)) +
                            SJ("の能力を忘れます。\nよろしいですか？"),
                        -1, -1, -1, true);
    select.CreateYesNo(32, 144, false, 0);
    // skillLine_ has to stay as it is until the answer, because ConfirmForgetAbility sends that
    // line and not the monster type.
    menu_.PushState(kMenuStateForgetAbilityQuestion);
    return;
  }
  if (type != kNoId) {
    if (line == 0) game_.commandQueue.push_back({command_kind::kLearnedAbility, 0, type, 0, ""});
    else if (line == 1) game_.commandQueue.push_back({command_kind::kToggleTrigger, 0, type, trigger_kind::kMonsterAbility, ""});
  }
  menu_.PushState(kMenuStateNone);
}

void CMenuInfo::SwapMarkedSkill(int cursor, int entryCount) {
  menu_.PlaySE(se::kEntryMarked);
  const int at = cursor + kSkillsPerPage * skillPage_;
  // The first press only marks the row. The swap happens on the second press, with the row marked
  // before.
  if (shared_.markedRows.empty()) {
    menu_.ItemList().ToggleMark(cursor);
    return;
  }
  const int marked = shared_.markedRows.front();
  // Pressing again on the marked row, or past the last entry, swaps nothing and just takes the
  // mark away.
  if (at != marked && at < entryCount) {
    if (menu_.GetState() == kMenuStateAbilityList)
      game_.SwapAbilities(marked, at);
    else game_.SwapSkills(marked, at);
    // Going through OpenSkillMenu refills skillEntries_ from the swapped skills. A plain redraw
    // would still show the old order.
    OpenSkillMenu(true);
    // The rebuilt list is given back the cursor, and skillLine_ is set to match so that the next
    // call sees no cursor move.
    SelectWindowOf(game_).SetCursor(cursor);
    skillLine_ = cursor;
  }
  menu_.ItemList().ClearMarks();
}

void CMenuInfo::TurnSkillPage(uint32_t mask, int entryCount) {
  std::vector<int> learned;
  if (menu_.GetState() == kMenuStateLearnedSkills) ListLearnedSkills(game_, learned);
  // entryCount comes from skillEntries_, which does not hold the learned skills, so they are
  // counted here.
  const int count = menu_.GetState() == kMenuStateLearnedSkills ? static_cast<int>(learned.size()) : entryCount;
  const int pages = (count + kSkillsPerPage - 1) / kSkillsPerPage;
  if (pages < 2) return;
  // Adding pages before the remainder keeps the value from going negative: left from page 0 of 3
  // gives 2. If both directions are set, left wins.
  const int page = (mask & CSceneMenu::kLeft) ? (skillPage_ + pages - 1) % pages : (skillPage_ + 1) % pages;
  if (page != skillPage_) {
    skillPage_ = page;
    menu_.PlaySE(se::kCursorMoved);
    // Rebuilds list and detail but keeps skillLine_, which ShowSkillList clamps to the rows of the
    // new page.
    ShowSkillList(true, false);
  }
}

void CMenuInfo::ToggleSkillTrigger(int cursor, int entryCount) {
  const int at = cursor + kSkillsPerPage * skillPage_;
  if (cursor < 0 || at >= entryCount) return;
  // Only the skill list and the ability list reach this method, so any state but the skill list
  // means monster abilities.
  const int kind = menu_.GetState() == kMenuStateSkillList ? trigger_kind::kSkill : trigger_kind::kMonsterAbility;
  const uint16_t id = menu_.GetState() == kMenuStateSkillList
                          ? EntryId(static_cast<uint32_t>(skillEntries_[static_cast<size_t>(at)]))
                          : game_.learnedAbilities[static_cast<size_t>(cursor)];
  // Unlike kToggleTrigger from the action window, which is only queued, this command accompanies a
  // change that is made at once just below.
  game_.commandQueue.push_back({command_kind::kTriggerToggled, 0, id, kind, ""});
  if (game_.IsTriggerRegistered(kind, id)) {
    game_.RemoveTrigger(kind, id);
    menu_.PlaySE(se::kUnequip);
  } else {
    game_.AddTrigger(kind, id);
    menu_.PlaySE(se::kEquip);
  }
  // Redraws with keep so that the mark appears or disappears without another state being pushed.
  OpenSkillMenu(true);
}

// Handles at most one button per call, in a fixed order, and returns whether the input was taken.
// Following the cursor comes first, so that the handlers after it find skillLine_ on the row the
// player sees.
bool CMenuInfo::OnSkillState(uint32_t mask) {
  CSelectWindow& select = SelectWindowOf(game_);
  const int cursor = select.GetCursor();
  // The action windows are left out on purpose: their cursor would otherwise overwrite skillLine_
  // and the chosen skill would be lost.
  const bool listState = menu_.GetState() == kMenuStateSkillList || menu_.GetState() == kMenuStateAbilityList ||
                         menu_.GetState() == kMenuStateLearnedSkills;
  // 1. The cursor moved: the detail follows it.
  if (listState && skillLine_ >= 0 && cursor >= 0 && cursor != skillLine_) {
    skillLine_ = cursor;
    if (menu_.GetState() == kMenuStateAbilityList)
      ShowAbilityList(true, true);
    else ShowSkillList(true, true);
  }
  // For the learned skills this is the size of skillEntries_ and not their own number;
  // TurnSkillPage counts them itself.
  const int entryCount =
      menu_.GetState() == kMenuStateAbilityList ? LearnedAbilityCount(game_) : static_cast<int>(skillEntries_.size());
  // 2. Confirm.
  if ((mask & CSceneMenu::kConfirm) && cursor >= 0 && select.IsCursorItemSelectable()) {
    // Confirming drops a row marked for swapping, so no mark survives into the action window.
    menu_.ItemList().ClearMarks();
    menu_.PlaySE(se::kConfirm);
    switch (menu_.GetState()) {
      case kMenuStateSkillList: ConfirmSkillListLine(cursor, entryCount); break;
      case kMenuStateSkillActions: ConfirmSkillActions(cursor); break;
      case kMenuStateAbilityList: ConfirmAbilityListLine(); break;
      case kMenuStateAbilityActions: ConfirmAbilityActions(cursor); break;
      case kMenuStateLearnedSkills:
        // The state goes first because ShowSkillDetail reads it to find the learned skills.
        menu_.PushState(kMenuStateLearnedSkillDetail);
        ShowSkillDetail();
        break;
      default: break;
    }
    return true;
  }
  // 3. Reordering by the sort button.
  if ((menu_.GetState() == kMenuStateSkillList || menu_.GetState() == kMenuStateAbilityList) && (mask & kSortButton) &&
      cursor >= 0 && entryCount > 0) {
    SwapMarkedSkill(cursor, entryCount);
    return true;
  }
  // 4 and 6. Pages.
  if ((menu_.GetState() == kMenuStateSkillList || menu_.GetState() == kMenuStateAbilityList ||
       menu_.GetState() == kMenuStateLearnedSkills) &&
      (mask & (CSceneMenu::kLeft | CSceneMenu::kRight))) {
    TurnSkillPage(mask, entryCount);
    return true;
  }
  // 5. The trigger mark of the entry under the cursor.
  if ((menu_.GetState() == kMenuStateSkillList || menu_.GetState() == kMenuStateAbilityList) &&
      (mask & CSceneMenu::kMarkButton) && !abilityListOnly_) {
    ToggleSkillTrigger(cursor, entryCount);
    return true;
  }
  // 8. Cancel.
  if (mask & 0x2) {
    menu_.PlaySE(se::kCancel);
    // An action window lies over a list that must remain, so it closes alone; the other states
    // close their whole level. The test has to run before PopState, which changes the state it
    // looks at.
    if (menu_.GetState() == kMenuStateSkillActions || menu_.GetState() == kMenuStateAbilityActions)
      menu_.CloseTopWindow();
    else menu_.CloseTopLevel();
    menu_.PopState();
    menu_.RedrawWindows();
    menu_.ItemList().ClearMarks();
    return true;
  }
  // A confirm on a line that cannot be selected, or a sort press with no use here, still counts as
  // taken.
  return (mask & (CSceneMenu::kConfirm | 0x4)) != 0;
}

// The forget-ability question: "はい" asks the turn engine to forget the ability under the
// list's cursor.
void CMenuInfo::ConfirmForgetAbility(int cursor) {
  // Same command kind as using an ability, with the fields filled differently: use sends the
  // monster type and then 0, this sends 0 and then the list line.
  if (cursor == 0) game_.commandQueue.push_back({command_kind::kLearnedAbility, 0, 0, skillLine_, ""});
  menu_.PushState(kMenuStateNone);
}

// ------------------------------------------------------------------ trigger window

void CMenuInfo::ShowTriggerWindow(bool redraw, bool keep) {
  CSelectWindow& select = SelectWindowOf(game_);
  SPlayer& player = CharactersOf(game_).GetPlayer();
  // In a monster form the window offers the skills usable in that form instead of the registered
  // triggers, and ShowSkillList draws them. The entries are collected only on the first display;
  // redraws reuse them.
  if (player.GetFormType() != kNoId) {
    if (!redraw) {
      std::vector<uint16_t> usable;
      uint8_t has402 = 0;
      CharactersOf(game_).CollectUsableSkills(player, usable, has402);
      skillEntries_.clear();
      for (uint16_t id : usable) skillEntries_.push_back(0x30000 | id);
      // Nothing opens when the form has no usable skill, nor when it has just one and the setting
      // to always open the window is off.
      if (skillEntries_.empty() || (skillEntries_.size() == 1 && !GetGameConfig().alwaysOpenTrigger)) {
        menu_.PushState(kMenuStateNone);
        return;
      }
    }
    ShowSkillList(redraw, keep);
    return;
  }
  // Only the detail window is closed here. Before a full rebuild the caller has to close the old
  // level itself, as OnTriggerWindowState does after a swap.
  if (redraw && keep) select.CloseTopWindow(false, nullptr);
  std::vector<uint32_t> entries;
  for (uint32_t entry : game_.triggers) {
    // An entry of 0 ends the triggers, so the lines match the trigger slots from the front.
    if (entry == 0) break;
    entries.push_back(entry);
  }
  const int lines = static_cast<int>(entries.size());
  if (!keep) {
    const CAbilityControl* rules = AbilityRules(game_);
    std::string text;
    for (uint32_t entry : entries) {
      const uint16_t id = EntryId(entry);
      switch (EntryKind(entry)) {
        case trigger_kind::kBagItem: text += id < 2000 ? ItemsOf(game_).GetFullName(game_, id) : std::string(" "); break;
        // For a trap the id is a cell, x in the upper byte and y in the lower: 0x0C05 is x 12, y
        // 5.
        case trigger_kind::kTrap: {
          // A laid trap, while its cell still holds one, with the cell as the map shows it.
          const int x = id >> 8, y = id & 0xFF;
          const CMapControl& map = MapOf(game_);
          // The limits are tested before the cell is read. When the trap is gone its line stays as
          // dashes, so the lines after it keep their numbers.
          if (x < IMapControl::kWidth && y < IMapControl::kHeight && map.GetCell(x, y).object == IMapControl::kObjectTrap) {
            const SPoint shown = map.ToScreenCell(x, y);
            // The line's colour code and the plain name: a window line reads no markup
            // inside it, so a message's name text ("#6" name "#") would show its marks.
            SItemDefFields def;
            game_.GetItemDef(map.GetCell(x, y).objectValue, false, def);
            text += "#6" + def.name + "[" + std::to_string(shown.x) + "," + std::to_string(shown.y) + "]";
          } else {
            text += SJ("#n--");
          }
          break;
        }
        case trigger_kind::kSkill: text += rules ? rules->GetAbilityName(id, false) : std::string(" "); break;
        case trigger_kind::kMonsterAbility: text += game_.characters->GetMonsterName(id) + SJ("の能力"); break;
        default: text += " "; break;
      }
      text += "\n";
    }
    if (lines == 0) text = "#n ";
    const int start = GetGameConfig().rememberTriggerCursor ? LastTriggerCursor() : 0;
    skillLine_ = lines > 0 ? std::clamp(start, 0, lines - 1) : -1;
    select.CreateIconList(40, 20, true, text, 224, std::max(lines, 1), skillLine_);
    for (int i = 0; i < lines; ++i) {
      const uint16_t id = EntryId(entries[static_cast<size_t>(i)]);
      const int y = 28 + 18 * i;
      switch (EntryKind(entries[static_cast<size_t>(i)])) {
        case trigger_kind::kBagItem:
          if (id < 2000) {
            const int category = ItemsOf(game_).Get(id).category;
            // Item icons stand in one column, 16 high per category: category 3 takes 176 to 192.
            select.AddSprite(10, 56, y, {112, 128 + 16 * category, 128, 144 + 16 * category});
          }
          break;
        case trigger_kind::kTrap: select.AddSprite(image::kSystemSheet, 56, y, kTrapIcon); break;
        case trigger_kind::kSkill: select.AddSprite(image::kSystemSheet, 56, y, SkillIconRect(id)); break;
        case trigger_kind::kMonsterAbility: select.AddSprite(image::kSystemSheet, 56, y, kAbilityIcon); break;
        default: break;
      }
    }
  }
  const std::string detail = skillLine_ >= 0 && skillLine_ < lines
                                 ? DescribeTriggerEntry(entries[static_cast<size_t>(skillLine_)])
                                 : " ";
  // Placed below the list like the skill detail: three lines give y 80, and an empty list counts
  // as one line.
  select.CreateWindow(40, 18 * std::max(lines, 1) + 26, false, detail, 224, 1, -1, true);
  menu_.RedrawWindows();
}

bool CMenuInfo::OnTriggerWindowState(uint32_t mask) {
  CSelectWindow& select = SelectWindowOf(game_);
  const int cursor = select.GetCursor();
  // A reference to a flag that outlives this call. Each path that closes the window therefore
  // resets it, or the next opening would start in delete mode.
  bool& deleteMode = TriggerDeleteMode();
  const bool form = CharactersOf(game_).GetPlayer().GetFormType() != kNoId;
  if (cursor >= 0 && skillLine_ >= 0 && cursor != skillLine_) {
    skillLine_ = cursor;
    if (form) ShowSkillList(true, true);
    else ShowTriggerWindow(true, true);
  }
  if (mask & 0x80) {
    deleteMode = !deleteMode;
    if (deleteMode) select.CreateWindow(0, 32, false, SJ("削除"), -1, 1, -1, true);
    else select.CloseTopWindow(false, nullptr);
    menu_.RedrawWindows();
    return true;
  }
  if (mask & (CSceneMenu::kConfirm | CSceneMenu::kMarkButton)) {
    if (deleteMode) {
      menu_.PlaySE(se::kConfirm);
      // Delete mode sends the line number and not the entry, so the lines have to match the
      // trigger slots.
      game_.commandQueue.push_back({command_kind::kRemoveTrigger, 0, cursor, 0, ""});
      menu_.PushState(kMenuStateNone);
      deleteMode = false;
      return true;
    }
    if (cursor >= 0 && select.IsCursorItemSelectable()) {
      menu_.PlaySE(se::kConfirm);
      game_.UseTrigger(cursor);
      // Remembered for the next opening, where ShowTriggerWindow and ShowSkillList start from it.
      LastTriggerCursor() = cursor;
      menu_.PushState(kMenuStateNone);
      deleteMode = false;
    }
    return true;
  }
  // Not offered in a monster form, because the lines are then skills of the form and not trigger
  // slots that could be swapped.
  if ((mask & kSortButton) && !form && cursor >= 0 && select.IsCursorItemSelectable()) {
    menu_.PlaySE(se::kEntryMarked);
    if (shared_.markedRows.empty()) {
      menu_.ItemList().ToggleMark(cursor);
      return true;
    }
    const int marked = shared_.markedRows.front();
    if (marked != cursor) {
      game_.SwapTriggers(marked, cursor);
      // The first display closes nothing itself, so the old level goes first. That display may
      // start on the remembered line, so the cursor is set afterwards and a second call redraws
      // the detail for it.
      SelectWindowOf(game_).CloseTopLevel(false, nullptr);
      ShowTriggerWindow(false, false);
      select.SetCursor(cursor);
      skillLine_ = cursor;
      ShowTriggerWindow(true, true);
      deleteMode = false;
    }
    menu_.ItemList().ClearMarks();
    return true;
  }
  if (mask & 0x2) {
    menu_.PlaySE(se::kCancel);
    menu_.PushState(kMenuStateNone);
    deleteMode = false;
    return true;
  }
  return (mask & 0x4) != 0;
}

// ------------------------------------------------------------------ level-up bonus

void CMenuInfo::ShowGrowthChoices() {
  CCharacterControl& roster = CharactersOf(game_);
  roster.ListGrowthChoices(growthChoices_, game_);
  // With nothing to choose, the state the caller pushed is replaced and no window opens.
  if (growthChoices_.empty()) {
    menu_.PushState(kMenuStateNone);
    return;
  }
  std::string text;
  int n = 0;
  FormatGrowthChoices(growthChoices_, text, n, game_);
  int y = 48;
  if (n >= 6) {
    // Only the window goes: the message history and its length stay the player's.
    game_.messages.HideNow();
    game_.messages.ClearShown();
    // Six or more choices need the space of the message window. The start moves up by half a row
    // of 18 per choice: y 39 for 6 choices, 21 for 8.
    y = 93 - 9 * n;
  }
  std::string title = SJ("レベルアップボーナス ");
  const int step = game_.baseData.levelUpBonus;
  // A step of 0 would divide by zero below, so the count is left out.
  if (step != 0) {
    // Counts the bonuses still due, this one included: at level 30 with step 5 and mark 15, (30 -
    // 5 - 15) / 5 + 1 = 3. The number is shown only when it is above 1.
    const int due = (roster.GetPlayer().level - step - game_.levelMark) / step + 1;
    if (due > 1) title += SJ(" あと") + ToFullWidthNumber(due) + SJ("回");
  }
  CSelectWindow& select = SelectWindowOf(game_);
  select.CreateWindow(32, y, true, title, 256, 1, -1, true);
  select.CreatePagedList(32, y + 24, false, text, 256, n, 0, true);
  select.SetTopWindowIndent(8);
  menu_.RedrawWindows();
}

bool CMenuInfo::OnGrowthChoiceState(uint32_t mask) {
  const int cursor = SelectWindowOf(game_).GetCursor();
  if ((mask & CSceneMenu::kConfirm) && cursor >= 0) {
    menu_.PlaySE(se::kConfirm);
    // A cursor past the last choice applies nothing and sets no answer; the menu just closes.
    if (cursor < static_cast<int>(growthChoices_.size())) {
      const int v = growthChoices_[static_cast<size_t>(cursor)];
      if (v != 0) {
        // Applied at once and not through commandQueue as the skill commands are, so it has to be
        // recorded separately right after.
        CharactersOf(game_).ApplyGrowthChoice(v, game_);
        // The choice goes straight into the log, so a replay takes it without the menu.
        game_.RecordAction({command_kind::kGrowthChoice, 0, v, 0, ""});
        game_.FlushActionLog();
        menu_.SetMenuAnswer(false, false);
      } else {
        // Kept for later: the bonus action offers no more this time.
        menu_.SetMenuAnswer(false, true);
      }
    }
    menu_.PushState(kMenuStateNone);
    return true;
  }
  // Cancel closes the menu without applying a choice and, unlike keeping the bonus for later, sets
  // no menu answer.
  if (mask & 0x2) {
    menu_.PlaySE(se::kCancel);
    menu_.PushState(kMenuStateNone);
    return true;
  }
  return (mask & (CSceneMenu::kConfirm | 0x4)) != 0;
}

// The learned-skill detail (kMenuStateLearnedSkillDetail) steps through the learned skills: up and down one, left
// and right ten, wrapping over the list.
bool CMenuInfo::TurnSkillDetail(uint32_t mask) {
  std::vector<int> learned;
  ListLearnedSkills(game_, learned);
  const int n = static_cast<int>(learned.size());
  // Without a learned skill there is nothing to step through, and the remainder below would divide
  // by zero.
  if (n == 0) return false;
  const int from = skillLine_ + 10 * skillPage_;
  int i = from;
  if (mask & CSceneMenu::kUp) i -= 1;
  if (mask & CSceneMenu::kDown) i += 1;
  if (mask & CSceneMenu::kLeft) i -= 10;
  if (mask & CSceneMenu::kRight) i += 10;
  // The remainder of a negative number is negative in C++, so n is added and the remainder taken
  // again. From 3 of 23, left gives -7 and then 16.
  i = ((i % n) + n) % n;
  // Steps can cancel out or wrap back to the start, such as ten steps in a list of ten. Nothing is
  // redrawn then.
  if (i == from) return false;
  menu_.PlaySE(se::kCursorMoved);
  skillLine_ = i % 10;
  skillPage_ = i / 10;
  // ShowSkillDetail opens a new level each time, so the old one is closed first or the windows
  // would pile up.
  menu_.CloseTopLevel();
  ShowSkillDetail();
  return true;
}
