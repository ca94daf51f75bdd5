#include "turn/meteor_skill.h"

#include <algorithm>
#include <vector>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/ability_control.h"
#include "game/ability_ids.h"
#include "game/death_causes.h"
#include "game/effect_kinds.h"
#include "game/game_resource.h"
#include "game/sound_ids.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "turn/ability_support.h"
#include "turn/action_queue.h"

using namespace abilityfx;

namespace abilities {

namespace {
constexpr int kStrikeDelay = 16;

// The frames of each minute of the rain on which a new stone is aimed.
bool IsAimFrame(int frame) {
  if (frame >= 300) return false;
  switch (frame % 60) {
    case 0: case 10: case 16: case 20: case 28: case 32: case 44: case 54: return true;
    default: return false;
  }
}

// The monsters in the heroine's room and next to her, in roster order, without the
// ability that shuts magic out.
std::vector<int> MeteorTargets(SGameResource& game) {
  CCharacterControl& roster = CharactersOf(game);
  const SPlayer& heroine = roster.GetPlayer();
  const SMapCell& here = game.map->GetCell(heroine.x, heroine.y);
  std::vector<int> slots;
  for (int slot = 0; slot < roster.GetUsedCount(); ++slot) {
    SMonster& c = roster.GetSlot(slot);
    if (c.id == kNoId || c.GetKind() != characters::kKindMonster) continue;
    const bool inRoom = here.IsInRoom() && game.map->GetCell(c.x, c.y).room == here.room;
    const bool adjacent = std::abs(c.x - heroine.x) <= 1 && std::abs(c.y - heroine.y) <= 1;
    if (!inRoom && !adjacent) continue;
    if (c.CountAbilityUnsealed(ability::kMagicProof) > 0) continue;
    slots.push_back(slot);
  }
  return slots;
}

}  // namespace

int SkillMeteor(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter*) {
  SActionEntry& entry = queue.Current();
  const int frame = queue.GetFrame();
  if (frame == 0) return 1;  // the announcement's frame
  if (!IsHeroineInOwnForm(user)) {
    Post(game, SJ("しかし この技は使えない。"));
    return 0;
  }
  const int magic = game.GetMagicPower();
  // Pending strikes wait in the entry's values as {frames left, x, y}.
  std::vector<int>& pending = entry.values;
  if (frame <= magic / 10 + 100) {
    if (frame == 1) {
      pending.clear();
      game.PlaySE(se::kFirstQuake);
    }
    if (IsAimFrame(frame)) {
      // Where the meteors are seen to fall is only a picture: the strike hits the same
      // characters wherever they land.
      const int x = user.x - 5 + static_cast<int>(game.presentationRand.Get(11));
      const int y = user.y - 4 + static_cast<int>(game.presentationRand.Get(9));
      AddEffect(game, 2, (x & 1) == 0 ? effect_kind::kMeteorStone : effect_kind::kMeteorStoneOdd, x, y);
      pending.insert(pending.end(), {kStrikeDelay, x, y});
    }
    for (size_t i = 0; i + 2 < pending.size(); i += 3) --pending[i];
    for (size_t i = 0; i + 2 < pending.size(); i += 3) {
      if (pending[i] >= 1) continue;
      AddEffect(game, 2, effect_kind::kExplosion, pending[i + 1], pending[i + 2]);
      pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i),
                    pending.begin() + static_cast<std::ptrdiff_t>(i + 3));
      game.PlaySE(se::kExplosion);
      break;
    }
    return 1;
  }
  pending.clear();
  const int damage = game.GetAbilityValue(CAbilityControl::kCharacterTable, ability::kMeteor) * magic / 100 + 20;
  for (int slot : MeteorTargets(game)) {
    SCharacter& victim = CharacterOf(game, slot);
    game.ApplyDamage(slot, game.CalcDirectDamage(damage, true, victim), entry.A, death_cause::kMonster, false, false, false);
  }
  game.AddMagicPower(-65535, false);
  return 0;
}

}  // namespace abilities
