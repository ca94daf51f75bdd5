/*
 * Settles a defeat in two frames of one queue entry. PushDefeat appends the entry; in frame 0
 * SettleDefeat works out what the character leaves, gathers it as targets in that same entry and
 * rewrites B, E, X and Y. In frame 1 RunDefeat reads them back, hands the targets on as one drop
 * entry and floods. E therefore changes its meaning between the frames: first the mark of a direct
 * blow, then the number of flood copies. The second frame works from the entry alone and does not
 * look at the character's slot again.
 */
#include "turn/defeat_actions.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/ability_control.h"
#include "game/ability_ids.h"
#include "game/action_kinds.h"
#include "game/effect_kinds.h"
#include "game/game_resource.h"
#include "game/sound_ids.h"
#include "game/monster_families.h"
#include "items/item_control.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "turn/action_queue.h"
#include "turn/effect_object.h"
#include "turn/turn_ids.h"

namespace {

using characters::IsNone16;

constexpr int kRoomFloor = 5;

// Whether the defeat came from the heroine's own blow in her own body with a weapon.
bool ByHeroineWeapon(SGameResource& game, const SActionEntry& entry) {
  // Reads E as the direct-blow mark, so it may only be asked before SettleDefeat reuses E for the
  // flood.
  return entry.E == 1 && (entry.A == kNoId || entry.A == -1) &&
         game.GetPlayer().GetKind() == characters::kKindHeroine && game.weapon != kNoId;
}

// The death ability 449 changes what the character holds: one copy identifies it, two
// swap it for an item of the change table, three for a new item of the same kind.
void ChangeHeldItem(SGameResource& game, SCharacter& c) {
  CItemControl& items = ItemsOf(game);
  const uint16_t held = static_cast<uint16_t>(c.heldItem);
  const SItem& item = items.Get(held);
  // A heart of the holder's own monster type is left unchanged, whatever the number of copies.
  if (item.kind == item_kind::kHeart && item.monsterKind == c.monsterType) return;
  uint16_t replacement = kNoId;
  switch (c.CountAbility(ability::kChangesHeldItem, false)) {
    case 1: items.Identify(game, held, 0); break;
    case 2: replacement = items.CreateChangeAppearItem(game); break;
    case 3: replacement = items.CreateItem(game, item.kind, false); break;
    default: break;
  }
  // The old item goes only once its replacement exists; a failed creation leaves the holder with
  // what it had.
  if (replacement != kNoId) {
    items.DeleteItem(game, held);
    c.heldItem = replacement;
  }
}

// The item a monster with nothing in hand leaves, 0xFFFF none.
uint16_t RollDrop(SGameResource& game, const SActionEntry& entry, const SCharacter& c) {
  const MonsterRecord& record = CharactersOf(game).GetMonsterRecord(c.monsterType);
  int32_t rate = record.dropChance;
  game.dungeonData.floor.monsterDropFrequencyChange.ApplyToInt(rate);
  int64_t bonus = 0;
  if (ByHeroineWeapon(game, entry))
    bonus = int64_t{game.GetAbilityValue(CAbilityControl::kWeaponTable, ability::kDropBonus)} *
            game.CountWeaponAbility(ability::kDropBonus);
  rate = DefeatDropRate(rate, game.specialRule.rulesEnabled, game.specialRule.itemDropRate, bonus);
  // A set alwaysDrop skips the roll and draws no random number. A rate below 0 is raised to 0,
  // because the unsigned cast would turn it into a huge chance.
  if (c.alwaysDrop == 0 && !SChance(static_cast<uint32_t>(std::max(rate, 0)), 256).Test(game.rand)) return kNoId;
  CItemControl& items = ItemsOf(game);
  const uint16_t k = record.dropItem;
  if (game.dungeonData.floor.monstersCarryOwnItems)
    return k == kNoId ? items.CreateFloorAppearItem(game) : items.CreateRandomizedItem(game, k);
  return k == 0 ? items.CreateRandomizedItem(game, 0) : items.CreateFloorAppearItem(game);
}

void Leave(SGameResource& game, SActionEntry& entry, const SCharacter& c, uint16_t item) {
  entry.targets.push_back({c.x, c.y, item});
  game.CountDroppedItem(item);
}

// Floods the cell: a fire pillar goes out, floor turns to its wet form, what lies there
// gets wet.
void FloodCell(SGameResource& game, int x, int y) { ItemsOf(game).ApplyWaterToCell(game, x, y, true, false); }

// One copy floods the first 9 cells of the area list and two copies the first 25, or fewer if the
// list is shorter. From three copies on, each cell of columns 5 to 58 and rows 4 to 39 with
// terrain 5 or above is flooded with a chance of one in two.
void Flood(SGameResource& game, int x, int y, int copies) {
  SEffectObject spout;
  effects::Start(spout, game, effect_kind::kWaterSplash, x, y);
  game.effectList2.push_back(spout);
  CMapControl& map = MapOf(game);
  if (copies <= 2) {
    std::vector<SPoint> cells;
    map.CollectAreaCells(cells, x, y, 5, 2, -1);
    const size_t n = std::min<size_t>(cells.size(), copies == 1 ? 9 : 25);
    for (size_t i = 0; i < n; ++i) FloodCell(game, cells[i].x, cells[i].y);
  } else {
    for (int row = 4; row <= 39; ++row)
      for (int col = 5; col <= 58; ++col)
        if (map.GetCell(col, row).terrain >= 5 && game.RandomChance(1, 2)) FloodCell(game, col, row);
  }
  map.InvalidateView();
}

int SettleDefeat(CActionQueue& queue, SGameResource& game) {
  SActionEntry& entry = queue.Current();
  if (entry.B < 0 || entry.B == kNoId || entry.B >= ICharacterControl::kSlots) return 0;
  SMonster& c = CharactersOf(game).GetSlot(entry.B);
  const int kind = c.GetKind();
  const bool object = kind == characters::kKindObject;
  const bool box = kind == characters::kKindBox;
  // Objects and boxes are let through before the monster type is looked at; for other kinds a
  // missing type ends the entry.
  if (!object && !box && IsNone16(c.monsterType)) return 0;
  if (box) game.map->GetCell(c.x, c.y).terrain = kRoomFloor;

  int length = 1;
  if (game.IsNearPlayer(c.x, c.y)) length = -1;  // the motion's own length
  if (object) {
    if (game.IsNearPlayer(c.x, c.y)) {
      game.PostMessage(SJ("氷の柱は壊れた。"), -1, 1);
      game.PlaySE(se::kShatter);
      length = 32;
    }
    c.SetMotion(characters::kMotionDefeated, length);
  } else if (kind == characters::kKindAlly) {
    c.SetMotion(characters::kMotionDefeated, length);
  } else {
    CItemControl& items = ItemsOf(game);
    if (c.HasHeldItem()) {
      ChangeHeldItem(game, c);
      // Tested after the death ability, on whatever the character holds by then, so a temporary
      // item that was swapped is judged by its replacement.
      if (items.Get(static_cast<uint16_t>(c.heldItem)).Has(item_flag::kTemporary)) {
        items.DeleteItem(game, static_cast<uint16_t>(c.heldItem));
        c.heldItem = -1;
      }
    }
    // The order of fallbacks: the hand, then the character's own dropItem, then the roll. RollDrop
    // thus draws random numbers only when the first two gave nothing.
    if (c.heldItem == kNoId && c.dropItem != kNoId) c.heldItem = c.dropItem;
    if (c.heldItem == kNoId) c.heldItem = RollDrop(game, entry, c);
    if (c.HasHeldItem()) Leave(game, entry, c, static_cast<uint16_t>(c.heldItem));
    c.heldItem = kNoId;

    // Each weapon copy gives one try for a heart, and a killing ally of the Voz family adds one.
    // The first success ends the loop, so one heart at most: with a chance of 10 and two tries it
    // is 100 - 90 x 90 / 100 = 19 percent.
    int tries = ByHeroineWeapon(game, entry) ? game.CountWeaponAbility(ability::kHeartDrop) : 0;
    if (entry.A >= 0 && entry.A < ICharacterControl::kSlots) {
      const SMonster& killer = CharactersOf(game).GetSlot(entry.A);
      if (killer.GetKind() == characters::kKindAlly && killer.GetFamilyOf(false) == monster_family::kVoz) ++tries;
    }
    const int32_t chance = game.GetAbilityValue(CAbilityControl::kWeaponTable, ability::kHeartDrop);
    for (int i = 0; i < tries; ++i) {
      if (!game.RandomChance(chance, 100)) continue;
      const uint16_t heart = items.CreateHeart(game, c.monsterType);
      if (heart != kNoId) Leave(game, entry, c, heart);
      break;
    }
    c.SetMotion(characters::kMotionDefeated, length);
  }

  // E can be cleared only here, since both the drop roll and the heart tries above read the blow
  // from it.
  entry.E = 0;
  if (c.IsSealedOrSubstitute()) {
    entry.B = kNoId;
  } else {
    entry.E = c.CountAbility(ability::kFloodsOnDefeat, false);
    entry.X = c.x;
    entry.Y = c.y;
  }
  return 1;
}

}  // namespace

// Worked in 64 bits so that the product cannot overflow, and clamped at the end. Rate 21 at 50
// percent gives (1050 + 50) / 100 = 11, rounding 10.5 up; a weapon bonus of 8 makes it 19 out of
// 256.
int32_t DefeatDropRate(int32_t floorRate, bool rulesEnabled, int32_t rulePercent, int64_t weaponBonus) {
  int64_t rate = floorRate;
  if (rulesEnabled) rate = (int64_t{rulePercent} * rate + 50) / 100;
  rate += weaponBonus;
  return static_cast<int32_t>(std::clamp<int64_t>(rate, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int PushDefeat(IActionQueue& queue, int defeater, int defeated, bool directBlow) {
  SActionEntry entry;
  entry.kind = action_kind::kDefeat;
  entry.A = defeater;
  entry.B = defeated;
  entry.E = directBlow ? 1 : 0;
  queue.Push(entry);
  return 0;
}

int RunDefeat(CActionQueue& queue, SGameResource& game) {
  if (queue.GetFrame() == 0) return SettleDefeat(queue, game);
  if (queue.GetFrame() > 1) return 0;
  SActionEntry& entry = queue.Current();
  if (!entry.targets.empty()) {
    SActionEntry fall;
    fall.kind = action_kind::kDropItems;
    fall.X = entry.targets.front().x;
    fall.Y = entry.targets.front().y;
    fall.E = 0;
    fall.targets = entry.targets;
    // The drop entry has its own copy of the targets, so the list here can be emptied at once.
    game.consequenceStack->Push(fall);
    entry.targets.clear();
  }
  if (entry.E > 0) Flood(game, entry.X, entry.Y, entry.E);
  return 0;
}
