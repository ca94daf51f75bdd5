/*
 * Carries out the command records that dispatch passes on: equipping, putting down, picking up,
 * pots, allies, skills, and the checks and settings met in a replay. An operation first tests the
 * item index, slot or cell it was given, then changes the game state, posts its messages and
 * answers whether a turn starts. PlaceItemAt, TakeOutOfPot and DiscardItem serve both the single
 * commands and the groups of ItemGroup. UseSkill may rewrite the record's kind and fields, and the
 * turn then runs on the changed record. Failed checks and refused records are kept as members
 * here, apart from the game state.
 */
#include "turn/dungeon_commands.h"

#include "characters/character_control.h"
#include "characters/monster_table.h"

#include <algorithm>
#include "characters/character.h"
#include "floor/map_control.h"
#include "game/ability_control.h"
#include "game/command_kinds.h"
#include "game/effect_kinds.h"
#include "game/game_resource.h"
#include "game/item_flags.h"
#include "game/message_texts.h"
#include "game/message_waits.h"
#include "game/sound_ids.h"
#include "game/spell_circle_ids.h"
#include "game/terrain_ids.h"
#include "game/trigger_kinds.h"
#include "game/monster_families.h"
#include "items/item.h"
#include "items/item_control.h"
#include "items/item_kinds.h"
#include "items/spell_circle_control.h"
#include "items/trap_control.h"
#include "platform/sjis.h"
#include "shell/error_log.h"
#include "tables/no_id.h"
#include "turn/action_queue.h"
#include "turn/effect_object.h"
#include "turn/falling_items.h"
#include "turn/floor_entry.h"
#include "turn/position_records.h"
#include "turn/town_talk.h"
#include "turn/turn_ids.h"

namespace {


// These categories are not worn. Equip registers them as bag triggers instead, and setting or
// unsetting one takes no turn.
bool IsSetItem(int category) {
  using namespace item_category;
  return category == kArrow || category == kStaff || category == kPen || category == kStone ||
         category == kMedal;
}

// Tests the full int before anything is cut to 16 bits: -1 and 0xFFFF are refused, and 65543 does
// not pass for item 7. A free entry of the item table is refused as well, so callers may read the
// item once this is true.
bool IsItemIndex(const SGameResource& game, int b) {
  return b >= 0 && b < kNoId && !game.items->IsFree(static_cast<uint16_t>(b));
}

}  // namespace

void CDungeonCommands::MarkItemsSeen(const SActionRecord& record) {
  if (!IsItemIndex(game_, record.b)) return;
  game_.MarkItemSeen(static_cast<uint16_t>(record.b), false);
  const CItemControl& items = ItemsOf(game_);
  // Field a is taken as a second item only under sub-command 3 and only if the first item needs a
  // target; otherwise it is left alone.
  if (record.c == 3 && items.NeedsTargetItem(items.Get(static_cast<uint16_t>(record.b))) &&
      IsItemIndex(game_, record.a))
    game_.MarkItemSeen(static_cast<uint16_t>(record.a), false);
}

// Toggles: choosing an item already in use takes it off. Weapon and shield live in one slot each,
// set items in the trigger list, and charms carry a flag of their own, so several charms can be on
// together.
bool CDungeonCommands::Equip(const SActionRecord& record) {
  if (!IsItemIndex(game_, record.b)) return false;
  const uint16_t item = static_cast<uint16_t>(record.b);
  CItemControl& items = ItemsOf(game_);
  SItem& it = items.GetItem(item);
  const int category = it.category;
  SPlayer& heroine = CharactersOf(game_).GetPlayer();
  using namespace item_category;
  if (heroine.IsFamily(monster_family::kZid, false) && (category == kWeapon || category == kShield)) {
    game_.messages.AddMessage(SJ("これは 装備できない。"), -1, kKeyWait, true);
    return true;
  }
  // The item that would have to come off: the present weapon or shield, or the chosen item itself
  // if it is already on. If that one is stuck the command ends without a turn, so a stuck sword
  // also blocks putting on another.
  uint16_t off = kNoId;
  if (category == kWeapon) off = game_.weapon;
  if (category == kShield) off = game_.shield;
  if (it.Has(item_flag::kEquipped) || game_.weapon == item || game_.shield == item) off = item;
  if (off != kNoId && game_.IsEquipmentStuck(off, true)) return false;

  bool putOn = false;
  if (category == kWeapon || category == kShield) {
    uint16_t& slot = category == kWeapon ? game_.weapon : game_.shield;
    if (slot == item) {
      slot = kNoId;
    } else {
      slot = item;
      // Putting on a weapon or shield identifies it. This comes before the name is read below, so
      // the message already shows the identified name.
      items.Identify(game_, item, 0);
      putOn = true;
    }
  } else if (IsSetItem(category)) {
    if (game_.IsTriggerRegistered(trigger_kind::kBagItem, item)) {
      game_.RemoveTrigger(trigger_kind::kBagItem, item);
    } else if (game_.AddTrigger(trigger_kind::kBagItem, item) == 0) {
      // AddTrigger answers 0 on success. Anything else is reported as a full list, and nothing has
      // changed by then.
      putOn = true;
    } else {
      game_.messages.AddMessage(SJ("これ以上登録できません。"), -1, kNormalDelay, true);
      return false;
    }
  } else if (category == kCharm) {
    it.flags ^= item_flag::kEquipped;
    putOn = it.Has(item_flag::kEquipped);
    // Wearing a charm also uncovers its hidden state, while taking it off leaves that mark alone.
    if (putOn) it.flags &= static_cast<uint16_t>(~item_flag::kStateHidden);
  } else {
    return false;
  }
  const std::string name = game_.items->GetFullName(game_, item);
  game_.messages.StartNewPage();
  if (putOn)
    game_.messages.AddMessage(name + (IsSetItem(category) ? SJ("をセットした。") : SJ("を装備した。")),
                               category == kCharm ? 103 : 27, kNormalDelay, true);
  else
    game_.messages.AddMessage(name + SJ("を外した。"), se::kUnequip, kNormalDelay, true);
  // Set items leave here without a turn. The curse line below is for worn items only, and only
  // when they are put on.
  if (IsSetItem(category)) return false;
  if (putOn && !game_.IsStorageRun() && it.Has(item_flag::kCursed))
    game_.messages.AddMessage(name + SJ("は呪われていた！"), se::kCurse, kNormalDelay, true);
  return true;
}

// Moves an item from the bag or a pot to the given cell. The cell is judged before the item is
// taken out, so a refused cell leaves the inventory untouched and the caller can try the next one.
// The message is appended to text, not shown.
bool CDungeonCommands::PlaceItemAt(uint16_t item, int x, int y, std::string& text) {
  CMapControl& map = MapOf(game_);
  if (!CMapControl::IsInGrid(x, y)) return false;
  const SMapCell& cell = map.GetCell(x, y);
  // Only an empty cell of terrain 5 to 19 will do, and for a trap 13 to 17 are ruled out as well:
  // terrain 12 takes both, 15 an ordinary item only.
  if (cell.terrain < 5 || cell.terrain > 19 || cell.object != 0) return false;
  CItemControl& items = ItemsOf(game_);
  const bool trap = items.Get(item).category == item_category::kTrap;
  if (trap && cell.terrain >= 13 && cell.terrain <= 17) return false;
  int position = -1;
  uint16_t pot = kNoId;
  // FindInInventory fills in position and pot. With pot left at kNoId the position counts in the
  // bag, else in that pot. An item already underfoot cannot be put down.
  if (!items.FindInInventory(item, game_, position, pot, false) || position >= item_command::kUnderfoot) return false;
  const std::string name = items.GetFullName(game_, item);
  if (pot == kNoId) {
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
  game_.messages.StartNewPage();
  if (!PlaceItemAt(item, heroine.x, heroine.y, text)) {
    game_.messages.AddMessage(SJ("ここには置けない。"), -1, kNormalDelay, true);
    return false;
  }
  game_.messages.AddMessage(text, se::kPutDown, kNormalDelay, true);
  // Laying a trap takes no turn, putting down any other item does.
  return !trap;
}

bool CDungeonCommands::PickUpUnderfoot(bool stepped) {
  const SPlayer& heroine = CharactersOf(game_).GetPlayer();
  CMapControl& map = MapOf(game_);
  SMapCell& cell = map.GetCell(heroine.x, heroine.y);
  CItemControl& items = ItemsOf(game_);
  uint16_t item = kNoId;
  bool trap = false;
  if (cell.object == IMapControl::kObjectItem) {
    item = cell.objectValue;
    if (items.IsFree(item)) return false;
  } else if (cell.object == IMapControl::kObjectTrap) {
    // A trap is taken as the item it is, when the floor allows it.
    if (!game_.dungeonData.floor.trapsPickable) {
      game_.messages.AddMessage(SJ("この罠は　拾えない。"), -1, kNormalDelay, true);
      return false;
    }
    // The trap leaves the floor and becomes an item before the bag is asked. That is why the
    // full-bag branch below has to lay it again and delete the item.
    if (game_.TakeTrapAsItem(item, heroine.x, heroine.y) != 0 || !IsItemIndex(game_, item)) return false;
    trap = true;
  } else if (cell.object == IMapControl::kObjectWarp || cell.object == IMapControl::kObjectCircle) {
    game_.messages.AddMessage(SJ("これは拾えない。"), -1, kNormalDelay, true);
    return false;
  } else {
    return false;
  }
  // Goods of a shop are not taken just by walking over them; they need the pick-up command.
  if ((items.GetFlags(item) & item_flag::kShopGoods) != 0 && stepped) return false;
  const SItem& it = items.Get(item);
  // Name and category are read now because the money branch deletes the item, after which its
  // record must not be used.
  const std::string name = items.GetFullName(game_, item);
  const bool money = it.category == item_category::kMoney;
  game_.messages.StartNewPage();
  // Money does not go into the bag: its amount is added to the gold and the item is freed.
  if (money) {
    game_.AddGold(it.GetValue());
    items.DeleteItem(game_, item);
  } else if (items.AddToBag(game_, item, true) != 0) {
    if (trap) {
      // No room: the trap lies where it was, with the uses it had left.
      TrapsOf(game_).SetTrap(game_, heroine.x, heroine.y, it.kind, it.GetValue(), true);
      game_.map->RevealObject(heroine.x, heroine.y);
      items.DeleteItem(game_, item);
    }
    std::string text = SJ("持ち物がいっぱいで 拾えない。");
    if (stepped) text += "\n" + name + SJ("の上に乗った。");
    game_.messages.AddMessage(text, -1, kNormalDelay, true);
    // With a full bag the answer depends on the cause: true when she stepped onto the item, false
    // when she asked for it.
    return stepped;
  }
  game_.messages.AddMessage(name + SJ("を拾った。"), money ? 30 : 29, kNormalDelay, true);
  // Reached only once the item is in the bag or turned into gold. In the refusals above an
  // ordinary item is still referred to by its cell.
  cell.object = 0;
  cell.objectValue = 0;
  cell.objectChanged = 1;
  return true;
}

bool CDungeonCommands::CallAllyTest(const SActionRecord& record) {
  if (!IsItemIndex(game_, record.b)) return false;
  const SItem& soul = ItemsOf(game_).Get(static_cast<uint16_t>(record.b));
  // A soul that holds a monster can be called; CaptureSoulTest wants the opposite, one whose
  // monsterKind is still empty. No soul passes both.
  return soul.category == item_category::kSoul && soul.monsterKind != kNoId;
}

bool CDungeonCommands::CaptureSoulTest(const SActionRecord& record) {
  if (!IsItemIndex(game_, record.b)) return false;
  const SItem& soul = ItemsOf(game_).Get(static_cast<uint16_t>(record.b));
  return soul.category == item_category::kSoul && soul.monsterKind == kNoId;
}

bool CDungeonCommands::PossessTest(const SActionRecord& record) {
  if (!CallAllyTest(record)) return false;
  // On top of holding a monster, the soul needs a value above 0.
  return ItemsOf(game_).Get(static_cast<uint16_t>(record.b)).GetValue() > 0;
}

// Removes one item for good, from underfoot, the bag or a pot. Sub-kind 17 destroys it and adds
// its rank to ranks; any other value throws it away and leaves ranks as it is. Text and ranks are
// only added to, so several calls can share them.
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
  if (b == kNoId || b < 0) {
    // Something underfoot that is no item: a fixed warp stays.
    if (cell.object == IMapControl::kObjectWarp) {
      game_.messages.StartNewPage();
      game_.messages.AddMessage(SJ("これは壊せない。"), -1, kNormalDelay, true);
    }
    return false;
  }
  if (!IsItemIndex(game_, b)) return false;
  const uint16_t item = static_cast<uint16_t>(b);
  int position = -1;
  uint16_t pot = kNoId;
  if (!items.FindInInventory(item, game_, position, pot, false) || position >= item_command::kUnderfoot) return false;
  // Name and rank have to be read before the removal, after which the item's record is gone.
  const std::string name = items.GetFullName(game_, item);
  const int rank = items.GetRank(game_, items.Get(item), false);
  // The last argument for a pot is true here because the item ends. PlaceItemAt and TakeOutOfPot
  // pass false, since there the item lives on elsewhere.
  const int removed = pot == kNoId ? items.DeleteBagItem(game_, position)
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
    game_.messages.StartNewPage();
    game_.messages.AddMessage(text, -1, kNormalDelay, true);
    // Only destroyed items bring magic power, as throwing away leaves ranks at 0. The product is
    // cut down to a whole number: ranks 3 at a ratio of 0.5 give 1.
    if (ranks > 0)
      game_.AddMagicPower(static_cast<int>(ranks * game_.baseData.equipmentMagicRatio), true);
  }
  return true;
}

bool CDungeonCommands::Talk(const SActionRecord& record) {
  const SPlayer& heroine = CharactersOf(game_).GetPlayer();
  // A direction of 0 to 7 in the record wins; any other value means the way she is facing.
  const int direction = record.a >= 0 && record.a < 8 ? record.a : heroine.GetDirection();
  int dx = 0, dy = 0;
  GetDirectionVector(direction, dx, dy);
  const int slot = CharactersOf(game_).FindLivingAllyAt(heroine.x + dx, heroine.y + dy);
  if (slot < 0) return false;
  const SMonster& ally = CharactersOf(game_).GetSlot(slot);
  // An ally asleep, paralysed or frozen does not answer. False then means that the talk was not
  // handled.
  if (ally.bad.sleep != 0 || ally.bad.paralysis != 0 || ally.bad.frozen != 0) return false;
  towntalk::PushTalkToAlly(ConsequenceQueueOf(game_), slot, true);
  // The act button that started the talk must be let go before it acts again.
  suppressAct = true;
  return true;
}

bool CDungeonCommands::ReleaseAlly(const SActionRecord& record) {
  if (record.b < 0 || record.b >= ICharacterControl::kAllySlots) return false;
  CCharacterControl& roster = CharactersOf(game_);
  const SMonster& ally = roster.GetSlot(record.b);
  if (ally.kind != 2) return false;
  // Effect and message need the ally's cell and name, so they come before the removal. Releasing
  // takes no turn, hence false at the end as well.
  game_.AddEffect(ally.x, ally.y, burst::kChange);
  game_.messages.AddMessage(game_.GetSlotNameText(record.b) + SJ("を開放した。"), -1, kNormalDelay, true);
  roster.RemoveCharacter(record.b, game_);
  return false;
}

// Only tells whether the thing can be used; apart from leaving by the stairs, nothing is used up
// or set off here.
bool CDungeonCommands::UseTest(const SActionRecord& record) {
  const SPlayer& player = CharactersOf(game_).GetPlayer();
  const SMapCell& cell = game_.map->GetCell(player.x, player.y);
  if (record.b == kNoId) {
    // The thing underfoot that is no item: the stairs leave the floor; a trap or a fixed
    // warp goes off in the heroine's action.
    switch (TakeStairs(game_)) {
      case EStairs::kLeave:
        // Taking the stairs is a turn (so the command reaches the log) that leaves the floor.
        stairsTaken = true;
        game_.floorChangePending = 1;
        return true;
      // The run is over, so no turn may start any more.
      case EStairs::kRunEnded: return false;
      case EStairs::kNone: break;
    }
    // A fixed warp goes off like a trap: on a floor whose rooms are joined by warps alone
    // it is the only way on.
    return cell.object == IMapControl::kObjectTrap || cell.object == IMapControl::kObjectWarp;
  }
  // An item of the bag (or a pot in it) or the one underfoot.
  if (!IsItemIndex(game_, record.b)) return false;
  const uint16_t item = static_cast<uint16_t>(record.b);
  int position = 0;
  uint16_t pot = kNoId;
  if (ItemsOf(game_).FindInInventory(item, game_, position, pot, true)) return true;
  // An item that the search did not find still counts if it lies in her own cell.
  return cell.object == IMapControl::kObjectItem && cell.objectValue == item;
}

// ------------------------------------------------------------------ pots and the cell underfoot

void CDungeonCommands::IdentifyInCircle(uint16_t item) {
  if (!IsItemIndex(game_, item)) return;
  const SPlayer& heroine = CharactersOf(game_).GetPlayer();
  // Does nothing unless an identifying circle acts on the heroine. An item already identified is
  // passed over below without a message.
  if (game_.spellCircles->CountAffecting(circle::kIdentify, game_, heroine) <= 0) return;
  CItemControl& items = ItemsOf(game_);
  if (items.IsIdentified(items.Get(item))) return;
  items.Identify(game_, item, 0);
  game_.messages.AddMessage(SJ("これは　") + items.GetFullName(game_, item) + SJ("だ。"), -1, kNormalDelay,
                             true);
}

// Moves one item from its pot to the bag. On success text receives the message; on failure it is
// untouched, and the caller words the refusal. An item lying loose in the bag has no pot and is
// refused.
bool CDungeonCommands::TakeOutOfPot(uint16_t item, std::string& text) {
  CItemControl& items = ItemsOf(game_);
  int position = -1;
  uint16_t pot = kNoId;
  if (!IsItemIndex(game_, item) || !items.FindInInventory(item, game_, position, pot, false) ||
      pot == kNoId || position >= item_command::kUnderfoot)
    return false;
  // The item menu opens this pot again.
  game_.lastUsedPot = pot;
  // Composed before the move, so both names are those from before the change.
  const std::string message = items.GetFullName(game_, pot) + SJ("から\n") + items.GetFullName(game_, item) +
                              SJ("を取り出した。");
  // The bag takes it first, so a full bag leaves the pot as it was.
  if (items.AddToBag(game_, item, false) != 0) return false;
  if (items.RemovePotItem(game_, items.GetItem(pot), position, false) != 0) return false;
  text = message;
  SPlayer& heroine = CharactersOf(game_).GetPlayer();
  heroine.StartMotion(characters::kMotionUsePot);
  game_.PlaySE(se::kPotInOut);
  return true;
}

// Answers true on every path, so a turn starts even if nothing could be taken out.
bool CDungeonCommands::TakeOut(const SActionRecord& record) {
  if (!IsItemIndex(game_, record.b)) return true;
  const int kind = ItemsOf(game_).Get(static_cast<uint16_t>(record.b)).kind;
  // These two never leave their pot one by one.
  if (kind == item_kind::kWaterPot || kind == item_kind::kSoul) return true;
  std::string text;
  const bool done = TakeOutOfPot(static_cast<uint16_t>(record.b), text);
  game_.messages.StartNewPage();
  game_.messages.AddMessage(done ? text : SJ("持ち物がいっぱいで取り出せない。"), -1, kNormalDelay, true);
  return true;
}

// Swaps the item or trap underfoot with one from the bag or a pot, each taking the other's place.
// All refusals come first; once the thing underfoot has been taken, the rest runs through without
// a way back.
bool CDungeonCommands::ExchangeUnderfoot(const SActionRecord& record) {
  const SPlayer& heroine = CharactersOf(game_).GetPlayer();
  SMapCell& cell = MapOf(game_).GetCell(heroine.x, heroine.y);
  CItemControl& items = ItemsOf(game_);
  const bool itemUnderfoot = cell.object == IMapControl::kObjectItem && !items.IsFree(cell.objectValue);
  const bool trapUnderfoot = cell.object == IMapControl::kObjectTrap;
  if (trapUnderfoot && !game_.GetFloorRules().trapsTakeable) {
    game_.messages.AddMessage(SJ("この罠は　拾えない。"), -1, kNormalDelay, true);
    return false;
  }
  if ((!itemUnderfoot && !trapUnderfoot) || !IsItemIndex(game_, record.b)) return false;
  const uint16_t placed = static_cast<uint16_t>(record.b);
  if (game_.IsEquipmentStuck(placed, true)) return false;
  const bool placedTrap = items.Get(placed).category == item_category::kTrap;
  const int terrain = cell.terrain;
  // Wider than in PlaceItemAt: an ordinary item may go on any terrain from 3 up, a trap on 5 to 12
  // or from 18 up. Terrain 4 thus takes an item but no trap, and so does 15.
  const bool accepts = placedTrap ? (terrain >= 5 && terrain <= 12) || terrain >= 18 : terrain >= 3;
  if (!accepts) {
    game_.messages.AddMessage(SJ("ここには置けない。"), -1, kNormalDelay, true);
    return false;
  }
  int position = -1;
  uint16_t pot = kNoId;
  if (!items.FindInInventory(placed, game_, position, pot, false) || position >= item_command::kUnderfoot) return false;
  // What is picked up lands in the slot that the other item leaves. If that slot is inside a pot,
  // another pot or a soul must not go there.
  if (pot != kNoId && itemUnderfoot) {
    const int category = items.Get(cell.objectValue).category;
    if (category == item_category::kPot || category == item_category::kSoul) {
      game_.messages.AddMessage(SJ("これは 壺に入らない。"), -1, kNormalDelay, true);
      return false;
    }
  }
  uint16_t picked = kNoId;
  if (itemUnderfoot) {
    picked = cell.objectValue;
  } else if (game_.TakeTrapAsItem(picked, heroine.x, heroine.y) != 0 || !IsItemIndex(game_, picked)) {
    return false;
  }
  // The item put down is no longer equipped or set, nor is anything in it.
  auto release = [&](uint16_t index) {
    if (game_.weapon == index) game_.weapon = kNoId;
    if (game_.shield == index) game_.shield = kNoId;
    if (game_.IsTriggerRegistered(trigger_kind::kBagItem, index)) game_.RemoveTrigger(trigger_kind::kBagItem, index);
    items.GetItem(index).flags &= static_cast<uint16_t>(~item_flag::kEquipped);
  };
  release(placed);
  // Items inside a pot may be equipped or set too. They leave with the pot, so they are released
  // one by one.
  if (items.Get(placed).category == item_category::kPot)
    for (uint16_t content : items.Get(placed).slots)
      if (content != kNoId && IsItemIndex(game_, content)) release(content);
  game_.messages.StartNewPage();
  game_.messages.AddMessage(items.GetFullName(game_, picked) + SJ("を拾って") + items.GetFullName(game_, placed) +
                                 SJ("を置いた。"),
                             -1, kNormalDelay, true);
  // The cell must be empty before the other item is put on it. The terrain was copied earlier and
  // is still at hand for the water test.
  cell.object = 0;
  cell.objectValue = 0;
  cell.objectChanged = 1;
  if (terrain == terrain::kWater) {
    SEffectObject splash;
    effects::Start(splash, game_, effect_kind::kWaterSplash, heroine.x, heroine.y);
    game_.effectList2.push_back(splash);
    DrainWaterWithPot(game_, placed, heroine.x, heroine.y);
  }
  IdentifyInCircle(picked);
  // Writing over the entry is what takes the placed item out of the bag or pot, so no separate
  // removal is needed. The position found earlier still holds, because nothing has moved in
  // between.
  if (pot == kNoId)
    game_.bag[static_cast<size_t>(position)] = picked;
  else
    items.GetItem(pot).slots[static_cast<size_t>(position)] = picked;
  items.PutItemOnFloor(game_, placed, heroine.x, heroine.y, true);
  return true;
}

// Runs several item commands as one turn with one summary message. Members that cannot be carried
// out are passed over, and the known sub-commands answer true even if none succeeded.
bool CDungeonCommands::ItemGroup(int subCommand, const std::vector<SActionRecord>& members,
                                 std::vector<uint16_t>& potItems) {
  if (members.empty()) return false;
  SPlayer& heroine = CharactersOf(game_).GetPlayer();
  int done = 0;
  switch (subCommand) {
    case 3:
      // Only builds a list: first b of the first member, then a of each member. Members with b 40
      // and a 7 and 9 give 40, 7, 9. No item is moved yet and no index is checked here.
      potItems.push_back(static_cast<uint16_t>(members.front().b));
      for (const SActionRecord& member : members) potItems.push_back(static_cast<uint16_t>(member.a));
      return true;
    case 5: {
      for (const SActionRecord& member : members) {
        // A fresh text for each member that is then dropped; only the count is shown.
        std::string text;
        if (IsItemIndex(game_, member.b) && TakeOutOfPot(static_cast<uint16_t>(member.b), text)) ++done;
      }
      game_.messages.StartNewPage();
      game_.messages.AddMessage(done > 0 ? ToFullWidthNumber(done) + SJ("個のアイテムを取り出した。")
                                          : SJ("アイテムは取り出せなかった。"),
                                 -1, kNormalDelay, true);
      heroine.StartMotion(characters::kMotionUsePot);
      game_.PlaySE(se::kPotInOut);
      return true;
    }
    case 7: {
      std::vector<SPoint> cells;
      MapOf(game_).CollectAreaCells(cells, heroine.x, heroine.y, 5, 2, -1);
      // Shared by all members, so a cell that was filled or refused is not tried again for a later
      // item. When the cells run out, the remaining members stay in the inventory.
      size_t next = 0;
      std::string text;
      for (const SActionRecord& member : members) {
        if (!IsItemIndex(game_, member.b)) continue;
        const uint16_t item = static_cast<uint16_t>(member.b);
        if (game_.IsEquipmentStuck(item, true)) continue;
        // Each item goes onto the next cell that takes it.
        while (next < cells.size() && !PlaceItemAt(item, cells[next].x, cells[next].y, text)) ++next;
        if (next >= cells.size()) break;
        ++next;
        ++done;
      }
      game_.messages.StartNewPage();
      if (done > 0)
        game_.messages.AddMessage(SGameResource::GetNumberText(done) + SJ("個のアイテムを置いた。"), se::kPutDown,
                                   kNormalDelay, true);
      else
        game_.messages.AddMessage(SJ("アイテムは置けなかった。"), -1, kNormalDelay, true);
      return true;
    }
    case 18: {
      int ranks = 0;
      for (const SActionRecord& member : members) {
        // A stuck item is skipped, while the others in the group still go.
        if (IsItemIndex(game_, member.b) && game_.IsEquipmentStuck(static_cast<uint16_t>(member.b), true)) continue;
        std::string text;
        // Sub-command 18 leaves ranks at 0, so unlike ListOperation the group pays no magic power.
        if (DiscardItem(member.b, 18, ranks, text)) ++done;
      }
      game_.messages.StartNewPage();
      game_.messages.AddMessage(done > 0 ? SGameResource::GetNumberText(done) + SJ("個のアイテムを捨てた。")
                                          : SJ("アイテムを捨てられなかった。"),
                                 -1, kNormalDelay, true);
      return true;
    }
    default:
      return false;
  }
}

bool CDungeonCommands::CheckReplayPosition(const SActionRecord& record) {
  // The leading colons call the free function of the same name; without them the method would call
  // itself without end. The same holds in CheckReplayState.
  const bool same = ::CheckReplayPosition(game_, record);
  // Records that did not match are kept in the order they were met, those of position and state in
  // one list.
  if (!same) failedChecks.push_back(record);
  return same;
}

bool CDungeonCommands::CheckReplayState(const SActionRecord& record) {
  const bool same = ::CheckReplayState(game_, record);
  if (!same) failedChecks.push_back(record);
  return same;
}

void CDungeonCommands::ReloadSuspend() { reloadRequested = true; }

void CDungeonCommands::RefuseLoggedRecord() {
  // Set in every play mode. What follows depends on the mode: a resume asks for a reload, a replay
  // reports the error and ends, and otherwise the flag is all that happens.
  recordRefused = true;
  if (game_.playMode == SGameResource::kPlayModeResume) {
    // The state rebuilt so far is not the one left: the stamp may not pass it, however the
    // rest of the log would end.
    reloadRequested = true;
    return;
  }
  if (game_.playMode != SGameResource::kPlayModeReplay) return;
  ShowErrorBox(SJ("データが正しく記録されていません。"));
  game_.records->EndReplay(game_);
}

void CDungeonCommands::SetAutoTurn(int setting) {
  // A setting outside 0 to 2 becomes 0, so a logged value cannot bring in an undefined one.
  game_.autoTurn = setting >= 0 && setting <= 2 ? setting : 0;
}

void CDungeonCommands::ApplyGrowthChoice(int choice) { CharactersOf(game_).ApplyGrowthChoice(choice, game_); }

void CDungeonCommands::SortBagOrPot(int b) {
  CItemControl& items = ItemsOf(game_);
  if (b == kNoId) {
    items.SortBag(game_);
    return;
  }
  if (!IsItemIndex(game_, b)) return;
  SItem& pot = items.GetItem(static_cast<uint16_t>(b));
  // An index that names something other than a pot sorts nothing.
  if (pot.category == item_category::kPot) items.SortPot(game_, pot);
}

void CDungeonCommands::SortBox(int box) {
  if (box < 0 || box >= CItemControl::kBoxes) return;
  ItemsOf(game_).SortBox(game_, box);
}

void CDungeonCommands::SetKindUserName(int kind, const std::string& name) {
  if (kind < 0 || kind >= kNoId) return;
  ItemsOf(game_).SetKindUserName(kind, name);
}

void CDungeonCommands::SetItemUserName(int item, const std::string& name) {
  if (!IsItemIndex(game_, item)) return;
  CItemControl& items = ItemsOf(game_);
  items.SetItemUserName(items.GetItem(static_cast<uint16_t>(item)), name);
}

// Stores a tactic in a soul or a heart; other items are left alone. Tactics run from 12 to 17 and
// anything else falls back to 12, so 15 stays 15 while 9 and 20 become 12.
void SetSoulItemTactic(SGameResource& game, uint16_t item, int tactic) {
  if (!IsItemIndex(game, item)) return;
  SItem& soul = ItemsOf(game).GetItem(item);
  if (soul.category != item_category::kSoul && soul.category != item_category::kHeart) return;
  soul.extraB = static_cast<int8_t>(tactic < 12 || tactic > 17 ? 12 : tactic);
}

void CDungeonCommands::SetSoulTactic(int soul, int tactic) {
  // Checked as an int, because the cast below would turn 65536 into item 0.
  if (soul < 0 || soul >= kNoId) return;
  SetSoulItemTactic(game_, static_cast<uint16_t>(soul), tactic);
}

void CDungeonCommands::SetBasicAllyTactic(int tactic) {
  game_.defaultAllyTactic = tactic >= 12 && tactic <= 17 ? tactic : 12;
}

// ------------------------------------------------------------------ special skills

bool CDungeonCommands::UseSkill(SActionRecord& record) {
  SPlayer& heroine = CharactersOf(game_).GetPlayer();
  // Cleared first, so that a command refused further down cannot leave an earlier choice standing.
  heroine.chosenSkill = kNoId;
  if (record.kind == command_kind::kLearnedAbility) {
    if (record.b == 0) {
      // Forgetting a learned ability: the row's monster type is toggled off.
      if (record.c >= 0 && record.c < static_cast<int>(game_.learnedAbilities.size())) {
        const uint16_t type = game_.learnedAbilities[static_cast<size_t>(record.c)];
        if (type != kNoId) game_.ToggleLearnedAbility(type);
      }
      return false;
    }
    // On success the record's kind is now kFormSkill and the heroine has a form, so control goes
    // on past the next tests and ends in UseFormSkill.
    if (!TakeMonsterForm(record)) return false;
  }
  if (record.kind == command_kind::kRewriteScroll) return RewriteScroll(record);
  // Free composition skips the question of who acts. Otherwise a form comes before the family:
  // whoever wears one uses its skills, and only the kHeroine family without a form goes on to
  // Compose.
  if (record.kind != command_kind::kFreeComposition) {
    if (heroine.GetFormType() != kNoId) return UseFormSkill(record);
    const int family = heroine.GetFamilyOf(true);
    if (family == monster_family::kVaz || family == monster_family::kZid) return UseOwnSkill(record);
    // The possessing companion acts through her learned abilities' forms alone.
    if (family == monster_family::kVoz) return true;
    if (family != monster_family::kHeroine) return false;
  }
  return Compose(record);
}

int GetRewriteCost(SGameResource& game, uint16_t item, int kind) {
  const CItemControl& items = ItemsOf(game);
  const SItem& scroll = items.Get(item);
  // A copy with the new kind, to ask for the rank the scroll would have without touching the real
  // one.
  SItem rewritten = scroll;
  rewritten.kind = static_cast<uint16_t>(kind);
  // A rank the player does not know yet counts as nothing.
  const int own = items.IsRankKnown(scroll) ? items.GetRank(game, scroll, true) : 0;
  return CAbilityControl::GetRewriteCost(own, items.GetRank(game, rewritten, true));
}

bool CDungeonCommands::RewriteScroll(SActionRecord& record) {
  if (!IsItemIndex(game_, record.b)) return false;
  CItemControl& items = ItemsOf(game_);
  const uint16_t index = static_cast<uint16_t>(record.b);
  SItem& scroll = items.GetItem(index);
  if (scroll.category != item_category::kScroll) return false;
  if (scroll.Has(item_flag::kWet)) {
    game_.messages.AddMessage(SJ("しかし 濡れていて書き換えられない。"), -1, kNormalDelay, true);
    return false;
  }
  if (scroll.Has(item_flag::kFrozen)) {
    game_.messages.AddMessage(SJ("しかし 凍っていて書き換えられない。"), -1, kNormalDelay, true);
    return false;
  }
  // The record's c counts from the start of the scroll list, so the base is added. The sum must be
  // a defined item before it may be used as a kind.
  const int kind = record.c + item_kind::kScrollListBase;
  if (kind < 0 || kind >= items.GetDefinitionCount()) return false;
  const int cost = GetRewriteCost(game_, index, kind);
  // A cost equal to the magic power is still allowed here: 10 out of 10 can be spent.
  // TakeMonsterForm differs, since it refuses that case.
  if (game_.GetMagicPower() < cost) {
    game_.messages.AddMessage(SJ("しかし 魔力が足りなかった。"), -1, kNormalDelay, true);
    return false;
  }
  game_.SpendMagicPower(-cost);  // spending is a negative change
  // Read before the kind changes, while the scroll still has its old name. The value is reset
  // next, as it belonged to the old kind.
  const std::string before = items.GetFullName(game_, index);
  scroll.kind = static_cast<uint16_t>(kind);
  scroll.value = 0;
  items.Identify(game_, index, 0);
  game_.messages.StartNewPage();
  game_.messages.AddMessage(before + SJ("を\n") + items.GetFullName(game_, index) + SJ("に書き換えた。"), -1,
                             kNormalDelay, true);
  return true;
}

// Pays for a learned monster form and turns the record into a form skill command. Refusals come
// before the payment, so a false answer has cost nothing.
bool CDungeonCommands::TakeMonsterForm(SActionRecord& record) {
  SPlayer& heroine = CharactersOf(game_).GetPlayer();
  const CCharacterControl& roster = CharactersOf(game_);
  const uint16_t type = static_cast<uint16_t>(record.b);
  if (roster.GetMonsterTable() == nullptr || roster.GetAbilities() == nullptr) return false;
  const int cost = roster.GetMonsterTable()->GetMonsterValue(type, *roster.GetAbilities());
  // Some power must be left over: with 10 in hand a form costing 9 works and one costing 10 does
  // not.
  if (cost >= game_.GetMagicPower()) {
    game_.messages.AddMessage(SJ("しかし 魔力が足りなかった。"), -1, kNormalDelay, true);
    return false;
  }
  game_.SpendMagicPower(-cost);
  // The form lasts the one turn in which she uses one of its skills.
  heroine.ApplyTransformation(1, type, game_);
  // No skill is named for the form. In UseFormSkill this value lies beyond the list of usable
  // skills and leads to a random pick.
  record.b = kNoId;
  record.kind = command_kind::kFormSkill;
  game_.AddEffect(heroine.x, heroine.y, burst::kChange);
  return true;
}

// ChooseTarget may turn the heroine. Her facing is put back afterwards, so the skill still goes
// the way the player had her look.
void CDungeonCommands::ThinkWithFacingKept() {
  SPlayer& heroine = CharactersOf(game_).GetPlayer();
  const int facing = heroine.GetDirection();
  heroine.ChooseTarget(game_);
  heroine.SetDirection(facing);
}

bool CDungeonCommands::UseFormSkill(SActionRecord& record) {
  SPlayer& heroine = CharactersOf(game_).GetPlayer();
  std::vector<uint16_t> usable;
  uint8_t has402 = 0;
  CharactersOf(game_).CollectUsableSkills(heroine, usable, has402);
  if (usable.empty()) {
    // A form without skills strikes at what stands in front.
    record.kind = command_kind::kActForward;
    record.a = heroine.GetDirection();
    return true;
  }
  const int n = static_cast<int>(usable.size());
  // An index within the list picks that skill, anything else a random one: with 3 skills, b 1
  // gives the second and b 65535 one of the three. The random number is drawn only in the latter
  // case.
  const int pick = record.b >= 0 && record.b < n ? record.b : static_cast<int>(game_.rand.Get(static_cast<uint32_t>(n)));
  heroine.chosenSkill = usable[static_cast<size_t>(pick)];
  ThinkWithFacingKept();
  return true;
}

// Turns a menu slot into an item index: a bag position, or the cell underfoot from kUnderfoot on.
// An empty or unknown slot gives kNoId, which callers have to test.
uint16_t CDungeonCommands::ItemOfSlot(int slot) const {
  constexpr int kNoSlot = 255;
  // The mark for no slot is tested first, because the next test takes all slots from kUnderfoot up
  // as the cell underfoot.
  if (slot < 0 || slot == kNoSlot) return kNoId;
  if (slot >= item_command::kUnderfoot) {
    const SPlayer& heroine = CharactersOf(game_).GetPlayer();
    const SMapCell& cell = MapOf(game_).GetCell(heroine.x, heroine.y);
    return cell.object == IMapControl::kObjectItem && IsItemIndex(game_, cell.objectValue) ? cell.objectValue : kNoId;
  }
  const uint16_t item = game_.bag[static_cast<size_t>(slot)];
  return IsItemIndex(game_, item) ? item : kNoId;
}

bool CDungeonCommands::UseOwnSkill(SActionRecord& record) {
  SPlayer& heroine = CharactersOf(game_).GetPlayer();
  const CAbilityControl* rules = CharactersOf(game_).GetAbilities();
  const uint16_t skill = static_cast<uint16_t>(record.b);
  if (record.b < 0 || skill == kNoId || rules == nullptr) return false;
  // Only a skill that works on an item takes the chosen one as its target.
  const uint16_t target = CAbilityControl::SkillUsesItem(skill) ? ItemOfSlot(record.c) : kNoId;
  if (!CAbilityControl::CanActivateSkill(skill, game_.floorSkillFlags.data(), game_.floorSkillFlags.size())) {
    game_.messages.AddMessage(SJ("しかし 今は使えない。"), -1, kNormalDelay, true);
    return false;
  }
  const int listed = rules->GetSkillMpCost(skill);
  // The listed cost has two special cases. 0 still costs 1, and a negative one needs at least 1
  // but takes everything. With 37 in hand, a cost of 5 leaves 32 and a cost of -1 leaves 0.
  const int need = std::max(1, listed);
  const int magic = game_.GetMagicPower();
  if (magic < need) {
    game_.messages.AddMessage(SJ("しかし 魔力が足りなかった。"), -1, kNormalDelay, true);
    return false;
  }
  // A cost below 0 takes all the magic power.
  game_.SpendMagicPower(-(listed < 0 ? magic : need));
  heroine.chosenSkill = skill;
  // From here on c holds an item index, or kNoId, and no longer the menu slot it came with.
  record.c = target;
  ThinkWithFacingKept();
  return true;
}

// Takes a used-up material out of the game, looking underfoot first and then in the bag and its
// pots. Like DiscardItem, but without message or rank.
bool CDungeonCommands::RemoveMaterial(uint16_t item) {
  CItemControl& items = ItemsOf(game_);
  const SPlayer& heroine = CharactersOf(game_).GetPlayer();
  SMapCell& cell = MapOf(game_).GetCell(heroine.x, heroine.y);
  if (cell.object == IMapControl::kObjectItem && cell.objectValue == item) {
    items.DeleteItem(game_, item);
    cell.object = 0;
    cell.objectValue = 0;
    cell.objectChanged = 1;
    return true;
  }
  int position = -1;
  uint16_t pot = kNoId;
  if (!items.FindInInventory(item, game_, position, pot, false) || position >= item_command::kUnderfoot) return false;
  return (pot == kNoId ? items.DeleteBagItem(game_, position)
                       : items.RemovePotItem(game_, items.GetItem(pot), position, true)) == 0;
}

bool CDungeonCommands::Compose(SActionRecord& record) {
  CItemControl& items = ItemsOf(game_);
  // The base is an item index under kComposeOnBase and a menu slot under the other kinds. The
  // material is a slot in both cases.
  const uint16_t base = record.kind == command_kind::kComposeOnBase ? (IsItemIndex(game_, record.b) ? static_cast<uint16_t>(record.b) : kNoId)
                                                    : ItemOfSlot(record.b);
  const uint16_t material = ItemOfSlot(record.c);
  // An item cannot be merged into itself: it would be deleted as the material at the end.
  if (base == kNoId || material == kNoId || base == material) {
    game_.messages.AddMessage(SJ("これは合成できない。"), -1, kNormalDelay, true);
    return false;
  }
  const int price = record.kind == command_kind::kFreeComposition ? 0 : items.GetCompositionMpCost(game_, base, material);
  if (game_.GetMagicPower() < price) {
    game_.messages.AddMessage(SJ("しかし　魔力が足りなかった。"), -1, kNormalDelay, true);
    return false;
  }
  // Names and kind are noted before composing, since the base changes and the material is gone by
  // the time the message is built.
  const std::string baseName = items.GetFullName(game_, base);
  const std::string materialName = items.GetFullName(game_, material);
  const uint16_t baseKind = items.Get(base).kind;
  if (!items.ComposeItems(game_, base, material, true)) {
    game_.messages.AddMessage(SJ("しかし　合成できなかった。"), -1, kNormalDelay, true);
    return false;
  }
  // Paid only after the composition succeeded, so a failed one costs nothing. The price was
  // compared with the magic power above.
  if (price > 0) game_.SpendMagicPower(-price);
  const SPlayer& heroine = CharactersOf(game_).GetPlayer();
  // A merging pot's contents are let out at her cell before the pot itself is removed as the
  // material.
  if (items.Get(material).kind == item_kind::kMergingPot)
    items.ReleasePotContents(game_, heroine.x, heroine.y, material);
  RemoveMaterial(material);
  const std::string newName = items.GetFullName(game_, base);
  // If the base got another name or kind the message says what it became; otherwise it says what
  // was merged into it.
  std::string text = newName != baseName || items.Get(base).kind != baseKind
                         ? baseName + SJ("は\n") + newName + SJ("になった。")
                         : baseName + SJ("に\n") + materialName + SJ("を合成した。");
  if (const CAbilityControl* rules = CharactersOf(game_).GetAbilities()) {
    // Refers to the composition just done, so nothing that adds abilities may come between it and
    // this question.
    if (rules->LastAddFailed()) {
      text += "\n" + SJ("しかし 能力の付与に失敗した。");
    } else if (rules->GetLastAddedAbility() != kNoId) {
      text += "\n" + SJ("#g『") + rules->GetAbilityName(rules->GetLastAddedAbility(), false) + SJ("』#の能力が付与された。");
    }
  }
  game_.messages.StartNewPage();
  game_.messages.AddMessage(text, se::kCompositionDone, kNormalDelay, true);
  // The turn goes on with a kind its phases queue no action for.
  record.kind = command_kind::kListEnd;
  return true;
}
