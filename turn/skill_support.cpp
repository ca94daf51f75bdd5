/*
 * Gives the skill code its small shared queries and the two halves of an arrow shot. MakeShotArrow
 * creates the item and PushArrowShot queues its flight, so they are called in that order, with a
 * check for kNoId between them.
 */
#include "turn/skill_support.h"

#include <cstdlib>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/ability_control.h"
#include "game/ability_ids.h"
#include "game/action_kinds.h"
#include "game/game_resource.h"
#include "game/message_texts.h"
#include "game/spell_circle_ids.h"
#include "items/item.h"
#include "items/item_control.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "turn/action_queue.h"
#include "turn/turn_ids.h"

namespace skills {

namespace {
}  // namespace

uint16_t ChosenValue(const SActionEntry& entry) {
  // Without a choice, RememberTarget's marked triple may stand in front; its id is the target's
  // and must not pass for a chosen value.
  if (entry.targets.empty() || entry.targets.front().x == kTargetMark) return kNoId;
  return entry.targets.front().id;
}

int ValueOf(SGameResource& game, uint16_t id) {
  return game.GetAbilityValue(CAbilityControl::kCharacterTable, id);
}

std::set<int> MonstersAroundHeroine(SGameResource& game) {
  CCharacterControl& roster = CharactersOf(game);
  const SPlayer& heroine = roster.GetPlayer();
  const SMapCell& own = game.map->GetCell(heroine.x, heroine.y);
  std::set<int> out;
  for (int slot = 0; slot < roster.GetUsedCount(); ++slot) {
    const SMonster& c = roster.GetSlot(slot);
    // Free slots, kinds other than 3 and holders of an unsealed kMagicProof are passed over.
    if (c.id == kNoId || c.GetKind() != 3 || c.CountAbilityUnsealed(ability::kMagicProof) > 0) continue;
    const bool adjacent = std::abs(c.x - heroine.x) <= 1 && std::abs(c.y - heroine.y) <= 1;
    // The heroine's cell must itself lie in a room; otherwise only the eight cells around her
    // count. From (5,5), a monster at (7,5) is then left out.
    const bool sameRoom =
        own.IsInRoom() && game.map->GetCell(c.x, c.y).room == own.room;
    if (adjacent || sameRoom) out.insert(slot);
  }
  return out;
}

void PushArrowShot(CActionQueue& queue, SGameResource& game, uint16_t arrow, int shooter) {
  SCharacter& who = CharacterOf(game, shooter);
  if (Covered(game, circle::kItemsStayInHand, who)) {
    if (IsHeroine(game, who)) Post(game, SJ("しかし 手から離れなかった。"));
    return;
  }
  SActionEntry entry;
  entry.kind = action_kind::kShoot;
  entry.A = arrow;
  // Direction and cell are copied now, so the shot starts from here even if the shooter moves
  // before the entry runs.
  entry.B = who.GetDirection();
  entry.X = who.x;
  entry.Y = who.y;
  entry.E = shooter == -1 ? kHeroine : shooter;
  queue.Push(entry);
}

uint16_t MakeShotArrow(SGameResource& game, uint16_t kind) {
  const bool rules = game.specialRule.rulesEnabled;
  // Off only for the creation and put back before the first return, so a failed creation can't
  // leave the rules disabled.
  game.specialRule.rulesEnabled = false;
  const uint16_t arrow = game.items->CreateRandomizedItem(game, kind);
  game.specialRule.rulesEnabled = rules;
  if (arrow == kNoId || game.items->IsFree(arrow)) return kNoId;
  game.items->SetValue(arrow, 1);
  // Set here for any shooter; ShootArrow clears it again for the heroine's skill arrow.
  if (game.dungeonData.floor.monsterArrowsUnpickable)
    game.items->SetFlags(arrow, game.items->GetFlags(arrow) | item_flag::kTemporary);
  return arrow;
}

}  // namespace skills
