// The status view of a character (an ally of the party, the monster a soul or heart item
// holds, a soul of the item catalogues) with its pages, the short status beside the item
// lists, and the ability labels: the one-glyph marks of abilities that the status view,
// the item description, the support window and the ability-removal scroll show in rows
// and columns, each coloured by whether the ability works and its detail line.
#include <algorithm>
#include <cstdio>

#include "characters/character_control.h"
#include "characters/monster_definition.h"
#include "characters/monster_table.h"
#include "game/ability_control.h"
#include "game/game_resource.h"
#include "game/image_ids.h"
#include "game/message_texts.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "items/item_control.h"
#include "platform/sjis.h"
#include "scenes/item_list_rules.h"
#include "scenes/scene_menu.h"
#include "tables/no_id.h"
#include "turn/soul_actions.h"

namespace {

// Label cells are 16 pixels wide. Rows step by 18 so that a column of labels keeps level with the
// text lines beside it.
constexpr int kLabelStep = 16;   // labels across
constexpr int kRowStep = 18;     // labels down, one per text row
constexpr int kInnateSlots = 8;
constexpr int kLearnedSlots = 10;
// A character's slots share one numbering: 0-7 are innate and 8-17 learned. This start must stay
// equal to kInnateSlots, because CharacterSlotIds writes both groups into one array of 18.
constexpr int kFirstLearnedSlot = 8;
constexpr int kCharacterSlots = kInnateSlots + kLearnedSlots;
constexpr int kCharacterTable = CAbilityControl::kCharacterTable;
// Source rectangles on the icon sheet, as left, top, right, bottom: a 16x16 cell for a slot with
// no ability, then an 8x8 mark.
constexpr platform::Rect kEmptySlot{128, 352, 144, 368};
constexpr platform::Rect kMonsterSkillMark{96, 128, 104, 136};

// Both tables are indexed by growthClass, so a caller has to check that it is below 4 first. The
// strings pass through SJ where they are used.
const char* const kGrowthTypes[4] = {"成長タイプ:通常", "成長タイプ:攻撃", "成長タイプ:防御", "成長タイプ:特殊"};
const char* const kGrowthShort[4] = {"成長:通常", "成長:攻撃", "成長:防御", "成長:特殊"};

// CharactersOf takes a mutable game, hence the cast; the rules come back as a const pointer. The
// callers test it for null before using it.
const CAbilityControl* Rules(const SGameResource& game) { return CharactersOf(const_cast<SGameResource&>(game)).GetAbilities(); }

// Every pattern receives three ints; surplus ones are ignored by snprintf, so a pattern may use
// fewer but may hold only int conversions such as %d and %c. Output beyond 159 bytes is cut off.
std::string Format(const char* pattern, int a, int b = 0, int c = 0) {
  char buf[160];
  std::snprintf(buf, sizeof buf, pattern, a, b, c);
  return buf;
}

// The words after the capacity cost of a slot, by the low byte of its state.
std::string StateWord(int state) {
  // Bits above the low byte are masked away, so a state that carries further flags still finds its
  // word. Other values give an empty string, which the slot lines print as "[]".
  switch (state & 0xFF) {
    case 0: return SJ("無効");
    case 1: return SJ("重複:可能");
    case 2: return SJ("重複:不可");
    case 3: return SJ("重複:限界");
    case 4: return SJ("重複:強化");
    default: return std::string();
  }
}

// The colour and weight line of a character: what its learned abilities take of its
// capacity, the capacity, and the weight of all its abilities.
std::string CapacityLine(const SCharacter& c, const CAbilityControl* rules, bool catalogue) {
  // The cost is asked for twice: with false for the part measured against the capacity, with true
  // for the total weight.
  const SCharacterAbilities set = c.GetAbilitySet();
  const int learned = rules ? rules->GetCharacterAbilityCost(set, false) : 0;
  const int total = rules ? rules->GetCharacterAbilityCost(set, true) : 0;
  // A catalogue entry shows the bare capacity, with no used part and no over-limit warning.
  if (catalogue) return Format(SJ("#%c器:%d").c_str(), 'g', set.capacity) + SJ(" 重さ:") + std::to_string(total);
  // Exactly filling the capacity is not over it: 10 of 10 stays 'g', while 12 of 10 turns the line
  // to 'p', prints 12/10 and adds the warning.
  const bool over = learned > set.capacity;
  std::string line = Format(SJ("#%c器:%d").c_str(), over ? 'p' : 'g', learned) + "/" + std::to_string(set.capacity);
  if (over) line += SJ("  !限界突破!");
  return line + SJ(" 重さ:") + std::to_string(total);
}

// The ids in a character's slots 0-17 (innate, then learned), 0xFFFF where none.
std::array<uint16_t, kCharacterSlots> CharacterSlotIds(const SCharacter& c) {
  std::array<uint16_t, kCharacterSlots> ids{};
  // Zero-initialised entries would read as ability id 0, so the array is filled with the empty
  // mark before anything is copied.
  ids.fill(kNoId);
  const SCharacterAbilities set = c.GetAbilitySet();
  for (int i = 0; i < kInnateSlots; ++i) {
    // The innate list ends at its first empty entry; an id behind a gap is not copied.
    if (set.innate[static_cast<size_t>(i)] == kNoId) break;
    ids[static_cast<size_t>(i)] = set.innate[static_cast<size_t>(i)];
  }
  // Learned slots are copied with their gaps, so learned[3] is slot 11 whether or not the ones
  // before it are filled. The cursor and the slot state calls rely on these fixed numbers.
  for (int i = 0; i < kLearnedSlots; ++i) ids[static_cast<size_t>(kFirstLearnedSlot + i)] = set.learned[static_cast<size_t>(i)];
  return ids;
}

}  // namespace

// ------------------------------------------------------------------ ability labels

void CMenuInfo::AddAbilityLabel(uint16_t id, int table, int state, int x, int y, bool vertical, bool icons) {
  // Adds one label and, with icons set, a category icon with the weight over it. Callers that mark
  // the described slot call MarkLastLabel straight afterwards, so this must go on adding exactly
  // one label.
  CSelectWindow& select = SelectWindowOf(game_);
  const CAbilityControl* rules = Rules(game_);
  std::string mark = " ";
  // The table is tested before the id is looked up in it. An unknown ability or an empty mark
  // leaves the blank, so a label is still added and the positions of its neighbours hold.
  if (rules != nullptr && CAbilityControl::HasAbilityTable(table) && rules->HasAbility(table, id)) {
    const std::string own = rules->GetAbility(table, id).Mark();
    if (!own.empty()) mark = own;
  }
  // Kind 0 stands out for an ability that works, kind 1 is the dull one of a slot that
  // does nothing now.
  select.AddLabel(x, y, mark, (state & 0xFF) == 0 ? 1 : 0);
  if (!icons) return;
  // In a row the icon stands to the right of the mark, in a column it stands below it.
  const int ix = vertical ? x : x + kLabelStep;
  const int iy = vertical ? y + kLabelStep : y;
  // Ids up to 369 are also looked up as item definitions, whose category picks the icon: category
  // 2 takes the cell from y 160 to 176. Higher ids share one fixed icon.
  if (id <= 369) {
    const int category = ItemsOf(game_).GetItemDef(id).category;
    select.AddSprite(image::kIconSheet, ix, iy, {112, 128 + 16 * category, 128, 144 + 16 * category});
  } else {
    select.AddSprite(image::kIconSheet, ix, iy, {112, 320, 128, 336});
  }
  if (rules == nullptr || !rules->HasAbility(table, id)) return;
  // The ability's weight in small digits, ending at the icon's right edge.
  const int cost = std::clamp<int>(rules->GetAbility(table, id).cost, -999, 999);
  // The sign is dropped here because the loop below turns each character into a digit by
  // subtracting '0'. A minus is drawn as a sprite of its own.
  std::string digits = std::to_string(cost < 0 ? -cost : cost);
  // Digits are 5 pixels wide. A weight of 12 starts at ix + 6 and its second digit ends at ix +
  // 16; a minus would sit at ix + 1.
  int dx = ix + kLabelStep - 5 * static_cast<int>(digits.size());
  const int dy = iy + 7;
  if (cost < 0) select.AddSprite(image::kSystemSheet, dx - 5, dy, {50, 36, 55, 45});
  for (char d : digits) {
    // The digits lie side by side on the sheet, so 7 is cut from x 35 to 40.
    const int v = d - '0';
    select.AddSprite(image::kSystemSheet, dx, dy, {5 * v, 36, 5 * v + 5, 45});
    dx += 5;
  }
  // The loop has moved dx past the last digit, so the mark's place is worked out again from the
  // digit count, 7 pixels left of the first digit.
  if (table == kCharacterTable && IsMonsterSkill(id, *rules))
    select.AddSprite(image::kIconSheet, ix + kLabelStep - 5 * static_cast<int>(digits.size()) - 7, dy - 8, kMonsterSkillMark);
}

// Returns the number of cells used for a weapon or shield, empty ones included when drawn across.
// For a soul it is just 1 or 0, telling whether there was a character to show.
int CMenuInfo::AddItemAbilityRow(const SItem& item, int x, int y, bool vertical) {
  CSelectWindow& select = SelectWindowOf(game_);
  const CAbilityControl* rules = Rules(game_);
  if (rules == nullptr) return 0;
  int shown = 0;
  // Hands out the next cell and advances the count, so it must be called once for each label or
  // empty mark drawn.
  auto next = [&]() {
    const int px = vertical ? x : x + kLabelStep * shown;
    const int py = vertical ? y + kRowStep * shown : y;
    ++shown;
    return std::make_pair(px, py);
  };
  if (item.category == item_category::kSoul) {
    // A soul shows what its monster brings and what it learned, as the ally it makes.
    SMonster scratch;
    // The result may point into scratch, which therefore has to live as long as the pointer is
    // used.
    SCharacter* who = CharacterOfItem(item, scratch);
    // Innate abilities appear in the row but not in the column, where the text beside lists
    // learned ones.
    if (who != nullptr) AddCharacterAbilityRow(*who, x, y, !vertical, vertical);
    return who != nullptr ? 1 : 0;
  }
  if (item.category != item_category::kWeapon && item.category != item_category::kShield) return 0;
  // For weapons and shields the item category doubles as the number of the ability table.
  const int table = item.category;
  const SItemAbilities a = ::AbilitiesOf(item);
  // Across: the item's own ability (slot 0) and its ten slots, empty ones shown as such.
  // Down: one label a row for the slots the text beside lists, the filled ones.
  if (!vertical && rules->HasAbility(table, item.kind)) {
    const auto [px, py] = next();
    AddAbilityLabel(item.kind, table, rules->GetItemSlotState(a, 0), px, py, false, false);
    // Marks the label just added. When no slot is being described the field holds kNoId, which
    // matches none of the slot numbers.
    if (shared_.describedAbility == 0) select.MarkLastLabel();
  }
  for (int slot = 1; slot <= kLearnedSlots; ++slot) {
    // Slot numbers run from 1 to 10 here because 0 is the item's own ability, so the array index
    // is one less.
    const uint16_t id = item.slots[static_cast<size_t>(slot - 1)];
    if (id == kNoId) {
      // A column gives empty slots no row, otherwise the labels below would slip against their
      // text lines.
      if (vertical) continue;
      const auto [px, py] = next();
      select.AddSprite(image::kIconSheet, px, py, kEmptySlot);
      continue;
    }
    const auto [px, py] = next();
    AddAbilityLabel(id, table, rules->GetItemSlotState(a, slot), px, py, vertical, false);
    if (shared_.describedAbility == slot) select.MarkLastLabel();
  }
  return shown;
}

// The column form ignores withInnate and lists learned abilities alone. The row form shows all ten
// learned slots, empty ones included.
void CMenuInfo::AddCharacterAbilityRow(const SCharacter& c, int x, int y, bool withInnate, bool vertical) {
  CSelectWindow& select = SelectWindowOf(game_);
  const CAbilityControl* rules = Rules(game_);
  if (rules == nullptr) return;
  const SCharacterAbilities set = c.GetAbilitySet();
  const std::array<uint16_t, kCharacterSlots> ids = CharacterSlotIds(c);
  if (vertical) {
    // One label a row for the learned abilities the text lists.
    int row = 0;
    for (int slot = kFirstLearnedSlot; slot < kCharacterSlots; ++slot) {
      const uint16_t id = ids[static_cast<size_t>(slot)];
      // Page 2 of ShowAllyStatus skips the same empty slots while writing its lines. Both loops
      // must agree, or labels and texts no longer pair up.
      if (id == kNoId) continue;
      AddAbilityLabel(id, kCharacterTable, rules->GetCharacterSlotState(set, slot), x, y + kRowStep * row, true, false);
      if (shared_.describedAbility == slot) select.MarkLastLabel();
      ++row;
    }
    return;
  }
  int px = x;
  if (withInnate) {
    for (int slot = 0; slot < kInnateSlots; ++slot) {
      const uint16_t id = ids[static_cast<size_t>(slot)];
      // Innate labels stop at the first empty slot or id missing from the table, with no empty
      // marks drawn.
      if (id == kNoId || !rules->HasAbility(kCharacterTable, id)) break;
      AddAbilityLabel(id, kCharacterTable, rules->GetCharacterSlotState(set, slot), px, y, false, false);
      if (shared_.describedAbility == slot) select.MarkLastLabel();
      px += kLabelStep;
    }
    // Three innate abilities put the first learned slot at x + 56. The gap is added even when
    // there are no innate ones.
    px += 8;  // the learned ones stand apart
  }
  for (int slot = kFirstLearnedSlot; slot < kCharacterSlots; ++slot) {
    const uint16_t id = ids[static_cast<size_t>(slot)];
    if (id == kNoId) {
      select.AddSprite(image::kIconSheet, px, y, kEmptySlot);
    } else {
      AddAbilityLabel(id, kCharacterTable, rules->GetCharacterSlotState(set, slot), px, y, false, false);
      if (shared_.describedAbility == slot) select.MarkLastLabel();
    }
    px += kLabelStep;
  }
}

// Moves the described slot into 0..count-1 and, in the last step's direction, onto a used
// slot; with one used slot or none the cursor is given up (the page turns instead).
int CMenuInfo::SettleDescribedSlot(const std::vector<bool>& used) {
  const int count = static_cast<int>(used.size());
  // No cursor yet means starting the search at slot 0.
  int slot = shared_.describedAbility == kNoId ? 0 : shared_.describedAbility;
  // OnPagedTextState moves the cursor by one without a range check, so -1 and count arrive here
  // and wrap to the other end.
  if (slot < 0) slot = count - 1;
  if (slot >= count) slot = 0;
  const int step = shared_.descriptionStep < 0 ? -1 : 1;
  // With slots 0, 3 and 8 used, stepping right from 3 arrives as 4 and runs on to 8; stepping left
  // from 0 wraps to 17 and runs down to 8. The bound on i ends the search when no slot is used.
  for (int i = 0; i < count && !used[static_cast<size_t>(slot)]; ++i) slot = (slot + step + count) % count;
  const int usedCount = static_cast<int>(std::count(used.begin(), used.end(), true));
  // With a single used slot that slot is still returned for its text, but the shared cursor is
  // cleared, so left and right turn pages.
  shared_.describedAbility = usedCount > 1 ? slot : kNoId;
  return usedCount > 0 ? slot : -1;
}

// Builds the text of the ability page and, through SettleDescribedSlot, corrects the shared cursor
// on the way. It must therefore run before the label row is drawn, since the row marks the slot
// the cursor names.
std::string CMenuInfo::GetCharacterSlotLine(const SCharacter& c) {
  const CAbilityControl* rules = Rules(game_);
  if (rules == nullptr) return " ";
  const std::array<uint16_t, kCharacterSlots> ids = CharacterSlotIds(c);
  std::vector<bool> used(kCharacterSlots);
  for (int i = 0; i < kCharacterSlots; ++i) used[static_cast<size_t>(i)] = ids[static_cast<size_t>(i)] != kNoId;
  const int slot = SettleDescribedSlot(used);
  if (slot < 0) return " ";
  const uint16_t id = ids[static_cast<size_t>(slot)];
  const SCharacterAbilities set = c.GetAbilitySet();
  std::string text = "[" + rules->GetAbilityName(id, false) + (IsMonsterSkill(id, *rules) ? SJ("/行動") : "") + "]\n";
  // The cost and state line needs both an id below 458 and an entry in the table; other abilities
  // go straight from name to description.
  if (id < 458 && rules->HasAbility(kCharacterTable, id))
    text += Format(SJ("#g器消費数:%3d  [").c_str(), rules->GetAbility(kCharacterTable, id).cost) +
            StateWord(rules->GetCharacterSlotState(set, slot)) + "]\n";
  // The space keeps an otherwise empty line between the heading and the description.
  text += " \n";
  return text + rules->GetCharacterSlotText(set, slot, false);
}

// The item counterpart of GetCharacterSlotLine, with the same effect on the shared cursor. A soul
// is handed over to that method as the character it holds.
std::string CMenuInfo::GetItemSlotLine(const SItem& item) {
  const CAbilityControl* rules = Rules(game_);
  if (rules == nullptr) return " ";
  if (item.category == item_category::kSoul) {
    SMonster scratch;
    SCharacter* who = CharacterOfItem(item, scratch);
    return who != nullptr ? GetCharacterSlotLine(*who) : " ";
  }
  const int table = item.category;
  if (table != item_category::kWeapon && table != item_category::kShield) return " ";
  const SItemAbilities a = ::AbilitiesOf(item);
  // Slot 0 is the item's own kind when that is an ability, then the ten slots.
  std::vector<bool> used(kLearnedSlots + 1);
  used[0] = rules->HasAbility(table, item.kind);
  // Slots keep their numbers 1-10 in the used list, so the settled index matches the slot tests in
  // AddItemAbilityRow.
  for (int s = 1; s <= kLearnedSlots; ++s) used[static_cast<size_t>(s)] = item.slots[static_cast<size_t>(s - 1)] != kNoId;
  const int slot = SettleDescribedSlot(used);
  if (slot < 0) return " ";
  // Slot 0 has no entry in item.slots; its id is the item's kind.
  const uint16_t id = slot == 0 ? item.kind : item.slots[static_cast<size_t>(slot - 1)];
  std::string text = "[" + rules->GetAbilityName(id, false) + "]\n";
  if (id < 458 && rules->HasAbility(table, id))
    text += Format(SJ("#g器消費数:%3d  [").c_str(), rules->GetAbility(table, id).cost) +
            StateWord(rules->GetItemSlotState(a, slot)) + "]\n";
  text += " \n";
  return text + rules->GetItemSlotText(a, slot, false);
}

// ------------------------------------------------------------------ the characters shown

SCharacter* CMenuInfo::CharacterOfItem(const SItem& item, SMonster& scratch) {
  // Finds the character a soul or heart item stands for: the ally on the floor, or else a copy
  // built in the caller's scratch. Null means a free item, one without a monster, or a failed
  // build.
  if (item.IsFree() || item.monsterKind == kNoId) return nullptr;
  CCharacterControl& roster = CharactersOf(game_);
  // A monster that is out of its soul is the ally walking the floor.
  if (item.value == 0 && shared_.describedItem != kNoId && !ItemsOf(game_).IsFree(shared_.describedItem) &&
      &ItemsOf(game_).Get(shared_.describedItem) == &item) {
    // This search is reached when the item is the very record describedItem points at, compared by
    // address; a copy of the item falls through to scratch. The ally is recognised by the item
    // index it carries in heartItem.
    for (int slot = 0; slot < ICharacterControl::kAllySlots; ++slot) {
      SMonster& ally = roster.GetSlot(slot);
      if (ally.IsPresent() && ally.heartItem == shared_.describedItem) return &ally;
    }
  }
  scratch.SetOwner(&roster);
  // A nonzero result is a failure, and the scratch monster is then not handed out.
  if (scratch.InitFromHeartItem(game_, soulactions::SoulHeartOf(game_, item)) != 0) return nullptr;
  return &scratch;
}

// Chooses the character for the status view: a catalogue soul by menu state first, then the
// described item, then the shown party slot. The result may point into scratch, so the caller
// keeps both together.
SCharacter* CMenuInfo::StatusSubject(SMonster& scratch, bool& catalogue) {
  CCharacterControl& roster = CharactersOf(game_);
  CItemControl& items = ItemsOf(game_);
  catalogue = menu_.GetState() == kMenuStateDictionarySoulStatus || menu_.GetState() == kMenuStateRunSoulStatus;
  if (catalogue) {
    // A soul of the catalogues: the monster as a fresh soul would give it.
    SItem soul;
    // The soul is a local made from describedLink, used to fill scratch and then dropped; no item
    // of the game is touched by it here.
    if (items.MakeSoulItem(game_, soul, shared_.describedLink, false) != 0) return nullptr;
    scratch.SetOwner(&roster);
    if (scratch.InitFromHeartItem(game_, soulactions::SoulHeartOf(game_, soul)) != 0) return nullptr;
    return &scratch;
  }
  if (shared_.describedItem != kNoId) {
    if (items.IsFree(shared_.describedItem)) return nullptr;
    return CharacterOfItem(items.Get(shared_.describedItem), scratch);
  }
  // A negative slot stands for the player, who is reached through GetPlayer.
  if (shownSlot_ < 0) return &roster.GetPlayer();
  return &roster.GetSlot(shownSlot_);
}

std::string CMenuInfo::CharacterName(const SCharacter& c) const {
  // A name of its own wins; otherwise the name of the monster type is shown.
  if (!c.name.empty()) return c.name;
  return game_.characters->GetMonsterName(static_cast<uint16_t>(c.monsterType));
}

// ------------------------------------------------------------------ the status view

void CMenuInfo::ShowAllyStatus(bool refresh) {
  // A fresh opening starts at page 0 without a cursor. ShowDescriptionPage passes true, because it
  // has just set the page, cursor and step that are to be shown.
  if (!refresh) {
    shared_.descriptionPage = 0;
    shared_.describedAbility = kNoId;
    shared_.descriptionStep = 0;
  }
  CSelectWindow& select = SelectWindowOf(game_);
  const CAbilityControl* rules = Rules(game_);
  SMonster scratch;
  bool catalogue = false;
  SCharacter* shown = StatusSubject(scratch, catalogue);
  // Without a subject the same two windows are opened with blanks, so nothing below has to cope
  // with a null character.
  if (shown == nullptr) {
    select.CreateTextWindow(15, 40, true, " ", 300, 10, -1);
    select.CreateWindow(60, 16, false, " ", 200, 1, -1, true);
    menu_.RedrawWindows();
    return;
  }
  SCharacter& c = *shown;
  const SCharacterAbilities set = c.GetAbilitySet();
  bool innate = false;
  for (uint16_t id : set.innate)
    if (id != kNoId) innate = true;
  bool learned = false;
  for (uint16_t id : set.learned)
    if (id != kNoId) learned = true;
  // This is the number of the last page, not how many there are. Innate abilities alone give 1, so
  // pages 0 and 1 exist; a learned one gives 2 and adds the list page. A catalogue entry has page
  // 0 alone.
  shared_.descriptionPageCount = catalogue ? 0 : learned ? 2 : innate ? 1 : 0;
  // A page kept from before may not exist for this character, so it falls back to the first.
  if (shared_.descriptionPage > shared_.descriptionPageCount) shared_.descriptionPage = 0;

  const uint16_t type = static_cast<uint16_t>(c.monsterType);
  std::string text = SJ("種族:") + game_.characters->GetMonsterName(type);
  if (CMonsterTable::IsOrdinaryMonsterType(c.monsterType) && c.lookByte != 0) text += " [" + SJ("登録") + "]";
  text += " \n \n";
  int indent = 0;
  if (shared_.descriptionPage == 1) {
    text += GetCharacterSlotLine(c);
  } else if (shared_.descriptionPage == 2) {
    // The list page drops the species heading, so its lines start at the top of the window and the
    // labels are drawn from y 48 instead of 66.
    text.clear();
    for (int i = 0; i < kLearnedSlots && rules != nullptr; ++i) {
      if (set.learned[static_cast<size_t>(i)] == kNoId) continue;
      std::string line = rules->GetCharacterSlotText(set, kFirstLearnedSlot + i, true);
      // An empty description still takes a line, which keeps the later labels level with their
      // texts.
      text += (line.empty() ? std::string(" ") : line) + "\n";
    }
    if (text.empty()) text = " ";
    // The indent clears the left edge for the column of labels at x 23.
    indent = 32;
  } else {
    const MonsterRecord& own = c.OwnRecord();
    const int rank = c.GetRankInFamily();
    // The bonus grows by one for every two ranks: rank 1 gives +0, rank 3 gives +1, rank 5 gives
    // +2.
    text += Format(SJ("レベル %3d/%3d[+%d]").c_str(), c.GetEffectiveLevel(game_, true), own.allyMaxLevel, (rank - 1) / 2);
    if (!catalogue && c.growthClass < 4) text += SJ("【") + SJ(kGrowthTypes[c.growthClass]) + SJ("】");
    text += "\n";
    // At the ally's top level there is no next level and 0 is shown; a negative value is raised to
    // 0 as well.
    const int next = c.level >= own.allyMaxLevel ? 0 : std::max(0, game_.GetExpForLevel(c.level + 1, c));
    text += Format(SJ("ＨＰ　 %3d/%3d ").c_str(), c.hp, c.GetMaxHP(game_)) +
            Format(SJ("経験値 %d/%d\n").c_str(), static_cast<int>(c.experience), next);
    text += Format(SJ("攻撃力 %3d     ちから %3d/%3d\n").c_str(), game_.CalcAttack(c), c.attack, c.maxAttack);
    text += Format(SJ("防御力 %3d     まもり %3d/%3d\n").c_str(), game_.CalcDefense(c), c.defence, c.maxDefence);
    text += CapacityLine(c, rules, catalogue) + "\n";
    // The player is told apart by address and gets no tactic line, nor does a catalogue monster.
    if (!catalogue && &c != &CharactersOf(game_).GetPlayer())
      text += SJ("[作戦:") + characters::GetAllyTacticName(c.allyTactic) + "]";
  }
  select.CreateTextWindow(15, 40, true, text, 300, 10, -1);
  // Font and indent apply to the top window, so both are set before the name window is created
  // over the text window.
  select.SetTopWindowFont(shared_.descriptionPage != 0);
  select.SetTopWindowIndent(indent);
  if (shared_.descriptionPage == 2)
    AddCharacterAbilityRow(c, 23, 48, true, true);
  else AddCharacterAbilityRow(c, 23, 66, true, false);
  menu_.ItemList().DrawPageBoxes(315, 40, shared_.descriptionPage, shared_.descriptionPageCount);
  select.CreateWindow(60, 16, false, CharacterName(c), 200, 1, -1, true);
  menu_.RedrawWindows();
}

// Builds the short status from the party line under the cursor or from the given item. An empty
// string means there is no character to show.
std::string CMenuInfo::HeartAllyText(uint16_t item) {
  CItemControl& items = ItemsOf(game_);
  SMonster scratch;
  SCharacter* shown = nullptr;
  if (menu_.GetState() == kMenuStatePartyList) {
    const int slot = PartySlotAtLine(shared_.boxLine);
    if (slot >= 0) shown = &CharactersOf(game_).GetSlot(slot);
  } else if (item != kNoId) {
    // In these two states the index counts storage records, so the same number would name a
    // different item in the bag.
    const bool storage =
        menu_.GetState() == kMenuStateWithdrawList || menu_.GetState() == kMenuStateKeeperStorageSellList;
    const SItem& record = storage ? items.GetStorage(item) : items.Get(item);
    // CharacterOfItem finds a walking ally through describedItem, so the field is borrowed for the
    // call and put back after it. A storage index is not written there, as it would be read as a
    // bag index.
    const uint16_t kept = shared_.describedItem;
    if (!storage) shared_.describedItem = item;  // so an ally out of its soul is found
    shown = CharacterOfItem(record, scratch);
    shared_.describedItem = kept;
  }
  if (shown == nullptr) return std::string();
  SCharacter& c = *shown;
  const CAbilityControl* rules = Rules(game_);
  const MonsterRecord& own = c.OwnRecord();
  const int next = c.level >= own.allyMaxLevel ? 0 : std::max(0, game_.GetExpForLevel(c.level + 1, c));
  std::string text = Format("Lv  %d/%d[+%d]\n", c.GetEffectiveLevel(game_, true), own.allyMaxLevel,
                            (c.GetRankInFamily() - 1) / 2);
  text += Format("EXP %d/%d\n", static_cast<int>(c.experience), next);
  text += Format(SJ("ＨＰ　 %d/%d\n").c_str(), c.hp, c.GetMaxHP(game_));
  text += Format(SJ("攻撃力 %d\n").c_str(), game_.CalcAttack(c));
  text += Format(SJ("防御力 %d\n").c_str(), game_.CalcDefense(c));
  text += Format(SJ("ちから %d/%d\n").c_str(), c.attack, c.maxAttack);
  text += Format(SJ("まもり %d/%d\n").c_str(), c.defence, c.maxDefence);
  // Passing false gives the used and total capacity, with the warning, as for an ally in the
  // status view.
  text += CapacityLine(c, rules, false) + "\n";
  if (&c != &CharactersOf(game_).GetPlayer()) {
    text += "[" + characters::GetAllyTacticName(c.allyTactic) + "]\n";
    if (c.growthClass < 4) text += SJ("【") + SJ(kGrowthShort[c.growthClass]) + SJ("】");
  }
  return text;
}
