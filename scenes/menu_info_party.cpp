// The party screens: the list of the heroine and her allies with their HP, the member
// menu of one ally, the tactic lists (one ally, every ally at once, the default tactic of
// the settings) and the status page of an ally.
#include <algorithm>
#include <cstdio>

#include "characters/character_control.h"
#include "characters/monster_table.h"
#include "game/command_kinds.h"
#include "game/game_resource.h"
#include "game/message_texts.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "game/sound_ids.h"
#include "platform/sjis.h"
#include "scenes/scene_menu.h"
#include "tables/no_id.h"
#include "turn/dungeon_commands.h"

namespace {

constexpr uint32_t kReorderButton = 0x4;
constexpr uint32_t kTacticButton = 0x10;

// Indexed by tactic number minus 12, so the six texts must keep the order of tactics 12 to 17.
const char* const kTacticDescriptions[6] = {
    "近くに敵がいないときはついてくるが\n敵を見かけると追いかけて攻撃する",
    "敵を見かけても追いかけず常に近くにいる",
    "フロア内を自由に探索する",
    "敵を見かけると追いかけて攻撃するが\n敵がいないときは移動しない",
    "敵を見かけても追いかけず移動しない",
    "同じ部屋にいれば速やかに戻ってくる",
};

// A name given to the character itself goes before the name of its monster type.
std::string MemberName(const SGameResource& game, const SCharacter& c) {
  if (!c.name.empty()) return c.name;
  return game.characters->GetMonsterName(static_cast<uint16_t>(c.monsterType));
}

}  // namespace

// Counts the entries of the ally order that point to a valid slot with someone in it.
// PartySlotAtLine applies the same test, and the two must stay alike: BuildPartyList asks it for
// each line below this count and uses the answer as a slot.
int CMenuInfo::PartyMemberCount() const {
  const CCharacterControl& roster = CharactersOf(game_);
  int n = 0;
  for (uint16_t slot : roster.GetAllyOrder())
    if (slot < ICharacterControl::kAllySlots && roster.GetSlot(slot).IsPresent()) ++n;
  return n;
}

// The ally slot listed at a line of the party list (-1 the heroine's line or beyond).
int CMenuInfo::PartySlotAtLine(int line) const {
  const CCharacterControl& roster = CharactersOf(game_);
  int n = 0;
  for (uint16_t slot : roster.GetAllyOrder()) {
    if (slot >= ICharacterControl::kAllySlots || !roster.GetSlot(slot).IsPresent()) continue;
    if (n == line) return slot;
    ++n;
  }
  return -1;
}

// The line is not reset on opening; BuildPartyList clamps whatever boxLine holds to the present
// party.
void CMenuInfo::OpenPartyList() {
  menu_.PushState(kMenuStatePartyList);
  BuildPartyList(false);
}

void CMenuInfo::BuildPartyList(bool refresh) {
  CSelectWindow& select = SelectWindowOf(game_);
  CCharacterControl& roster = CharactersOf(game_);
  // A refresh keeps the list and replaces just the tactic line under it. The item support window,
  // when shown, lies above that line and has to be closed first. The flag must therefore match
  // what is really open, or the wrong window would go.
  if (refresh) {
    if (CSceneMenu::IsSupportWindowShown()) select.CloseTopWindow(false, nullptr);
    select.CloseTopWindow(false, nullptr);
  } else {
    // Marks refer to rows, and the rows may have changed when the whole list is rebuilt.
    menu_.ItemList().ClearMarks();
    const int members = PartyMemberCount();
    std::string text;
    auto line = [&](const SCharacter& c) {
      // At least 1, so the percentage cannot divide by zero. It is an integer division: 39 of 200
      // HP gives 19 and the line is coloured, while 40 of 200 gives 20 and it is not.
      const int maxHp = std::max(1, c.GetMaxHP(game_));
      if (c.hp * 100 / maxHp < 20) text += "#2";
      text += MemberName(game_, c) + "[" + ToFullWidthNumber(c.hp) + "/" + ToFullWidthNumber(c.GetMaxHP(game_)) + "]\n";
    };
    for (int i = 0; i < members; ++i) line(roster.GetSlot(PartySlotAtLine(i)));
    line(roster.GetPlayer());
    // The floor's spell circles, greyed while there is none.
    menu_.DungeonCommands().BuildSpellCircleList();
    text += (menu_.DungeonCommands().GetSpellCircleLines().empty() ? "#n" : "") + SJ("魔法陣確認\n");
    // members is the heroine's line and members + 1 the spell circles, so the cursor stays valid
    // when an ally has left since the last visit.
    shared_.boxLine = std::clamp(shared_.boxLine, 0, members + 1);
    select.CreateWindow(24, 20, true, text, 224, 7, shared_.boxLine, true);
    select.SetTopWindowIndent(8);
  }
  // The heroine's line and the lines below it have no tactic to show.
  const int slot = PartySlotAtLine(shared_.boxLine);
  const std::string tactic =
      SJ("作戦：") + (slot >= 0 ? characters::GetAllyTacticName(roster.GetSlot(slot).allyTactic) : std::string(" "));
  select.CreateWindow(24, kPartyTacticY, false, tactic, 224, 1, -1, true);
  // Drawn after the tactic line, which puts it on top; the refresh above closes the two in the
  // reverse order.
  if (CSceneMenu::IsSupportWindowShown()) menu_.ItemCommands().ShowItemSupportWindow(kNoId, false);
  menu_.RedrawWindows();
}

void CMenuInfo::ShowMemberMenu(int slot) {
  CCharacterControl& roster = CharactersOf(game_);
  // A negative slot stands for the heroine.
  const SCharacter& c = slot < 0 ? static_cast<SCharacter&>(roster.GetPlayer()) : roster.GetSlot(slot);
  std::string text = SJ("能力値\n");
  // Lines that do not apply are greyed with "#n" and not left out, because OnPartyMemberMenuState
  // recognises a choice by its line number.
  text += std::string(c.HasAnyStatus(game_) ? "" : "#n") + SJ("状態\n");
  text += std::string(slot < 0 ? "#n" : "") + SJ("作戦変更\n");
  text += std::string(slot >= 0 && game_.dungeonData.floor.lookAroundPossible ? "" : "#n") + SJ("状況確認\n");
  // The release line can be absent without shifting the others because it is the last. It is
  // offered for an ally of an ordinary monster type that is not bound to a heart item.
  if (slot >= 0 && c.heartItem == kNoId && CMonsterTable::IsOrdinaryMonsterType(c.monsterType))
    text += SJ("開放する\n");
  SelectWindowOf(game_).CreateWindow(236, 24, false, text, -1, -1, 0, true);
  SelectWindowOf(game_).SetTopWindowIndent(8);
  menu_.RedrawWindows();
}

void CMenuInfo::ShowCharacterPanel(int slot) {
  // The conditions of the ally (or of the heroine).
  int32_t pages = 1;
  // Any negative slot is passed on as -1 for the heroine. The page count that comes back is not
  // used here.
  SelectWindowOf(game_).CreateConditionWindow(slot < 0 ? -1 : slot, 72, 16, true, 176, game_, false, &pages);
  menu_.RedrawWindows();
}

void CMenuInfo::ShowTacticList(int tactic, bool refresh) {
  CSelectWindow& select = SelectWindowOf(game_);
  // A number outside the six tactics falls back to 12, which also keeps the index into the
  // descriptions in range.
  if (tactic < 12 || tactic > 17) tactic = 12;
  if (refresh) {
    // On a refresh the names and the cursor stay; just the description on top is replaced.
    select.CloseTopWindow(false, nullptr);
  } else {
    std::string names;
    for (int t = 12; t <= 17; ++t) names += characters::GetAllyTacticName(t) + "\n";
    select.CreateWindow(-1, -1, true, names, -1, -1, tactic - 12, true);
    select.SetTopWindowIndent(8);
    tacticChoice_ = tactic;
  }
  std::string description = SJ(kTacticDescriptions[tactic - 12]);
  if (tactic == 17) {
    // The soul-monster line: for a heart item, or for an ally of an ordinary monster type.
    const int slot = PartySlotAtLine(shared_.boxLine);
    // The ally is found through boxLine, so callers that open the list for one ally have to set
    // that line beforehand.
    const bool ordinaryAlly =
        slot >= 0 && CMonsterTable::IsOrdinaryMonsterType(CharactersOf(game_).GetSlot(slot).monsterType);
    if (shared_.chosenItem != kNoId || ordinaryAlly) description += SJ("\n魂モンスターの場合は可能なら壺に戻る");
  }
  select.CreateWindow(24, 184, false, description, 272, 2, -1, true);
  menu_.RedrawWindows();
}

void CMenuInfo::SetAllyTactic(int slot, int tactic) {
  // Slots outside the ally range are ignored. That covers the -1 PartySlotAtLine returns when the
  // line has no ally.
  if (slot < 0 || slot >= ICharacterControl::kAllySlots) return;
  if (tactic < 12 || tactic > 17) tactic = 12;
  SMonster& ally = CharactersOf(game_).GetSlot(slot);
  ally.allyTactic = static_cast<uint8_t>(tactic);
  // Both targets are dropped together with the old tactic, so the ally does not go on after an
  // enemy it had picked under it.
  ally.targetId = kNoId;
  ally.retaliationTarget = kNoId;
  // The tactic is already set at this point; the command reports the change with its slot and
  // value.
  game_.commandQueue.push_back({command_kind::kAllyTactic, 0, slot, tactic, ""});
}

void CMenuInfo::SetHeartTactic(uint16_t item, int tactic) {
  // The tactic of an ally still inside its item. As for a living ally, an unknown tactic becomes
  // 12, the value is set at once and a command is queued.
  if (item == kNoId) return;
  if (tactic < 12 || tactic > 17) tactic = 12;
  SetSoulItemTactic(game_, item, tactic);
  game_.commandQueue.push_back({command_kind::kSoulTactic, 0, item, tactic, ""});
}

// ------------------------------------------------------------------ states

bool CMenuInfo::OnPartyListState(uint32_t mask) {
  CSelectWindow& select = SelectWindowOf(game_);
  const int cursor = select.GetCursor();
  const int members = PartyMemberCount();
  // A cursor move uses up the frame. The buttons below therefore act when boxLine already equals
  // the cursor, which matters because the tactic list looks up its ally by boxLine.
  if (cursor >= 0 && cursor != shared_.boxLine) {
    shared_.boxLine = cursor;
    BuildPartyList(true);
    return true;
  }
  // Just the allies can be reordered; the heroine's line and the spell circles lie at members and
  // above.
  if ((mask & kReorderButton) && cursor >= 0 && cursor < members) {
    SwapMarkedPartyMember(cursor);
    return true;
  }
  if (mask & CSceneMenu::kSupportButton) {
    menu_.PlaySE(se::kConfirm);
    // The flag is flipped first and then read back to open or close the window. Flag and window
    // must change together, because BuildPartyList decides by the flag how many windows to close.
    CSceneMenu::ShowSupportWindowByDefault(!CSceneMenu::IsSupportWindowShown());
    if (CSceneMenu::IsSupportWindowShown())
      menu_.ItemCommands().ShowItemSupportWindow(kNoId, false);
    else select.CloseTopWindow(false, nullptr);
    menu_.RedrawWindows();
    menu_.ItemList().InvalidateMarks();
    return true;
  }
  if ((mask & kTacticButton) && cursor >= 0 && cursor < members) {
    // An unset item is what later tells ApplyTacticChoice that the tactic is for an ally and not
    // for a heart item.
    shared_.chosenItem = kNoId;
    ShowTacticList(CharactersOf(game_).GetSlot(PartySlotAtLine(cursor)).allyTactic, false);
    menu_.PushState(kMenuStateTacticList);
    menu_.PlaySE(se::kConfirm);
    return true;
  }
  if (mask & 0x2) {
    menu_.PlaySE(se::kCancel);
    menu_.CloseTopLevel();
    menu_.PopState();
    menu_.ItemList().ClearMarks();
    return true;
  }
  if ((mask & CSceneMenu::kConfirm) && cursor >= 0 && select.IsCursorItemSelectable()) {
    ConfirmPartyLine(cursor, members);
    return true;
  }
  // The reorder button counts as handled even on a line where it does nothing.
  return (mask & 0x4) != 0;
}

// Works in two presses: the first marks a row, the second swaps it with the row under the cursor.
// Pressing again on the marked row just removes the mark.
void CMenuInfo::SwapMarkedPartyMember(int cursor) {
  menu_.PlaySE(se::kEntryMarked);
  if (shared_.markedRows.empty()) {
    menu_.ItemList().ToggleMark(cursor);
    return;
  }
  const int marked = shared_.markedRows.front();
  if (marked != cursor) {
    CharactersOf(game_).SwapAllyListEntries(cursor, marked);
    // The names have changed places, so the list is closed and built anew; a refresh would redraw
    // the tactic line alone.
    menu_.CloseTopLevel();
    BuildPartyList(false);
    game_.commandQueue.push_back({command_kind::kSwapAllyOrder, 0, cursor, marked, ""});
  }
  menu_.ItemList().ClearMarks();
}

void CMenuInfo::ConfirmPartyLine(int cursor, int members) {
  menu_.PlaySE(se::kConfirm);
  menu_.ItemList().ClearMarks();
  shared_.boxLine = cursor;
  // Follows the line order set by BuildPartyList: beyond members are the spell circles, at members
  // the heroine, below it the allies.
  if (cursor > members) {
    menu_.PushState(kMenuStateSpellCircleList);
    menu_.Camp().OpenScrollText(0);
  } else if (cursor == members) {
    // Her own line shows her panel at once: she has no member menu.
    shownSlot_ = -1;
    ShowCharacterPanel(-1);
    menu_.PushState(kMenuStateCharacterPanel);
  } else {
    // The slot is remembered because the member menu and the views opened from it have a cursor of
    // their own and no longer see the party line.
    shownSlot_ = PartySlotAtLine(cursor);
    ShowMemberMenu(shownSlot_);
    menu_.PushState(kMenuStatePartyMemberMenu);
  }
}

bool CMenuInfo::OnPartyMemberMenuState(uint32_t mask) {
  CSelectWindow& select = SelectWindowOf(game_);
  const int cursor = select.GetCursor();
  if (mask & CSceneMenu::kCancel) {
    menu_.PlaySE(se::kCancel);
    menu_.CloseTopWindow();
    menu_.PopState();
    menu_.ItemList().ClearMarks();
    return true;
  }
  // Greyed lines stop here, so the cases below need not check again whether they apply to this
  // member.
  if (!(mask & CSceneMenu::kConfirm) || cursor < 0 || !select.IsCursorItemSelectable()) return false;
  menu_.PlaySE(se::kConfirm);
  tacticChoice_ = 12;
  // The cases are the line numbers of ShowMemberMenu. Changing the order of its lines means
  // changing them here.
  switch (cursor) {
    case 0:
      menu_.PushState(kMenuStateStatusView);
      // The item catalogues leave a kind in describedItem before they show the same status page;
      // clearing it keeps such a leftover out of this one.
      shared_.describedItem = kNoId;
      ShowAllyStatus(false);
      break;
    case 1:
      ShowCharacterPanel(shownSlot_);
      menu_.PushState(kMenuStateCharacterPanel);
      break;
    case 3: {
      // The dungeon shows the ally's surroundings once the menu has closed.
      SPlayer& heroine = CharactersOf(game_).GetPlayer();
      const SMonster& ally = CharactersOf(game_).GetSlot(shownSlot_);
      heroine.LockView(1);
      heroine.viewLockBytes[1] = 0;
      // The ally's tile is copied as it is now, so the view is fixed on that place and does not
      // follow the ally.
      heroine.lockedView[0] = ally.x;
      heroine.lockedView[1] = ally.y;
      menu_.PushState(kMenuStateNone);
      break;
    }
    case 2:
      shared_.chosenItem = kNoId;
      ShowTacticList(shownSlot_ < 0 ? CharactersOf(game_).GetPlayer().allyTactic
                                    : CharactersOf(game_).GetSlot(shownSlot_).allyTactic,
                     false);
      menu_.PushState(kMenuStateTacticList);
      break;
    case 4:
      // Nothing is released yet. The answer arrives in ConfirmReleaseAlly, which still finds the
      // ally by boxLine.
      select.CreateWindow(32, 64, true,
                          SJ("開放した仲間は二度と戻ってきません。\nよろしいですか？"), -1, -1,
                          -1, true);
      select.CreateYesNo(32, 108, false, 0);
      menu_.PushState(kMenuStateAllyCommandQuestion);
      break;
    default: break;
  }
  return true;
}

bool CMenuInfo::OnTacticListState(uint32_t mask) {
  const int cursor = SelectWindowOf(game_).GetCursor();
  if (cursor >= 0 && cursor + 12 != tacticChoice_ && cursor < 6) {
    tacticChoice_ = cursor + 12;
    ShowTacticList(tacticChoice_, true);
    return true;
  }
  if ((mask & CSceneMenu::kConfirm) && cursor >= 0) {
    menu_.PlaySE(se::kConfirm);
    ApplyTacticChoice();
    menu_.RedrawWindows();
    return true;
  }
  if (mask & CSceneMenu::kCancel) {
    menu_.PlaySE(se::kCancel);
    menu_.CloseTopLevel();
    menu_.PopState();
    menu_.ItemList().ClearMarks();
    return true;
  }
  return false;
}

void CMenuInfo::ApplyTacticChoice() {
  // One tactic list serves three purposes, told apart by the state: one ally or heart item, all
  // allies at once, and otherwise the default tactic of the settings.
  if (menu_.GetState() == kMenuStateTacticList) {
    if (shared_.chosenItem == kNoId)
      SetAllyTactic(PartySlotAtLine(shared_.boxLine), tacticChoice_);
    else
      SetHeartTactic(shared_.chosenItem, tacticChoice_);
    menu_.PopState();
    menu_.CloseTopLevel();
    // If the list was opened from a member menu or an item's command window, that step is closed
    // too, so one confirm leads back to the list beneath. The check has to follow the pop, which
    // uncovers the earlier state.
    if (menu_.GetState() == kMenuStatePartyMemberMenu || menu_.GetState() == kMenuStateItemCommand) {
      menu_.PopState();
      menu_.CloseTopWindow();
    }
    // A refresh is enough to show the new tactic, since the names and HP in the party list have
    // not changed.
    if (menu_.GetState() == kMenuStatePartyList) BuildPartyList(true);
  } else if (menu_.GetState() == kMenuStateAllAllyTactics) {
    // Goes through the slots and not the party order, and skips those whose occupant is not an
    // ally. Every ally found gets its own command.
    for (int slot = 0; slot < ICharacterControl::kAllySlots; ++slot)
      if (CharactersOf(game_).GetSlot(slot).GetKind() == characters::kKindAlly)
        SetAllyTactic(slot, tacticChoice_);
    menu_.PushState(kMenuStateNone);
  } else {
    // Stored at once and also queued as a command. Allies already in the party are not touched
    // here.
    game_.defaultAllyTactic = tacticChoice_;
    game_.commandQueue.push_back({command_kind::kBasicAllyTactic, 0, 0, tacticChoice_, ""});
    menu_.CloseTopLevel();
    menu_.PopState();
  }
}

bool CMenuInfo::OnPartyState(uint32_t mask) {
  if (menu_.GetState() == kMenuStatePartyList) return OnPartyListState(mask);
  if (menu_.GetState() == kMenuStatePartyMemberMenu) return OnPartyMemberMenuState(mask);
  // The tactic lists: one ally's or a soul item's, every ally's, the default tactic.
  return OnTacticListState(mask);
}

void CMenuInfo::ConfirmReleaseAlly(int cursor) {
  // Any answer but yes returns without an effect; closing the question is not done here.
  if (cursor != 0) return;
  game_.commandQueue.push_back({command_kind::kReleaseAlly, 0, CharactersOf(game_).GetAllyListEntry(shared_.boxLine), 0, ""});
  menu_.PushState(kMenuStateNone);
}

void CMenuInfo::OpenAllAllyTactics(int /*kind*/) {
  shared_.guards[5] = true;
  shared_.chosenItem = kNoId;
  // The list starts on tactic 12, because the allies may have different tactics and there is no
  // single current one to show.
  ShowTacticList(12, false);
  menu_.PushState(kMenuStateAllAllyTactics);
}

void CMenuInfo::OpenFacingAllyTactic(int /*kind*/) {
  CCharacterControl& roster = CharactersOf(game_);
  const SPlayer& heroine = roster.GetPlayer();
  static const int kDx[8] = {0, -1, -1, -1, 0, 1, 1, 1};
  static const int kDy[8] = {1, 1, 0, -1, -1, -1, 0, 1};
  // The tables turn a direction into a step: 0 is (0, 1), 2 is (-1, 0) and 4 is (0, -1). Masking
  // with 7 keeps the index inside the eight entries.
  const int d = heroine.direction & 7;
  const int slot = roster.FindLivingSlotAt(heroine.x + kDx[d], heroine.y + kDy[d]);
  // An empty tile, or someone there who is not an ally, opens no menu.
  if (slot < 0 || slot >= ICharacterControl::kAllySlots || roster.GetSlot(slot).GetKind() != characters::kKindAlly) return;
  const auto& order = roster.GetAllyOrder();
  const auto it = std::find(order.begin(), order.end(), static_cast<uint16_t>(slot));
  // The ally must stand among the first five entries of the party order, otherwise nothing opens.
  // Its position becomes boxLine, the line by which the tactic list finds its ally.
  if (it == order.end() || it - order.begin() >= 5) return;
  shared_.boxLine = static_cast<int>(it - order.begin());
  shared_.chosenItem = kNoId;
  ShowTacticList(roster.GetSlot(slot).allyTactic, false);
  menu_.PushState(kMenuStateTacticList);
}
