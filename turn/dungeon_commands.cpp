#include "turn/dungeon_commands.h"

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/game_resource.h"
#include "items/item.h"
#include "items/item_control.h"
#include "items/spell_circle_control.h"
#include "items/trap_control.h"
#include "platform/sjis.h"

namespace {

constexpr uint16_t kNone = 0xFFFF;
constexpr int kDefaultDelay = 1;
constexpr int kKeyWait = -1;
constexpr int kUnderfoot = 20;

bool IsSetItem(int category) {
  using namespace item_category;
  return category == kArrow || category == kStaff || category == kPen || category == kStone ||
         category == kMedal;
}

bool IsItemIndex(const SGameResource& game, int b) {
  return b >= 0 && b < kNone && !game.items->IsFree(static_cast<uint16_t>(b));
}

}  // namespace

void CDungeonCommands::MarkItemsSeen(const SActionRecord& record) {
  if (!IsItemIndex(game_, record.b)) return;
  game_.MarkItemSeen(static_cast<uint16_t>(record.b), false);
  const CItemControl& items = ItemsOf(game_);
  if (record.c == 3 && items.NeedsTargetItem(items.Get(static_cast<uint16_t>(record.b))) &&
      IsItemIndex(game_, record.a))
    game_.MarkItemSeen(static_cast<uint16_t>(record.a), false);
}

bool CDungeonCommands::Equip(const SActionRecord& record) {
  if (!IsItemIndex(game_, record.b)) return false;
  const uint16_t item = static_cast<uint16_t>(record.b);
  CItemControl& items = ItemsOf(game_);
  SItem& it = items.GetItem(item);
  const int category = it.category;
  SPlayer& heroine = CharactersOf(game_).GetPlayer();
  using namespace item_category;
  if (heroine.IsFamily(2, false) && (category == kWeapon || category == kShield)) {
    game_.messages->AddMessage(SJ("これは 装備できない。"), -1, kKeyWait, true);
    return true;
  }
  uint16_t off = kNone;
  if (category == kWeapon) off = game_.weapon;
  if (category == kShield) off = game_.shield;
  if (it.Has(item_flag::kEquipped) || game_.weapon == item || game_.shield == item) off = item;
  if (off != kNone && game_.IsEquipmentStuck(off, true)) return false;

  bool putOn = false;
  if (category == kWeapon || category == kShield) {
    uint16_t& slot = category == kWeapon ? game_.weapon : game_.shield;
    if (slot == item) {
      slot = kNone;
    } else {
      slot = item;
      items.Identify(game_, item, 0);
      putOn = true;
    }
  } else if (IsSetItem(category)) {
    if (game_.IsTriggerRegistered(1, item)) {
      game_.RemoveTrigger(1, item);
    } else if (game_.AddTrigger(1, item) == 0) {
      putOn = true;
    } else {
      game_.messages->AddMessage(SJ("これ以上登録できません。"), -1, kDefaultDelay, true);
      return false;
    }
  } else if (category == kCharm) {
    it.flags ^= item_flag::kEquipped;
    putOn = it.Has(item_flag::kEquipped);
    if (putOn) it.flags &= static_cast<uint16_t>(~item_flag::kStateHidden);
  } else {
    return false;
  }
  const std::string name = game_.items->GetFullName(game_, item);
  game_.messages->StartNewPage();
  if (putOn)
    game_.messages->AddMessage(name + (IsSetItem(category) ? SJ("をセットした。") : SJ("を装備した。")),
                               category == kCharm ? 103 : 27, kDefaultDelay, true);
  else
    game_.messages->AddMessage(name + SJ("を外した。"), 28, kDefaultDelay, true);
  if (IsSetItem(category)) return false;
  if (putOn && !game_.IsStorageRun() && it.Has(item_flag::kCursed))
    game_.messages->AddMessage(name + SJ("は呪われていた！"), 16, kDefaultDelay, true);
  return true;
}

bool CDungeonCommands::PlaceItemAt(uint16_t item, int x, int y, std::string& text) {
  CMapControl& map = MapOf(game_);
  if (!CMapControl::IsInGrid(x, y)) return false;
  const SMapCell& cell = map.GetCell(x, y);
  if (cell.terrain < 5 || cell.terrain > 19 || cell.object != 0) return false;
  CItemControl& items = ItemsOf(game_);
  const bool trap = items.Get(item).category == item_category::kTrap;
  if (trap && cell.terrain >= 13 && cell.terrain <= 17) return false;
  int position = -1;
  uint16_t pot = kNone;
  if (!items.FindInInventory(item, game_, position, pot, false) || position >= kUnderfoot) return false;
  const std::string name = items.GetFullName(game_, item);
  if (pot == kNone) {
    if (items.TakeBagItem(game_, position, false) != 0) return false;
  } else if (items.RemovePotItem(game_, items.GetItem(pot), position, false) != 0) {
    return false;
  }
  text += name + SJ("を置いた。");
  items.PutItemOnFloor(game_, item, x, y, true);
  return true;
}

bool CDungeonCommands::PutDown(const SActionRecord& record) {
  if (!IsItemIndex(game_, record.b)) return false;
  const uint16_t item = static_cast<uint16_t>(record.b);
  if (game_.IsEquipmentStuck(item, true)) return false;
  const bool trap = ItemsOf(game_).Get(item).category == item_category::kTrap;
  const SPlayer& heroine = CharactersOf(game_).GetPlayer();
  std::string text;
  game_.messages->StartNewPage();
  if (!PlaceItemAt(item, heroine.x, heroine.y, text)) {
    game_.messages->AddMessage(SJ("ここには置けない。"), -1, kDefaultDelay, true);
    return false;
  }
  game_.messages->AddMessage(text, 31, kDefaultDelay, true);
  return !trap;
}

bool CDungeonCommands::PickUpUnderfoot(bool stepped) {
  const SPlayer& heroine = CharactersOf(game_).GetPlayer();
  CMapControl& map = MapOf(game_);
  SMapCell& cell = map.GetCell(heroine.x, heroine.y);
  CItemControl& items = ItemsOf(game_);
  uint16_t item = kNone;
  if (cell.object == IMapControl::kObjectItem) {
    item = cell.objectValue;
    if (items.IsFree(item)) return false;
  } else if (cell.object == IMapControl::kObjectTrap) {
    // A trap is taken as the item it is, when the floor allows it.
    if (!game_.dungeonData.floor.trapsPickable)
      game_.messages->AddMessage(SJ("この罠は　拾えない。"), -1, kDefaultDelay, true);
    return false;
  } else if (cell.object == IMapControl::kObjectWarp || cell.object == IMapControl::kObjectCircle) {
    game_.messages->AddMessage(SJ("これは拾えない。"), -1, kDefaultDelay, true);
    return false;
  } else {
    return false;
  }
  if ((items.GetFlags(item) & IItemControl::kFlagShopGoods) != 0 && stepped) return false;
  const SItem& it = items.Get(item);
  const std::string name = items.GetFullName(game_, item);
  const bool money = it.category == item_category::kMoney;
  game_.messages->StartNewPage();
  if (money) {
    game_.AddGold(it.GetValue());
    items.DeleteItem(game_, item);
  } else if (items.AddToBag(game_, item, true) != 0) {
    std::string text = SJ("持ち物がいっぱいで 拾えない。");
    if (stepped) text += "\n" + name + SJ("の上に乗った。");
    game_.messages->AddMessage(text, -1, kDefaultDelay, true);
    return stepped;
  }
  game_.messages->AddMessage(name + SJ("を拾った。"), money ? 30 : 29, kDefaultDelay, true);
  cell.object = 0;
  cell.objectValue = 0;
  cell.objectChanged = 1;
  return true;
}

bool CDungeonCommands::CallAllyTest(const SActionRecord& record) {
  if (!IsItemIndex(game_, record.b)) return false;
  const SItem& soul = ItemsOf(game_).Get(static_cast<uint16_t>(record.b));
  return soul.category == item_category::kSoul && soul.monsterKind != kNone;
}

bool CDungeonCommands::CaptureSoulTest(const SActionRecord& record) {
  if (!IsItemIndex(game_, record.b)) return false;
  const SItem& soul = ItemsOf(game_).Get(static_cast<uint16_t>(record.b));
  return soul.category == item_category::kSoul && soul.monsterKind == kNone;
}

bool CDungeonCommands::PossessTest(const SActionRecord& record) {
  if (!CallAllyTest(record)) return false;
  return ItemsOf(game_).Get(static_cast<uint16_t>(record.b)).GetValue() > 0;
}

bool CDungeonCommands::DiscardItem(int b, int subKind, int& ranks, std::string& text) {
  CItemControl& items = ItemsOf(game_);
  const SPlayer& heroine = CharactersOf(game_).GetPlayer();
  SMapCell& cell = MapOf(game_).GetCell(heroine.x, heroine.y);
  const bool destroy = subKind == 17;
  if (cell.object == IMapControl::kObjectItem && cell.objectValue == b && IsItemIndex(game_, b)) {
    // The item underfoot.
    const uint16_t item = static_cast<uint16_t>(b);
    text += items.GetFullName(game_, item) + (destroy ? SJ("を破壊した。") : SJ("を捨てた。"));
    if (destroy) ranks += items.GetRank(game_, items.Get(item), false);
    items.DeleteItem(game_, item);
    cell.object = 0;
    cell.objectValue = 0;
    cell.objectChanged = 1;
    return true;
  }
  if (b == kNone || b < 0) {
    // Something underfoot that is no item: a fixed warp stays.
    if (cell.object == IMapControl::kObjectWarp) {
      game_.messages->StartNewPage();
      game_.messages->AddMessage(SJ("これは壊せない。"), -1, kDefaultDelay, true);
    }
    return false;
  }
  if (!IsItemIndex(game_, b)) return false;
  const uint16_t item = static_cast<uint16_t>(b);
  int position = -1;
  uint16_t pot = kNone;
  if (!items.FindInInventory(item, game_, position, pot, false) || position >= kUnderfoot) return false;
  const std::string name = items.GetFullName(game_, item);
  const int rank = items.GetRank(game_, items.Get(item), false);
  const int removed = pot == kNone ? items.DeleteBagItem(game_, position)
                                   : items.RemovePotItem(game_, items.GetItem(pot), position, true);
  if (removed != 0) return false;
  text += name;
  if (destroy) {
    ranks += rank;
    text += SJ("を破壊した。");
  } else {
    text += SJ("を捨てた。");
  }
  return true;
}

bool CDungeonCommands::ListOperation(const SActionRecord& record) {
  if (record.c != 17 && record.c != 18) return false;
  if (IsItemIndex(game_, record.b) && game_.IsEquipmentStuck(static_cast<uint16_t>(record.b), true))
    return false;
  int ranks = 0;
  std::string text;
  if (DiscardItem(record.b, record.c, ranks, text)) {
    game_.messages->StartNewPage();
    game_.messages->AddMessage(text, -1, kDefaultDelay, true);
    if (ranks > 0)
      game_.AddMagicPower(static_cast<int>(ranks * game_.baseData.equipmentMagicRatio), true);
  }
  return true;
}

bool CDungeonCommands::Talk(const SActionRecord& record) {
  const SPlayer& heroine = CharactersOf(game_).GetPlayer();
  const int direction = record.a >= 0 && record.a < 8 ? record.a : heroine.GetDirection();
  int dx = 0, dy = 0;
  GetDirectionVector(direction, dx, dy);
  const int slot = CharactersOf(game_).FindLivingAllyAt(heroine.x + dx, heroine.y + dy);
  if (slot < 0) return false;
  const SMonster& ally = CharactersOf(game_).GetSlot(slot);
  if (ally.bad.sleep != 0 || ally.bad.paralysis != 0 || ally.bad.frozen != 0) return false;
  // The talk itself is the town actions' entry; here it only keeps the blow from landing.
  return true;
}

bool CDungeonCommands::ReleaseAlly(const SActionRecord& record) {
  if (record.b < 0 || record.b >= ICharacterControl::kAllySlots) return false;
  CCharacterControl& roster = CharactersOf(game_);
  const SMonster& ally = roster.GetSlot(record.b);
  if (ally.kind != 2) return false;
  game_.AddEffect(ally.x, ally.y, 0);
  game_.messages->AddMessage(game_.GetSlotNameText(record.b) + SJ("を開放した。"), -1, kDefaultDelay, true);
  roster.RemoveCharacter(record.b, game_);
  return false;
}
