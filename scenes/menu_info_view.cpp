// Menu family of the dungeon command menu, continued: the views that only show something,
// the number entry of the replay's floor choice and the list of the floor's spell circles.
#include <algorithm>

#include "characters/character_control.h"
#include "game/game_resource.h"
#include "game/image_ids.h"
#include "game/message_texts.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "game/sound_ids.h"
#include "items/item_control.h"
#include "items/spell_circle_control.h"
#include "platform/sjis.h"
#include "scenes/item_list_rules.h"
#include "scenes/scene_menu.h"
#include "shell/scene_control.h"
#include "tables/no_id.h"

using namespace OrlendGameBase;

namespace {

// Any of these bits closes a view as confirm does. If a cancel bit comes in the same mask, the
// confirm sound is played.
constexpr uint32_t kViewConfirm = 0x1 | 0x8 | 0x10 | 0x20 | 0x4;
constexpr uint32_t kViewCancel = 0x2;

}  // namespace

// ------------------------------------------------------------------ views

bool CSceneMenu::OnInfoViewState(uint32_t mask) {
  // A skill detail first offers directions to its page turning. If that reports no change, the
  // mask goes on to the closing test below.
  if (state_ == kMenuStateLearnedSkillDetail && (mask & kDirections) && info_.TurnSkillDetail(mask)) return true;
  if (!(mask & (kViewConfirm | kViewCancel))) return false;
  PlaySE((mask & kViewConfirm) ? se::kConfirm : se::kCancel);
  // Each case undoes what its own view opened, so the number of windows closed and states popped
  // or pushed has to match the way that view was entered.
  switch (state_) {
    case kMenuStateCompositionEntry:
      // The composition history's entry goes back to its list.
      CloseTopLevel();
      PopState();
      // The state is popped first, so the list is rebuilt while the menu is already back in the
      // state below.
      info_.ShowCompositionListAgain();
      break;
    case kMenuStateLearnedSkillDetail:
      CloseTopLevel();
      PopState();
      info_.ShowSkillList(true, false);
      break;
    case kMenuStateSkillDetail:
    case kMenuStateAbilityDetail:
      CloseTopLevel();
      PopState();
      break;
    case kMenuStateCompositionNotice:
      PopState();
      CloseTopLevel();
      break;
    case kMenuStateDungeonEntryNotice:
      CloseTopLevel();
      PopState();
      RedrawWindows();
      break;
    case kMenuStateSavedAndQuitNotice:
      // The camp scene goes back to the title after this notice.
      PushState(kMenuStateNone);
      if (GetSceneControl() && GetSceneControl()->GetFactory()) GetSceneControl()->GetFactory()->SetParam(-1);
      break;
    case kMenuStateDifficultyNotice:
      CloseTopLevel();
      PopState();
      break;
    case kMenuStateReplayKeptNotice:
      // The fade and the return to camp are requested here, and the empty state pushed after them
      // replaces the notice as the current state.
      game_.fadeOutRequest = 32;
      game_.RequestReturnToCamp();
      PushState(kMenuStateNone);
      game_.ClearPortraits();
      break;
    case kMenuStateReplayMadeNotice:
    case kMenuStatePendingReplayKeptNotice: PushState(kMenuStateNone); break;
    default:
      // Views without a case of their own close one window rather than a whole level, and the item
      // list has to work out its marks again.
      CloseTopWindow();
      PopState();
      itemList_.InvalidateMarks();
      break;
  }
  RedrawWindows();
  return true;
}

// ------------------------------------------------------------------ paged descriptions

// The item description and the status view turn over their extra pages.
void CMenuDungeonCommands::ShowDescriptionPage() {
  // The old page is closed before the new one opens, so turning pages does not pile up windows.
  // The menu state tells which of the two views to rebuild.
  menu_.CloseTopLevel();
  if (menu_.GetState() == kMenuStateItemDescription)
    menu_.ItemList().ShowItemDescription(false);
  else menu_.Info().ShowAllyStatus(true);
  menu_.RedrawWindows();
}

void CMenuDungeonCommands::CloseDescription() {
  // Clearing the cursor keeps a slot described here from being marked in the item labels drawn
  // later.
  shared_.describedAbility = kNoId;
  menu_.CloseTopLevel();
  menu_.PopState();
  menu_.ItemList().InvalidateMarks();
  menu_.ItemList().UpdateBagPrices();
}

// Handles both paged views. It returns true when the view was closed and false otherwise, even
// after a page turn.
bool CMenuDungeonCommands::OnPagedTextState(uint32_t mask) {
  // A reference, so each change to page is at once what ShowDescriptionPage draws.
  int& page = shared_.descriptionPage;
  const int count = shared_.descriptionPageCount;
  if (mask & CSceneMenu::kCancel) {
    menu_.PlaySE(se::kCancel);
    CloseDescription();
    return true;
  }
  if (mask & CSceneMenu::kConfirm) {
    menu_.PlaySE(se::kConfirm);
    shared_.describedAbility = kNoId;
    // Confirm reads forward and then leaves: with a count of 2 it goes 0, 1, 2 and closes on the
    // next press. With a count of 0 the first press closes.
    if (++page > count) {
      CloseDescription();
      return true;
    }
    ShowDescriptionPage();
  }
  int step = 0;
  if (mask & CSceneMenu::kLeft) step = -1;
  else if (mask & CSceneMenu::kRight) step = 1;
  else if (mask & (CSceneMenu::kUp | CSceneMenu::kDown)) {
    // Up and down drop the slot cursor, so they turn the page even where left and right would move
    // between abilities.
    step = (mask & CSceneMenu::kUp) ? -1 : 1;
    shared_.describedAbility = kNoId;
  }
  if (step == 0) return false;
  // Stored so that SettleDescribedSlot skips empty slots in the direction of the key.
  shared_.descriptionStep = step;
  if (page == 1 && shared_.describedAbility != kNoId) {
    // The ability page moves its own cursor.
    shared_.describedAbility += step;
  } else {
    if (count == 0) return false;
    // There are count + 1 pages and the extra count + 1 keeps the sum from going negative. With a
    // count of 2, left from page 0 gives 2 and right from page 2 gives 0.
    page = (page + count + step + 1) % (count + 1);
  }
  menu_.PlaySE(se::kCursorMoved);
  ShowDescriptionPage();
  return false;
}

// ------------------------------------------------------------------ floor-number entry

void CMenuDungeonCommands::ShowFloorNumber(bool topOnly) {
  CSelectWindow& select = SelectWindowOf(game_);
  select.CreateWindow(144, 100, true, ToFullWidthNumber(floorNumber_) + SJ("階"), 72, -1, -1, true);
  select.SetTopWindowFont(false);
  // The digits stay right-aligned whatever their count.
  select.SetTopWindowIndent(floorNumber_ >= 100 ? 0 : floorNumber_ >= 10 ? 14 : 28);
  (void)topOnly;  // the whole stack is redrawn from its plane either way
  menu_.RedrawWindows();
}

int CMenuDungeonCommands::DeepestRecordedFloor() const {
  // The floor sits in the upper 16 bits of a key, so 0x000C0000 is floor 12. With nothing recorded
  // the result is 1, which keeps the range of the entry valid.
  int deepest = 1;
  for (uint32_t key : game_.recordedFloors) deepest = std::max(deepest, static_cast<int>(key >> 16));
  return deepest;
}

bool CMenuDungeonCommands::OnFloorNumberState(uint32_t mask) {
  if (mask & CSceneMenu::kCancel) {
    menu_.PlaySE(se::kCancel);
    menu_.CloseTopWindow();
    menu_.PopState();
    return true;
  }
  const bool training = menu_.GetState() == kMenuStateTrainingFloorEntry;
  // In the training state both limits are 5, so the clamp holds the number there whatever is
  // pressed.
  const int low = training ? 5 : 1;
  const int high = training ? 5 : DeepestRecordedFloor();
  if (mask & CSceneMenu::kDirections) {
    static constexpr int kSteps[3] = {1, 10, 100};
    // Position 0 is the ones digit; a position outside 0-2 steps by 1.
    const int step = kSteps[digitPos_ >= 0 && digitPos_ <= 2 ? digitPos_ : 0];
    if (mask & CSceneMenu::kUp) floorNumber_ += step;
    if (mask & CSceneMenu::kDown) floorNumber_ -= step;
    // A step past the end stops at the limit: with 37 as the deepest floor, 35 plus 10 becomes 37.
    floorNumber_ = std::clamp(floorNumber_, low, high);
    // The marker moves over the digits the deepest floor has (only the ones below 10).
    const int digits = high >= 100 ? 3 : high >= 10 ? 2 : 1;
    // Positions count from the right, so left raises the position and wraps from the highest digit
    // to the ones.
    if (mask & CSceneMenu::kLeft) digitPos_ = (digitPos_ + 1) % digits;
    if (mask & CSceneMenu::kRight) digitPos_ = (digitPos_ + digits - 1) % digits;
    menu_.PlaySE(se::kCursorMoved);
    menu_.CloseTopWindow();
    ShowFloorNumber(true);
    return true;
  }
  if (!(mask & CSceneMenu::kConfirm)) return false;
  menu_.PlaySE(se::kConfirm);
  // Confirm in the training state plays its sound and leaves the entry open.
  if (training) return true;
  game_.replayFloorA = floorNumber_;
  game_.replayFloorB = 0;
  // Not every floor up to the deepest need be recorded, so the exact key, with a lower half of 0,
  // is looked up. A miss sets both replay floors to -1 and shows the message; the empty state is
  // pushed either way.
  if (game_.recordedFloors.count(static_cast<uint32_t>(floorNumber_) << 16) == 0) {
    game_.replayFloorA = game_.replayFloorB = -1;
    game_.ShowErrorBox(SJ("指定したフロアは再生できません。"));
  }
  menu_.PushState(kMenuStateNone);
  return true;
}

// Draws the marker under the chosen digit, 14 pixels further left for each position: 180, 166, 152
// for a floor. The gold entries use boxLine as their digit position and start at 212. Other states
// draw nothing.
void CMenuDungeonCommands::DrawDigitCursor(SceneSurface& surface) {
  int x = 0;
  if (menu_.GetState() == kMenuStateTrainingFloorEntry || menu_.GetState() == kMenuStateReplayFloorEntry)
    x = 180 - 14 * digitPos_;
  else if (menu_.GetState() == kMenuStateDepositGold || menu_.GetState() == kMenuStateWithdrawGold)
    x = 212 - 14 * shared_.boxLine;
  else return;
  const platform::Rect source{128, 45, 140, 48};
  menu_.BltByIndex(surface, image::kSystemSheet, x, 121, &source);
}

// ------------------------------------------------------------------ spell circles

bool CMenuDungeonCommands::BuildSpellCircleList() {
  const CSpellCircleControl& circles = SpellCirclesOf(game_);
  const CItemControl& items = ItemsOf(game_);
  const ICharacter& heroine = game_.GetPlayer();
  static const char* const kRangeColours[5] = {"", "#1", "#2", "#3", "#4"};
  // Cleared before the search, so when no circle exists the method returns false and leaves an
  // empty list.
  spellCircleLines_.clear();
  std::vector<std::string> lines;
  for (const auto& circle : circles.GetCircles()) {
    std::string line;
    if (items.IsKindIdentified(circle.kind)) {
      // A circle that does not affect the heroine gets "#n" in place of its range colour. Range 0,
      // or one outside 0-4, adds no colour code.
      if (circles.CountAffecting(circle.kind, game_, heroine) < 1) line += "#n";
      else if (circle.range >= 0 && circle.range <= 4) line += kRangeColours[circle.range];
      std::string name = items.KindName(circle.kind);
      const std::string& pen = SJ("ペン");
      // The name of an identified kind has its first "ペン" replaced by the word for a circle. The
      // search goes through sjis::Find because a plain byte search could match across the halves
      // of two double-byte characters.
      if (const size_t at = sjis::Find(name, pen); at != std::string::npos) name.replace(at, pen.size(), SJ("魔法陣"));
      line += name;
    } else {
      line += "#y" + items.GetSpellCircleName(circle.kind);
    }
    line += " [" + GetSpellRangeName(circle.range) + "]";
    lines.push_back(line);
  }
  if (lines.empty()) return false;
  spellCircleLines_.push_back(SJ("現存する魔法陣のリスト"));
  spellCircleLines_.insert(spellCircleLines_.end(), lines.begin(), lines.end());
  return true;
}
