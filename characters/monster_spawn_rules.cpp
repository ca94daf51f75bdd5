// The level and rank a monster gets when it is spawned on a floor.
#include <algorithm>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/game_resource.h"
#include "game/spell_circle_ids.h"
#include "tables/system_records.h"

namespace {

constexpr int kFirstShopkeeper = 20, kLastShopkeeper = 23;

bool LevelFixed(const SCharacter& c, const SGameResource& game) {
  return game.spellCircles.Lower().CountAffecting(circle::kNoLevelChange, game, c) > 0;
}

// Good conditions are emptied together with the bad ones, so a curing level or rank change costs a
// monster both.
void ClearConditionsIfCured(SCharacter& c, const SGameResource& game) {
  if (!game.dungeonData.base.monsterLevelUpCures) return;
  c.Good().Clear();
  c.Bad().Clear();
}

}  // namespace

// Returns the change in level, 0 when refused or unchanged. Max HP gains a tenth of its whole part
// per level above 1: 50 at level 5 becomes 50 + 50 * 4 / 10 = 70, and AddHP gets the 20 gained.
int CCharacterControl::SetMonsterLevel(int slot, int level, SGameResource& game) {
  SCharacter& c = GetRecord(slot);
  const int kind = c.GetKind();
  if (characters::IsNone16(c.monsterType) || kind == characters::kKindBox ||
      kind == characters::kKindObject || LevelFixed(c, game))
    return 0;
  // The lower bound is applied last, so a limit of 0 still gives level 1.
  level = std::max(std::min(level, game.dungeonData.floor.enemyLevelLimit), 1);
  const int old = c.level;
  if (level == old) return 0;
  c.level = level;
  ClearConditionsIfCured(c, game);
  const double whole = static_cast<double>(c.GetStoredMaxHpWhole());
  const double grown = whole + whole * (level - 1) / 10.0;
  c.maxHp = grown;
  if (grown > whole) c.AddHP(static_cast<int>(grown - whole), game);
  return level - old;
}

int CCharacterControl::RankUpMonster(int slot, SGameResource& game) {
  SCharacter& c = GetRecord(slot);
  if (c.GetKind() != characters::kKindMonster || characters::IsNone16(c.monsterType) ||
      LevelFixed(c, game) || c.OwnRecord().promotable == 0 || c.IsTopOfFamily(true))
    return 0;
  const int old = c.monsterType;
  // Ranks of a family have consecutive ids, so the top-of-family test must come first: 27 + 1
  // would be the first rank of the next family.
  c.monsterType = old + 1;
  // The new type's figures; the cell, id, direction and conditions stay.
  const MonsterRecord& record = c.OwnRecord();
  c.level = 1;
  c.maxHp = record.maxHp;
  // std::clamp needs low <= high, so a record with max HP 0 still gets an upper bound of 1.
  c.hp = std::clamp(c.GetMaxHP(game), 1, std::max(1, static_cast<int>(record.maxHp)));
  c.attack = c.maxAttack = record.attack;
  c.defence = c.maxDefence = record.defence;
  c.experience = record.experience;
  c.magic = static_cast<int16_t>(record.magic);
  c.sizeClass = record.sizeClass;
  ClearConditionsIfCured(c, game);
  return c.monsterType - old;
}

// A negative loopLevelStep means promotions instead of levels: 2 loops at step -3 make 6 attempts,
// and each one refused adds monsterLevelUp to the level.
void CCharacterControl::ApplySpawnLevel(int slot, SGameResource& game) {
  SCharacter& c = GetRecord(slot);
  int level = game.specialRule.rulesEnabled ? game.specialRule.monsterLevelAdd + 1 : 0;
  if (c.monsterType >= kFirstShopkeeper && c.monsterType <= kLastShopkeeper) {
    level += game.floor;
  } else {
    const int loops = game.dungeonData.monster.loopCount;
    const int step = game.dungeonData.base.loopLevelStep;
    if (loops > 0) {
      if (step > 0) {
        level += loops * step;
      } else {
        for (int i = 0; i < loops * -step; ++i)
          if (RankUpMonster(slot, game) == 0) level += game.dungeonData.base.monsterLevelUp;
      }
    }
  }
  // This comes after the promotions because RankUpMonster puts the level back to 1. A sum of 0
  // leaves the level alone.
  if (level > 0) SetMonsterLevel(slot, level, game);
}

void CCharacterControl::ApplyFloorWeakness(int slot, SGameResource& game) {
  SCharacter& c = GetRecord(slot);
  const CMapControl& map = MapOf(game);
  // One test covers both floors, so the loss of 10 is applied at most once.
  if ((map.iceFloor != 0 && c.IsFireNatured()) || (map.lavaFloor != 0 && c.IsIceNatured())) {
    c.AttackDownBy(10);
    c.DefenceDownBy(10);
  }
}
