#include "turn/ability_support.h"

#include <algorithm>
#include <cstdlib>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/game_resource.h"
#include "game/message_texts.h"
#include "items/item.h"
#include "items/item_control.h"
#include "platform/sjis.h"
#include "turn/action_queue.h"
#include "turn/effect_object.h"

namespace abilityfx {

namespace {

constexpr int kCircleHoldsItems = 233;

bool OnGrid(int x, int y) {
  return x >= 0 && y >= 0 && x < IMapControl::kWidth && y < IMapControl::kHeight;
}

}  // namespace

SCharacter& CharacterOf(SGameResource& game, int slot) {
  return CharactersOf(game).GetRecord(slot == kHeroine ? -1 : slot);
}

int SlotOf(SGameResource& game, const SCharacter& character) {
  CCharacterControl& roster = CharactersOf(game);
  if (&character == &roster.GetPlayer()) return kHeroine;
  for (int slot = 0; slot < ICharacterControl::kSlots; ++slot)
    if (&roster.GetSlot(slot) == &character) return slot;
  return -1;
}

bool IsHeroine(SGameResource& game, const SCharacter& character) {
  return &character == &CharactersOf(game).GetPlayer();
}

int CountOf(const SCharacter& character, uint16_t id) { return character.CountAbilityUnsealed(id); }

bool IsBoxOrObject(const SCharacter& character) {
  const int kind = character.GetKind();
  return kind == characters::kKindBox || kind == characters::kKindObject;
}

bool IsHeroineInOwnForm(const SCharacter& character) {
  return character.GetKind() == characters::kKindHeroine;
}

bool Covered(SGameResource& game, int circleKind, const SCharacter& character) {
  return game.IsCoveredByCircle(circleKind, character);
}

std::string NameOf(SGameResource& game, const SCharacter& character) {
  return game.GetCharacterNameText(character);
}

std::string ItemNameOf(SGameResource& game, uint16_t item) {
  const CItemControl& items = ItemsOf(game);
  const SItem& record = items.Get(item);
  SItemColorFacts facts;
  facts.kind = record.kind;
  facts.category = record.category;
  facts.value = record.GetValue();
  facts.identified = items.IsIdentified(record);
  facts.stateHidden = record.Has(item_flag::kStateHidden);
  facts.sealed = record.IsSealed();
  facts.cursed = record.Has(item_flag::kCursed);
  facts.protectedItem = record.Has(item_flag::kProtected);
  return ItemNameTextFor(facts, items.GetFullName(record, game));
}

void Post(SGameResource& game, const std::string& text, int sound, int wait) {
  game.messages->AddMessage(text, sound, wait, true);
}

void Pose(SCharacter& character, int motion, int frames) { character.SetMotion(motion, frames); }

void RecordHit(SGameResource& game, SCharacter& user, const SCharacter& target) {
  if (IsHeroine(game, target)) game.AddPlayerAttacker(user.id);
  user.rememberedOpponents[1] = target.id;
}

bool TracksAndSees(SGameResource& game, const SCharacter& character, const SCharacter& user) {
  return character.targetId == user.id && character.CanSee(game, user);
}

void LookForTarget(SGameResource& game, SCharacter& user, const SCharacter& target) {
  const bool sees = user.CanSee(game, target);
  if (auto* monster = dynamic_cast<SMonster*>(&user)) monster->turn.inSight = sees ? 1 : 0;
  if (sees) {
    user.destinationX = target.x;
    user.destinationY = target.y;
    return;
  }
  int dx = 0, dy = 0;
  GetDirectionVector(user.direction, dx, dy);
  for (int x = user.x + dx, y = user.y + dy; OnGrid(x, y); x += dx, y += dy) {
    const SMapCell& cell = game.map->GetCell(x, y);
    if (cell.terrain <= 4) return;
    if (!cell.IsInRoom()) {
      user.destinationX = x;
      user.destinationY = y;
      return;
    }
  }
}

int FindOccupant(SGameResource& game, int x, int y) {
  const CCharacterControl& roster = CharactersOf(game);
  const SPlayer& heroine = roster.GetPlayer();
  if (heroine.x == x && heroine.y == y && !heroine.IsDefeated()) return kHeroine;
  return roster.FindLivingSlotAt(x, y);
}

bool IsFreeCellFor(SGameResource& game, int slot, int x, int y) {
  if (!OnGrid(x, y)) return false;
  int terrainLimit = 4, cornerLimit = 0;
  if (slot != -1) CharacterOf(game, slot).GetMoveLimits(game, terrainLimit, cornerLimit);
  if (game.map->GetCell(x, y).terrain <= terrainLimit) return false;
  return !CharactersOf(game).IsCellTaken(x, y, slot);
}

bool ApplyFirePillar(SGameResource& game, int x, int y, bool quiet) {
  CCharacterControl& roster = CharactersOf(game);
  const int found = roster.FindCharacterAt(x, y);
  if (found == -1) return false;
  SMapCell& cell = game.map->GetCell(x, y);
  if (cell.object != IMapControl::kObjectPillar) return false;
  const int packed = x + 65536 * y;
  if (!game.firePillars.insert(packed).second) return false;
  SCharacter& victim = CharacterOf(game, found);
  if (victim.GetKind() == characters::kKindObject) {
    victim.Reset();
    return false;
  }
  int32_t fire = cell.objectCounter;
  game.dungeonData.floor.firePillarDamage.ApplyToInt(fire);
  const int owner = roster.FindSlotById(cell.objectValue);
  int attacker = -1;
  if (cell.objectValue == roster.GetPlayer().id) attacker = kHeroine;
  else if (owner != -1) attacker = owner;
  const int damage = game.CalcFireDamage(fire, false, victim);
  const int slot = found == kHeroine ? -1 : found;
  if (found == kHeroine) {
    game.ApplyDamage(kHeroine, damage, attacker, 19, false, false, true);
    if (game.ThawBagItems(1) == 0) game.BurnBagItems(1);
    return true;
  }
  if (damage == 0) return false;
  if (!quiet) Post(game, NameOf(game, victim) + (attacker != -1 ? SJ("に") : SJ("は")), -1, 0);
  game.ApplyDamage(slot, damage, attacker, 19, false, false, true);
  if (victim.GetHP() < 1 && victim.monsterType != 0xFFFF) ItemsOf(game).StrengthenFirePillarAt(game, slot);
  return true;
}

void MorphCharacter(SGameResource& game, int slot, int turns) {
  game.MorphCharacter(
      slot == kHeroine ? -1 : slot, turns,
      [&game](ICharacter& c, int n) { return static_cast<SCharacter&>(c).ApplyTransformation(n, 24, game); },
      [](ICharacter& c, uint16_t type) {
        auto& character = static_cast<SCharacter&>(c);
        character.monsterType = type;
        character.LoadBaseStats();
      });
}

SSpawnHooks& SpawnHooks() {
  static SSpawnHooks hooks;
  return hooks;
}

// ------------------------------------------------------------------ queued entries

void PushMeleeHit(CActionQueue& queue, int attacker, int target, int x, int y, bool skillBlow) {
  SActionEntry entry;
  entry.kind = 2;
  entry.A = attacker;
  entry.B = target & 0xFFFF;
  entry.X = x;
  entry.Y = y;
  entry.E = skillBlow ? 1 : 0;
  queue.Push(entry);
}

int PushThrow(SGameResource& game, CActionQueue& queue, uint16_t item, int thrower) {
  SCharacter& user = CharacterOf(game, thrower);
  if (Covered(game, kCircleHoldsItems, user)) {
    if (IsHeroine(game, user)) Post(game, SJ("しかし 手から離れなかった。"));
    return 1;
  }
  CItemControl& items = ItemsOf(game);
  const int category = items.GetCategory(item);
  uint16_t thrown = item;
  if (category == item_category::kArrow || category == item_category::kStone ||
      category == item_category::kMedal)
    thrown = items.SplitOne(item);
  SMapCell& cell = game.map->GetCell(user.x, user.y);
  if (cell.object == IMapControl::kObjectItem && cell.objectValue == thrown) {
    cell.object = 0;
    cell.objectValue = 0;
    cell.objectKnown = 0;
    cell.objectChanged = 1;
  }
  SActionEntry entry;
  entry.kind = category == item_category::kArrow ? 33 : 32;
  entry.A = thrown;
  entry.B = user.direction;
  entry.X = user.x;
  entry.Y = user.y;
  entry.E = thrower == -1 ? kHeroine : thrower;
  queue.Push(entry);
  return 0;
}

void PushThrowFromCell(CActionQueue& queue, uint16_t item, int x, int y, int direction, int range,
                       int thrower) {
  SActionEntry entry;
  entry.kind = 32;
  entry.A = item;
  entry.B = direction & 7;
  entry.X = x;
  entry.Y = y;
  entry.E = thrower;
  entry.values.push_back(range);
  entry.targets.push_back({-1, -1, 0xFFFF});
  queue.Push(entry);
}

void PushItemLanding(CActionQueue& queue, uint16_t item, int fromX, int fromY, int toX, int toY,
                     bool thrownPot, bool announce) {
  SActionEntry entry;
  entry.kind = 12;
  entry.A = item;
  entry.B = announce ? 1 : 0;
  entry.X = toX;
  entry.Y = toY;
  entry.E = thrownPot ? 1 : 0;
  entry.targets.push_back({fromX, fromY, 0xFFFF});
  queue.Push(entry);
}

void PushDropItem(CActionQueue& queue, uint16_t item, int x, int y, bool announce, bool thrown) {
  SActionEntry entry;
  entry.kind = 11;
  entry.B = thrown ? 1 : 0;
  entry.X = x;
  entry.Y = y;
  entry.E = announce ? 1 : 0;
  entry.targets.push_back({x, y, item});
  queue.Push(entry);
}

void PushBurnCell(CActionQueue& queue, int x, int y, int source, int strength) {
  if (!OnGrid(x, y)) return;
  SActionEntry entry;
  entry.kind = 67;
  entry.X = x;
  entry.Y = y;
  entry.A = source;
  entry.E = strength;
  queue.Push(entry);
}

// ------------------------------------------------------------------ paths and draws

SPoint TraceFlight(SGameResource& game, int x, int y, int direction, int& range, bool stopAtObjects,
                   bool stopAtPillars) {
  int dx = 0, dy = 0;
  GetDirectionVector(direction, dx, dy);
  x += dx;
  y += dy;
  if (--range <= 0) return {x, y};
  const CCharacterControl& roster = CharactersOf(game);
  const SCharacter& heroine = roster.GetPlayer();
  for (;;) {
    --range;
    if (!OnGrid(x, y)) return {x, y};
    const SMapCell& cell = game.map->GetCell(x, y);
    if (cell.terrain <= 2) return {x, y};
    if (x == heroine.x && y == heroine.y) return {x, y};
    const int slot = roster.FindLivingSlotAt(x, y);
    if (slot != -1) {
      const SCharacter& c = CharacterOf(game, slot);
      if (c.CountAbilityUnsealed(377) == 0 && !c.IsFloatingOnWater(game)) return {x, y};
    }
    if (stopAtObjects) {
      const bool floorItem = cell.object == IMapControl::kObjectItem &&
                             (game.items->GetFlags(cell.objectValue) & IItemControl::kFlagShopGoods) == 0;
      const bool visibleTrap = cell.object == IMapControl::kObjectTrap && cell.objectKnown != 0;
      if (floorItem || cell.object == IMapControl::kObjectStairs || visibleTrap) return {x, y};
    }
    if (stopAtPillars && cell.object == IMapControl::kObjectPillar) return {x, y};
    x += dx;
    y += dy;
    if (range <= 0) return {x, y};
  }
}

void AddEffect(SGameResource& game, int list, int kind, int x, int y, int toX, int toY, int frames,
               int value) {
  SEffectObject effect;
  switch (kind) {
    case 15: effects::StartBolt(effect, game, x, y, toX, toY, value); break;
    case 16: effects::StartFrostBeam(effect, game, x, y, toX, toY); break;
    case 31: effects::StartCloudTrail(effect, game, x, y, toX, toY, value); break;
    case 17: case 25: case 34: case 36: case 45: case 51: case 52:
      effects::Start(effect, game, kind, x, y);
      break;
    default:
      // Effects without a set-up of their own keep their kind, cells and length.
      effect.effectKind = kind;
      effect.x = x;
      effect.y = y;
      effect.previousX = toX < 0 ? x : toX;
      effect.previousY = toY < 0 ? y : toY;
      effect.effectValue = value;
      effect.frame = 0;
      effect.frameCount = frames > 0 ? frames : 16;
      break;
  }
  if (effect.effectKind == 0) return;
  (list == 1 ? game.effectList1 : game.effectList2).push_back(effect);
}

}  // namespace abilityfx
