/*
 * Turns roster slots, cells and directions into the characters and checks the ability handlers
 * work with, and writes side results into the game state: messages, poses, remembered opponents,
 * destinations and effects. The heroine is carried as kHeroine by CharacterOf, SlotOf and
 * FindOccupant, while a -1 returned by the last two means no character. The spawn hooks are the
 * one piece of state kept here; the rest lives in the game or in the characters passed in.
 */
#include "turn/ability_support.h"

#include <algorithm>
#include <cstdlib>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/effect_kinds.h"
#include "game/game_resource.h"
#include "game/message_texts.h"
#include "items/item.h"
#include "items/item_control.h"
#include "platform/sjis.h"
#include "turn/action_queue.h"
#include "turn/effect_object.h"
#include "turn/turn_ids.h"

namespace abilityfx {

bool OnGrid(int x, int y) {
  return x >= 0 && y >= 0 && x < IMapControl::kWidth && y < IMapControl::kHeight;
}

SPoint Neighbour(int x, int y, int direction) {
  int dx = 0, dy = 0;
  GetDirectionVector(direction, dx, dy);
  return {x + dx, y + dy};
}

SCharacter& CharacterOf(SGameResource& game, int slot) {
  // The roster takes -1 for the heroine, so kHeroine and -1 both reach her. A -1 from SlotOf or
  // FindOccupant must be tested before it is passed here, or the call acts on her.
  return CharactersOf(game).GetRecord(slot == kHeroine ? -1 : slot);
}

int SlotOf(SGameResource& game, const SCharacter& character) {
  CCharacterControl& roster = CharactersOf(game);
  // Matched by address, not by id: a copy of a record finds no slot and gives -1.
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

std::string ItemNameOf(SGameResource& game, uint16_t item) { return ItemsOf(game).GetMessageName(game, item); }

void Post(SGameResource& game, const std::string& text, int sound, int wait) {
  game.messages.AddMessage(text, sound, wait, true);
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
  // The cast gives null for a user that is no SMonster; such a user only gets the destination.
  if (auto* monster = dynamic_cast<SMonster*>(&user)) monster->turn.inSight = sees ? 1 : 0;
  if (sees) {
    user.destinationX = target.x;
    user.destinationY = target.y;
    return;
  }
  int dx = 0, dy = 0;
  GetDirectionVector(user.direction, dx, dy);
  // Without sight, the walk starts one cell ahead and follows the user's facing. Terrain 4 or
  // below ends it, as does the map's edge, and the old destination then stays.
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
  // A defeated heroine does not count, so the search goes on to the roster.
  if (heroine.x == x && heroine.y == y && !heroine.IsDefeated()) return kHeroine;
  return roster.FindLivingSlotAt(x, y);
}

bool IsFreeCellFor(SGameResource& game, int slot, int x, int y) {
  if (!OnGrid(x, y)) return false;
  // These limits serve slot -1, where no character is given: terrain 5 passes, 4 does not. For
  // other slots the character's own limits are asked for; cornerLimit goes unread, as only the
  // cell itself is tested, not the step into it.
  int terrainLimit = 4, cornerLimit = 0;
  if (slot != -1) CharacterOf(game, slot).GetMoveLimits(game, terrainLimit, cornerLimit);
  if (game.map->GetCell(x, y).terrain <= terrainLimit) return false;
  return !CharactersOf(game).IsCellTaken(x, y, slot);
}

SSpawnHooks& SpawnHooks() {
  static SSpawnHooks hooks;
  return hooks;
}

// ------------------------------------------------------------------ queued entries

// ------------------------------------------------------------------ paths and draws

void AddEffect(SGameResource& game, int list, int kind, int x, int y, int toX, int toY, int frames,
               int value) {
  SEffectObject effect;
  switch (kind) {
    case effect_kind::kFireBreath: effects::StartBolt(effect, game, x, y, toX, toY, value); break;
    case effect_kind::kColdBreath: effects::StartFrostBeam(effect, game, x, y, toX, toY); break;
    case effect_kind::kPoisonBreath: effects::StartCloudTrail(effect, game, x, y, toX, toY, value); break;
    case effect_kind::kThunder:
    case effect_kind::kExplosion:
    case effect_kind::kFlames:
    case effect_kind::kWaterSplash:
    case effect_kind::kPoisonCloud:
    case effect_kind::kMeteorStone:
    case effect_kind::kMeteorStoneOdd:
      effects::Start(effect, game, kind, x, y);
      break;
    default:
      // Effects without a set-up of their own keep their kind, cells and length.
      effect.effectKind = kind;
      effect.x = x;
      effect.y = y;
      // A second cell left at -1 becomes the first: a call with x 7 and no toX stores previousX 7.
      effect.previousX = toX < 0 ? x : toX;
      effect.previousY = toY < 0 ? y : toY;
      effect.effectValue = value;
      effect.frame = 0;
      effect.frameCount = frames > 0 ? frames : 16;
      break;
  }
  // Kind 0 means there is no effect to show, so nothing is queued. Otherwise list 1 takes it, and
  // any other number means list 2.
  if (effect.effectKind == 0) return;
  (list == 1 ? game.effectList1 : game.effectList2).push_back(effect);
}

}  // namespace abilityfx
