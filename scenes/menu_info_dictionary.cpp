// The monster dictionary: the monsters the player has defeated, ten a page in one of
// seven orders, and an entry page per monster that shows more the more often it fell.
#include <algorithm>

#include "characters/character_control.h"
#include "characters/monster_definition.h"
#include "characters/monster_table.h"
#include "game/ability_control.h"
#include "game/game_resource.h"
#include "game/message_texts.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "game/sound_ids.h"
#include "items/item_control.h"
#include "platform/sjis.h"
#include "scenes/scene_menu.h"
#include "tables/no_id.h"

namespace {

constexpr int kDictionaryPerPage = 10;

bool IsSoulRegistered(const SGameResource& game, uint16_t type) { return ItemsOf(game).GetSoulData(type).InUse(); }

std::string FamilyLine(const SGameResource& game, uint16_t type) {
  // Monster types come in families of four consecutive numbers, the first being the lowest rank.
  // Type 14 has remainder 2, so it is named after type 12 and shown as rank 3.
  const int rank = type % 4;
  return game.characters->GetMonsterName(static_cast<uint16_t>(type - rank)) + SJ("系　ランク ") +
         ToFullWidthNumber(rank + 1);
}

}  // namespace

int& CMenuInfo::MonsterSortOrder() {
  // One of seven orders, 0 to 6, in the sequence of the lines in the sort window. It is static, so
  // it is still in force when the dictionary is opened again.
  static int order = 0;
  return order;
}

void CMenuInfo::OpenMonsterDictionary() {
  // The page and line are reset just on opening; the rebuilds after sorting or after an entry keep
  // them and clamp them.
  listLine_ = 0;
  listPage_ = 0;
  menu_.PushState(kMenuStateMonsterDictionary);
  BuildMonsterList(false, false);
}

void CMenuInfo::BuildMonsterList(bool pageTurn, bool descriptionOnly) {
  CSelectWindow& select = SelectWindowOf(game_);
  const int count = static_cast<int>(monsterEntries_.size());
  // As in the item catalogues there are three forms: the family line alone, a page turn over the
  // present entries, or a fresh fetch. The family window is created last, so closing the top
  // window removes exactly that one.
  if (descriptionOnly) {
    select.CloseTopWindow(false, nullptr);
  } else {
    if (pageTurn) {
      select.CloseTopLevel(false, nullptr);
    } else {
      const CMonsterTable* table = CharactersOf(game_).GetMonsterTable();
      monsterEntries_.clear();
      // Without a monster table the entries stay empty, and the list shows its "not found" line.
      if (table != nullptr) {
        const SGameResource& game = game_;
        // The table fills and orders the entries, while the defeat counts reach it through the
        // callback, which asks the game for each type.
        table->SortMonsterCatalogue(monsterEntries_, MonsterSortOrder(),
                                    [&game](int type) { return game.CountDefeatedMonster(type); });
      }
    }
    // Counted after the fetch, as the entries may have been replaced just above. At least one page
    // is assumed, so that the page clamp stays valid for an empty list.
    const int total = static_cast<int>(monsterEntries_.size());
    const int pages = std::max(1, (total + kDictionaryPerPage - 1) / kDictionaryPerPage);
    listPage_ = std::clamp(listPage_, 0, pages - 1);
    const int first = listPage_ * kDictionaryPerPage;
    const int shown = std::clamp(total - first, 0, kDictionaryPerPage);
    std::string text;
    for (int i = 0; i < shown; ++i) {
      const uint16_t type = monsterEntries_[static_cast<size_t>(first + i)];
      const std::string name = game_.characters->GetMonsterName(type);
      // A monster whose soul is registered gets the "#g" code and a star.
      text += IsSoulRegistered(game_, type) ? "#g" + name + SJ(" ★") : name;
      text += "\n";
    }
    if (shown == 0) text = SJ("#n未発見");
    // A page shorter than the last one pulls the cursor up to its final line; an empty list gets a
    // window without a cursor.
    listLine_ = shown > 0 ? std::clamp(listLine_, 0, shown - 1) : 0;
    select.CreateWindow(24, 24, true, text, 240, 11, shown > 0 ? listLine_ : -1, true);
    select.SetTopWindowIndent(8);
    menu_.ItemList().DrawPageNumber(264, 24, listPage_ + 1, (total + kDictionaryPerPage - 1) / kDictionaryPerPage);
  }
  (void)count;
  // With no entries the index is past the end, and the family window is drawn with a space, so
  // that it exists like on any other page.
  const int at = listPage_ * kDictionaryPerPage + listLine_;
  const std::string family =
      at < static_cast<int>(monsterEntries_.size()) ? FamilyLine(game_, monsterEntries_[static_cast<size_t>(at)]) : " ";
  select.CreateWindow(24, 208, false, family, 240, 1, -1, true);
  menu_.RedrawWindows();
}

// Expects a monster type in describedItem. The item catalogues store an item kind in the same
// field, so the caller has to set it before coming here.
void CMenuInfo::ShowMonsterEntry() {
  const uint16_t type = shared_.describedItem;
  const MonsterRecord& record = CharactersOf(game_).GetMonsterRecord(type);
  // The defeat count unlocks the details step by step, and the limits are strict: at 50 the
  // experience is still hidden, at 51 it shows. With 120 defeats the experience and the base level
  // are visible, but no HP, attack or defence.
  const int d = game_.CountDefeatedMonster(type);
  std::string text = SJ("【") + record.shortName + SJ("】\n");
  text += "[" + FamilyLine(game_, type) + "]\n";
  if (d > 0) text += FormatMonsterAttributes(record.attributes) + SJ("タイプ");
  // The line breaks are added whatever is unlocked, so the rows keep their places while values are
  // missing. The description below is shown at any count.
  text += SJ("\n　");
  if (d > 50) text += SJ("経験値：") + ToFullWidthNumber(record.experience);
  if (d > 100) text += SJ("　基本レベル：") + ToFullWidthNumber(record.baseLevel);
  text += SJ("\n　");
  if (d > 200) text += SJ("ＨＰ：") + ToFullWidthNumber(record.maxHp);
  if (d > 250) text += SJ("　攻撃力：") + ToFullWidthNumber(record.attack);
  if (d > 300) text += SJ("　防御力：") + ToFullWidthNumber(record.defence);
  text += SJ("\n　\n　") + record.description + SJ("\n　");
  CSelectWindow& select = SelectWindowOf(game_);
  select.CreateInsetList(24, 24, true, text, 272, 11);
  static const int kSizes[6][2] = {{32, 32}, {24, 24}, {40, 40}, {48, 48}, {32, 40}, {32, 64}};
  // The size class indexes the table above; a class outside it gets no picture.
  if (record.sizeClass < 6) {
    const int w = kSizes[record.sizeClass][0], h = kSizes[record.sizeClass][1];
    // The picture is centred in a 40 by 40 cell whose corner is at (29, 36). A 32 by 64 monster
    // thus goes to x 33 and y 24, reaching above and below the cell.
    select.AddSprite(480 + type, (40 - w) / 2 + 29, (40 - h) / 2 + 36, {0, 0, w, h});
  }
  // Past 150 defeats the innate abilities stand in a row under the numbers, up to the
  // first one the ability table does not hold.
  if (d > 150) {
    const CAbilityControl* rules = CharactersOf(game_).GetAbilities();
    // The labels stand 16 pixels apart by their index. Stopping at the first missing ability, and
    // not skipping it, keeps the row without gaps.
    for (size_t i = 0; rules != nullptr && i < record.skills.size(); ++i) {
      const uint16_t id = record.skills[i];
      if (id == kNoId || !rules->HasAbility(CAbilityControl::kCharacterTable, id)) break;
      AddAbilityLabel(id, CAbilityControl::kCharacterTable, 1, 40 + 16 * static_cast<int>(i), 121, false, false);
    }
  }
  const std::string name = record.name;
  select.CreateWindow(60, 0, false, IsSoulRegistered(game_, type) ? "#g" + name + SJ(" [登録済み]") : name, 200, 1, -1,
                      true);
  menu_.RedrawWindows();
}

bool CMenuInfo::OnMonsterSortState(uint32_t mask) {
  CSelectWindow& select = SelectWindowOf(game_);
  const int count = static_cast<int>(monsterEntries_.size());
  // An empty list takes every frame and reacts just to cancel, so the paging and index arithmetic
  // below has at least one entry to work with.
  if (count == 0) {
    if (mask & CSceneMenu::kCancel) {
      menu_.PlaySE(se::kCancel);
      menu_.CloseTopLevel();
      menu_.PopState();
    }
    return true;
  }
  const int cursor = select.GetCursor();
  const int pages = (count + kDictionaryPerPage - 1) / kDictionaryPerPage;
  // A moved cursor redraws the family line and ends the handling at once, so a confirm or sort
  // button in that frame is not looked at. During a page turn the check is skipped, since the
  // whole list is redrawn.
  if (!(mask & (CSceneMenu::kLeft | CSceneMenu::kRight)) && cursor >= 0 && cursor != listLine_) {
    listLine_ = cursor;
    BuildMonsterList(false, true);
    return false;
  }
  if ((mask & CSceneMenu::kConfirm) && cursor >= 0 && select.IsCursorItemSelectable()) {
    menu_.PlaySE(se::kConfirm);
    const int e = cursor + kDictionaryPerPage * listPage_;
    if (e >= count) return true;
    shared_.describedItem = monsterEntries_[static_cast<size_t>(e)];
    menu_.PushState(kMenuStateMonsterEntry);
    ShowMonsterEntry();
    return true;
  }
  if ((mask & (CSceneMenu::kLeft | CSceneMenu::kRight)) && pages > 1) {
    // Wraps at both ends: with 3 pages, left from page 0 gives (0 + 3 - 1) % 3 = 2, and right from
    // page 2 gives 0.
    listPage_ = (mask & CSceneMenu::kLeft) ? (listPage_ + pages - 1) % pages : (listPage_ + 1) % pages;
    listLine_ = std::max(cursor, 0);
    menu_.PlaySE(se::kCursorMoved);
    BuildMonsterList(true, false);
    return true;
  }
  if (mask & 0x4) {
    menu_.PlaySE(se::kConfirm);
    // The lines must stay in the order of the values 0 to 6, because the chosen line is stored
    // directly as the sort order and is used as the starting cursor here.
    select.CreateWindow(-1, -1, true,
                        SJ("基本順\n５０音順\n経験値順\nレベル順\nＨＰ順\n攻撃力順\n防御力順\n"), -1, -1,
                        MonsterSortOrder(), true);
    select.SetTopWindowIndent(8);
    menu_.PushState(kMenuStateMonsterSortChoice);
    menu_.RedrawWindows();
    return false;
  }
  if (mask & 0x2) {
    menu_.PlaySE(se::kCancel);
    menu_.CloseTopLevel();
    menu_.PopState();
    return true;
  }
  return false;
}

void CMenuInfo::ConfirmMonsterSort(int cursor) {
  // A cursor outside the seven lines leaves the order alone. The list is closed and fetched again
  // in either case, with page and line kept, so the cursor holds its position and not its monster.
  if (cursor >= 0 && cursor < 7) MonsterSortOrder() = cursor;
  menu_.CloseTopWindow();
  menu_.CloseTopLevel();
  menu_.PopState();
  BuildMonsterList(false, false);
}

// Entry views of the monster dictionary (kMenuStateMonsterEntry) and of the souls of the
// item catalogues (kMenuStateDictionarySoulStatus, kMenuStateRunSoulStatus).
bool CMenuInfo::OnMonsterDictionaryState(uint32_t mask) {
  const bool monsters = menu_.GetState() == kMenuStateMonsterEntry;
  // References, so that stepping through entries moves the position of the list beneath. On
  // leaving, the list then opens at the entry last shown and not at the one first chosen.
  int& page = monsters ? listPage_ : cataloguePage_;
  int& line = monsters ? listLine_ : catalogueLine_;
  const int count = monsters ? static_cast<int>(monsterEntries_.size()) : static_cast<int>(catalogueEntries_.size());
  if (mask & CSceneMenu::kCancel) {
    menu_.PlaySE(se::kCancel);
    menu_.CloseTopLevel();
    menu_.PopState();
    // The pop comes first, so that the list state is on top for the rebuild. The page turn form is
    // needed because the old list window is still open under the entry and must be replaced.
    if (monsters) BuildMonsterList(true, false);
    else BuildCatalogueList(catalogueSlot_, true, false);
    return true;
  }
  int step = 0;
  int pageStep = 0;
  // Confirm acts as down, moving to the next entry. Vertical steps take precedence over page
  // steps, and a page step needs at least two entries.
  if (mask & (CSceneMenu::kConfirm | CSceneMenu::kDown))
    step = 1;
  else if (mask & CSceneMenu::kUp)
    step = -1;
  else if ((mask & CSceneMenu::kLeft) && count >= 2)
    pageStep = -1;
  else if ((mask & CSceneMenu::kRight) && count >= 2)
    pageStep = 1;
  if ((step == 0 && pageStep == 0) || count == 0) return false;
  menu_.PlaySE(se::kConfirm);
  menu_.CloseTopLevel();
  // Ten a page holds for both lists handled here. The history, with its eight a page, uses a
  // different entry state.
  const int e = line + kDictionaryPerPage * page;
  const int pages = (count + kDictionaryPerPage - 1) / kDictionaryPerPage;
  int h;
  if (step != 0) {
    // Adding count before the second remainder mends the negative result in C++: from entry 0 of
    // 25 a step up gives (-1 + 25) % 25 = 24.
    h = ((e + step) % count + count) % count;
  } else {
    h = line + kDictionaryPerPage * ((page + pages + pageStep) % pages);
    h = std::clamp(h, 0, count - 1);
  }
  // An unidentified kind has no entry view in the run's list, so it is passed over in the
  // direction of travel. Coming back to the starting index ends the search, which would otherwise
  // not stop if no kind were identified.
  if (menu_.GetState() == kMenuStateRunSoulStatus) {
    const int dir = step != 0 ? step : pageStep;
    const int start = h;
    while (!ItemsOf(game_).IsKindIdentified(catalogueEntries_[static_cast<size_t>(h)].first)) {
      h = ((h + dir) % count + count) % count;
      if (h == start) break;
    }
  }
  page = h / kDictionaryPerPage;
  line = h % kDictionaryPerPage;
  if (monsters) {
    shared_.describedItem = monsterEntries_[static_cast<size_t>(h)];
    ShowMonsterEntry();
  } else {
    shared_.describedItem = catalogueEntries_[static_cast<size_t>(h)].first;
    shared_.describedLink = catalogueEntries_[static_cast<size_t>(h)].second;
    ShowCatalogueEntry();
  }
  return true;
}
