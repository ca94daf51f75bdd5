// What water does to a character stepping into it, and what a rust effect does to a
// character other than the heroine (her equipment rusts through the items' own rules,
// RustCharacterEquipment of items/item_rust.h).
#include <algorithm>

#include "characters/character.h"
#include "characters/character_control.h"
#include "game/ability_ids.h"
#include "game/death_causes.h"
#include "game/game_resource.h"
#include "game/sound_ids.h"
#include "game/spell_circle_ids.h"
#include "game/monster_families.h"

using namespace characters;

namespace {
constexpr int kSealSlot = 2;

// A seal of the floor's base duration for the character's side (factor 1), with its
// sound near the heroine; monsters take it silently.
void SealByWater(SCharacter& c, SGameResource& game) {
  const auto& row = c.GetKind() == kKindMonster ? game.baseData.monsterConditions
                                                : game.baseData.partyConditions;
  const int base = row.harmful[kSealSlot];
  const int turns = base == 255 ? 255 : std::min(base, 254);
  if (c.ApplySeal(turns, game) && game.IsNearPlayer(c.x, c.y)) game.PlaySE(se::kSealed);
}

}  // namespace

int SCharacter::OnEnterWater(SGameResource& game, int n) {
  // The heroine: only her bag gets wet.
  if (IsHeroineId(game)) {
    game.WetBagItems(n);
    return 0;
  }
  sleepDepth = 0;
  const bool ice = IsIceNatured();
  if (ice) {
    AttackUp(20);
    DefenceUp(20);
    good.attackUp = std::min<uint8_t>(good.attackUp, 20);
    good.defenceUp = std::min<uint8_t>(good.defenceUp, 20);
  }
  const int c = CountAbilityUnsealed(ability::kWaterSpeedsUp);
  if (c > 0) {
    static constexpr int kBonus[5] = {0, 5, 10, 20, 50};
    const int s = c <= 4 ? kBonus[c] : std::min(10 * c + 10, 254);
    if (GetSpeed(game) < 1) SpeedUp(s, game);
    else if (good.speedUpTurns != 0) good.speedUpTurns = static_cast<uint8_t>(s);
    return 0;
  }
  if (ice) return 0;
  CCharacterControl& roster = CharactersOf(game);
  const int slot = roster.FindSlotById(id);
  if (IsFamily(monster_family::kBreadDolls, false)) {
    game.ApplyDamage(slot, hp / 2, -1, death_cause::kWater, true, false, false);
  } else if (IsFireNatured()) {
    SealByWater(*this, game);
    game.ApplyDamage(slot, hp / 2, -1, death_cause::kWater, true, false, false);
  } else if (CountAbilityUnsealed(ability::kWaterSeals) > 0 && !IsFamily(monster_family::kShopkeeper, false)) {
    SealByWater(*this, game);
    DefenceDownBy(n * 30);
  }
  return 0;
}

// The heroine's equipment rusts by the items' rules (RustCharacterEquipment); here only
// the others' defence.
int SCharacter::RustEquipment(SGameResource& game, int n) {
  if (IsHeroineId(game)) return 0;
  if (game.IsCoveredByCircle(circle::kNoRust, *this)) return 1;
  DefenceDownBy(n * 30);
  return 0;
}
