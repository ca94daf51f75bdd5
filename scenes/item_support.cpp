// The small windows beside the item lists: the support window (the abilities of a weapon
// or shield, the contents of a pot), the equipment comparison and the windows of the
// ability-removal scroll.
#include <algorithm>

#include "characters/character_control.h"
#include "game/ability_control.h"
#include "game/game_resource.h"
#include "game/markup_text.h"
#include "game/screen_draw.h"
#include "game/message_texts.h"
#include "game/message_window.h"
#include "game/monster_families.h"
#include "game/select_window.h"
#include "items/item_control.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "platform/text_plane.h"
#include "scenes/scene_menu.h"
#include "tables/no_id.h"
#include "turn/pot_actions.h"

namespace {

bool HasAbilities(int category) {
  return category == item_category::kWeapon || category == item_category::kShield ||
         category == item_category::kSoul;
}

// The first-line texts of the filled ability slots, each ending in "\n", and their slots.
std::vector<std::string> AbilityLines(const SGameResource& game, const SItem& item, std::vector<int>* slots = nullptr) {
  std::vector<std::string> lines;
  const CAbilityControl* abilities = CharactersOf(game).GetAbilities();
  if (abilities == nullptr) return lines;
  const SItemAbilities a = ::AbilitiesOf(item);
  for (size_t s = 0; s < item.slots.size(); ++s)
    if (item.slots[s] != kNoId) {
      lines.push_back(abilities->GetItemSlotText(a, static_cast<int>(s) + 1, true) + "\n");
      if (slots) slots->push_back(static_cast<int>(s));
    }
  return lines;
}

std::string RemoveGreyCodes(std::string text) {
  for (size_t at = text.find("#n"); at != std::string::npos; at = text.find("#n", at)) text.erase(at, 2);
  return text;
}

constexpr int kSupportX = 200, kSupportY = 32, kSupportWidth = 160, kSupportNarrowest = 48;

// A list window's height: its rows at the window row pitch and its frame.
constexpr int SupportWindowHeight(int rows) { return rows * 18 + 12; }

// The width the support window needs for its lines: the widest line as drawn (markup codes
// left out) between the pen (8 pixels in, plus the indent) and 8 pixels of margin, at most
// the window's full 160.
int SupportWindowWidth(const std::string& text, int indent, bool proportional) {
  platform::FontSpec font;
  font.face = proportional ? GetProportionalFace() : GetFixedFace();
  int widest = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    int width = 0;
    for (const TextRun& run : SplitMarkupRuns(line, false)) {
      font.height = 14;
      const int single = platform::MeasureText(run.text, font);
      font.height = 28;
      width += std::max(single, (platform::MeasureText(run.text, font) + 1) / 2);
    }
    widest = std::max(widest, width);
    start = end + 1;
  }
  return std::clamp(widest + indent + 16 + 1, kSupportNarrowest, kSupportWidth);
}

}  // namespace

void CMenuItemCommands::ShowItemSupportWindow(uint16_t item, bool drawNow) {
  CSelectWindow& select = SelectWindowOf(game_);
  CItemControl& items = ItemsOf(game_);
  const bool storage =
      menu_.GetState() == kMenuStateWithdrawList || menu_.GetState() == kMenuStateKeeperStorageSellList;
  std::string text;
  int rows = 1;
  int indent = 0;
  bool proportional = true;
  const SItem* record = nullptr;
  if (item != kNoId && menu_.GetState() != kMenuStatePartyList)
    record = storage ? &items.GetStorage(item) : &items.Get(item);
  if (record != nullptr && record->IsFree()) record = nullptr;

  struct SIcon {
    int category, variant, row;
    uint16_t content;
  };
  std::vector<SIcon> icons;
  bool abilityRow = false;
  if (menu_.GetState() == kMenuStatePartyList) {
    // The party list: the member under the cursor; no member there (the heroine's line, the
    // spell circles) gives one empty row, not a tall empty window.
    text = menu_.Info().HeartAllyText(kNoId);
    rows = text.empty() ? 1 : 10;
    if (text.empty()) text = " ";
    proportional = false;
  } else if (record == nullptr) {
    text = " ";
  } else if (record->category == item_category::kSoul) {
    text = menu_.Info().HeartAllyText(item);
    rows = text.empty() ? 1 : 10;
    if (text.empty()) text = " ";
    proportional = false;
  } else if (record->category == item_category::kWeapon || record->category == item_category::kShield) {
    const std::vector<std::string> lines = AbilityLines(game_, *record);
    for (const std::string& line : lines) text += line;
    rows = std::max<int>(1, static_cast<int>(lines.size()));
    if (!lines.empty()) indent = 32;
    if (text.empty()) text = " ";
    abilityRow = true;
  } else if (record->category == item_category::kPot) {
    const int capacity = std::clamp<int>(record->GetValue(), 0, static_cast<int>(record->slots.size()));
    bool wrote = false;
    for (int i = 0; i < capacity; ++i) {
      const uint16_t content = record->slots[static_cast<size_t>(i)];
      if (record->kind == item_kind::kSurprisePot) {
        text += CItemControl::FormatUnknownName(items.GetDefinitions(), record->monsterKind);
      } else if (content != kNoId) {
        const SItem& c = storage ? items.GetStorage(content) : items.Get(content);
        if (!c.IsFree()) {
          text += menu_.ItemList().FormatItemRow(c, false, false);
          wrote = true;
          int variant = c.IsPlated() ? 1 : 0;
          if (!storage) variant += (c.kind == item_kind::kIce) + (c.category == item_category::kPot && c.extraC != 0);
          icons.push_back({c.category, variant, i, content});
        }
      }
      text += "\n";
    }
    rows = std::max(1, capacity);
    if (wrote) indent = 16;
    if (text.empty()) text = " ";
  } else {
    text = " ";
  }
  // The window stands at x 200, 160 wide, but never past the screen's right edge: it is as
  // wide as its lines need (up to 160) and moves left as far as that needs.
  const int width = SupportWindowWidth(text, indent, proportional);
  const int x = std::min(kSupportX, screen::kWidth - width);
  // Beside the party list the tactic window stands below; a tall member window moves up
  // so that it ends above it instead of covering its right end.
  int y = kSupportY;
  if (menu_.GetState() == kMenuStatePartyList)
    y = std::max(0, std::min(y, CMenuInfo::kPartyTacticY - SupportWindowHeight(rows)));
  select.CreateList(x, y, false, text, width, rows, -1);
  select.SetTopWindowFont(proportional);
  select.SetTopWindowIndent(indent);
  if (abilityRow) menu_.Info().AddItemAbilityRow(*record, x + 8, 38, true);
  for (const SIcon& icon : icons) {
    menu_.ItemList().AddCategoryIcon(icon.category, icon.variant, x + 8, 38 + 18 * icon.row);
    menu_.ItemList().DrawItemMarksAt(icon.content, x + 8, 38 + 18 * icon.row, storage);
  }
  if (drawNow) menu_.RedrawWindows();
}

bool CMenuItemCommands::HideSupportUnderCommands() {
  supportSteppedAside_ = false;
  if (!CSceneMenu::IsSupportWindowShown()) return false;
  CSelectWindow& select = SelectWindowOf(game_);
  std::vector<SWindowRecord>& windows = select.Windows();
  // The support window is the one standing where it stands (the command windows and the
  // list's label line stand elsewhere).
  for (auto it = windows.end(); it != windows.begin();) {
    --it;
    if (it->y != kSupportY || it->x != std::min(kSupportX, screen::kWidth - it->width)) continue;
    select.ClearWindowArea(*it, nullptr);
    windows.erase(it);
    supportSteppedAside_ = true;
    return true;
  }
  return false;
}

void CMenuItemCommands::RestoreSupportUnderCommands(uint16_t item) {
  if (!supportSteppedAside_) return;
  supportSteppedAside_ = false;
  const std::vector<SWindowRecord>& windows = SelectWindowOf(game_).Windows();
  if (!CSceneMenu::IsSupportWindowShown() || windows.empty() || windows.back().y == kSupportY) return;
  ShowItemSupportWindow(item, false);
}

void CMenuItemCommands::ShowEquipmentComparison(uint16_t item) {
  CSelectWindow& select = SelectWindowOf(game_);
  const SPlayer& heroine = CharactersOf(game_).GetPlayer();
  if (item == kNoId || game_.items->IsFree(item)) {
    select.CreateWindow(236, 148, false, SJ("？"), 80, -1, -1, true);
  } else if (heroine.GetFamilyOf(false) == monster_family::kZid) {
    // That form equips nothing.
    select.CreateWindow(236, 148, false, " ", 80, -1, -1, true);
  } else {
    const int category = game_.items->GetCategory(item);
    const bool weapon = category == item_category::kWeapon;
    if (!weapon && category != item_category::kShield) return;
    const uint16_t equipped = weapon ? game_.weapon : game_.shield;
    auto power = [&](uint16_t index, bool shown) {
      return weapon ? game_.GetWeaponPower(index, shown) : game_.GetShieldPower(index, shown);
    };
    const int now = power(equipped, false);
    // Taking off the equipped one leaves nothing; an unknown one shows its plain value.
    const int after = item == equipped ? 0 : power(item, true);
    std::string text = weapon ? SJ("攻撃力\n") : SJ("防御力\n");
    text += " " + ToFullWidthNumber(now) + SJ("\n ▼\n ") + ToFullWidthNumber(after);
    if ((game_.items->GetFlags(item) & item_flag::kIdentified) == 0) text += SJ("？");
    select.CreateWindow(236, 152, false, text, 80, -1, -1, true);
  }
  menu_.RedrawWindows();
}

// ------------------------------------------------------------------ the ability-removal scroll

void CMenuItemCommands::OpenAbilityRemoval(int /*kind*/) {
  // The item the scroll works on waits in the ability exchange of the game state; from
  // here on the exchange holds the chosen slot, or nothing when the scroll is abandoned.
  shared_.chosenItem = game_.abilityChoice;
  game_.abilityChoice = kNoId;
  shared_.guards[5] = true;
  menu_.PushState(kMenuStateAbilityRemovalChoice);
  ShowAbilityChoice();
}

void CMenuItemCommands::ShowAbilityChoice() {
  CSelectWindow& select = SelectWindowOf(game_);
  const CItemControl& items = ItemsOf(game_);
  const SItem* item =
      shared_.chosenItem != kNoId && !items.IsFree(shared_.chosenItem) ? &items.Get(shared_.chosenItem) : nullptr;
  std::string text;
  int cursor = -1;
  abilityLineSlots_.clear();
  if (item != nullptr && HasAbilities(item->category)) {
    for (const std::string& line : AbilityLines(game_, *item, &abilityLineSlots_)) text += RemoveGreyCodes(line);
    if (text.empty()) text = SJ("能力はついていない");
    else cursor = 0;
  } else {
    text = SJ("能力を合成できない");
  }
  select.CreateIconList(15, 40, false, text, 300, 10, cursor);
  select.SetTopWindowIndent(cursor >= 0 ? 40 : 0);
  if (cursor >= 0) menu_.Info().AddItemAbilityRow(*item, 31, 48, true);
  menu_.RedrawWindows();
}

void CMenuItemCommands::ConfirmAbilityLine(int cursor) {
  if (cursor < 0 || cursor >= static_cast<int>(abilityLineSlots_.size())) return;
  // The slot itself, so an empty slot between filled ones never shifts the choice.
  game_.abilityChoice = static_cast<uint16_t>(abilityLineSlots_[static_cast<size_t>(cursor)]);
  menu_.PushState(kMenuStateAbilityRemovalQuestion);
  ConfirmAbilityRemoval();
}

void CMenuItemCommands::ConfirmAbilityRemoval() {
  CSelectWindow& select = SelectWindowOf(game_);
  select.CreateWindow(32, 96, true, SJ("能力　　を消してもいいですか？"), -1, -1, -1, true);
  // The chosen ability's label in the gap of the question.
  const CItemControl& items = ItemsOf(game_);
  const int slot = game_.abilityChoice;
  if (shared_.chosenItem != kNoId && !items.IsFree(shared_.chosenItem) && slot >= 0 && slot < 10) {
    const SItem& item = items.Get(shared_.chosenItem);
    const CAbilityControl* rules = CharactersOf(game_).GetAbilities();
    const uint16_t id = item.slots[static_cast<size_t>(slot)];
    if (rules != nullptr && id != kNoId) {
      const int table = item.category == item_category::kSoul ? CAbilityControl::kCharacterTable : item.category;
      menu_.Info().AddAbilityLabel(id, table, rules->GetItemSlotState(::AbilitiesOf(item), slot + 1), 70, 102, false,
                                  false);
    }
  }
  select.CreateYesNo(32, 126, false, 0);
  menu_.RedrawWindows();
}

void CMenuItemCommands::ConfirmRemovalLine(int cursor) {
  if (cursor == 0) {
    // The chosen slot stays in the exchange for the scroll's action.
    menu_.PushState(kMenuStateNone);
    return;
  }
  game_.abilityChoice = kNoId;
  menu_.ChoiceBack();
}

void CMenuItemCommands::ConfirmScrollCancel() {
  CSelectWindow& select = SelectWindowOf(game_);
  select.CreateWindow(32, 78, true, SJ("キャンセルしても\n巻物は消費してしまいますが\nよろしいですか？"), -1, -1, -1,
                      true);
  select.CreateYesNo(32, 144, false, 0);
  menu_.RedrawWindows();
}

void CMenuItemCommands::ConfirmScrollCancelLine(int cursor) {
  if (cursor == 0) {
    game_.abilityChoice = kNoId;
    menu_.PushState(kMenuStateNone);
    return;
  }
  menu_.ChoiceBack();
}
